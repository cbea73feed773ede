// Copyright Quorvane. All rights reserved.
// Shared libraries through dlopen, by absolute path only.
#include "onnx/shared_library.h"

#include <dlfcn.h>

namespace qv::onnx {

std::optional<SharedLibrary> SharedLibrary::open(const std::filesystem::path& path) {
  if (!path.is_absolute()) return std::nullopt;
  // The library's symbols stay local to it, so two plug-ins with their own runtimes
  // never see each other's. It stays mapped after its last close: ONNX Runtime does not
  // free its static state when it is unloaded, so every start and finish of a plug-in
  // would otherwise leak that state and initialise it again.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) return std::nullopt;
  return SharedLibrary(handle);
}

void* SharedLibrary::symbol(const char* name) const { return dlsym(_handle.get(), name); }

void SharedLibrary::Unload::operator()(void* handle) const { dlclose(handle); }

}  // namespace qv::onnx
