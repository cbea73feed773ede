// Copyright Quorvane. All rights reserved.
// Every root the installer reads or writes, moved below one folder for as long as the
// object lives: the common files ("usr"), the program files ("opt"), the user's
// configuration and data folders ("home/config", "home/share"), the temporary folder
// ("tmp") and the process table ("proc"). The last four are made; the host folders are
// each test's to make. A child process started meanwhile inherits them.
#pragma once

#include <filesystem>

#include "support/temp_folder.h"

namespace installer::test {

class InstallerRoots {
 public:
  explicit InstallerRoots(const std::filesystem::path& base)
      : _commonFiles("QV_COMMON_FILES_DIR", (base / "usr").string()),
        _programFiles("QV_PROGRAM_FILES_DIR", (base / "opt").string()),
        _appData("QV_APPDATA_DIR", (base / "home/config").string()),
        _data("QV_DATA_DIR", (base / "home/share").string()),
        _temp("QV_TEMP_DIR", (base / "tmp").string()),
        _processes("QV_PROC_DIR", (base / "proc").string()) {
    for (const char* folder : {"home/config", "home/share", "tmp", "proc"}) {
      std::filesystem::create_directories(base / folder);
    }
  }

 private:
  qv::test::ScopedEnv _commonFiles;
  qv::test::ScopedEnv _programFiles;
  qv::test::ScopedEnv _appData;
  qv::test::ScopedEnv _data;
  qv::test::ScopedEnv _temp;
  qv::test::ScopedEnv _processes;
};

}  // namespace installer::test
