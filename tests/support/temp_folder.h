// Copyright Quorvane. All rights reserved.
// A temporary folder removed with its contents, and environment variables set for a scope:
// together they move every root the code under test reads or writes away from the real
// home folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace qv::test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    _path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return _path; }

 private:
  std::filesystem::path _path;
};

// Sets (or, with no value, unsets) one variable and restores it when the scope ends.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value) : _name(std::move(name)) {
    if (const char* old = getenv(_name.c_str())) _previous = old;
    apply(value);
  }
  ~ScopedEnv() { apply(_previous); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void apply(const std::optional<std::string>& value) {
    if (value) {
      setenv(_name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(_name.c_str());
    }
  }

  std::string _name;
  std::optional<std::string> _previous;
};

}  // namespace qv::test
