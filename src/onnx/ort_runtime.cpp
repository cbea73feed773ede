// Copyright Quorvane. All rights reserved.
// Loading the ONNX Runtime library and taking its function table.
#include "onnx/ort_runtime.h"

namespace qv::onnx {

// Opens the library, calls its entry point and binds the table that this yields, while takeStatus
// turns a failed call's status into text. A missing symbol or base ends the load; a missing table
// leaves `calls` empty but keeps the version.
std::optional<OrtRuntime> loadOrtRuntime(const std::filesystem::path& path) {
  std::optional<SharedLibrary> library = SharedLibrary::open(path);
  if (!library) return std::nullopt;
  const auto getApiBase =
      reinterpret_cast<OrtGetApiBaseFunction>(library->symbol(kOrtGetApiBaseName));
  if (getApiBase == nullptr) return std::nullopt;
  const OrtApiBase* base = getApiBase();
  if (base == nullptr) return std::nullopt;
  OrtRuntime runtime{std::move(*library), {}, {}};
  if (const char* version = base->GetVersionString()) runtime.version = version;
  if (const OrtApi* table = base->GetApi(kOrtApiVersion)) runtime.calls = bindOrtCalls(*table);
  return runtime;
}

std::optional<std::string> takeStatus(const OrtCalls& calls, OrtStatus* status) {
  if (status == nullptr) return std::nullopt;
  // The text is copied before ReleaseStatus, because the message belongs to the status and goes
  // with it.
  const char* message = calls.GetErrorMessage(status);
  std::string text = message != nullptr ? message : "";
  calls.ReleaseStatus(status);
  return text;
}

}  // namespace qv::onnx
