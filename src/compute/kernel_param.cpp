// Copyright Quorvane. All rights reserved.
#include "compute/kernel_param.h"

#include "base/assertion.h"

namespace parallelsdk {

// Reports mismatches between a call's parameter records and what its body reads; the cursor is
// only compared here, never moved.
bool ParamReader::reportIfAtEnd() {
  const bool haveRecord = _cursor != _last;
  QV_ASSERT_AT(haveRecord, "Invalid Parameter Count", kBodyConventionSource, 43);
  return !haveRecord;
}

void ParamReader::reportWrongType(int line) {
  // Callers have already found the mismatch, so the asserted condition is constantly false.
  const bool found = false;
  QV_ASSERT_AT(found, "Invalid Parameter Type", kBodyConventionSource, line);
}

void ParamReader::finish() {
  QV_ASSERT_AT(_cursor == _last, "Ignored Parameters", kBodyConventionSource, 49);
}

}  // namespace parallelsdk
