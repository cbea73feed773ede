// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_randomizer.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <vector>

#include "effects/grain/grain_identity.h"
#include "effects/grain/grain_params.h"
#include "effects/grain/grain_rules.h"
#include "effects/grain/grain_styles.h"
#include "effects/grain/grain_test_support.h"

namespace pluginroot {
namespace {

using hx::GrainRecord;

std::set<std::int32_t> idsOf(const HostValueMap& values) {
  std::set<std::int32_t> ids;
  for (const auto& [id, value] : values) ids.insert(id);
  return ids;
}

// Both ends are included: range(100, 107) holds eight ids. A first above last gives an empty set.
std::set<std::int32_t> range(std::int32_t first, std::int32_t last) {
  std::set<std::int32_t> ids;
  for (std::int32_t id = first; id <= last; ++id) ids.insert(id);
  return ids;
}

TEST(GrainRandomizer, RandomInRangeTakesOneOutputPerDraw) {
  std::mt19937 generator(7);
  // A twin with the same seed shows how many outputs a draw takes: the engines compare equal only
  // when their whole states match, so a skipped or extra output fails the test even if the drawn
  // value is right.
  std::mt19937 reference(7);
  EXPECT_EQ(hx::randomInRange(generator, 0, 0), 0);
  reference.discard(1);
  EXPECT_EQ(generator, reference) << "one output consumed";

  // The whole int32 range is the output itself, offset from the lowest value.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::uint32_t next = reference();
  // The range holds 2^32 values, a size that doesn't fit in 32 bits, so the output is used
  // unscaled. Unsigned addition wraps: output 0 becomes kMin, 0x80000000 becomes 0 and 0xFFFFFFFF
  // becomes kMax.
  EXPECT_EQ(hx::randomInRange(generator, kMin, kMax),
            static_cast<std::int32_t>(next + 0x80000000u));
}

TEST(GrainRandomizer, RandomInRangeStaysWithinItsBounds) {
  std::mt19937 generator(11);
  std::set<std::int32_t> seen;
  // With 361 possible values, 20000 draws give about 55 of each, so a missing value points to a
  // range error and not to chance. The fixed seed makes the outcome repeatable.
  for (int i = 0; i < 20000; ++i) {
    const std::int32_t v = hx::randomInRange(generator, -180, 180);
    ASSERT_GE(v, -180);
    ASSERT_LE(v, 180);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 361u) << "every value, both ends included";
  for (int i = 0; i < 1000; ++i) {
    const std::int32_t v = hx::randomInRange(generator, 50, 100);
    ASSERT_GE(v, 50);
    ASSERT_LE(v, 100);
  }
}

// The multiply-and-reject draw against a plain reference: the high word of output times
// range size, with outputs redrawn whose low word falls below 2^32 mod size.
TEST(GrainRandomizer, RandomInRangeIsUnbiasedMultiplyAndReject) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // The sizes cover very different reject rates. For 361 the threshold is 120, so rejects are very
  // rare; for 0x80000001 it is 0x7FFFFFFF, so almost half the outputs are redrawn and a wrong
  // reject test shows up within 200 draws.
  for (const std::uint32_t n : {3u, 361u, 0x80000001u, 0xFFFFFFFEu}) {
    std::mt19937 generator(n);
    std::mt19937 reference(n);
    // Upper end of a range of n values that starts at kMin, computed unsigned so that it may wrap:
    // n = 3 gives kMin + 2, and n = 0x80000001 gives 0.
    const auto high = static_cast<std::int32_t>(0x80000000u + (n - 1));
    for (int i = 0; i < 200; ++i) {
      const std::uint64_t threshold = (std::uint64_t{1} << 32) % n;
      std::uint64_t product = 0;
      do {
        product = std::uint64_t{reference()} * n;
      } while ((product & 0xFFFFFFFFu) < threshold);
      // The high word is an offset from 0 to n - 1. The sum is 64 bits wide and the cast keeps its
      // low 32 bits, so an offset of 0x80000000 lands on 0.
      const auto expected = static_cast<std::int32_t>(0x80000000u + (product >> 32));
      ASSERT_EQ(hx::randomInRange(generator, kMin, high), expected) << n;
    }
    EXPECT_EQ(generator, reference) << n << ": as many outputs as the reference";
  }
}

TEST(GrainRandomizer, TheProcessGeneratorDraws) {
  std::mt19937& generator = hx::processGenerator();
  // Addresses are compared, so both calls must hand out the same object and not a copy. Its seed
  // isn't known here, which leaves only the bounds of the draw to check.
  EXPECT_EQ(&generator, &hx::processGenerator());
  const std::int32_t v = hx::randomInRange(generator, 1, 6);
  EXPECT_GE(v, 1);
  EXPECT_LE(v, 6);
}

TEST(GrainRandomizer, NoRecordNoValues) {
  std::mt19937 generator(1);
  EXPECT_TRUE(styleRandomizer(nullptr, generator).empty());
}

// With styles off only the switched-on sections are drawn.
TEST(GrainRandomizer, SectionsThatAreOnAreDrawn) {
  using Fields = std::map<std::int32_t, std::int32_t>;
  struct Case {
    const char* what;
    Fields fields;
    std::set<std::int32_t> ids;
  };
  // 111, 118 and 125 are removed because they switch on the groups after them, and a press draws
  // the values, not the switches. 140 is missing from the B&W ids below for the same reason.
  std::set<std::int32_t> hsl = range(109, 131);
  hsl.erase(111);
  hsl.erase(118);
  hsl.erase(125);
  hsl.merge(range(157, 159));
  std::set<std::int32_t> bw = range(134, 139);
  bw.merge(range(141, 146));
  // Fields not named keep the record's defaults, in which the hue, saturation and luminance parts
  // are on and skin tones are off. A toning preset takes the colour ids out of the draw and leaves
  // 92, 96 and 97. Monochrome must be exactly 1 for the B&W ids; with 2 none are drawn.
  for (const Case& c : std::initializer_list<Case>{
           {"every section off", {}, {}},
           {"toning, custom", {{hx::kFieldToning, 1}}, {90, 91, 92, 94, 95, 96, 97}},
           {"toning, presets",
            {{hx::kFieldToning, 1}, {hx::kFieldShadowToning, 2}, {hx::kFieldHighlightToning, 1}},
            {92, 96, 97}},
           {"tone curve", {{hx::kFieldToneCurve, 1}}, range(100, 107)},
           {"HSL with every part on",
            {{hx::kFieldHslAdjustments, 1}, {hx::kFieldSkinTones, 1}},
            hsl},
           {"HSL with only skin tones",
            {{hx::kFieldHslAdjustments, 1},
             {hx::kFieldSkinTones, 1},
             {hx::kFieldHslHue, 0},
             {hx::kFieldHslSaturation, 0},
             {hx::kFieldHslLuminance, 0}},
            {157, 158, 159}},
           {"HSL in monochrome", {{hx::kFieldHslAdjustments, 1}, {hx::kFieldMonochrome, 1}}, {}},
           {"B&W", {{hx::kFieldBwAdjustments, 1}, {hx::kFieldMonochrome, 1}}, bw},
           {"B&W in colour", {{hx::kFieldBwAdjustments, 1}}, {}},
           {"B&W with an unusual monochrome value",
            {{hx::kFieldBwAdjustments, 1}, {hx::kFieldMonochrome, 2}},
            {}},
       }) {
    GrainRecord record = test::recordWithoutStyles();
    for (const auto& [field, value] : c.fields) record[field] = value;
    std::mt19937 generator(3);
    EXPECT_EQ(idsOf(styleRandomizer(&record, generator)), c.ids) << c.what;
  }
}

// Each drawn value lies in its parameter's range; percentages and slider positions come as
// float_t with their second number.
void expectValid(const HostValueMap& values, const Params& params) {
  const std::vector<const Param*> entries = test::entriesOf(params);
  for (const auto& [id, value] : values) {
    // The four style id bytes are pieces of an identity, not settings with a range, so there is
    // nothing to check them against here.
    if (id >= kGrainStyleIdBytes && id < kGrainStyleIdBytes + 4) continue;
    const auto* entry = std::get_if<ParamValue>(test::entryWithId(entries, id));
    const auto* choice = std::get_if<ParamChoice>(test::entryWithId(entries, id));
    // An entry is one kind or the other, so one of the pointers is null. A failed assertion
    // returns from this helper only; the calling test goes on.
    ASSERT_TRUE(entry != nullptr || choice != nullptr) << id;
    double v = 0;
    if (const auto* real = std::get_if<float_t>(&value)) {
      ASSERT_NE(entry, nullptr) << id;
      const bool slider = id >= kGrainFirstSlider && id <= kGrainLastSlider;
      EXPECT_TRUE(slider || entry->type == kParamPercent) << id;
      EXPECT_EQ(real->second, slider ? 1.0f : 100.0f) << id;
      // The cast drops a fraction, so 37.5 would come back as 37 and fail. Whole values are what
      // lets the host round trip further down convert to integers without loss.
      EXPECT_EQ(real->value, static_cast<float>(static_cast<std::int32_t>(real->value))) << id;
      v = real->value;
    } else {
      EXPECT_TRUE(choice != nullptr || entry->type != kParamPercent) << id;
      v = std::get<std::int32_t>(value);
    }
    const double lo = entry != nullptr ? entry->min : 0;
    const double hi = entry != nullptr ? entry->max : choice->optionCount - 1;
    EXPECT_GE(v, lo) << id;
    EXPECT_LE(v, hi) << id;
  }
}

TEST(GrainRandomizer, WithStylesItPicksAStyleAndItsSliders) {
  const Params params = grainParams({});
  std::set<std::int32_t> drawnStyles;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    GrainRecord record;
    // Every section on, the record in monochrome: the style decides which are drawn.
    for (const std::int32_t field :
         {hx::kFieldToning, hx::kFieldToneCurve, hx::kFieldHslAdjustments, hx::kFieldSkinTones,
          hx::kFieldBwAdjustments, hx::kFieldMonochrome}) {
      record[field] = 1;
    }
    std::mt19937 generator(seed);
    const HostValueMap values = styleRandomizer(&record, generator);
    expectValid(values, params);

    const std::int32_t index = std::get<std::int32_t>(values.at(kGrainStyle));
    const hx::Style* style = hx::styleAt(index);
    ASSERT_NE(style, nullptr) << seed;
    drawnStyles.insert(index);
    const std::array<std::int32_t, 4> bytes = hx::identityBytes(style->id);
    for (std::int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(values.at(kGrainStyleIdBytes + i), HostValue(bytes[i])) << seed;
    }
    // Each block of the drawn style has its own expectation: the Grain slider must be absent, an
    // effect slider must be at least 50, and other kinds need only be present, as expectValid has
    // already checked their ranges.
    for (const hx::StyleSliderBlock& block : style->blocks) {
      const auto found = values.find(block.sliderId);
      if (block.kind == hx::kSliderGrain) {
        EXPECT_EQ(found, values.end()) << "the Grain slider keeps its place";
        continue;
      }
      ASSERT_NE(found, values.end()) << seed << " slider " << block.sliderId;
      if (block.kind == hx::kSliderEffect) {
        EXPECT_GE(std::get<float_t>(found->second).value, 50.0f) << seed;
      }
    }
    // The styles' own Monochrome decides between the colour and the B&W sections.
    const bool blackAndWhite = style->name == "Monochrome" || style->name.ends_with("Black & White");
    EXPECT_EQ(values.count(kGrainMasterHue), blackAndWhite ? 0u : 1u) << style->name;
    EXPECT_EQ(values.count(kGrainColorBalanceReds), blackAndWhite ? 1u : 0u) << style->name;
    EXPECT_EQ(values.count(kGrainBrightness), 1u);
    EXPECT_EQ(values.count(kGrainShadowStrength), 1u);
  }
  EXPECT_EQ(drawnStyles.size(), hx::styleList().size()) << "every style can be drawn";
}

// A fixed seed gives the same press every time, and its values make a valid record.
TEST(GrainRandomizer, AFixedSeedGivesAStableValidRecord) {
  GrainRecord start;
  for (const std::int32_t field : {hx::kFieldToning, hx::kFieldToneCurve,
                                   hx::kFieldHslAdjustments, hx::kFieldSkinTones}) {
    start[field] = 1;
  }
  const auto press = [&] {
    // Rebuilding the generator on each call restarts its sequence. One shared generator would
    // carry on from the first press and give other values.
    std::mt19937 generator(2024);
    return styleRandomizer(&start, generator);
  };
  const HostValueMap first = press();
  EXPECT_EQ(press(), first);
  expectValid(first, grainParams({}));

  // The host keeps the values and hands them back as integers.
  test::GrainParamsBinding binding;
  const std::unique_ptr<InternalData> data = binding.makeInternalData();
  ValueMap hostValues;
  for (const auto& [id, value] : first) {
    hostValues[id] = std::holds_alternative<float_t>(value)
                         ? static_cast<std::int32_t>(std::get<float_t>(value).value)
                         : std::get<std::int32_t>(value);
  }
  const Params params = binding.allParams();
  // The rewrite must come before the values are applied, since it turns the four identity bytes
  // into the list position that the record stores.
  ASSERT_TRUE(binding.applyValueMap(data->record, applyGrainDependentParams(hostValues, {}), params));
  const auto& record = *static_cast<const GrainRecord*>(data->record);
  EXPECT_EQ(record[hx::kFieldStyleIndex], std::get<std::int32_t>(first.at(kGrainStyle)))
      << "the stored style identity resolves to the drawn style";
  EXPECT_GE(record[hx::kFieldMasterHue], -1024);
  EXPECT_LE(record[hx::kFieldMasterHue], 1024);
  for (std::int32_t slot = 0; slot < hx::kColorSlots; ++slot) {
    EXPECT_GE(record[hx::kFieldHueShifts + slot], -324);
    EXPECT_LE(record[hx::kFieldHueShifts + slot], 324);
  }
}

}  // namespace
}  // namespace pluginroot
