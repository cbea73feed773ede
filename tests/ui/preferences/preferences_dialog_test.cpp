// Copyright Quorvane. All rights reserved.
// The Preferences dialog driven as a user drives it: check boxes clicked on its pages, the
// theme chosen, "Reset", "Browse", OK and Cancel, and what reaches the application and
// the preference file.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <variant>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/window/messages.h"
#include "preferences_fixture.h"
#include "ui/rows/filter_slider.h"
#include "ui/tabs/tab_bar.h"
#include "ui/values/filter_drop_down.h"
#include "ui/values/filter_label.h"
#include "util/logger.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;
using pf::InputScript;

// The centre of tab `index` of the bar on the screen.
pf::Point tabCentre(CTabBar& bar, int index) {
  // Lays the tabs out first, so that the rectangle read next is current.
  bar.LayoutTabs();
  const CRect tab = bar.GetTab(index)->CopyRect();
  // Tab rectangles are in units before DPI scaling, so the centre is scaled to pixels before it is
  // moved to the screen. A tab from 10 to 70 at a scale of 1.5 has its centre at 40, which becomes
  // pixel 60.
  return pf::clientToScreen(bar.GetWindowHandle(),
                            {static_cast<int>((tab.left + tab.right) / 2 * DpiScaleX),
                             static_cast<int>((tab.top + tab.bottom) / 2 * DpiScaleY)});
}

// What the share box and the ask-again box showed after each change.
struct SharingState {
  // -1 while the user was never asked, 1 for sharing and 0 for not sharing.
  std::int32_t share;
  bool askEnabled;
  friend bool operator==(const SharingState&, const SharingState&) = default;
};

TEST_F(PreferencesDialogTest, SharingNeverAskedTurnsOnThenOffAndTheAskBoxFollows) {
  ASSERT_EQ(applicationValue(prDc), -1);
  ScriptedPreferencesDialog dialog(*application);
  std::vector<SharingState> states;
  bool startedEnabled = false;
  bool startedUnchecked = false;
  // Set before the dialog runs, so the refresh caused by the tab click is recorded too and gives
  // the first expected state.
  dialog.changed = [&](ScriptedPreferencesDialog& d) {
    states.push_back({valueOf(d.GetWorkingCopy(), prDc), d.GetAskAgainBox()->IsEnabled()});
  };
  run(dialog, [&](ScriptedPreferencesDialog& d, InputScript& s) {
    CDCCheckBox* share = boxFor(d, prDc);
    ASSERT_NE(share, nullptr);
    startedEnabled = d.GetAskAgainBox()->IsEnabled();
    startedUnchecked = share->CurrentImage() == 0;
    // The share box is on the second page, so its tab has to be clicked before the box can be.
    s.click(tabCentre(*d.GetTabBar(), 1));
    // Three clicks take the value from -1 to 1, then 0, then 1: the first click leaves "never
    // asked" for on, and later ones only switch between on and off.
    for (int i = 0; i < 3; ++i) s.click(centreOf(*share));
  });
  EXPECT_TRUE(startedEnabled);
  EXPECT_TRUE(startedUnchecked);
  // The tab click refreshes too; then each click on the share box.
  const std::vector<SharingState> expected{{-1, true}, {1, false}, {0, true}, {1, false}};
  EXPECT_EQ(states, expected);
  // Escape drops the edits: the application keeps "never asked".
  EXPECT_EQ(applicationValue(prDc), -1);
}

// The theme and whether the brightness slider could be used.
struct ThemeState {
  // 0 is the black theme, which leaves the slider usable; 1 is the silver one, which disables it.
  std::int32_t theme;
  bool sliderEnabled;
  friend bool operator==(const ThemeState&, const ThemeState&) = default;
};

// The theme a dialog opens with and what the drop-down's keys then choose.
TEST_F(PreferencesDialogTest, SilverDisablesTheBrightnessSliderAndBlackEnablesIt) {
  // Each firstKey leads away from the theme the dialog opens with, and the opposite key leads
  // back, so both changes are seen from both starting points.
  const struct {
    std::int32_t opensWith;
    std::uint32_t firstKey;
    std::vector<ThemeState> expected;  // at the start, then after each key
  } cases[] = {
      {0, pf::VK_DOWN, {{0, true}, {1, false}, {0, true}}},
      {1, pf::VK_UP, {{1, false}, {0, true}, {1, false}}},
  };
  for (const auto& c : cases) {
    // The value must be in the application before the dialog is constructed, because the dialog
    // edits a working copy of the application's preferences.
    setApplicationValue(prTm, c.opensWith);
    ScriptedPreferencesDialog dialog(*application);
    std::vector<ThemeState> states;
    const auto record = [&](ScriptedPreferencesDialog& d) {
      states.push_back({valueOf(d.GetWorkingCopy(), prTm), d.GetBrightnessSlider()->IsEnabled()});
    };
    run(dialog, [&](ScriptedPreferencesDialog& d, InputScript&) {
      auto* theme = findFirst<CFilterDropDown>(d);
      ASSERT_NE(theme, nullptr);
      ASSERT_NE(d.GetBrightnessSlider(), nullptr);
      // The opening state is recorded by hand and the callback attached only afterwards, so
      // exactly one entry precedes those made by the keys.
      record(d);
      d.changed = record;
      const std::uint32_t back = c.firstKey == pf::VK_DOWN ? pf::VK_UP : pf::VK_DOWN;
      // The keys go straight to the drop-down instead of through the input script, so both changes
      // have happened by the time the callback is removed.
      theme->OnKeyDown(c.firstKey);
      theme->OnKeyDown(back);
      // Detached so that refreshes while the dialog closes add no further states to the three
      // expected.
      d.changed = nullptr;
    });
    EXPECT_EQ(states, c.expected) << c.opensWith;
  }
}

// The slider shows the brightness in percent under the entry's own name.
TEST_F(PreferencesDialogTest, TheBrightnessSliderShowsItsEntryInPercent) {
  setApplicationValue(prBl, 65);
  ScriptedPreferencesDialog dialog(*application);
  std::int32_t shown = -1;
  bool percent = false;
  std::wstring name;
  run(dialog, [&](ScriptedPreferencesDialog& d, InputScript&) {
    auto* slider = dynamic_cast<CFilterSlider*>(d.GetBrightnessSlider());
    // A failed ASSERT leaves only this lambda, not the test. The starting values of shown, percent
    // and name are chosen to fail the checks after the run as well.
    ASSERT_NE(slider, nullptr);
    shown = slider->GetValue();
    percent = slider->GetPercentLabel() != nullptr;
    const std::wstring* text = slider->GetNameLabel().GetText();
    if (text) name = *text;
  });
  EXPECT_EQ(shown, 65);
  EXPECT_TRUE(percent);
  // Finding the word at position 0 means the text starts with it; whatever follows the name is
  // left open.
  EXPECT_EQ(name.rfind(L"Brightness", 0), 0u);
}

// The image tells both value and availability: 0 for an unchecked box, 10004 for a checked one and
// 20004 for one that is checked but disabled.
TEST_F(PreferencesDialogTest, CheckBoxShowsTheImageOfItsState) {
  setApplicationValue(prGp, 1);
  setApplicationValue(prMc, 0);
  setApplicationValue(prDc, 1);
  ScriptedPreferencesDialog dialog(*application);
  std::int64_t gpu = -1, cache = -1, askWhileSharing = -1;
  bool askEnabled = true;
  run(dialog, [&](ScriptedPreferencesDialog& d, InputScript&) {
    gpu = boxFor(d, prGp)->CurrentImage();
    cache = boxFor(d, prMc)->CurrentImage();
    // prDa is 1 (checked) but the box is disabled while sharing is on.
    askWhileSharing = boxFor(d, prDa)->CurrentImage();
    askEnabled = boxFor(d, prDa)->IsEnabled();
  });
  EXPECT_EQ(gpu, 10004);
  EXPECT_EQ(cache, 0);
  EXPECT_EQ(askWhileSharing, 20004);
  EXPECT_FALSE(askEnabled);
}

TEST_F(PreferencesDialogTest, ClicksOnADisabledBoxChangeNothing) {
  setApplicationValue(prDc, 1);
  ScriptedPreferencesDialog dialog(*application);
  std::int32_t ask = -99;
  run(dialog, [&](ScriptedPreferencesDialog& d, InputScript&) {
    CDCCheckBox* box = boxFor(d, prDa);
    // Calls the handler directly, so the box itself has to refuse the click; nothing in the
    // window's input handling can filter it out first.
    box->OnClick({1, 1});
    ask = valueOf(d.GetWorkingCopy(), prDa);
  });
  EXPECT_EQ(ask, 1);
}

// The check boxes hold pointers to entries of the working copy, so a reset has to overwrite the
// values where they are. Replacing the entries would leave the boxes bound to records that are no
// longer the dialog's.
TEST_F(PreferencesDialogTest, ResetRefillsEachBoundEntryInPlace) {
  setApplicationValue(prGp, 1);
  setApplicationValue(prMc, 1);
  ScriptedPreferencesDialog dialog(*application);
  const CValue* boundBefore = nullptr;
  const CValue* boundAfter = nullptr;
  std::vector<std::int32_t> gpuSeen;
  dialog.changed = [&](ScriptedPreferencesDialog& d) { gpuSeen.push_back(valueOf(d.GetWorkingCopy(), prGp)); };
  run(dialog, [&](ScriptedPreferencesDialog& d, InputScript& s) {
    CDCCheckBox* gpu = boxFor(d, prGp);
    boundBefore = gpu->GetValueRecord();
    // Both boxes off, then "Reset": the application still holds both on.
    s.click(centreOf(*gpu));
    s.click(centreOf(*boxFor(d, prMc)));
    s.click(centreOf(*findFirst<CResetDefaultPushButton>(d)));
  });
  // The box still reads the working entry, which took the application's value.
  boundAfter = dialog.GetWorkingCopy().find(prGp);
  EXPECT_EQ(boundAfter, boundBefore);
  // One value per click: 0 when the GPU box goes off, still 0 when the other box is clicked, and 1
  // once the reset has brought back the application's value.
  EXPECT_EQ(gpuSeen, (std::vector<std::int32_t>{0, 0, 1}));
  EXPECT_EQ(valueOf(dialog.GetWorkingCopy(), prMc), 1);
}

TEST_F(PreferencesDialogTest, ResetShowsWhatAnotherDialogSavedSince) {
  ScriptedPreferencesDialog dialog(*application);
  std::int32_t before = -99;
  std::int32_t after = -99;
  const CValue* boundBefore = nullptr;
  run(dialog, [&](ScriptedPreferencesDialog& d, InputScript&) {
    CDCCheckBox* cache = boxFor(d, prMc);
    boundBefore = cache->GetValueRecord();
    before = cache->GetValue();
    // Changes the application while the dialog is open, as a second dialog's OK would. The box
    // must show the new value after the reset without being bound again.
    setApplicationValue(prMc, 0);
    d.ResetToApplication();
    after = cache->GetValue();
  });
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(dialog.GetWorkingCopy().find(prMc), boundBefore);
}

TEST_F(PreferencesDialogTest, CancelLeavesTheFileAndTheApplicationUntouched) {
  // A file as another host left it.
  setApplicationValue(prGp, 1);
  ASSERT_TRUE(application->savePreferences());
  const std::string bytesBefore = root.readPreferences();
  // Two empty strings would compare equal below and prove nothing, so the file must have content
  // before the dialog opens.
  ASSERT_FALSE(bytesBefore.empty());
  ScriptedPreferencesDialog dialog(*application);
  bool ended = false;
  run(dialog, [&](ScriptedPreferencesDialog& d, InputScript& s) {
    s.click(centreOf(*boxFor(d, prGp)));
    s.click(centreOf(*boxFor(d, prMc)));
    s.click(centreOf(*d.GetCancelButton()));
  }, true);
  ended = dialog.GetResult() == CToolkitDialog::kResultCancel;
  EXPECT_TRUE(ended);
  // Shows that the click did reach the working copy; otherwise an untouched application would say
  // nothing about Cancel.
  EXPECT_EQ(valueOf(dialog.GetWorkingCopy(), prGp), 0);
  EXPECT_EQ(root.readPreferences(), bytesBefore);
  EXPECT_EQ(applicationValue(prGp), 1);
  EXPECT_EQ(applicationValue(prMc), 1);
}

TEST_F(PreferencesDialogTest, OKHandsTheEditsToTheApplicationAndSavesThem) {
  ScriptedPreferencesDialog dialog(*application);
  const bool accepted = run(dialog, [&](ScriptedPreferencesDialog& d, InputScript& s) {
    // This box is on the first page, so it is clicked before the tab changes; the share box is on
    // the second and is clicked after.
    s.click(centreOf(*boxFor(d, prMc)));
    s.click(tabCentre(*d.GetTabBar(), 1));
    s.click(centreOf(*boxFor(d, prDc)));
    s.click(centreOf(*d.GetOKButton()));
  }, true);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(applicationValue(prMc), 0);
  EXPECT_EQ(applicationValue(prDc), 1);
  EXPECT_EQ(applicationValue(prGp), 1);
  // The file holds the edits: a fresh preference table read from it shows them.
  CPreferences reread = application->copyPreferences();
  // The copy already holds the edited values, so each entry is first overwritten with -5, which no
  // check expects. The values found afterwards can then only come from the file.
  for (CValue& entry : reread.values()) entry.map.SetValue(-5);
  ASSERT_EQ(qv::app::loadPreferencesFile(reread), qv::app::PreferencesFileState::whole);
  EXPECT_EQ(valueOf(reread, prMc), 0);
  EXPECT_EQ(valueOf(reread, prDc), 1);
  EXPECT_EQ(valueOf(reread, prGp), 1);
}

TEST_F(PreferencesDialogTest, TheExportOptionIsOnlyInTheAfterEffectsBuilds) {
  static constexpr std::string_view kAexCodes[] = {"AEX", "PPR"};
  static constexpr std::string_view kOfxCodes[] = {"DVC"};
  const struct {
    std::span<const std::string_view> codes;
    bool exportOption;
  } cases[] = {{kAexCodes, true}, {kOfxCodes, false}};
  for (const auto& c : cases) {
    // Registered before the dialog is constructed, so that the dialog is built for this case's
    // hosts.
    qv::app::registerSupportedHostCodes(c.codes);
    ScriptedPreferencesDialog dialog(*application);
    bool found = false;
    bool labelFound = false;
    run(dialog, [&](ScriptedPreferencesDialog& d, InputScript&) {
      found = boxFor(d, prTf) != nullptr;
      std::vector<CFilterLabel*> labels;
      collect(&d, labels);
      for (CFilterLabel* label : labels) {
        // Compared letter for letter, so this string and the dialog's label have to change
        // together.
        if (label->GetText() == L"Automaticaly turn off Before/After view when exporting via Media Encoder.")
          labelFound = true;
      }
    });
    EXPECT_EQ(found, c.exportOption) << c.codes.front();
    EXPECT_EQ(labelFound, c.exportOption) << c.codes.front();
  }
}

TEST_F(PreferencesDialogTest, BrowseOpensThePickerAtTheLogFolderWithForwardSlashes) {
  // The name carries a backslash so that the log folder has one to convert; the ASSERT below makes
  // sure it does. "Vel\ourn" should then appear as "Vel/ourn".
  helper::Logger::write_header("Vel\\ourn", {}, {});
  const std::wstring folder = helper::Logger::log_folder().wstring();
  ASSERT_NE(folder.find(L'\\'), std::wstring::npos);
  std::wstring expected = folder;
  for (wchar_t& c : expected) {
    if (c == L'\\') c = L'/';
  }
  std::vector<pf::FolderDialogRequest> requests;
  // Stands in for the folder picker: it notes each folder request and answers with no folder. It
  // refers to the local requests vector, so the previous script must be put back before this test
  // returns.
  const pf::DialogScript previous = pf::setDialogScript([&](const pf::DialogRequest& request) -> pf::DialogAnswer {
    if (const auto* folderRequest = std::get_if<pf::FolderDialogRequest>(&request)) requests.push_back(*folderRequest);
    return std::nullopt;
  });
  ScriptedPreferencesDialog dialog(*application);
  std::wstring shown;
  pf::WindowHandle dialogWindow = nullptr;
  run(dialog, [&](ScriptedPreferencesDialog& d, InputScript& s) {
    dialogWindow = d.GetDialogWindow();
    std::vector<CFilterLabel*> labels;
    collect(&d, labels);
    for (CFilterLabel* label : labels) {
      // The fragment searched for has no slash in it, so the label is found whichever way its
      // slashes point, and the comparison with expected then judges them.
      if (label->GetText().find(L"ourn") != std::wstring::npos) shown = label->GetText();
    }
    s.click(tabCentre(*d.GetTabBar(), 1));
    s.click(centreOf(*findFirst<COpenLocationPushButton>(d)));
  });
  // Restored ahead of the checks, because a failing ASSERT returns from the test at once.
  pf::setDialogScript(previous);
  EXPECT_EQ(shown, expected);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].initialFolder, expected);
  EXPECT_EQ(requests[0].owner, dialogWindow);
}

TEST_F(PreferencesDialogTest, TheEntryFunctionRunsTheDialogOverTheOwnerWindow) {
  const pf::WindowHandle host = makeTopLevel({100, 100, 900, 700});
  CFakeWindow owner(host);
  application->setMainWindow(&owner);
  // Escape ends it; the owner is enabled again afterwards.
  script.key(pf::VK_ESCAPE);
  pf::setInputScript(&script);
  runPreferencesDialogModal(*application, &owner, L"Preferences");
  // The owner is a local object, so the application must let go of it before the test ends.
  application->setMainWindow(nullptr);
  EXPECT_TRUE(pf::isWindowEnabled(host));
  EXPECT_EQ(applicationValue(prGp), 1);
}

}  // namespace
}  // namespace qv::ui_test
