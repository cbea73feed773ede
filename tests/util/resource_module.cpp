// Copyright Quorvane. All rights reserved.
// A plug-in-like shared object with embedded resources: its exported functions store its
// module handle and load its resources from inside the module, as a plug-in does.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/module/module_base.h"
#include "util/resources.h"

extern "C" [[gnu::visibility("default")]] void qvTestInitModule() {
  qv::platform::initModuleBase(nullptr);
}

extern "C" [[gnu::visibility("default")]] const void* qvTestModuleBase() {
  return qv::platform::getModuleBase();
}

// Copies up to `capacity` bytes of the resource into `out` and returns its size.
extern "C" [[gnu::visibility("default")]] std::size_t qvTestLoadResource(
    const wchar_t* type, std::int32_t id, std::uint8_t* out, std::size_t capacity) {
  const auto bytes = qv::util::LoadModuleResource({id, "test resource", type});
  std::copy_n(bytes.begin(), std::min(capacity, bytes.size()), out);
  return bytes.size();
}

// The same for a resource found by name.
extern "C" [[gnu::visibility("default")]] std::size_t qvTestLoadNamedResource(
    const wchar_t* type, const wchar_t* name, std::uint8_t* out, std::size_t capacity) {
  const auto bytes = qv::util::LoadNamedModuleResource(type, name);
  std::copy_n(bytes.begin(), std::min(capacity, bytes.size()), out);
  return bytes.size();
}
