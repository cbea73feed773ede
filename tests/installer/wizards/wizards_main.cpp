// Copyright Quorvane. All rights reserved.
// Moves every root the installer reads or writes into a temporary folder before the first
// test, and installs DaVinci Resolve there unless built to run without host applications.
#include <gtest/gtest.h>

#include <fstream>

#include "installer/installer_roots.h"
#include "platform/module/module_base.h"
#include "support/temp_folder.h"
#include "ui/draw/toolkit_variant.h"
#include "wizard_roots.h"

namespace installer::test {
namespace {

qv::test::TempFolder* temporaryRoot = nullptr;

}  // namespace

const std::filesystem::path& root() { return temporaryRoot->path(); }

}  // namespace installer::test

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  ::testing::InitGoogleTest(&argc, argv);
  qv::platform::initModuleBase(nullptr);  // payload, licence and pictures are this program's
  qv::ui::useInstallerVariant();           // as Rigsetup selects it at start-up
  qv::test::TempFolder root;
  installer::test::temporaryRoot = &root;
  const fs::path base = root.path();
  const installer::test::InstallerRoots roots(base);
  fs::create_directories(installer::test::ofxFolder());
  fs::create_directories(installer::test::mediaCoreFolder());
#ifndef QV_NO_HOST_APPLICATIONS
  fs::create_directories(base / "opt/resolve/bin");
  std::ofstream(base / "opt/resolve/bin/resolve") << "stand-in\n";
#endif
  return RUN_ALL_TESTS();
}
