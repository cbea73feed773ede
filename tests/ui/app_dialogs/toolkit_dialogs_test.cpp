// Copyright Quorvane. All rights reserved.
// The application's dialogs as the toolkit shows them: the application's About request runs
// the About dialog with its title over the host's window, which stays disabled until the
// dialog and the question after it are done; without a display the dialog ends as
// cancelled and the log says so. Making the dialogs installs the toolkit's presenters of
// the system's message box and task dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../dialogs/dialog_fixture.h"
#include "app/video_application.h"
#include "platform/window/focus.h"
#include "platform/window/window.h"
#include "support/temp_folder.h"
#include "ui/app_dialogs/toolkit_dialogs.h"
#include "ui/messages/system_boxes.h"
#include "util/logger.h"

namespace qv::ui_test {
namespace {

namespace fs = std::filesystem;
namespace pf = qv::platform;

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

TEST_F(ToolkitDialogsTest, TheSystemsBoxesGoToTheToolkitsPresenters) {
  // Replacing each presenter hands back the one installed: the toolkit's.
  const pf::MessageBoxPresenter messageBox = pf::setMessageBoxPresenter({});
  const pf::TaskDialogPresenter taskDialog = pf::setTaskDialogPresenter({});
  pf::setMessageBoxPresenter(messageBox);
  pf::setTaskDialogPresenter(taskDialog);
  ASSERT_TRUE(messageBox && taskDialog);
  using MessageBoxFunction = void (*)(const pf::MessageBoxRequest&);
  using TaskDialogFunction = std::optional<pf::TaskDialogAnswer> (*)(const pf::TaskDialogRequest&);
  ASSERT_NE(messageBox.target<MessageBoxFunction>(), nullptr);
  ASSERT_NE(taskDialog.target<TaskDialogFunction>(), nullptr);
  EXPECT_EQ(*messageBox.target<MessageBoxFunction>(), &qv::ui::presentMessageBox);
  EXPECT_EQ(*taskDialog.target<TaskDialogFunction>(), &qv::ui::presentTaskDialog);
}

TEST_F(ToolkitDialogsTest, TheAboutDialogRunsOverTheDisabledHostWindow) {
  const pf::WindowHandle host = makeTopLevel({100, 100, 900, 700});
  script.pause(100).keyDown(pf::VK_ESCAPE);
  pf::setInputScript(&script);
  // What a timer saw while the About dialog ran.
  ActiveWindowLook whileAbout;
  whileAbout.arm(50, host);
  EXPECT_TRUE(application.showAboutDialog({nullptr, host}));
  EXPECT_EQ(whileAbout.activeTitle, L"About Velourn");
  EXPECT_EQ(whileAbout.underEnabled, std::optional<bool>(false));
  EXPECT_TRUE(pf::isWindowEnabled(host));
  EXPECT_TRUE(script.finished());
}

// The titles of the active windows a timer saw, each once in a row.
std::vector<std::wstring> gActiveTitles;

void recordActiveTitle(pf::WindowHandle, std::uint32_t, std::uintptr_t, std::uint32_t) {
  const std::wstring title = pf::getWindowText(pf::getActiveWindow());
  if (!title.empty() && (gActiveTitles.empty() || gActiveTitles.back() != title)) gActiveTitles.push_back(title);
}

std::int32_t preferenceValue(CVideoApplication& application, std::int64_t id) {
  const CPreferences preferences = application.copyPreferences();
  const CValue* value = preferences.find(id);
  return value ? value->map.GetValue(value->map.currentKey) : -99;
}

TEST_F(ToolkitDialogsTest, ThePreferencesDialogRunsWithItsTitle) {
  gActiveTitles.clear();
  script.pause(100).keyDown(pf::VK_ESCAPE);
  pf::setInputScript(&script);
  const std::uintptr_t timer = pf::setTimer(50, &recordActiveTitle);
  application.showPreferencesDialog();
  pf::killTimer(timer);
  EXPECT_EQ(gActiveTitles, std::vector<std::wstring>{L"Preferences"});
  EXPECT_TRUE(script.finished());
}

// Escape closes the About dialog and then the question, which counts as "No".
TEST_F(ToolkitDialogsTest, TheQuestionFollowsTheAboutDialog) {
  gActiveTitles.clear();
  script.pause(100).key(pf::VK_ESCAPE).pause(200).keyDown(pf::VK_ESCAPE);
  pf::setInputScript(&script);
  const std::uintptr_t timer = pf::setTimer(50, &recordActiveTitle);
  EXPECT_TRUE(application.showAboutDialog({nullptr, nullptr}));
  pf::killTimer(timer);
  EXPECT_EQ(gActiveTitles, (std::vector<std::wstring>{L"About Velourn", L"Data Collection"}));
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(preferenceValue(application, prDc), 0);
  EXPECT_EQ(preferenceValue(application, prDa), 1);
}

TEST_F(ToolkitDialogsTest, WithoutADisplayTheAboutDialogEndsAndTheLogSaysWhy) {
  helper::Logger::write_header("VTEST", {"DVC"}, {});
  EXPECT_TRUE(application.showAboutDialog({nullptr, nullptr}));
  EXPECT_NE(logText().find("- \"About Velourn closed unanswered (no display)\": "), std::string::npos) << logText();
}

// Its brightness row's edit box blinks a caret for as long as it shows, which must not keep
// the dialog waiting when nobody can answer it.
TEST_F(ToolkitDialogsTest, WithoutADisplayThePreferencesDialogEndsAndLeavesThePreferences) {
  const std::int32_t brightness = preferenceValue(application, prBl);
  application.showPreferencesDialog();
  EXPECT_EQ(preferenceValue(application, prBl), brightness);
}

}  // namespace
}  // namespace qv::ui_test
