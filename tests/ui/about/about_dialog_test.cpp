// Copyright Quorvane. All rights reserved.
// The About and Settings dialog: its version text, the texts and places of its controls,
// what each of its buttons does when clicked, and pictures of it at two resolutions.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "about_fixture.h"
#include "platform/window/focus.h"
#include "platform/window/message_loop.h"
#include "platform/window/paint.h"
#include "ui/about/version_text.h"
#include "ui/about/web_page.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;
using pf::InputScript;
using pf::VK_ESCAPE;

// Checks the version text as a plain function, then drives real About dialogs with scripted input.
// DoModal blocks, so the work inside a dialog is done in its created hook, which runs once the
// window exists: it looks up controls, fills the fixture's script and installs it. The modal loop
// then plays the clicks and keys, and the script or the dialog itself has to end it. Results are
// kept in locals that outlive the hook and are checked after DoModal returns.
struct VersionCase {
  qv::app::ReleaseNumbers release;
  bool beta;
  const wchar_t* build;
  const wchar_t* expected;
};

class VersionTextTest : public testing::TestWithParam<VersionCase> {};

// The last case, {12, 3, 45}, shows that the numbers are written as they are, without padding or a
// limit of one digit.
TEST_P(VersionTextTest, ReadsReleaseThenBuild) {
  const VersionCase& c = GetParam();
  EXPECT_EQ(qv::ui::AboutVersionText(c.release, c.beta, c.build), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionTextTest,
    testing::Values(VersionCase{{5, 0, 7}, false, L"5071.V153", L"v5.0.7 (build 5071.V153)"},
                    // The beta mark keeps its blanks on both sides.
                    VersionCase{{5, 0, 7}, true, L"5071.V153", L"v5.0.7 Beta  (build 5071.V153)"},
                    VersionCase{{12, 3, 45}, false, L"1.V2", L"v12.3.45 (build 1.V2)"}));

// What each product's About dialog shows: its own name and release with its build.
struct ProductCase {
  const qv::app::ProductIdentity* product;
  const wchar_t* name;
  const wchar_t* version;
};

class AboutProductTest : public AboutTest, public testing::WithParamInterface<ProductCase> {};

TEST_P(AboutProductTest, ShowsTheProductNameAndVersion) {
  const ProductCase& c = GetParam();
  // SetUp has already registered the skin product. The case's own product is registered before the
  // dialog is made, so that the dialog's texts follow it.
  qv::app::registerProduct(*c.product);
  Hooked<CVideoMainAboutDialog> dialog(&application);
  bool nameShown = false;
  bool versionShown = false;
  dialog.created = [&](Hooked<CVideoMainAboutDialog>& d) {
    // The labels are looked up while the window exists, and only the outcome is kept for the
    // checks after the dialog has closed.
    nameShown = findControl<CFilterLabel>(d, c.name) != nullptr;
    versionShown = findControl<CFilterLabel>(d, c.version) != nullptr;
    // Without this Escape nothing would end the modal loop. It also makes DoModal return false.
    script.key(VK_ESCAPE);
    pf::setInputScript(&script);
  };
  EXPECT_FALSE(dialog.DoModal(nullptr, L"About", false));
  EXPECT_TRUE(nameShown);
  EXPECT_TRUE(versionShown) << "no label reads the version text";
}

INSTANTIATE_TEST_SUITE_P(
    Products, AboutProductTest,
    testing::Values(ProductCase{&qv::app::kSkinProduct, L"Velourn Video Plugin", L"v5.0.7 (build 5071.V153)"},
                    ProductCase{&qv::app::kGrainProduct, L"Halvix Video Plugin", L"v3.0.7 (build 3071.V153)"},
                    ProductCase{&qv::app::kNoiseProduct, L"Mutenza Video Plugin", L"v6.0.7 (build 6071.V153)"}));

// The panel's three buttons and the bar's two, with their tooltips; "System Info" beside OK
// in the bar, 90 wide and 34 high.
TEST_F(AboutTest, PlacesItsButtons) {
  Hooked<CVideoMainAboutDialog> dialog(&application);
  // Copies of the tooltip and the rectangle, so the checks after DoModal do not depend on the
  // controls.
  struct Seen {
    std::wstring tooltip;
    CRect rect;
  };
  std::vector<std::optional<Seen>> seen;
  CRect client{};
  dialog.created = [&](Hooked<CVideoMainAboutDialog>& d) {
    client = d.GetClientSize();
    // The order here fixes the indices used below: 0 to 2 are the panel's buttons, 3 is OK and 4
    // is System Info.
    for (const wchar_t* text : {L"Check for Updates", L"License Agreement", L"Preferences", L"OK", L"System Info"}) {
      const CPushButton* button = findControl<CPushButton>(d, text);
      // A missing button is stored as an empty entry and not skipped, so the later ones keep their
      // places. The assertions below stop the test before an empty entry is read.
      seen.push_back(button ? std::optional<Seen>({button->GetTooltipText(), button->CopyRect()}) : std::nullopt);
    }
    script.key(VK_ESCAPE);
    pf::setInputScript(&script);
  };
  dialog.DoModal(nullptr, L"About Velourn", false);
  ASSERT_EQ(seen.size(), 5u);
  for (const auto& s : seen) ASSERT_TRUE(s.has_value());
  EXPECT_EQ(seen[0]->tooltip, L"Check for Updates");
  EXPECT_EQ(seen[1]->tooltip, L"Open License Agreement");
  EXPECT_EQ(seen[2]->tooltip, L"Open Preferences");
  EXPECT_EQ(client.Width(), 450);
  EXPECT_EQ(client.Height(), 430);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[static_cast<std::size_t>(i)]->rect.Height(), 34) << i;
    EXPECT_EQ(seen[static_cast<std::size_t>(i)]->rect.Width(), 145) << i;
  }
  const CRect ok = seen[3]->rect;
  const CRect info = seen[4]->rect;
  EXPECT_EQ(info.Width(), 90);
  EXPECT_EQ(info.Height(), 34);
  EXPECT_EQ(info.top, ok.top);
  // In a client area from 0 to 450 the button ends at 430 and, being 90 wide, starts at 340. OK
  // therefore has to end before 340.
  EXPECT_EQ(info.right, client.right - 20);
  EXPECT_LT(ok.right, info.left);
  // The panel lies above the bar.
  EXPECT_LT(seen[2]->rect.bottom, ok.top);
}

TEST_F(AboutTest, CheckForUpdatesOpensTheHomePageWithAnArgumentList) {
  std::vector<std::vector<std::string>> launched;
  // The launcher is replaced for the whole process, so no browser starts, and the previous one is
  // kept to be put back. The recording one refers to the local list, so it must not stay installed
  // after this test.
  const qv::ui::ProgramLauncher before = qv::ui::SetProgramLauncher([&](const std::vector<std::string>& arguments) {
    launched.push_back(arguments);
    return false;  // a failure to open is ignored
  });
  Hooked<CVideoMainAboutDialog> dialog(&application);
  const bool ok = runScripted<CVideoMainAboutDialog>(dialog, L"About Velourn", [](auto& d, InputScript& s) {
    s.click(centreOf(*findControl<CPushButton>(d, L"Check for Updates"))).key(VK_ESCAPE);
  });
  // Restored before the checks, so a failing expectation cannot leave the recording launcher
  // behind.
  qv::ui::SetProgramLauncher(before);
  EXPECT_FALSE(ok);
  EXPECT_EQ(dialog.GetResult(), CToolkitDialog::kResultCancel) << "the dialog stays open until Escape";
  // The program and the address arrive as separate arguments, not as one command line, and the
  // single entry means one click launched once.
  EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", "https://www.quorvane.com"}}));
}

// The video About dialog stays open behind the Preferences dialog; one that does not keep
// its owner enabled ends with OK before the Preferences dialog runs.
struct PreferencesCase {
  bool video;
  bool aboutOpenDuringPreferences;
  int aboutResult;
};

class AboutPreferencesTest : public AboutTest, public testing::WithParamInterface<PreferencesCase> {};

TEST_P(AboutPreferencesTest, PreferencesRunsTheApplicationsDialog) {
  const PreferencesCase c = GetParam();
  // Empty until the Preferences dialog has run, which keeps "never ran" apart from "ran after the
  // About window was gone".
  std::optional<bool> aboutOpen;
  pf::WindowHandle aboutWindow = nullptr;
  // Called from inside the recording Preferences dialog, the only moment at which it shows whether
  // the About window is still there. The handle is filled in by the created hook, before the click
  // is played.
  dialogs->whilePreferences = [&] { aboutOpen = pf::isWindow(aboutWindow); };
  // A generic lambda, because the two hooked dialogs are different types with hooks of different
  // signatures.
  auto run = [&](auto& dialog) {
    using Dialog = std::remove_reference_t<decltype(dialog)>;
    dialog.created = [&](Dialog& d) {
      aboutWindow = d.GetDialogWindow();
      script.click(centreOf(*findControl<CPushButton>(d, L"Preferences")));
      // Only the video dialog is still open after Preferences and needs an Escape. The plain one
      // has ended with OK by then, so the key would stay unplayed and the script would not count
      // as finished.
      if (c.video) script.keyDown(VK_ESCAPE);
      pf::setInputScript(&script);
    };
    dialog.DoModal(nullptr, L"About Velourn", false);
    return dialog.GetResult();
  };
  Hooked<CVideoMainAboutDialog> video(&application);
  Hooked<CAboutDialog> plain(&application);
  // Both dialogs are constructed, but only the one the case names is run.
  const int result = c.video ? run(video) : run(plain);
  EXPECT_EQ(dialogs->preferencesTitles, std::vector<std::wstring>{L"Preferences"});
  ASSERT_TRUE(aboutOpen.has_value());
  EXPECT_EQ(*aboutOpen, c.aboutOpenDuringPreferences);
  EXPECT_EQ(result, c.aboutResult);
  EXPECT_TRUE(script.finished());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, AboutPreferencesTest,
                         testing::Values(PreferencesCase{true, true, CToolkitDialog::kResultCancel},
                                         PreferencesCase{false, false, CToolkitDialog::kResultOK}));

// The button and the title of the dialog it opens.
struct OpenerCase {
  const wchar_t* button;
  const wchar_t* title;
};

class AboutOpenerTest : public AboutTest, public testing::WithParamInterface<OpenerCase> {};

TEST_P(AboutOpenerTest, OpensItsDialogOverTheDisabledAboutDialog) {
  const OpenerCase c = GetParam();
  // What a timer saw while the dialog opened from the About dialog ran over it.
  ActiveWindowLook whileOpened;
  Hooked<CVideoMainAboutDialog> dialog(&application);
  runScripted<CVideoMainAboutDialog>(dialog, L"About Velourn", [&](auto& d, InputScript& s) {
    // The first Escape closes the opened dialog, the second the About dialog.
    s.click(centreOf(*findControl<CPushButton>(d, c.button))).pause(200).key(VK_ESCAPE).pause(200).keyDown(VK_ESCAPE);
    // The look is timed at 100, inside the script's first pause of 200, so it is taken after the
    // click and before the first Escape closes the opened dialog.
    whileOpened.arm(100, d.GetDialogWindow());
  });
  EXPECT_EQ(whileOpened.activeTitle, c.title);
  // Comparing with a filled optional also fails if the timer never saw a window beneath, not only
  // if that window was enabled.
  EXPECT_EQ(whileOpened.underEnabled, std::optional<bool>(false));
  EXPECT_TRUE(script.finished()) << "the second Escape found no dialog";
  EXPECT_EQ(dialog.GetResult(), CToolkitDialog::kResultCancel);
}

INSTANTIATE_TEST_SUITE_P(Buttons, AboutOpenerTest,
                         testing::Values(OpenerCase{L"System Info", L"System Info"},
                                         OpenerCase{L"License Agreement", L"License Agreement"}));

class AboutPictureTest : public AboutTest, public testing::WithParamInterface<int> {};

TEST_P(AboutPictureTest, WritesThePicture) {
  const int dpi = GetParam();
  // The resolution is set before the dialog is made, so that it is laid out for it.
  useScreen(dpi);
  Hooked<CVideoMainAboutDialog> dialog(&application);
  bool written = false;
  dialog.created = [&](Hooked<CVideoMainAboutDialog>& d) {
    const std::optional<pf::Surface> picture = pf::captureWindow(d.GetDialogWindow());
    ASSERT_TRUE(picture);
    // The design width of 450 is scaled and rounded to the nearest pixel: 450 at 96 dpi, and 450 *
    // 144 / 96 = 675 at 144 dpi. Adding 0.5 turns the cast's truncation into rounding.
    EXPECT_EQ(picture->width(), static_cast<int>(450 * dpi / 96.0 + 0.5));
    // The resolution is part of the name, so the two cases write separate files, such as
    // about_144dpi.png.
    const std::string name = "about_" + std::to_string(dpi) + "dpi.png";
    written = picture->writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / name);
    script.key(VK_ESCAPE);
    pf::setInputScript(&script);
  };
  dialog.DoModal(nullptr, L"About Velourn", false);
  EXPECT_TRUE(written);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, AboutPictureTest, testing::Values(96, 144));

}  // namespace
}  // namespace qv::ui_test
