// Copyright Quorvane. All rights reserved.
// The memory suite over the C allocator.
#include <cstdlib>

#include "tools/ofxhost/suites.h"

namespace qv::ofxhost {
namespace {

OfxStatus memoryAlloc(void*, size_t size, void** data) {
  if (data == nullptr) return kOfxStatErrValue;
  *data = std::malloc(size == 0 ? 1 : size);
  return *data != nullptr ? kOfxStatOK : kOfxStatErrMemory;
}

OfxStatus memoryFree(void* data) {
  std::free(data);
  return kOfxStatOK;
}

}  // namespace

const OfxMemorySuiteV1& memorySuite() {
  static const OfxMemorySuiteV1 suite = {memoryAlloc, memoryFree};
  return suite;
}

}  // namespace qv::ofxhost
