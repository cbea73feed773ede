// Copyright Quorvane. All rights reserved.
#include "host/aex/suites.h"

#include <cstring>

namespace video {
namespace {

// Acquires a host suite on construction and releases it on destruction. `_basic` stays set only
// after a successful acquisition, which is how the destructor knows that a release is due; a miss
// leaves its error for the caller to return.
void reportMissingSuite(PF_OutData* out_data) {
  if (out_data == nullptr) return;
  out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
  std::strncpy(out_data->return_msg, kMissingSuiteMessage, sizeof(out_data->return_msg) - 1);
  // strncpy adds no terminator when the text fills its limit, so the last byte is set here.
  out_data->return_msg[sizeof(out_data->return_msg) - 1] = '\0';
}

}  // namespace

ScopedSuiteBase::ScopedSuiteBase(const PF_InData* in_data, const char* name, std::int32_t version,
                                 PF_OutData* out_data, SuiteMiss miss)
    : _name(name), _version(version) {
  if (in_data != nullptr) _basic = in_data->pica_basicP;
  const void* suite = nullptr;
  if (_basic != nullptr && _basic->AcquireSuite(name, version, &suite) == kSPNoError) {
    _suite = suite;
  }
  if (_suite != nullptr) return;
  _basic = nullptr;  // nothing to release
  if (miss == SuiteMiss::scoped) {
    reportMissingSuite(out_data);
    _error = A_Err_MISSING_SUITE;
  } else {
    _error = PF_Err_BAD_CALLBACK_PARAM;
  }
}

ScopedSuiteBase::~ScopedSuiteBase() {
  if (_basic != nullptr) _basic->ReleaseSuite(_name, _version);
}

}  // namespace video
