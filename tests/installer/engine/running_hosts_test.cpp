// Copyright Quorvane. All rights reserved.
// The running-host check over a made-up process table: which hosts the wizard asks the
// user to close before a run, and by which names.
#include "installer/engine/running_hosts.h"

#include <gtest/gtest.h>

#include <fstream>

#include "driver_fixture.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

// A process of the table whose executable is `executable` (a file of the temporary root,
// created with its version sidecar when `version` is given).
void run(int id, const fs::path& executable, const char* version = nullptr) {
  const fs::path folder = test::root() / "proc" / std::to_string(id);
  fs::create_directories(folder);
  fs::create_directory_symlink(executable, folder / "exe");
  if (version) {
    fs::create_directories(executable.parent_path());
    std::ofstream(executable) << "x";
    std::ofstream(executable.string() + ".version") << version;
  }
}

class RunningHosts : public ::testing::Test {
 protected:
  void SetUp() override { test::resetRoots(); }
  const fs::path programs = test::root() / "opt";
};

TEST_F(RunningHosts, EachRunningExecutableOfAHostIsNamed) {
  run(40, programs / "resolve/bin/resolve");
  run(41, programs / "Adobe/Adobe After Effects 2025/Support Files/AfterFX.exe",
      "product=25.0.0.0\nfile=25.0.0.1\n");
  run(42, programs / "Adobe/Adobe Premiere Pro 2025/Adobe Premiere Pro.exe");
  run(43, programs / "Adobe/Adobe Photoshop 2025/Photoshop.exe");
  const struct {
    HostCode host;
    std::set<std::wstring> names;
  } cases[] = {
      {HostCode::Resolve, {L"Resolve.exe"}},
      // A readable version names the host by its product name, the placeholder here.
      {HostCode::PremierePro, {L"N/A", L"Adobe Premiere Pro.exe"}},
      {HostCode::Photoshop, {L"Photoshop.exe"}},
      {HostCode::Lightroom, {}},
      {HostCode::FinalCutPro, {}},
      {HostCode::None, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runningHostNames(c.host), c.names) << static_cast<int>(c.host);
  }
}

TEST_F(RunningHosts, OnlyTheHostsOfTheSelectedVideoPluginsBlockARun) {
  run(7, programs / "resolve/bin/resolve");
  run(8, programs / "Adobe/Adobe Photoshop 2025/Photoshop.exe");
  const PluginSelection premiere{{{HostCode::PremierePro, ProductCode::VideoMutenza}, true},
                                 {{HostCode::Resolve, ProductCode::VideoMutenza}, false}};
  EXPECT_EQ(runningHostNames(premiere), std::set<std::wstring>{}) << "Resolve not selected";
  const PluginSelection both{{{HostCode::PremierePro, ProductCode::VideoMutenza}, true},
                             {{HostCode::Resolve, ProductCode::VideoHalvix}, true},
                             {{HostCode::Photoshop, ProductCode::Mutenza}, true}};
  EXPECT_EQ(runningHostNames(both), std::set<std::wstring>{L"Resolve.exe"})
      << "photo hosts are never asked about";
}

}  // namespace
}  // namespace installer
