// Copyright Quorvane. All rights reserved.
// The application's dialogs as the toolkit shows them: the application's About request runs
// the About dialog with its title over the host's window, which stays disabled until the
// dialog and the question after it are done; without a display the dialog ends as
// cancelled and the log says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "../dialogs/dialog_fixture.h"
#include "app/video_application.h"
#include "platform/window/focus.h"
#include "platform/window/window.h"
#include "support/temp_folder.h"
#include "ui/app_dialogs/toolkit_dialogs.h"
#include "util/logger.h"

namespace qv::ui_test {
namespace {

namespace fs = std::filesystem;
namespace pf = qv::platform;

// What a timer saw while the About dialog ran.
struct WhileAbout {
  pf::WindowHandle host = nullptr;
  std::wstring activeTitle;
  std::optional<bool> hostEnabled;
  std::uintptr_t timer = 0;
};
WhileAbout gWhileAbout;

void lookAtAbout(pf::WindowHandle, std::uint32_t, std::uintptr_t, std::uint32_t) {
  gWhileAbout.activeTitle = pf::getWindowText(pf::getActiveWindow());
  gWhileAbout.hostEnabled = pf::isWindowEnabled(gWhileAbout.host);
  pf::killTimer(gWhileAbout.timer);
}

class ToolkitDialogsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    qv::app::registerProduct(qv::app::kSkinProduct);
    application.definePreferences();
    application.setDialogs(qv::ui::MakeToolkitApplicationDialogs());
  }

  std::string logText() const {
    std::string text;
    for (const auto& entry : fs::directory_iterator(helper::Logger::log_folder())) {
      std::ifstream in(entry.path(), std::ios::binary);
      text.append(std::istreambuf_iterator<char>(in), {});
    }
    return text;
  }

  qv::test::TempFolder root;
  qv::test::ScopedEnv appData{"QV_APPDATA_DIR", root.path().string()};
  CVideoApplication application;
};

TEST_F(ToolkitDialogsTest, TheAboutDialogRunsOverTheDisabledHostWindow) {
  gWhileAbout = {};
  gWhileAbout.host = makeTopLevel({100, 100, 900, 700});
  script.pause(100).keyDown(pf::VK_ESCAPE);
  pf::setInputScript(&script);
  gWhileAbout.timer = pf::setTimer(50, &lookAtAbout);
  EXPECT_TRUE(application.showAboutDialog({nullptr, gWhileAbout.host}));
  EXPECT_EQ(gWhileAbout.activeTitle, L"About Velourn");
  EXPECT_EQ(gWhileAbout.hostEnabled, std::optional<bool>(false));
  EXPECT_TRUE(pf::isWindowEnabled(gWhileAbout.host));
  EXPECT_TRUE(script.finished());
}

TEST_F(ToolkitDialogsTest, WithoutADisplayTheAboutDialogEndsAndTheLogSaysWhy) {
  helper::Logger::write_header("VTEST", {"DVC"}, {});
  EXPECT_TRUE(application.showAboutDialog({nullptr, nullptr}));
  EXPECT_NE(logText().find("- \"About Velourn closed unanswered (no display)\": "), std::string::npos) << logText();
}

}  // namespace
}  // namespace qv::ui_test
