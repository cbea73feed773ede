// Copyright Quorvane. All rights reserved.
// The plug-ins' own dialogs as real windows: the About dialog on the screen, ended by its
// OK button, and the Preferences dialog, whose choice a click on OK saves.
#include <gtest/gtest.h>

#include "app/app_data_root.h"
#include "app/preferences.h"
#include "app/video_application.h"
#include "platform/window/paint.h"
#include "platform/x11/x11_dialog_fixture.h"
#include "ui/about/about_dialog.h"
#include "ui/buttons/push_button.h"
#include "ui/preferences/preference_buttons.h"
#include "ui/preferences/preferences_dialog.h"
#include "ui/tabs/tab_bar.h"

namespace qv::platform {
namespace {

using test_x11::centreOf;
using test_x11::whenShown;
using test_x11::X11PresenterTest;

// The first control under `root` (itself included) of the type that `matches`.
template <class Control, class Match>
Control* findUnder(CGenericControl* root, const Match& matches) {
  if (auto* c = dynamic_cast<Control*>(root); c != nullptr && matches(*c)) return c;
  for (CGenericControl* child = root->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (Control* found = findUnder<Control>(child, matches)) return found;
  }
  return nullptr;
}

TEST_F(X11PresenterTest, TheAboutDialogIsOnTheScreenAndItsOKButtonEndsIt) {
  app::registerProduct(app::kSkinProduct);
  CVideoApplication application;
  application.definePreferences();
  CVideoMainAboutDialog dialog(&application);
  bool acted = false;
  whenShown([&] {
    acted = true;
    const WindowHandle window = dialog.GetDialogWindow();
    presenter->pumpEvents(std::uint64_t{0});  // what is painted goes to the screen
    const Surface shot = user().screenshot();
    EXPECT_TRUE(shot.writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / "x11_about_screen.png"));
    const std::optional<Surface> own = captureWindow(window);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->width(), 450);  // its logical size at the display's 96 pixels per inch
    EXPECT_EQ(own->height(), 430);
    EXPECT_EQ(test_x11::pixelsUnlikeOnScreen(*own, shot, clientToScreen(window, {0, 0})), 0);
    CPushButton* ok = findUnder<CPushButton>(&dialog, [](CPushButton& b) { return b.GetText() == L"OK"; });
    ASSERT_NE(ok, nullptr);
    user().click(centreOf(*ok));
  });
  EXPECT_TRUE(dialog.DoModal(nullptr, L"About Velourn", false));
  EXPECT_TRUE(acted);
  EXPECT_EQ(dialog.GetResult(), CToolkitDialog::kResultOK);
}

TEST_F(X11PresenterTest, ThePreferencesDialogSavesWhatTheUserTickedOnOK) {
  test::AppDataRoot root;
  CVideoApplication& application = app::acquireApplication({});
  const auto valueIn = [](const CPreferences& preferences, std::int64_t id) {
    const CValue* entry = preferences.find(id);
    return entry ? entry->map.GetValue(entry->map.currentKey) : -99;
  };
  const std::int32_t before = valueIn(application.copyPreferences(), prMc);
  ASSERT_TRUE(before == 0 || before == 1);
  CPreferencesDialog dialog(application);
  whenShown([&] {
    CDCCheckBox* memoryCache = findUnder<CDCCheckBox>(&dialog, [](CDCCheckBox& box) {
      return box.GetValueRecord() != nullptr && box.GetValueRecord()->map.id == prMc;
    });
    ASSERT_NE(memoryCache, nullptr);
    user().click(centreOf(*memoryCache));
    user().click(centreOf(*dialog.GetOKButton()));
  });
  EXPECT_TRUE(dialog.DoModal(nullptr, L"Preferences", false));
  EXPECT_EQ(valueIn(application.copyPreferences(), prMc), 1 - before);
  // The file holds it: a table read afresh from it shows the new value.
  CPreferences reread = application.copyPreferences();
  for (CValue& entry : reread.values()) entry.map.SetValue(-5);
  ASSERT_EQ(app::loadPreferencesFile(reread), app::PreferencesFileState::whole);
  EXPECT_EQ(valueIn(reread, prMc), 1 - before);
  app::releaseApplication();
}

// The user opens the "Interface" page, clicks into the brightness row's number box (59 to
// 19 units from the row's right end), goes to the end of the shown 80, takes its last digit
// back, types 5 and clicks OK: 85 is saved.
TEST_F(X11PresenterTest, ThePreferencesDialogSavesTheBrightnessTheUserTypedOnOK) {
  test::AppDataRoot root;
  CVideoApplication& application = app::acquireApplication({});
  const auto valueIn = [](const CPreferences& preferences, std::int64_t id) {
    const CValue* entry = preferences.find(id);
    return entry ? entry->map.GetValue(entry->map.currentKey) : -99;
  };
  ASSERT_EQ(valueIn(application.copyPreferences(), prBl), 80);
  CPreferencesDialog dialog(application);
  whenShown([&] {
    CTabBar& bar = *dialog.GetTabBar();
    bar.LayoutTabs();
    const CRect tab = bar.GetTab(2)->CopyRect();
    user().click(clientToScreen(bar.GetWindowHandle(), {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2}));
    const Rect row = getWindowRect(dialog.GetBrightnessSlider()->GetWindowHandle());
    user().click({row.right - 39, (row.top + row.bottom) / 2});
    user().tap(0xFF57);  // End
    user().tap(0xFF08);  // BackSpace
    user().tap('5');
    user().click(centreOf(*dialog.GetOKButton()));
  });
  EXPECT_TRUE(dialog.DoModal(nullptr, L"Preferences", false));
  EXPECT_EQ(valueIn(application.copyPreferences(), prBl), 85);
  CPreferences reread = application.copyPreferences();
  for (CValue& entry : reread.values()) entry.map.SetValue(-5);
  ASSERT_EQ(app::loadPreferencesFile(reread), app::PreferencesFileState::whole);
  EXPECT_EQ(valueIn(reread, prBl), 85) << "the file holds it";
  app::releaseApplication();
}

}  // namespace
}  // namespace qv::platform
