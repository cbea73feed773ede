// Copyright Quorvane. All rights reserved.
// A shared library loaded at run time from an absolute path.
//
// Only absolute paths are loaded: a bare name would be resolved through the library
// search path, and a relative one against the host's current folder, either of which
// could bring in a library other than the one installed with the suite. A library once
// loaded stays mapped until the process ends; closing it only drops this handle.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace qv::onnx {

class SharedLibrary {
 public:
  // The library at `path`; nothing when the path is not absolute or it cannot be loaded.
  static std::optional<SharedLibrary> open(const std::filesystem::path& path);

  // The address of the exported symbol; null when the library does not export it.
  void* symbol(const char* name) const;

 private:
  struct Unload {
    void operator()(void* handle) const;
  };
  explicit SharedLibrary(void* handle) : _handle(handle) {}

  std::unique_ptr<void, Unload> _handle;
};

}  // namespace qv::onnx
