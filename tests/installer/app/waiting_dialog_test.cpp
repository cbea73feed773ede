// Copyright Quorvane. All rights reserved.
// The waiting dialog: its texts for each mode, its Close button disabled throughout, the
// driver started once by the timer 100 ms after the window was shown, with the wizard's
// choice, its result kept and the dialog closed; nothing to run leaves the driver alone.
// Pictures of both modes.
#include "installer/app/waiting_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace installer {
namespace {

namespace pf = qv::platform;

// What the driver saw when the timer started it.
struct DriverCall {
  WaitingMode mode;
  CategoryStates states;
  PluginSelection selection;
  std::uint64_t time;
  bool windowShown;
  std::vector<std::wstring> texts;
  std::vector<bool> buttonsEnabled;
};

class RecordedWaitingDialog : public WaitingDialog {
 public:
  using WaitingDialog::WaitingDialog;
  void on_shown() override {
    shownAt = clock->now();
    WaitingDialog::on_shown();
  }
  pf::LoopClock* clock = nullptr;
  std::optional<std::uint64_t> shownAt;
};

const CategoryStates kVideo{{1, 1}};
const PluginSelection kChoice{{{HostCode::PremierePro, ProductCode::VideoMutenza}, true},
                              {{HostCode::Resolve, ProductCode::VideoHalvix}, false}};

class WaitingDialogTest : public test::InstallerDialogTest {
 protected:
  // Shows a waiting dialog whose driver records its call and answers `answer`; `picture`
  // names the PNG the driver writes of the window as it then is.
  std::shared_ptr<RecordedWaitingDialog> show(WaitingMode mode, CategoryStates states, PluginSelection selection,
                                              WaitingResult answer, const char* picture = nullptr) {
    std::weak_ptr<RecordedWaitingDialog> weak;
    auto driver = [&, answer](WaitingMode m, const CategoryStates& s, const PluginSelection& p) {
      auto dialog = weak.lock();
      DriverCall call{m, s, p, clock.now(), false, {}, {}};
      if (dialog) {
        const pf::WindowHandle window = dialog->backer().GetWindowHandle();
        call.windowShown = pf::isWindowVisible(window);
        for (ux2::Label* label : test::elementsOf<ux2::Label>(*dialog)) call.texts.push_back(label->backer()->GetText());
        for (ux2::Button* button : test::elementsOf<ux2::Button>(*dialog)) {
          call.texts.push_back(button->backer()->GetText());
          call.buttonsEnabled.push_back(pf::isWindowEnabled(button->backer()->GetWindowHandle()));
        }
        if (picture) written = pf::writeWindowPng(window, std::filesystem::path(QV_TEST_OUTPUT_DIR) / picture);
      }
      calls.push_back(call);
      return answer;
    };
    auto dialog = std::make_shared<RecordedWaitingDialog>(&application, mode, std::move(states), std::move(selection),
                                                          driver);
    weak = dialog;
    dialog->clock = &clock;
    // The run closes the dialog; a dialog with nothing to run is closed by the user.
    script.pause(1000).key(pf::VK_ESCAPE);
    pf::setInputScript(&script);
    ended = dialog->show_modal(nullptr, std::wstring(L"Installation dialog"), false);
    pf::setInputScript(nullptr);
    return dialog;
  }

  std::vector<DriverCall> calls;
  bool written = false;
  bool ended = true;
};

TEST_F(WaitingDialogTest, TheTimerRunsTheDriverOnceAndTheDialogClosesWithItsResult) {
  const struct {
    WaitingMode mode;
    WaitingResult answer;
    std::vector<std::wstring> texts;
    const char* picture;
  } cases[] = {
      {WaitingMode::Installation,
       {1, {}},
       {L"Installing selected plugins.", L"Please wait until installation complete.", L"Close"},
       "waiting_installation.png"},
      {WaitingMode::Installation,
       {0, {L"Mutenza plugin for Premiere Pro / After Effects"}},
       {L"Installing selected plugins.", L"Please wait until installation complete.", L"Close"},
       nullptr},
      {WaitingMode::Uninstallation,
       {2, {}},
       {L"Uninstalling selected plugins.", L"Please wait until uninstallation complete.", L"Close"},
       "waiting_uninstallation.png"},
  };
  for (const auto& c : cases) {
    calls.clear();
    written = false;
    const auto dialog = show(c.mode, kVideo, kChoice, c.answer, c.picture);
    ASSERT_EQ(calls.size(), 1u);
    const DriverCall& call = calls[0];
    EXPECT_EQ(call.mode, c.mode);
    EXPECT_EQ(call.states, kVideo);
    EXPECT_EQ(call.selection, kChoice);
    ASSERT_TRUE(dialog->shownAt);
    EXPECT_EQ(call.time - *dialog->shownAt, WaitingDialog::kStartDelay) << "one tick of the 100 ms timer";
    EXPECT_TRUE(call.windowShown) << "the texts are on screen before the work";
    EXPECT_EQ(call.texts, c.texts);
    EXPECT_EQ(call.buttonsEnabled, std::vector<bool>{false}) << "Close can't stop a run";
    EXPECT_EQ(dialog->result().code, c.answer.code);
    EXPECT_EQ(dialog->result().failed, c.answer.failed);
    EXPECT_FALSE(ended) << "closed with the result 2";
    if (c.picture) {
      EXPECT_TRUE(written) << c.picture;
    }
  }
}

TEST_F(WaitingDialogTest, NothingToRunBuildsNothingAndRunsNothing) {
  const struct {
    const char* name;
    CategoryStates states;
    PluginSelection selection;
  } cases[] = {
      {"no categories", {}, kChoice},
      {"no selection", kVideo, {}},
  };
  for (const auto& c : cases) {
    calls.clear();
    const auto dialog = show(WaitingMode::Installation, c.states, c.selection, {1, {}});
    EXPECT_TRUE(calls.empty()) << c.name;
    EXPECT_TRUE(test::elementsOf<ux2::Label>(*dialog).empty()) << c.name;
    EXPECT_EQ(dialog->result().code, 0) << c.name;
  }
}

TEST_F(WaitingDialogTest, TheSizeAskedOfTheDialog) {
  WaitingDialog dialog(&application, WaitingMode::Installation, kVideo, kChoice);
  EXPECT_EQ(dialog.backer().requested_size.width, 500.0f);
  EXPECT_EQ(dialog.backer().requested_size.height, 250.0f);
}

}  // namespace
}  // namespace installer
