// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_styles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "effects/grain/grain_identity.h"
#include "effects/grain/style_text.h"

namespace hx {
namespace {

// The values of a style with one slider moved and the others at their neutral 50.
std::map<std::int32_t, std::int32_t> valuesAt(std::int32_t style, std::int32_t slider,
                                              std::int32_t position) {
  GrainRecord record;
  // Only the style index and one slider are set, so the other sliders keep the value a new record
  // gives them. That value must stay 50 for the expectations below to hold.
  record[kFieldStyleIndex] = style;
  // Slider ids run in step with the record's fields: the id kFirstStyleSlider lands on
  // kFieldStyleSliders itself, the next id one field later. The subtraction is not checked, so
  // callers must pass the id of a style slider.
  record[kFieldStyleSliders + slider - kFirstStyleSlider] = position;
  return styleSliderValues(&record);
}

// Returns nullopt for an id the style gave no value, which keeps "not driven" apart from "driven
// to 0". Compared with a plain number, nullopt is unequal, so a missing value fails the test
// instead of passing as 0.
std::optional<std::int32_t> valueOf(const std::map<std::int32_t, std::int32_t>& values,
                                    std::int32_t id) {
  const auto found = values.find(id);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

TEST(GrainStyles, SliderPositionsGiveTheCurveValues) {
  struct Case {
    std::int32_t style;
    std::int32_t slider;
    std::int32_t position;
    std::int32_t id;
    std::int32_t value;
    const char* why;
  };
  // The expected numbers come from adding the truncated product to the start value, not from
  // rounding the sum. For -20→20 at 3 the product is 40 * 3 / 100 = 1.2, cut to 1, giving -19; at
  // 99 it is 39.6, cut to 39, giving 19. With a midpoint each half of the slider has its own line:
  // 0→100→200 at 51 is 100 plus one fiftieth of 100, so 102.
  for (const Case& c : std::initializer_list<Case>{
           // "Color": Contrast drives Shadows from -20 to 20.
           {0, 27, 1, 103, -20, ""},
           {0, 27, 3, 103, -19, ""},
           {0, 27, 50, 103, 0, ""},
           {0, 27, 99, 103, 19, ""},
           {0, 27, 100, 103, 20, ""},
           // Its Grain slider passes through 100 at the middle.
           {0, 39, 0, 54, 0, "midpoint curve: from"},
           {0, 39, 25, 54, 50, ""},
           {0, 39, 49, 54, 98, ""},
           {0, 39, 50, 54, 100, "exactly the midpoint"},
           {0, 39, 51, 54, 102, ""},
           {0, 39, 75, 54, 150, ""},
           {0, 39, 100, 54, 200, "midpoint curve: to"},
           // Neutral positions.
           {0, 27, 50, 101, 0, ""},
           {0, 27, 50, 104, 0, ""},
           {0, 27, 50, 87, 0, ""},
           {0, 28, 50, 100, 0, ""},
           {0, 28, 50, 102, 0, ""},
           {0, 28, 50, 105, 0, ""},
           // "Color Chrome Film": a negative product truncates toward zero.
           {2, 27, 15, 104, -1, "-1.5"},
           // "Pop Warm", Tint: 20 -> 40 -> 50.
           {5, 32, 0, 90, 20, ""},
           {5, 32, 50, 90, 40, ""},
           {5, 32, 100, 90, 50, ""},
           // "Neon Lights", Tint: eight keyframes over overlapping segments.
           {7, 32, 0, 90, -50, ""},
           {7, 32, 6, 90, -27, ""},
           {7, 32, 12, 90, 0, "second segment decides"},
           {7, 32, 13, 90, 3, "second segment decides"},
           {7, 32, 37, 90, 100, ""},
           {7, 32, 38, 90, 97, ""},
           {7, 32, 50, 90, 50, ""},
           {7, 32, 62, 90, 0, ""},
           {7, 32, 63, 90, -3, ""},
           {7, 32, 87, 90, -100, ""},
           {7, 32, 88, 90, -97, ""},
           {7, 32, 100, 90, -50, ""},
           // "Faded Black & White" drives Monochrome from both of its first sliders.
           {16, 26, 0, 87, 1, ""},
           {16, 32, 100, 87, 1, ""},
       }) {
    // The values are rebuilt from a new record for each case, so no slider position carries over
    // to the next row.
    EXPECT_EQ(valueOf(valuesAt(c.style, c.slider, c.position), c.id), c.value)
        << "style " << c.style << " slider " << c.slider << " at " << c.position << " -> "
        << c.id << ": " << c.why;
  }
}

TEST(GrainStyles, NeutralColorStyle) {
  // The whole map is compared, so a ninth parameter gaining a value fails as surely as a wrong
  // number. Contrast and Brightness cross 0 at 50, while Grain is at its midpoint, 100. Parameter
  // 87 has the constant curve 0→0 and must still be present.
  EXPECT_EQ(valuesAt(0, 27, 50), (std::map<std::int32_t, std::int32_t>{{54, 100},
                                                                      {87, 0},
                                                                      {100, 0},
                                                                      {101, 0},
                                                                      {102, 0},
                                                                      {103, 0},
                                                                      {104, 0},
                                                                      {105, 0}}));
}

TEST(GrainStyles, APositionOutsideTheSliderGivesItsCurvesNoValue) {
  // The values lie just below the slider's range, just above it and well above it. A position
  // outside is not clamped to the nearest end: clamping 101 would give parameter 103 the value 20.
  for (const std::int32_t position : {-1, 101, 150}) {
    const std::map<std::int32_t, std::int32_t> values = valuesAt(0, 27, position);
    // In this style 103 and 87 are driven by Contrast alone, so no other slider can supply them.
    // Parameter 100 belongs to Brightness, which is still at 50 and gives -30 + 30 = 0.
    EXPECT_FALSE(valueOf(values, 103).has_value()) << position;
    EXPECT_FALSE(valueOf(values, 87).has_value()) << position;
    EXPECT_EQ(valueOf(values, 100), 0) << position << ": the other sliders still count";
  }
}

TEST(GrainStyles, NoStyleNoValues) {
  // With 22 styles the valid indices are 0 to 21, so 22 is the first one past the end.
  for (const std::int32_t index : {-1, 22, 1000}) {
    EXPECT_TRUE(valuesAt(index, 27, 50).empty()) << index;
  }
  // A missing record is answered like a missing style, with an empty map.
  EXPECT_TRUE(styleSliderValues(nullptr).empty());
}

// The identities projects keep, in list order.
TEST(GrainStyles, TheListHoldsTheBuiltInStylesWithTheirIds) {
  struct Row {
    std::string_view name;
    std::uint32_t id;
  };
  // Each id packs four ASCII characters with the first in the top byte: 0x63, 0x6F, 0x6C, 0x72
  // spell colr. Changing an id or moving a row breaks this table on purpose, since the ids are
  // what projects keep.
  const std::vector<Row> expected{
      {"Color", 0x636F6C72},
      {"Monochrome", 0x6D6F6E6F},
      {"Color Chrome Film", 0x6368726D},
      {"Color Portrait Film", 0x7074636C},
      {"Illustration", 0x696C7573},
      {"Pop Warm", 0x706F7077},
      {"Pop Cold", 0x706F7063},
      {"Neon Lights", 0x6E656F6E},
      {"Bright Daylight", 0x62646179},
      {"Sunny Evening", 0x736E6E79},
      {"Winter Storyland", 0x776E7472},
      {"Lavender Fields", 0x6C766E64},
      {"Sci Fi Action", 0x73636966},
      {"Western Action", 0x7773746E},
      {"Classic Action", 0x636C7373},
      {"Faded Color", 0x6664636C},
      {"Faded Black & White", 0x66646277},
      {"Split Toning Black & White", 0x73706C74},
      {"Infrared Black & White", 0x696E6672},
      {"High Key Black & White", 0x68696B79},
      {"Creative Mix", 0x6D697831},
      {"Creative Mix 2", 0x6D697832},
  };
  const std::vector<Style>& list = styleList();
  // Stops the test on a different length, because the loop indexes expected with positions taken
  // from list.
  ASSERT_EQ(list.size(), expected.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].name, expected[i].name) << i;
    EXPECT_EQ(list[i].id, expected[i].id) << i;
    // The lookup by id must lead back to the same position, which also requires the ids to be
    // unique: with a duplicate, one of the two rows would get the other's index.
    EXPECT_EQ(styleIndexOf(expected[i].id), static_cast<std::int32_t>(i));
    // Compares addresses, so styleAt has to point into the shared list and not at a copy.
    EXPECT_EQ(styleAt(static_cast<std::int32_t>(i)), &list[i]);
    for (const StyleSliderBlock& block : list[i].blocks) {
      EXPECT_NE(block.sliderId, 0) << i << ": every built-in style uses three sliders";
    }
  }
  // Unknown ids give -1, an index for which styleAt in turn returns null.
  EXPECT_EQ(styleIndexOf(0), -1);
  EXPECT_EQ(styleIndexOf(styleCode("nope")), -1);
  EXPECT_EQ(styleAt(-1), nullptr);
  EXPECT_EQ(styleAt(22), nullptr);
  EXPECT_EQ(&styleList(), &list) << "one list for the process";
}

TEST(GrainStyles, StylesWrittenOut) {
  const std::vector<Style>& list = styleList();
  EXPECT_EQ(styleText({list[0]}),
            "- 0 \"Color\", id 0x636F6C72 (colr):\n"
            "  - Contrast (27): 103: -20→20; 101: -50→50; 104: -20→20; 87: 0→0.\n"
            "  - Brightness (28): 102: -20→20; 100: -30→30; 105: -10→10.\n"
            "  - Grain (39): 54: 0→100→200.\n");
  // The heading says 0 although this style is number 19 in the full list, because styleText
  // numbers the entries of the list it is given. Constant curves such as 1→1 are written out too;
  // only curves without keyframes are dropped.
  EXPECT_EQ(styleText({list[19]}),
            "- 0 \"High Key Black & White\", id 0x68696B79 (hiky):\n"
            "  - Shadows (33): 103: 0→40; 102: 0→-20.\n"
            "  - Midtones (34): 101: 0→80; 104: 0→0; 100: 0→40; 105: 0→20; 87: 1→1; 141: 0→100; "
            "142: 0→100; 143: 0→50; 144: 0→0; 145: 0→0; 146: 0→30; 134: 0→100; 135: 0→100; "
            "136: 0→50; 137: 0→0; 138: 0→0; 139: 0→30.\n"
            "  - Grain (39): 54: 0→100→200.\n");
}

// The list is built from the literal records: places whose kind has no slider are passed
// over, three blocks at most, curves in the drivable order and at most 32 of them.
TEST(GrainStyles, BuildingTheListFromRecords) {
  // The curves are collected in reverse, so a builder that merely kept the input order would fail
  // the order check below.
  std::vector<StyleCurve> many;
  for (auto it = kDrivableParams.rbegin(); it != kDrivableParams.rend(); ++it) {
    many.push_back({*it, {{0, 1, kNoMidpoint}}});
  }
  many.push_back({kDrivableParams[0], {}});  // an empty place is no curve
  // Of the six places in "Test", kinds 0 and 17 have no slider and are skipped. Tint, Bloom and
  // Effect then fill the three blocks, and Grain, coming fourth, is left out. Effect has no curves
  // and still takes a block.
  const std::vector<StyleData> table{
      {"Test", "test",
       {{0, {{103, {{0, 10, kNoMidpoint}}}}},
        {kSliderTint, std::move(many)},
        {17, {}},
        {kSliderBloom, {{84, {{0, 100, 50}}}}},
        {kSliderEffect, {}},
        {kSliderGrain, {}}}},
      {"Short", "shrt", {{kSliderColor, {{87, {{1, 1, kNoMidpoint}}}}}}},
  };
  const std::vector<Style> list = buildStyleList(table);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, 0x74657374u);
  EXPECT_EQ(list[0].blocks[0].kind, kSliderTint);
  EXPECT_EQ(list[0].blocks[0].sliderId, 32);
  EXPECT_EQ(list[0].blocks[0].name, "Tint");
  // The full first block must hold the leading drivable parameters, in their own order, with no
  // gap left by the empty curve added last.
  for (std::size_t i = 0; i < kStyleCurvePlaces; ++i) {
    EXPECT_EQ(list[0].blocks[0].curves[i].paramId, kDrivableParams[i]) << i;
  }
  EXPECT_EQ(list[0].blocks[1].sliderId, 38);
  EXPECT_EQ(list[0].blocks[2].sliderId, 26);
  EXPECT_EQ(list[0].blocks[2].name, "Effect");
  EXPECT_EQ(list[1].blocks[0].sliderId, 30);
  EXPECT_EQ(list[1].blocks[1].sliderId, 0) << "a block not in use";
  EXPECT_TRUE(list[1].blocks[1].name.empty());
}

TEST(GrainStyles, BlockQueries) {
  const Style& color = *styleAt(0);
  EXPECT_TRUE(styleDrives(color, 87));
  EXPECT_TRUE(styleDrives(color, 54));
  EXPECT_FALSE(styleDrives(color, 49));
  EXPECT_FALSE(styleDrives(color, 109));
  // Asserted, not just expected, because the next line dereferences the result.
  ASSERT_NE(firstBlockOfKind(color, kSliderGrain), nullptr);
  EXPECT_EQ(firstBlockOfKind(color, kSliderGrain)->sliderId, 39);
  EXPECT_EQ(firstBlockOfKind(color, kSliderBloom), nullptr);
  EXPECT_EQ(firstBlockOfKind(*styleAt(20), kSliderGrain), nullptr) << "Creative Mix";
}

}  // namespace
}  // namespace hx
