// Copyright Quorvane. All rights reserved.
// Moves every root the installer reads or writes into a temporary folder before the first
// test, since the manifests take the host folders once per process.
#include <gtest/gtest.h>

#include "driver_fixture.h"
#include "installer/installer_roots.h"
#include "platform/module/module_base.h"
#include "support/temp_folder.h"
#ifdef QV_TEST_INSTALLER_VARIANT
#include "ui/draw/toolkit_variant.h"
#endif

namespace installer::test {
namespace {

namespace fs = std::filesystem;

qv::test::TempFolder* temporaryRoot = nullptr;

}  // namespace

const fs::path& root() { return temporaryRoot->path(); }

void resetRoots() {
  for (const char* top : {"usr", "opt", "home", "tmp", "proc"}) fs::remove_all(root() / top);
  fs::create_directories(ofxFolder());
  fs::create_directories(mediaCoreFolder());
  for (const char* folder : {"home/config", "home/share", "tmp", "proc"}) {
    fs::create_directories(root() / folder);
  }
}

}  // namespace installer::test

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  ::testing::InitGoogleTest(&argc, argv);
  qv::platform::initModuleBase(nullptr);  // the test payload is this executable's resource
#ifdef QV_TEST_INSTALLER_VARIANT
  qv::ui::useInstallerVariant();  // dialogs are drawn as Rigsetup draws them
#endif
  qv::test::TempFolder root;
  installer::test::temporaryRoot = &root;
  const fs::path base = root.path();
  const installer::test::InstallerRoots roots(base);
  installer::test::resetRoots();
  return RUN_ALL_TESTS();
}
