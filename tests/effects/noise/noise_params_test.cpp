// Copyright Quorvane. All rights reserved.
#include "effects/noise/noise_params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

namespace pluginroot {
namespace {

using mz::NoiseRecord;

// Checks how noise parameter values from a host are converted into record fields, and which
// parameters are then enabled. Tables of cases call mapNoiseParam on a new record and compare the
// stored fields, while a small binding covers what needs the whole path, such as default records
// and the refreshed list. The last tests walk the nested parameter list through flatten and check
// ids, ranges and groups. The mark 128 in mappedMark is how the tests tell a conversion from an id
// that was merely accepted.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// Both limits serve twice: as host values that must clamp and as ids that must be refused.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The parameter slots of a binding as the noise binding fills them; the others do nothing.
class NoiseParamsBinding final : public vBase {
 public:
  void start(const std::vector<std::string>& /*hostStrings*/) override {}
  void finish(const std::function<void()>& /*underLock*/) override {}
  std::unique_ptr<InternalData> makeInternalData() override { return makeNoiseInternalData(*this); }
  bool releaseRecord(void* record) override {
    // The binding interface passes records as void pointers, so each cast in this class relies on
    // the caller passing a NoiseRecord.
    return releaseNoiseRecord(static_cast<NoiseRecord*>(record));
  }
  Params allParams() const override { return noiseParams(); }
  bool isEnabled(std::int32_t id, const void* record) const override {
    return isNoiseParamEnabled(id, static_cast<const NoiseRecord*>(record));
  }
  std::optional<std::int32_t> optionalId() const override { return std::nullopt; }
  bool ProcessData(const ProcessJob& /*job*/, const RenderExtents& /*extents*/,
                   const void* /*record*/) override {
    return false;
  }
  void setupCaches() override {}
  std::int32_t temporalFrameCount(const void* record) const override {
    return noiseTemporalFrameCount(static_cast<const NoiseRecord*>(record));
  }
  std::string productCode() const override { return std::string(kNoiseProductCode); }
  std::int32_t paramIdLimit() const override { return kNoiseParamIdLimit; }

 protected:
  bool _mapParam(std::int32_t id, void* record, std::int32_t value) override {
    return mapNoiseParam(id, static_cast<NoiseRecord*>(record), value);
  }
};

// Every entry of a list and of its groups, in list order.
void flatten(const Params& params, std::vector<const Param*>& out) {
  // A group is added before its members, and the recursion handles groups inside groups. The
  // collected pointers refer into params, so the list must outlive out; callers keep it in a named
  // variable for that reason.
  for (const Param& param : params.entries) {
    out.push_back(&param);
    if (const auto* group = std::get_if<ParamGroup>(&param)) flatten(group->children, out);
  }
}

std::int32_t idOf(const Param& param) {
  // The generic lambda works because every kind of entry has an id member. A new kind without one
  // would not compile.
  return std::visit([](const auto& entry) { return entry.id; }, param);
}

// Kinds without a default, such as groups, give 0. The caller below skips groups, so that 0 is not
// mistaken for a real default.
std::int32_t defaultOf(const Param& param) {
  if (const auto* value = std::get_if<ParamValue>(&param)) return value->defaultValue;
  if (const auto* choice = std::get_if<ParamChoice>(&param)) return choice->defaultValue;
  return 0;
}

TEST(NoiseParams, ValuesConvertIntoTheirRecordFields) {
  struct Case {
    std::int32_t id;
    std::int32_t value;
    // A pointer to member lets one table name a different target field in each row.
    std::int32_t NoiseRecord::*field;
    std::int32_t stored;
    const char* why;
  };
  // The filter rows fit two truncated steps: t = value * 128 / 100, then the square root of t *
  // 128. For 80, t is 102 and the root of 13056 is 114.3, stored as 114; for 10, t is 12 and the
  // result 39. Levels store (value - 50) * 2, so 75 gives 50 and 30 gives -40. Offset and Light
  // scale 100 to 128 and Sharpening scales it to 256, again truncated: 20 gives 51.2, stored as
  // 51. The extreme int32 rows need the clamp before the multiplication, which would otherwise
  // overflow.
  for (const Case& c : std::initializer_list<Case>{
           {kNoiseLumaFilter, 0, &NoiseRecord::lumaFilter, 0, "off"},
           {kNoiseLumaFilter, 1, &NoiseRecord::lumaFilter, 11, "square-root response"},
           {kNoiseLumaFilter, 10, &NoiseRecord::lumaFilter, 39, ""},
           {kNoiseLumaFilter, 20, &NoiseRecord::lumaFilter, 56, ""},
           {kNoiseLumaFilter, 50, &NoiseRecord::lumaFilter, 90, ""},
           {kNoiseLumaFilter, 80, &NoiseRecord::lumaFilter, 114, "default: t = 102"},
           {kNoiseLumaFilter, 100, &NoiseRecord::lumaFilter, 128, ""},
           {kNoiseLumaFilter, 250, &NoiseRecord::lumaFilter, 128, "clamped"},
           {kNoiseColorFilter, 80, &NoiseRecord::colorFilter, 114, "as Luma Filter"},
           {kNoiseLumaLevel, 50, &NoiseRecord::lumaLevel, 0, "neutral"},
           {kNoiseLumaLevel, 0, &NoiseRecord::lumaLevel, -100, ""},
           {kNoiseLumaLevel, 100, &NoiseRecord::lumaLevel, 100, ""},
           {kNoiseLumaLevel, 75, &NoiseRecord::lumaLevel, 50, ""},
           {kNoiseColorLevel, 30, &NoiseRecord::colorLevel, -40, ""},
           {kNoiseHighlights, -100, &NoiseRecord::highlights, -100, ""},
           {kNoiseMidtones, 150, &NoiseRecord::midtones, 100, "clamped"},
           {kNoiseShadows, 7, &NoiseRecord::shadows, 7, ""},
           {kNoiseDetailSmall, -150, &NoiseRecord::detailSmall, -100, "clamped"},
           {kNoiseDetailMedium, 33, &NoiseRecord::detailMedium, 33, ""},
           {kNoiseDetailLarge, -33, &NoiseRecord::detailLarge, -33, ""},
           {kNoisePreviewMode, 1, &NoiseRecord::previewMode, 1, "split view"},
           {kNoisePreviewMode, 5, &NoiseRecord::previewMode, 2, "clamped"},
           {kNoisePreviewMode, -1, &NoiseRecord::previewMode, 0, "clamped"},
           {kNoisePreviewOffset, -1, &NoiseRecord::previewOffset, -1, "truncated toward zero"},
           {kNoisePreviewOffset, 1, &NoiseRecord::previewOffset, 1, "truncated toward zero"},
           {kNoisePreviewOffset, -100, &NoiseRecord::previewOffset, -128, ""},
           {kNoisePreviewOffset, 100, &NoiseRecord::previewOffset, 128, ""},
           {kNoisePreviewOffset, 50, &NoiseRecord::previewOffset, 64, ""},
           {kNoiseSharpening, 20, &NoiseRecord::sharpening, 51, "default"},
           {kNoiseSharpening, 100, &NoiseRecord::sharpening, 256, ""},
           {kNoiseSharpening, -10, &NoiseRecord::sharpening, 0, "clamped"},
           {kNoiseLight, 50, &NoiseRecord::light, 64, ""},
           {kNoiseLight, 150, &NoiseRecord::light, 128, "clamped"},
           {kNoiseWhiteBalance, 100, &NoiseRecord::whiteBalance, 128, ""},
           // Host values far outside every range clamp instead of overflowing.
           {kNoiseLight, kMax, &NoiseRecord::light, 128, "largest int32"},
           {kNoisePreviewOffset, kMin, &NoiseRecord::previewOffset, -128, "smallest int32"},
           {kNoiseLumaFilter, kMax, &NoiseRecord::lumaFilter, 128, "largest int32"},
           {kNoiseLumaLevel, kMin, &NoiseRecord::lumaLevel, -100, "smallest int32"},
           {kNoiseSharpening, kMax, &NoiseRecord::sharpening, 256, "largest int32"},
           {kNoiseTemporal, kMin, &NoiseRecord::temporalStrength, 0, "smallest int32"},
       }) {
    NoiseRecord record;
    EXPECT_TRUE(mapNoiseParam(c.id, &record, c.value)) << c.id << " " << c.value;
    EXPECT_EQ(record.*c.field, c.stored) << c.id << " " << c.value << ": " << c.why;
    // The mark is the same for each converted parameter, whatever value was stored, even 0.
    EXPECT_EQ(record.mappedMark, 128) << c.id << " " << c.value;
  }
}

TEST(NoiseParams, TemporalSetsStrengthModeFrameCountAndTolerance) {
  struct Case {
    std::int32_t value;
    std::int32_t strength;
    std::int32_t mode;
    std::int32_t frames;
  };
  // Strength is value * 64 / 100, truncated, after clamping to 100: 1 gives 0.64 and stays off, 2
  // gives 1.28 and is the first to switch on. Strengths 1 to 32 select mode 1 with three frames,
  // larger ones mode 2 with five. That puts the change between 51 (32.64, stored as 32) and 52
  // (33.28, stored as 33).
  for (const Case& c : std::initializer_list<Case>{
           {0, 0, 0, 0},
           {1, 0, 0, 0},
           {2, 1, 1, 3},
           {50, 32, 1, 3},
           {51, 32, 1, 3},
           {52, 33, 2, 5},
           {100, 64, 2, 5},
           {400, 64, 2, 5},
       }) {
    NoiseRecord record;
    ASSERT_TRUE(mapNoiseParam(kNoiseTemporal, &record, c.value));
    EXPECT_EQ(record.temporalStrength, c.strength) << c.value;
    EXPECT_EQ(record.temporalMode, c.mode) << c.value;
    EXPECT_EQ(noiseTemporalFrameCount(&record), c.frames) << c.value;
    // Tolerance follows the stored strength, not the host value: at 1 it is still disabled,
    // because the strength was truncated to 0.
    EXPECT_EQ(isNoiseParamEnabled(kNoiseTolerance, &record), c.strength != 0) << c.value;
  }
}

TEST(NoiseParams, NoTemporalSettingAsksForSevenFrames) {
  // The range goes well past 0 to 100 on both sides, so clamped values are covered too.
  for (std::int32_t value = -200; value <= 200; ++value) {
    NoiseRecord record;
    mapNoiseParam(kNoiseTemporal, &record, value);
    EXPECT_NE(noiseTemporalFrameCount(&record), 7) << value;
  }
}

TEST(NoiseParams, FrameCountFollowsTheTemporalMode) {
  struct Case {
    std::int32_t mode;
    std::int32_t frames;
  };
  // Mode 3 with seven frames can be set directly in a record, although the conversion does not
  // select it for the values tried above. Modes outside 1 to 3 count as no temporal frames.
  for (const Case& c :
       std::initializer_list<Case>{{0, 0}, {1, 3}, {2, 5}, {3, 7}, {4, 0}, {-1, 0}}) {
    NoiseRecord record;
    record.temporalMode = c.mode;
    EXPECT_EQ(noiseTemporalFrameCount(&record), c.frames) << c.mode;
  }
  EXPECT_EQ(noiseTemporalFrameCount(nullptr), 0);
}

TEST(NoiseParams, ANewRecordHoldsTheConvertedDefaults) {
  NoiseParamsBinding binding;
  const std::unique_ptr<InternalData> data = binding.makeInternalData();
  ASSERT_NE(data, nullptr);
  ASSERT_NE(dynamic_cast<VideoMZInternalData*>(data.get()), nullptr);
  ASSERT_NE(data->record, nullptr);
  // The expected record repeats conversions tested above: Sharpening 20 gives 51, both filters at
  // 80 give 114, and Temporal 50 gives strength 32 with mode 1. A changed default has to be
  // changed here as well.
  NoiseRecord expected;
  expected.firstAnalysedLevel = 1;
  expected.sharpening = 51;
  expected.lumaFilter = 114;
  expected.colorFilter = 114;
  expected.levelPlanWeight = 128;
  expected.mappedMark = 128;
  expected.temporalStrength = 32;
  expected.temporalMode = 1;
  // Compares the records as a whole, so a field that was not meant to be set also shows up.
  EXPECT_EQ(*static_cast<const NoiseRecord*>(data->record), expected);
  EXPECT_EQ(binding.temporalFrameCount(data->record), 3);
}

TEST(NoiseParams, ToleranceChangesNothingButTheMark) {
  NoiseRecord record;
  // Tolerance has a conversion that sets the mark but stores no value. Ids without any conversion,
  // tested next, leave even the mark alone.
  ASSERT_TRUE(mapNoiseParam(kNoiseTolerance, &record, 90));
  NoiseRecord expected;
  expected.mappedMark = 128;
  EXPECT_EQ(record, expected);
}

TEST(NoiseParams, IdsWithoutAConversionAreAcceptedUpTo32) {
  struct Case {
    std::int32_t id;
    bool accepted;
  };
  // A true result means only that the id lies in 0 to 32, both ends included, not that anything
  // was stored. Code that needs to know whether a value was converted has to look at the mark.
  for (const Case& c : std::initializer_list<Case>{
           {0, true},
           {1, true},
           {2, true},
           {3, true},
           {6, true},
           {14, true},
           {19, true},
           {20, true},
           {26, true},
           {31, true},
           {32, true},
           {33, false},
           {-1, false},
           {kMax, false},
           {kMin, false},
       }) {
    NoiseRecord record;
    EXPECT_EQ(mapNoiseParam(c.id, &record, 77), c.accepted) << c.id;
    EXPECT_EQ(record, NoiseRecord{}) << c.id << " leaves the record unchanged";
  }
  // Light is an id that converts, so the refusal here comes from the missing record alone.
  EXPECT_FALSE(mapNoiseParam(kNoiseLight, nullptr, 50)) << "no record";
}

TEST(NoiseParams, EnableRules) {
  struct Case {
    std::int32_t id;
    std::int32_t previewMode;
    std::int32_t temporalStrength;
    bool enabled;
  };
  // Offset depends on the preview mode and Tolerance on the temporal strength. The rows set the
  // other field the opposite way, for instance mode 2 with strength 0, so a rule that read the
  // wrong field would fail.
  for (const Case& c : std::initializer_list<Case>{
           {kNoisePreviewOffset, 0, 32, false},
           {kNoisePreviewOffset, 1, 32, true},
           {kNoisePreviewOffset, 2, 0, true},
           {kNoiseTolerance, 2, 0, false},
           {kNoiseTolerance, 0, 1, true},
           {kNoisePreviewMode, 0, 0, true},
           {kNoiseTemporal, 0, 0, true},
           {kNoiseViewGroup, 0, 0, true},
           {kNoiseFilterGroup, 0, 0, true},
       }) {
    NoiseRecord record;
    record.previewMode = c.previewMode;
    record.temporalStrength = c.temporalStrength;
    EXPECT_EQ(isNoiseParamEnabled(c.id, &record), c.enabled)
        << c.id << " mode " << c.previewMode << " strength " << c.temporalStrength;
  }
  EXPECT_TRUE(isNoiseParamEnabled(kNoisePreviewOffset, nullptr)) << "no record disables nothing";
}

TEST(NoiseParams, RefreshingTheListForANewRecordDisablesOffsetOnly) {
  NoiseParamsBinding binding;
  const std::unique_ptr<InternalData> data = binding.makeInternalData();
  std::vector<const Param*> entries;
  // The refreshed list is kept in a variable because entries holds pointers into it.
  const Params refreshed = binding.applyParams(data->record, binding.allParams());
  flatten(refreshed, entries);
  for (const Param* param : entries) {
    const bool enabled = std::visit([](const auto& entry) { return entry.enabled; }, *param);
    // A new record has preview mode 0, which disables Offset, and temporal strength 32, which
    // keeps Tolerance enabled. Groups are checked here as well as values and choices.
    EXPECT_EQ(enabled, idOf(*param) != kNoisePreviewOffset) << idOf(*param);
  }
}

TEST(NoiseParams, ReleasingARecord) {
  NoiseParamsBinding binding;
  EXPECT_FALSE(binding.releaseRecord(nullptr));
  // A successful release takes over the record, so the test does not delete it.
  EXPECT_TRUE(binding.releaseRecord(new NoiseRecord));
}

TEST(NoiseParams, TheListIsConsistent) {
  const Params params = noiseParams();
  std::vector<const Param*> entries;
  flatten(params, entries);

  std::vector<std::int32_t> ids;
  std::set<std::int32_t> hidden;
  std::set<std::int32_t> open;
  std::set<std::int32_t> endIds;
  for (const Param* param : entries) {
    ids.push_back(idOf(*param));
    // Ids must stay below the limit of 32, even though mapNoiseParam itself also accepts 32.
    EXPECT_LT(idOf(*param), kNoiseParamIdLimit);
    if (const auto* value = std::get_if<ParamValue>(param)) {
      EXPECT_LE(value->min, value->defaultValue) << value->id;
      EXPECT_LE(value->defaultValue, value->max) << value->id;
      EXPECT_EQ(value->scale, 1.0f) << value->id;
      if (value->secret) hidden.insert(value->id);
    }
    if (const auto* group = std::get_if<ParamGroup>(param)) {
      // The end id is one past the last id used inside the group, nested groups included.
      std::int32_t last = group->id;
      for (const Param& child : group->children.entries) {
        const auto* inner = std::get_if<ParamGroup>(&child);
        // A nested group counts with its end id, since that number is taken as well. If the last
        // child is a group ending at 19, the outer group has to end at 20. Starting from the
        // group's own id makes an empty group end at its id plus one.
        last = std::max(last, inner ? inner->endId : idOf(child));
      }
      EXPECT_EQ(group->endId, last + 1) << group->id;
      endIds.insert(group->endId);
      if (group->open) open.insert(group->id);
    }
  }
  // Pins both the ids and their order in the list. A new parameter must not take an end id that
  // falls in one of the gaps, which the next loop checks.
  EXPECT_EQ(ids, (std::vector<std::int32_t>{1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13, 15,
                                            16, 17, 18, 21, 22, 23, 24, 25, 27, 28, 29, 30}));
  for (const std::int32_t endId : endIds) {
    EXPECT_EQ(std::count(ids.begin(), ids.end(), endId), 0) << "end id " << endId << " is used";
  }
  EXPECT_EQ(hidden, (std::set<std::int32_t>{1, 2, 25}));
  EXPECT_EQ(open, (std::set<std::int32_t>{7, 21, 27}));

  // Every shown value and choice converts into the record.
  for (const Param* param : entries) {
    // Groups carry no value, and the hidden entries are left out because this check makes no
    // promise about their conversion.
    if (std::holds_alternative<ParamGroup>(*param) || hidden.count(idOf(*param)) != 0) continue;
    NoiseRecord record;
    const std::int32_t value = defaultOf(*param);
    // The result is ignored on purpose: it would be true for an id without a conversion too, so
    // the mark is checked instead.
    mapNoiseParam(idOf(*param), &record, value);
    EXPECT_EQ(record.mappedMark, 128) << idOf(*param);
  }
}

TEST(NoiseParams, ModeOffersThreeViews) {
  const Params params = noiseParams();
  std::vector<const Param*> entries;
  flatten(params, entries);
  const auto mode = std::find_if(entries.begin(), entries.end(), [](const Param* param) {
    return idOf(*param) == kNoisePreviewMode;
  });
  // Stops before the iterator is dereferenced if no entry has the id.
  ASSERT_NE(mode, entries.end());
  const auto* choice = std::get_if<ParamChoice>(*mode);
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->options, "None|Split View|Side-by-Side");
  // The count is stored apart from the text and has to match the number of names between the bars.
  // It also has to agree with the conversion, which clamps the mode to 0 to 2.
  EXPECT_EQ(choice->optionCount, 3);
  EXPECT_EQ(choice->defaultValue, 0);
}

}  // namespace
}  // namespace pluginroot
