// Copyright Quorvane. All rights reserved.
// Pictures of every page of the Preferences dialog, in both themes at 96 and 144 dpi,
// written under the build tree as a person would see them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/window/paint.h"
#include "preferences_fixture.h"
#include "ui/tabs/tab_bar.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;

struct PictureCase {
  int dpi;
  std::int32_t theme;
  const char* themeName;
};

class PreferencesPictureTest : public PreferencesDialogTest, public testing::WithParamInterface<PictureCase> {};

TEST_P(PreferencesPictureTest, EveryPage) {
  const PictureCase c = GetParam();
  useScreen(c.dpi);
  // The After Effects build: its "General" page has every section.
  static constexpr std::string_view kAexCodes[] = {"AEX", "PPR"};
  qv::app::registerSupportedHostCodes(kAexCodes);
  setApplicationValue(prTm, c.theme);
  ScriptedPreferencesDialog dialog(*application);
  const char* const pages[] = {"general", "analytics", "interface"};
  std::vector<bool> written;
  std::set<std::uint32_t> pictureSums;
  int width = 0;
  run(dialog, [&](ScriptedPreferencesDialog& d, pf::InputScript&) {
    for (int page = 0; page < 3; ++page) {
      // As a click on the tab does: the page switches and the bar repaints.
      d.GetTabBar()->SelectTab(page);
      d.GetTabBar()->Invalidate(true, false);
      const std::optional<pf::Surface> picture = pf::captureWindow(d.GetDialogWindow());
      ASSERT_TRUE(picture);
      width = picture->width();
      const std::string name = std::string("preferences_") + pages[page] + "_" + c.themeName + "_" +
                               std::to_string(c.dpi) + "dpi.png";
      written.push_back(picture->writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / name));
      // Each page shows something else.
      std::uint32_t sum = 0;
      for (int y = 0; y < picture->height(); ++y) {
        for (int x = 0; x < picture->width(); ++x) sum = sum * 31 + picture->pixel(x, y);
      }
      pictureSums.insert(sum);
    }
  });
  EXPECT_EQ(written, (std::vector<bool>{true, true, true}));
  // The client area is 480 logical units at either resolution.
  EXPECT_EQ(width, static_cast<int>(480 * c.dpi / 96.0 + 0.5));
  EXPECT_EQ(pictureSums.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(ThemesAndResolutions, PreferencesPictureTest,
                         testing::Values(PictureCase{96, 0, "black"}, PictureCase{144, 0, "black"},
                                         PictureCase{96, 1, "silver"}, PictureCase{144, 1, "silver"}),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                           return std::string(info.param.themeName) + "_" + std::to_string(info.param.dpi);
                         });

}  // namespace
}  // namespace qv::ui_test
