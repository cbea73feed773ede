// Copyright Quorvane. All rights reserved.
// What the binding tests share: a private application-data root, so a binding's log lands
// in a temporary folder, and the lines of that log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace qv::test {

class BindingLogTest : public ::testing::Test {
 protected:
  // `key`: the log key of the binding without a host, its product code.
  explicit BindingLogTest(std::string key) : _key(std::move(key)) {}

  // The lines of every log file under `key`, oldest file first, without their line ends.
  std::vector<std::string> logLines(const std::string& key) const {
    std::vector<std::string> lines;
    for (const std::filesystem::path& file : logFiles(key)) {
      std::ifstream in(file, std::ios::binary);
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
      }
    }
    return lines;
  }
  std::vector<std::string> logLines() const { return logLines(_key); }

  // The log files under `key`, oldest first.
  std::vector<std::filesystem::path> logFiles(const std::string& key) const {
    const std::filesystem::path folder = _root.path() / "Quorvane" / "Logs" / key;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(folder)) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path());
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  // Each line cut at its first colon: the header's key, the event names, the entry keys.
  std::vector<std::string> logShape() const {
    std::vector<std::string> shape;
    for (const std::string& line : logLines()) {
      if (line != "---") shape.push_back(line.substr(0, line.find(':')));
    }
    return shape;
  }

  TempFolder _root;
  ScopedEnv _appData{"QV_APPDATA_DIR", _root.path().string()};

 private:
  std::string _key;
};

}  // namespace qv::test
