// Copyright Quorvane. All rights reserved.
// The ONNX Runtime library, loaded at run time, with the calls of its API version 21.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "onnx/ort_api.h"
#include "onnx/shared_library.h"

namespace qv::onnx {

struct OrtRuntime {
  SharedLibrary library;
  std::string version;            // the runtime's own version text
  std::optional<OrtCalls> calls;  // nothing when the runtime does not offer API version 21
};

// The runtime at the absolute `path`; nothing when the library cannot be loaded or does
// not export OrtGetApiBase.
std::optional<OrtRuntime> loadOrtRuntime(const std::filesystem::path& path);

// For a failed call's status (not null): its message; the status is released. Nothing
// for success (a null status).
std::optional<std::string> takeStatus(const OrtCalls& calls, OrtStatus* status);

}  // namespace qv::onnx
