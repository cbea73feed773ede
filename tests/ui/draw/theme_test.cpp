// Copyright Quorvane. All rights reserved.
// The two colour themes: role colours, the brightness rule, derived colours, the image-id
// map and the state colours, against the values the themes are defined with.
#include <gtest/gtest.h>

#include <cmath>

#include "app/preferences.h"
#include "platform/drawing/color.h"
#include "ui/draw/win_control_dc.h"

namespace {

using qv::platform::rgb;

// The level goes unchanged into all three channels, so it has to be within 0 to 255.
ColorWord grey(int level) { return rgb(level, level, level); }

// A device that only answers theme questions.
struct ThemeDevice {
  // The surface has no owner, so it would otherwise report the black theme and brightness 0. The
  // member is already constructed when this body runs, although it is declared further down.
  ThemeDevice(int theme, int brightness) {
    draw.SetTheme(theme);
    draw.SetBrightness(brightness);
  }
  // This lets a temporary be used in one expression, as the image-id test does; the pointer is
  // good only until that full expression ends.
  WinControlDC* operator->() { return &draw; }
  WinControlDC draw{nullptr, nullptr};
};

TEST(ThemeTest, RoleColoursOfBothThemes) {
  // role: Black grey, Silver grey.
  const int table[kColorRoleCount][2] = {{0, 231},   {231, 0},   {0, 224},   {144, 103}, {224, 240},
                                         {135, 240}, {80, 208},  {48, 192},  {96, 224},  {64, 160},
                                         {128, 224}, {16, 48},   {71, 71}};
  // The theme value picks the table's column, black first.
  for (int theme : {kThemeBlack, kThemeSilver}) {
    ThemeDevice device(theme, 80);
    WinControlDC& draw = device.draw;
    for (int role = 0; role < kColorRoleCount; ++role)
      EXPECT_EQ(draw.GetRoleColor(role), grey(table[role][theme])) << "theme " << theme << " role " << role;
    // 13 is the first index past the table's thirteen rows, and -1 lies before it; both must give
    // the fallback colour rather than read outside the table.
    EXPECT_EQ(draw.GetRoleColor(13), draw.GetFallbackColor());
    EXPECT_EQ(draw.GetRoleColor(-1), draw.GetFallbackColor());
  }
  // Brightness 0 must leave these greys at their table values. The three getters match rows 6, 12
  // and 0 of the silver column.
  ThemeDevice silver(kThemeSilver, 0);
  EXPECT_EQ(silver->GetFaceColor(), grey(208));
  EXPECT_EQ(silver->GetFrameColor(), grey(71));
  EXPECT_EQ(silver->GetDialogBackgroundColor(), grey(231));
}

TEST(ThemeTest, TextColoursFollowTheBrightnessInTheBlackThemeOnly) {
  struct Case {
    int theme, brightness, text, bright;
  };
  // The black theme scales by brightness / 400 + 0.75. At 80 that is 0.95, and 231 x 0.95 = 219.45
  // gives 219; at 0 it is 0.75, and 173.25 gives 173. Bright text at 80 is 243, not the 242 that
  // 255 x 0.95 would give, which agrees with scaling a 16-bit 65535 and then dropping the low
  // byte.
  const Case cases[] = {
      {kThemeBlack, 80, 219, 243}, {kThemeBlack, 0, 173, 191},   {kThemeBlack, 100, 231, 255},
      {kThemeSilver, 0, 0, 255},   {kThemeSilver, 80, 0, 255},   {kThemeSilver, 100, 0, 255},
      // Beyond the preference's range the channels saturate instead of wrapping round.
      {kThemeBlack, 200, 255, 255},
  };
  for (const Case& c : cases) {
    ThemeDevice device(c.theme, c.brightness);
    WinControlDC& draw = device.draw;
    EXPECT_EQ(draw.GetTextColor(), grey(c.text)) << c.theme << "/" << c.brightness;
    EXPECT_EQ(draw.GetBrightTextColor(), grey(c.bright)) << c.theme << "/" << c.brightness;
  }
}

TEST(ThemeTest, BackgroundGreysArePercentagesOfFullScale) {
  struct Case {
    int percent, level;
  };
  // Fractions are cut off, not rounded: 50 percent of 255 is 127.5 and gives 127.
  for (const Case& c : {Case{50, 127}, Case{20, 51}, Case{0, 0}, Case{100, 255}}) {
    ThemeDevice device(kThemeBlack, 80);
    WinControlDC& draw = device.draw;
    draw.SetPreviewBackground(c.percent);
    draw.SetThumbnailBackground(c.percent);
    EXPECT_EQ(draw.GetPreviewBackgroundColor(), grey(c.level)) << c.percent;
    EXPECT_EQ(draw.GetThumbnailBackgroundColor(), grey(c.level)) << c.percent;
  }
}

// The divisions truncate before anything is added. For 100, darkening gives 84 x 7 / 8 = 73 and
// lightening gives 112 + 14 = 126. 215 reaches 255 exactly, as 241 + 14, while 216 would give 257
// and is the first to be capped.
TEST(ThemeTest, DarkenLightenAndMixPerChannel) {
  struct Case {
    int in, darker, lighter;
  };
  // Darken: (c - 16) * 7/8, 0 below 16; Lighten: c * 9/8 + 14, 255 from 216.
  for (const Case& c : {Case{15, 0, 30}, Case{16, 0, 32}, Case{0, 0, 14}, Case{255, 209, 255},
                        Case{215, 174, 255}, Case{216, 175, 255}, Case{100, 73, 126}}) {
    EXPECT_EQ(ControlDraw::Darken(grey(c.in)), grey(c.darker)) << c.in;
    EXPECT_EQ(ControlDraw::Lighten(grey(c.in)), grey(c.lighter)) << c.in;
  }
  // Channels stay apart.
  EXPECT_EQ(ControlDraw::Lighten(rgb(0, 100, 216)), rgb(14, 126, 255));
  const ColorWord a = rgb(200, 0, 100), b = rgb(0, 200, 50);
  for (float w : {0.0f, 0.25f, 0.5f, 1.0f}) {
    // The weight belongs to the first colour: 0 gives b and 1 gives a. At 0.25 the last channel is
    // 100 x 0.25 + 50 x 0.75 = 62.5, cut to 62. The weights used are exact in binary, so no
    // rounding error disturbs the comparison.
    const auto ref = [w](int x, int y) { return static_cast<int>(std::trunc(x * 256.0 * w + y * 256.0 * (1 - w))) >> 8; };
    EXPECT_EQ(ControlDraw::Mix(a, b, w), rgb(ref(200, 0), ref(0, 200), ref(100, 50))) << w;
  }
}

TEST(ThemeTest, ImageIdsMapToTheCurrentTheme) {
  struct Case {
    int id, black, silver;
  };
  // Either theme's id may be passed in: 10003 and 11003 both end as 10003 in black and 11003 in
  // silver. The distance between the pair varies, 1000 there, 100 for 2108 and 10000 for 203, and
  // ids such as 10008 and 601 map to themselves.
  const Case cases[] = {
      {11003, 10003, 11003}, {10003, 10003, 11003}, {10008, 10008, 10008}, {15003, 11003, 11003},
      {20004, 20004, 20004}, {20007, 20007, 20007}, {2208, 2108, 2208},    {203, 203, 10203},
      {10101, 10101, 11101}, {601, 601, 601},     {11030, 10030, 11030},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ThemeDevice(kThemeBlack, 80)->MapImageId(c.id), c.black) << c.id;
    EXPECT_EQ(ThemeDevice(kThemeSilver, 80)->MapImageId(c.id), c.silver) << c.id;
  }
}

TEST(ThemeTest, AThemeIndexOutsideTheRangeStaysInsideTheTables) {
  // The index is not clamped to the nearest theme: 2 and 1000 also give the black theme's face,
  // 80, and not silver's 208.
  for (int theme : {-1, 2, 1000}) {
    ThemeDevice device(theme, 80);
    WinControlDC& draw = device.draw;
    EXPECT_EQ(draw.GetFaceColor(), grey(80));
    EXPECT_EQ(draw.MapImageId(11003), 10003);
  }
}

TEST(ThemeTest, ASurfaceWithoutOwnerReadsNoPreferences) {
  WinControlDC draw(nullptr, nullptr);
  EXPECT_EQ(draw.GetTheme(), kThemeBlack);
  EXPECT_EQ(draw.GetBrightness(), 0);
  EXPECT_EQ(draw.GetPreviewBackground(), 0);
  EXPECT_EQ(draw.GetThumbnailBackground(), 0);
}

TEST(ThemeTest, ThemeSettingsAreReadAtEachPreferencesCurrentKey) {
  CPreferences preferences;
  auto add = [&](std::int64_t id, std::int32_t value, std::int64_t key) {
    CValue v(id, L"", L"", L"", 0, 100, 0, 1, 1, CValue::kNumber, 0, 0, 0, L"", 1);
    // The value is stored only under the key made current here. Brightness uses key 7, so a reader
    // that looked only under the default key would not find 65.
    v.map.currentKey = key;
    v.map.values[key] = value;
    preferences.values().push_back(v);
  };
  add(prTm, 1, CValueMap::kDefaultKey);
  add(prBl, 65, 7);
  add(prPb, 30, CValueMap::kDefaultKey);
  // prTb missing: reads 0.
  const ThemeSettings s = ReadThemeSettings(preferences);
  EXPECT_EQ(s.theme, 1);
  EXPECT_EQ(s.brightness, 65);
  EXPECT_EQ(s.previewBackground, 30);
  EXPECT_EQ(s.thumbnailBackground, 0);
}

TEST(ThemeTest, StateColoursOfTheBoxKinds) {
  ThemeDevice device(kThemeBlack, 80);
  WinControlDC& draw = device.draw;
  // These are the black theme's table greys for rows 6, 8 and 10; a change to those rows has to be
  // repeated here.
  const ColorWord face = grey(80), light = grey(96), checkedFace = grey(128);
  const ColorWord accent = rgb(0, 120, 215);
  struct Case {
    const char* name;
    ControlState state;
    int kind;
    bool accentFill;
    ColorWord fill, border;
  };
  const ColorWord L = ControlDraw::Lighten(light);
  // Kind 0 ignores every state flag, and disabled boxes ignore the accent. A pressed, checked
  // square box has a darker border than a checked one, 96 against 151. For round boxes checked
  // selects the accent as fill, and pressing darkens it from (0, 120, 215) to (0, 91, 174), while
  // an unchecked one lightens from 80 to 104.
  const Case cases[] = {
      {"plain kind", {true, true, true, true, true}, 0, false, face, L},
      {"disabled", {false, false, false, false, false}, kStateKindSquare, false, ControlDraw::Darken(face), face},
      {"disabled checked", {false, false, false, true, false}, kStateKindRound, false,
       ControlDraw::Darken(checkedFace), checkedFace},
      {"square hot with accent fill", {true, true, false, false, false}, kStateKindSquare, true, accent,
       ControlDraw::Lighten(accent)},
      {"square pressed checked", {true, false, true, true, false}, kStateKindSquare, false, face, light},
      {"square checked", {true, false, false, true, false}, kStateKindSquare, false, face, ControlDraw::Lighten(L)},
      {"square focused", {true, false, false, false, true}, kStateKindSquare, false, face, accent},
      {"round checked", {true, false, false, true, false}, kStateKindRound, false, accent,
       ControlDraw::Darken(ControlDraw::Darken(accent))},
      {"round pressed", {true, false, true, false, false}, kStateKindRound, false, ControlDraw::Lighten(face),
       ControlDraw::Lighten(ControlDraw::Lighten(face))},
      {"round pressed checked", {true, false, true, true, false}, kStateKindRound, false,
       ControlDraw::Darken(accent), ControlDraw::Lighten(ControlDraw::Darken(accent))},
  };
  for (const Case& c : cases) {
    // Both outputs start at 1, which no case expects, so a colour that is never written fails the
    // comparison.
    ColorWord fill = 1, border = 1;
    draw.GetStateColors(fill, border, c.state, c.accentFill, std::nullopt, c.kind, accent);
    EXPECT_EQ(fill, c.fill) << c.name;
    EXPECT_EQ(border, c.border) << c.name;
  }
}

}  // namespace

namespace {

CPreferences themePreferences(std::int32_t theme, std::int32_t brightness, std::int32_t preview) {
  CPreferences preferences;
  auto add = [&](std::int64_t id, std::int32_t value) {
    CValue v(id, L"", L"", L"", 0, 100, 0, 1, 1, CValue::kNumber, 0, 0, 0, L"", 1);
    // The value goes under whatever key a new entry starts with, unlike the earlier helper, which
    // chooses the key itself.
    v.map.values[v.map.currentKey] = value;
    preferences.values().push_back(v);
  };
  add(prTm, theme);
  add(prBl, brightness);
  add(prPb, preview);
  return preferences;
}

}  // namespace

TEST(ThemeTest, TheInstallersThemeIgnoresThemeAndBrightnessPreferences) {
  struct Case {
    int theme, brightness, preview;
  };
  // Rows with theme 1 are the ones that prove the installer ignores the stored theme; no row
  // stores brightness 200, so each of them tests that value.
  const Case cases[] = {{0, 0, 0}, {1, 65, 30}, {0, 100, 100}, {1, 0, 12}};
  for (const Case& c : cases) {
    const CPreferences preferences = themePreferences(c.theme, c.brightness, c.preview);
    const ThemeSettings plugin = ReadThemeSettings(preferences);
    const ThemeSettings installer = ReadInstallerThemeSettings(preferences);
    EXPECT_EQ(plugin.theme, c.theme);
    EXPECT_EQ(plugin.brightness, c.brightness);
    EXPECT_EQ(installer.theme, kThemeBlack) << c.theme;
    EXPECT_EQ(installer.brightness, 200) << c.brightness;
    // The backgrounds are read the same way in both; prTb is missing and reads 0.
    EXPECT_EQ(installer.previewBackground, c.preview);
    EXPECT_EQ(plugin.previewBackground, c.preview);
    EXPECT_EQ(installer.thumbnailBackground, 0);
  }
  // With no entries at all, the backgrounds read 0 just as a single missing one does.
  const ThemeSettings none = ReadInstallerThemeSettings(CPreferences{});
  EXPECT_EQ(none.previewBackground, 0);
  EXPECT_EQ(none.thumbnailBackground, 0);
}

TEST(ThemeTest, BrightnessTwoHundredGivesWhiteTextThroughTheClampedChannels) {
  // Factor 200/400 + 0.75 = 1.25: text 231 x 1.25 and bright text 255 x 1.25 lie above full
  // scale and saturate to white; the roles without the factor keep their table greys.
  ThemeDevice device(kThemeBlack, 200);
  WinControlDC& draw = *device.operator->();
  EXPECT_EQ(draw.GetTextColor(), grey(255));
  EXPECT_EQ(draw.GetBrightTextColor(), grey(255));
  // Reading the role directly bypasses the brightness factor, so the same text role is 231 here
  // and 255 through GetTextColor.
  EXPECT_EQ(draw.GetRoleColor(kRoleText), grey(231));
  EXPECT_EQ(draw.GetRoleColor(0), grey(0));
  struct Channel {
    int value16, expected8;
  };
  // Channels come in on a 16-bit scale and are clamped before the low byte is dropped: 0x8000
  // gives 128, and 0x10000 gives 255 where plain truncation to eight bits would give 0.
  const Channel channels[] = {{0x10000, 255}, {0x14000, 255}, {0x7FFFFFFF, 255}, {0xFFFF, 255}, {-1, 0}, {0x8000, 128}};
  for (const Channel& c : channels) EXPECT_EQ(draw.MakeColor(c.value16, 0, 0), rgb(c.expected8, 0, 0)) << c.value16;
}

TEST(ToolkitFontTest, ThePluginsLargeFontsAreFourteenHigh) {
  // kind: height, weight (the installer's large fonts are -16).
  const int table[][3] = {{0, -12, 400}, {3, -12, 700}, {4, -14, 400}, {6, -14, 700}, {7, -11, 400}, {9, -11, 700}};
  for (const auto& row : table) {
    // The fonts depend on the selected variant, so these values hold only in a process that has
    // not called useInstallerVariant(); the installer's test does so in its own main.
    const qv::platform::Font font = GetToolkitFont(row[0], false);
    EXPECT_EQ(font.height, row[1]) << row[0];
    EXPECT_EQ(font.weight, row[2]) << row[0];
    EXPECT_EQ(font.face, L"Trebuchet MS");
  }
}
