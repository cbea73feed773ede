// Copyright Quorvane. All rights reserved.
// Checked OpenFX handles.
//
// Every object the host hands to a plug-in as an opaque handle starts with a tag naming
// its kind. Turning a handle back into an object reads that tag first, so a null handle,
// a handle of another kind (a clip handle given where a property set is expected) or an
// object already destroyed comes back as null, and the suite answers
// kOfxStatErrBadHandle instead of touching the wrong memory.
#pragma once

#include <cstdint>
#include <cstring>

namespace qv::ofxhost {

enum class HandleKind : std::uint32_t {
  PropertySet = 0x50524f50,  // "PROP"
  Effect = 0x45464354,       // "EFCT"
  Clip = 0x434c4950,         // "CLIP"
  ParamSet = 0x50534554,     // "PSET"
  Param = 0x5041524d,        // "PARM"
  ImageMemory = 0x494d454d,  // "IMEM"
  Mutex = 0x4d555458,        // "MUTX"
};

// Base of every handle object; it must stay the first base of a class without virtual
// functions, so that the object's address is the tag's address.
template <HandleKind Kind>
class Tagged {
 public:
  Tagged() = default;
  Tagged(const Tagged&) = default;
  Tagged& operator=(const Tagged&) = default;
  ~Tagged() { _tag = 0; }

  // The object behind `handle`, or null when the handle is null or of another kind.
  template <class T>
  static T* fromHandle(const void* handle) {
    if (handle == nullptr) return nullptr;
    std::uint32_t tag = 0;
    std::memcpy(&tag, handle, sizeof tag);
    if (tag != static_cast<std::uint32_t>(Kind)) return nullptr;
    return static_cast<T*>(reinterpret_cast<Tagged*>(const_cast<void*>(handle)));
  }

  template <class H>
  H handleAs() {
    return reinterpret_cast<H>(this);
  }

 private:
  std::uint32_t _tag = static_cast<std::uint32_t>(Kind);
};

}  // namespace qv::ofxhost
