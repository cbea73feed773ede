// Copyright Quorvane. All rights reserved.
// The effect's "Settings" button in each built plug-in reaches the real About dialog: the
// OpenFX bundle in the test host (tools/ofxhost) on a press of the button, the .aex in the
// simulated After Effects host (tools/aehost) on the About command. There is no display
// here, so the dialog ends as cancelled, and the plug-in's log names it with its title.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tools/ofxhost/bundle.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/session.h"
#include "tools/ofxhost/trace.h"
#include "tools/png/png_io.h"
#include "tools/aehost/host.h"
#include "tools/aehost/module.h"

namespace {

namespace fs = std::filesystem;

struct SettingsCase {
  const char* name;
  const char* bundleBinary;
  const char* aex;
  const char* aboutLine;  // the log's event for the About dialog
};

const SettingsCase kCases[] = {
    {"Mutenza6", QV_MUTENZA6_BINARY, QV_MUTENZA6_AEX, "- \"About Mutenza closed unanswered (no display)\": "},
    {"Halvix3", QV_HALVIX3_BINARY, QV_HALVIX3_AEX, "- \"About Halvix closed unanswered (no display)\": "},
    {"Velourn5", QV_VELOURN5_BINARY, QV_VELOURN5_AEX, "- \"About Velourn closed unanswered (no display)\": "},
};

class SettingsDialog : public ::testing::TestWithParam<SettingsCase> {
 protected:
  // Every log file the plug-ins wrote below the private application-data folder.
  std::string logs() const {
    std::string text;
    const fs::path folder = _root.path() / "appdata";
    if (!fs::exists(folder)) return text;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".yaml") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      text.append(std::istreambuf_iterator<char>(in), {});
    }
    return text;
  }

  qv::test::TempFolder _root;
  qv::test::ScopedEnv _appData{"QV_APPDATA_DIR", (_root.path() / "appdata").string()};
  qv::test::ScopedEnv _temp{"QV_TEMP_DIR", (_root.path() / "temp").string()};
};

INSTANTIATE_TEST_SUITE_P(Products, SettingsDialog, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SettingsDialog, TheBundlesSettingsButtonOpensTheAboutDialog) {
  using qv::ofxhost::succeeded;
  std::string error;
  const fs::path binary = GetParam().bundleBinary;
  std::unique_ptr<qv::ofxhost::Bundle> bundle =
      qv::ofxhost::Bundle::open(binary.parent_path().parent_path().parent_path(), error);
  ASSERT_NE(bundle, nullptr) << error;
  qv::ofxhost::Trace trace;
  ASSERT_TRUE(trace.open(_root.path() / "trace.txt", error)) << error;
  qv::ofxhost::Host host{qv::ofxhost::HostIdentity{}, trace, qv::ofxhost::HostMode::lenient};
  {
    qv::ofxhost::Session session(host, *bundle->plugins().front(), bundle->binary().string());
    const qv::ofxhost::SourceFrames source{
        {0, 0}, [](int, std::string&) -> std::optional<qv::png::RgbaImage> {
          return qv::png::RgbaImage{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 128)};
        }};
    ASSERT_TRUE(succeeded(session.load()) && succeeded(session.describe()) && succeeded(session.describeInContext()) &&
                succeeded(session.createInstance(source, qv::ofxhost::Depth::Byte)));
    EXPECT_EQ(logs().find(GetParam().aboutLine), std::string::npos);
    EXPECT_TRUE(succeeded(session.changeParam("BTN_1", std::nullopt, 0.0)));
  }
  EXPECT_NE(logs().find(GetParam().aboutLine), std::string::npos) << logs();
}

TEST_P(SettingsDialog, TheAexAboutCommandOpensTheAboutDialog) {
  std::string error;
  const std::unique_ptr<qv::aehost::Module> module = qv::aehost::Module::open(GetParam().aex, error);
  ASSERT_NE(module, nullptr) << error;
  qv::aehost::Host host(*module, qv::aehost::HostOptions{});
  ASSERT_EQ(host.start(), PF_Err_NONE);
  EXPECT_EQ(host.send(PF_Cmd_ABOUT), PF_Err_NONE);
  EXPECT_EQ(host.stop(), PF_Err_NONE);
  EXPECT_NE(logs().find(GetParam().aboutLine), std::string::npos) << logs();
}

}  // namespace
