// Copyright Quorvane. All rights reserved.
// What the model tests share: a temporary suite common folder holding the real runtime
// library, the synthetic fixture models, and a capture of the model diagnostics.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "runner/skin/model_diagnostics.h"
#include "support/temp_folder.h"

namespace model::test {

// The program-files folder moved into a temporary root whose suite common folder holds
// the runtime library under the name the runner loads (or nothing).
class RuntimeRoot {
 public:
  explicit RuntimeRoot(bool withRuntime = true) {
    const std::filesystem::path common =
        _root.path() / "Quorvane" / "Kite Suite" / "Common" / "v3";
    std::filesystem::create_directories(common);
    if (withRuntime) {
      std::filesystem::create_symlink(QV_ONNXRUNTIME_LIBRARY, common / "libonnxruntime.so.1");
    }
  }

 private:
  qv::test::TempFolder _root;
  qv::test::ScopedEnv _programFiles{"QV_PROGRAM_FILES_DIR", _root.path().string()};
};

inline std::vector<std::uint8_t> readFixture(const std::filesystem::path& name) {
  std::ifstream in(std::filesystem::path(QV_SKIN_FIXTURE_DIR) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects every diagnostic text while it lives.
class DiagnosticCapture {
 public:
  DiagnosticCapture()
      : _previous(setModelDiagnosticSink([this](std::string_view t) { texts.emplace_back(t); })) {}
  ~DiagnosticCapture() { setModelDiagnosticSink(std::move(_previous)); }
  DiagnosticCapture(const DiagnosticCapture&) = delete;
  DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;

  bool has(std::string_view text) const {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  std::vector<std::string> texts;

 private:
  DiagnosticSink _previous;
};

}  // namespace model::test
