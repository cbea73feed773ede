// Copyright Quorvane. All rights reserved.
#include "effects/skin/skin_params.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pluginroot {
namespace {

using vl::SkinParameterRecord;

// Checks how host parameter values become a skin record and how that record drives the rest of the
// effect's parameter handling. A host value passes through mapSkinParam into one integer field,
// and the enable rules, the temporal frame count and the statistics values are then read from
// those fields. The tests call these functions directly, or go through a small binding where a new
// record has to be made or the parameter list refreshed. The list itself is flattened by a
// recursive walk and compared with a literal table, so a changed id, range, default or order fails
// here. The tests share constants and helpers but no mutable state, so they can run in any order.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The parameter slots of a binding as the skin binding fills them; the others do nothing.
class SkinParamsBinding final : public vBase {
 public:
  void start(const std::vector<std::string>& /*hostStrings*/) override {}
  void finish(const std::function<void()>& /*underLock*/) override {}
  // The returned data owns the link to the record: tests read it through data->record, which is an
  // untyped pointer.
  std::unique_ptr<InternalData> makeInternalData() override { return makeSkinInternalData(*this); }
  // The binding interface passes records as void*, so this cast and those in the overrides below
  // are unchecked. Only a SkinParameterRecord or null may be handed in.
  bool releaseRecord(void* record) override {
    return releaseSkinRecord(static_cast<SkinParameterRecord*>(record));
  }
  Params allParams() const override { return skinParams(); }
  // Applies the enable rules to a record. The refresh test depends on this override, because it
  // reaches the rules through the binding and not through isSkinParamEnabled directly.
  bool isEnabled(std::int32_t id, const void* record) const override {
    return isSkinParamEnabled(id, static_cast<const SkinParameterRecord*>(record));
  }
  std::optional<std::int32_t> optionalId() const override { return std::nullopt; }
  bool ProcessData(const ProcessJob& /*job*/, const RenderExtents& /*extents*/,
                   const void* /*record*/) override {
    // No test here renders a frame, so reporting false without touching the job is enough.
    return false;
  }
  void setupCaches() override {}
  std::int32_t temporalFrameCount(const void* record) const override {
    return skinTemporalFrameCount(static_cast<const SkinParameterRecord*>(record));
  }
  std::string productCode() const override { return std::string(kSkinProductCode); }
  std::int32_t paramIdLimit() const override { return kSkinParamIdLimit; }

 protected:
  // Forwards to the same conversion that the tests call directly, so a value arriving through the
  // binding and one passed to mapSkinParam end up in the same field with the same number.
  bool _mapParam(std::int32_t id, void* record, std::int32_t value) override {
    return mapSkinParam(id, static_cast<SkinParameterRecord*>(record), value);
  }
};

// The defaults a new record holds: every default of the list, converted.
SkinParameterRecord defaultRecord() {
  // The fields are written out as literals instead of being computed with mapSkinParam, so an
  // error in a conversion cannot hide by appearing on both sides of the comparison.
  SkinParameterRecord r;
  // The list default is 50 and the field holds half the control's value, hence 25.
  r.fineDetails = 25;
  // No control writes this field, so 20 is not a converted default. The same is true of
  // portraitLevel below; NoControlChangesTheFixedFields guards both.
  r.baseDetail = 20;
  r.portraitAutomatic = 1;
  // The control's 0 to 100 spans 16 to 192, so the default 50 gives 16 + 50 x 176 / 100 = 104.
  r.portraitSize = 104;
  r.portraitLevel = 192;
  r.strength = 75;
  // Smoothing is the one curved conversion: 75 scales to 75 x 128 / 100 = 96, and sqrt(96 / 128) x
  // 128 = 110.85 is cut to 110.
  r.smoothing = 110;
  // Percentages scale to 0 to 128, so the default 25 becomes 32 and the default 100 of the face
  // features becomes 128.
  r.faceMask = 32;
  r.faceFeatures = 128;
  r.skinMask = 64;
  r.hairMask = 64;
  r.peopleMask = 64;
  // 50 x 4095 / 100 = 2047.5, cut to 2047. Rounding to nearest would give 2048 and fail.
  r.uniformity = 2047;
  r.reduceShine = 32;
  // 25 x 255 / 100 = 63.75, cut to 63.
  r.sharpness = 63;
  r.stability = 0;
  r.feathering = 25;
  r.sensitivity = 50;
  r.faceSize = 50;
  r.preview = 0;
  r.fillIntensity = 64;
  r.fillHarshness = 32;
  r.fillSpread = 64;
  r.fillLightOn = 0;
  r.toneUseMask = 128;
  r.warmth = 0;
  r.tint = 0;
  r.brightness = 0;
  r.contrast = 0;
  r.toneColorOn = 0;
  r.viewMode = 0;
  r.viewOffset = 0;
  return r;
}

// Each row sends one host value through mapSkinParam and names the field it must land in. The rows
// cover range ends, out-of-range input and values whose scaled result has a fraction, since
// truncation and the order of clamping and scaling show only there. For example, portrait size -10
// scales to about -17, plus 16 is -1, and is then raised to 16.
TEST(SkinParams, ValuesConvertIntoTheirRecordFields) {
  struct Case {
    std::int32_t id;
    std::int32_t value;
    // A pointer to member lets one loop check fields of different names; it works because these
    // fields share the type std::int32_t.
    std::int32_t SkinParameterRecord::*field;
    std::int32_t stored;
    const char* why;
  };
  using R = SkinParameterRecord;
  for (const Case& c : std::initializer_list<Case>{
           {kSkinSmoothing, 75, &R::smoothing, 110, "default: t = 96"},
           {kSkinSmoothing, 100, &R::smoothing, 128, ""},
           {kSkinSmoothing, 1, &R::smoothing, 11, "t = 1: sqrt(1/128) x 128 = 11.31"},
           {kSkinSmoothing, 0, &R::smoothing, 0, ""},
           {kSkinSmoothing, 300, &R::smoothing, 128, "clamped before the curve"},
           {kSkinPortraitSize, 0, &R::portraitSize, 16, ""},
           {kSkinPortraitSize, 50, &R::portraitSize, 104, ""},
           {kSkinPortraitSize, 100, &R::portraitSize, 192, ""},
           {kSkinPortraitSize, -10, &R::portraitSize, 16, "clamped after the offset"},
           {kSkinFineDetails, 99, &R::fineDetails, 49, "truncated"},
           {kSkinFineDetails, 100, &R::fineDetails, 50, ""},
           {kSkinUniformity, 50, &R::uniformity, 2047, ""},
           {kSkinUniformity, 100, &R::uniformity, 4095, ""},
           {kSkinSharpness, 25, &R::sharpness, 63, ""},
           {kSkinSharpness, 100, &R::sharpness, 255, ""},
           {kSkinViewOffset, -100, &R::viewOffset, -128, ""},
           {kSkinViewOffset, 100, &R::viewOffset, 128, ""},
           {kSkinViewOffset, 150, &R::viewOffset, 128, "clamped after scaling"},
           {kSkinViewOffset, -1, &R::viewOffset, -1, "truncated toward zero"},
           {kSkinViewMode, 5, &R::viewMode, 2, "clamped"},
           {kSkinViewMode, 1, &R::viewMode, 1, ""},
           {kSkinPreview, -3, &R::preview, 0, "clamped"},
           {kSkinPreview, 2, &R::preview, 2, ""},
           {kSkinStability, 9, &R::stability, 2, "clamped"},
           {kSkinSensitivity, 101, &R::sensitivity, 100, "clamped"},
           {kSkinFaceSize, 40, &R::faceSize, 40, ""},
           {kSkinFeathering, -1, &R::feathering, 0, "clamped"},
           {kSkinFaceMask, 25, &R::faceMask, 32, ""},
           {kSkinFaceFeatures, 100, &R::faceFeatures, 128, ""},
           {kSkinSkinMask, 50, &R::skinMask, 64, ""},
           {kSkinHairMask, 1, &R::hairMask, 1, ""},
           {kSkinPeopleMask, 200, &R::peopleMask, 128, "clamped"},
           {kSkinPortraitAutomatic, 0, &R::portraitAutomatic, 0, ""},
           {kSkinStrength, 75, &R::strength, 75, ""},
           {kSkinReduceShine, 25, &R::reduceShine, 32, ""},
           {kSkinFillLightOn, 7, &R::fillLightOn, 1, "clamped"},
           {kSkinFillIntensity, 50, &R::fillIntensity, 64, ""},
           {kSkinFillHarshness, 25, &R::fillHarshness, 32, ""},
           {kSkinFillSpread, -5, &R::fillSpread, 0, "clamped"},
           {kSkinToneColorOn, 1, &R::toneColorOn, 1, ""},
           {kSkinToneUseMask, 100, &R::toneUseMask, 128, ""},
           {kSkinWarmth, -250, &R::warmth, -100, "clamped"},
           {kSkinTint, 30, &R::tint, 30, ""},
           {kSkinBrightness, 101, &R::brightness, 100, "clamped"},
           {kSkinContrast, -7, &R::contrast, -7, ""},
           // Host values far outside every range clamp instead of overflowing.
           {kSkinUniformity, kMax, &R::uniformity, 4095, "largest int32"},
           {kSkinUniformity, kMin, &R::uniformity, 0, "smallest int32"},
           {kSkinPortraitSize, kMax, &R::portraitSize, 192, "largest int32"},
           {kSkinSharpness, kMin, &R::sharpness, 0, "smallest int32"},
           {kSkinViewOffset, kMin, &R::viewOffset, -128, "smallest int32"},
           {kSkinSmoothing, kMax, &R::smoothing, 128, "largest int32"},
       }) {
    SkinParameterRecord record;
    SkinParameterRecord expected;
    // Member access binds tighter than .*, so this reads as expected.*(c.field). Only the target
    // field of the expected record is changed.
    expected.*c.field = c.stored;
    EXPECT_TRUE(mapSkinParam(c.id, &record, c.value)) << c.id << " " << c.value;
    EXPECT_EQ(record.*c.field, c.stored) << c.id << " " << c.value << ": " << c.why;
    // Comparing whole records catches a conversion that writes the right field and also disturbs
    // another one, which the check above would miss.
    EXPECT_EQ(record, expected) << c.id << " " << c.value << " writes one field only";
  }
}

// Separates "known but without effect" from "unknown". The accepted ids are the hidden entries 1
// and 2, the opening and closing ids of the groups, and 0 and 47. They return true and leave the
// record alone, while 48 and above or negative ids return false.
TEST(SkinParams, IdsWithoutAConversionAreAcceptedUpTo47) {
  for (const std::int32_t id : {0, 1, 2, 3, 6, 7, 18, 19, 22, 23, 28, 29, 32, 33, 38, 39, 46, 47}) {
    SkinParameterRecord record;
    EXPECT_TRUE(mapSkinParam(id, &record, 77)) << id;
    EXPECT_EQ(record, SkinParameterRecord{}) << id << " leaves the record unchanged";
  }
  // 48 is the first id past the accepted range and -1 the first below it; the int32 extremes check
  // that the range test holds far from its borders.
  for (const std::int32_t id : {48, -1, kMax, kMin}) {
    SkinParameterRecord record;
    EXPECT_FALSE(mapSkinParam(id, &record, 77)) << id;
    EXPECT_EQ(record, SkinParameterRecord{}) << id;
  }
  // Strength does have a conversion, so the false result here comes from the missing record and
  // not from the id.
  EXPECT_FALSE(mapSkinParam(kSkinStrength, nullptr, 50)) << "no record";
}

TEST(SkinParams, ANewRecordHoldsTheConvertedDefaults) {
  // Declared before the data made from it, so the binding is destroyed after that data.
  SkinParamsBinding binding;
  const std::unique_ptr<InternalData> data = binding.makeInternalData();
  // The factory returns a base pointer, so the dynamic type is checked here. These two checks are
  // fatal because the lines below dereference the record.
  ASSERT_NE(dynamic_cast<VideoVLInternalData*>(data.get()), nullptr);
  ASSERT_NE(data->record, nullptr);
  const auto& record = *static_cast<const SkinParameterRecord*>(data->record);
  EXPECT_EQ(record, defaultRecord());
  // Follows from the default stability of 0, which asks for no additional temporal frames.
  EXPECT_EQ(binding.temporalFrameCount(data->record), 0);
}

TEST(SkinParams, NoControlChangesTheFixedFields) {
  SkinParameterRecord record = defaultRecord();
  // Results are ignored on purpose: ids without a conversion are part of the sweep. The record is
  // carried from call to call, so a fixed field changed by any id and value is still visible at
  // the end.
  for (std::int32_t id = 0; id <= kSkinLastKnownId; ++id) {
    for (const std::int32_t value : {kMin, -100, 0, 37, 100, kMax}) {
      mapSkinParam(id, &record, value);
    }
  }
  EXPECT_EQ(record.baseDetail, 20);
  EXPECT_EQ(record.portraitLevel, 192);
}

// Each row sets the one field that governs a control and leaves the others as a new record has
// them. Portrait size is the inverted case: it is enabled when the automatic switch is 0. The
// switches themselves stay enabled in the state that disables their dependents, otherwise the user
// could not turn them back.
TEST(SkinParams, EnableRules) {
  struct Case {
    std::int32_t id;
    std::int32_t SkinParameterRecord::*field;
    std::int32_t fieldValue;
    bool enabled;
  };
  using R = SkinParameterRecord;
  for (const Case& c : std::initializer_list<Case>{
           {kSkinViewOffset, &R::viewMode, 0, false},
           {kSkinViewOffset, &R::viewMode, 1, true},
           {kSkinViewOffset, &R::viewMode, 2, true},
           {kSkinPortraitSize, &R::portraitAutomatic, 1, false},
           {kSkinPortraitSize, &R::portraitAutomatic, 0, true},
           {kSkinFillIntensity, &R::fillLightOn, 0, false},
           {kSkinFillHarshness, &R::fillLightOn, 0, false},
           {kSkinFillSpread, &R::fillLightOn, 0, false},
           {kSkinFillSpread, &R::fillLightOn, 1, true},
           {kSkinToneUseMask, &R::toneColorOn, 0, false},
           {kSkinWarmth, &R::toneColorOn, 0, false},
           {kSkinTint, &R::toneColorOn, 0, false},
           {kSkinBrightness, &R::toneColorOn, 0, false},
           {kSkinContrast, &R::toneColorOn, 0, false},
           {kSkinContrast, &R::toneColorOn, 1, true},
           {kSkinFillLightOn, &R::fillLightOn, 0, true},
           {kSkinToneColorOn, &R::toneColorOn, 0, true},
           {kSkinPortraitAutomatic, &R::portraitAutomatic, 1, true},
           {kSkinSmoothing, &R::viewMode, 0, true},
       }) {
    SkinParameterRecord record;
    record.*c.field = c.fieldValue;
    EXPECT_EQ(isSkinParamEnabled(c.id, &record), c.enabled) << c.id << " with " << c.fieldValue;
  }
  // View offset is disabled when view mode is 0, so a true result without a record shows that null
  // is handled before any field is read.
  EXPECT_TRUE(isSkinParamEnabled(kSkinViewOffset, nullptr)) << "no record disables nothing";
}

TEST(SkinParams, FrameCountFollowsStability) {
  struct Case {
    std::int32_t stability;
    std::int32_t frames;
  };
  // Stability 1 gives 3 frames and 2 gives 5. Values outside 0 to 2 give 0 like the fastest
  // setting, even though mapSkinParam clamps and would not store them.
  for (const Case& c : std::initializer_list<Case>{{0, 0}, {1, 3}, {2, 5}, {3, 0}, {-1, 0}}) {
    SkinParameterRecord record;
    record.stability = c.stability;
    EXPECT_EQ(skinTemporalFrameCount(&record), c.frames) << c.stability;
  }
  EXPECT_EQ(skinTemporalFrameCount(nullptr), 0);
}

// The result tells whether there was a record to release. The record is allocated with new and
// handed over; the test does not touch it afterwards.
TEST(SkinParams, ReleasingARecord) {
  SkinParamsBinding binding;
  EXPECT_FALSE(binding.releaseRecord(nullptr));
  EXPECT_TRUE(binding.releaseRecord(new SkinParameterRecord));
}

// ---- The list against its published layout ---------------------------------------------

constexpr std::int32_t kChoice = -1;

// One flat row for either a value or a choice parameter, so both kinds fit in a single table. For
// a choice, min and max are the first and last option index. The field order matters, because the
// rows are built by position.
struct Entry {
  std::int32_t id;
  std::string name;
  std::int32_t type;  // ParamType, or kChoice
  std::int32_t min;
  std::int32_t max;
  std::int32_t defaultValue;
  bool hidden;
  std::int32_t group;  // the enclosing group's id, 0 at the top
};

// Groups are kept apart from entries because they have no range or default. The closing id is a
// reserved number that marks the end of the group and must not belong to an entry.
struct Group {
  std::int32_t id;
  std::string name;
  std::int32_t endId;
  bool open;
};

// Walks the list depth first and appends to the three outputs, which the caller passes in empty. A
// group is recorded before its children, and the children carry its id as parent, so both vectors
// keep the order of the list. Properties that hold for the whole list, such as scale 1 and
// enabled, are checked on the way and need no column in the table.
void collect(const Params& params, std::int32_t parent, std::vector<Entry>& entries,
             std::vector<Group>& groups, std::map<std::int32_t, std::string>& options) {
  for (const Param& param : params.entries) {
    if (const auto* value = std::get_if<ParamValue>(&param)) {
      EXPECT_EQ(value->scale, 1.0f) << value->id;
      EXPECT_TRUE(value->enabled) << value->id;
      entries.push_back({value->id, std::string(value->name), value->type, value->min, value->max,
                         value->defaultValue, value->secret, parent});
    } else if (const auto* choice = std::get_if<ParamChoice>(&param)) {
      EXPECT_TRUE(choice->enabled) << choice->id;
      // The last index is one less than the count: three options give the range 0 to 2, so a
      // default beyond the last option fails the range check in the caller.
      entries.push_back({choice->id, std::string(choice->name), kChoice, 0, choice->optionCount - 1,
                         choice->defaultValue, choice->secret, parent});
      options[choice->id] = choice->options;
    } else if (const auto* group = std::get_if<ParamGroup>(&param)) {
      EXPECT_FALSE(group->secret) << group->id;
      groups.push_back({group->id, std::string(group->name), group->endId, group->open});
      collect(group->children, group->id, entries, groups, options);
    } else {
      // Not fatal, so the walk goes on and the later comparisons still report their differences.
      ADD_FAILURE() << "the skin effect has no buttons";
    }
  }
}

TEST(SkinParams, TheListIsConsistent) {
  std::vector<Entry> entries;
  std::vector<Group> groups;
  std::map<std::int32_t, std::string> options;
  collect(skinParams(), 0, entries, groups, options);

  // Groups and entries share one id space, so both go into the same set; insert reports false for
  // an id that is already there.
  std::set<std::int32_t> ids;
  for (const Group& group : groups) EXPECT_TRUE(ids.insert(group.id).second) << group.id;
  for (const Entry& entry : entries) {
    EXPECT_TRUE(ids.insert(entry.id).second) << "id " << entry.id << " is used twice";
    // The limit is exclusive: an entry may use ids up to kSkinParamIdLimit - 1.
    EXPECT_LT(entry.id, kSkinParamIdLimit);
    EXPECT_LE(entry.min, entry.defaultValue) << entry.id;
    EXPECT_LE(entry.defaultValue, entry.max) << entry.id;
  }
  for (const Group& group : groups) {
    // Runs after every group and entry id is in the set, so a closing id that clashes with either
    // is found.
    EXPECT_EQ(ids.count(group.endId), 0u) << "closing id " << group.endId << " has an entry";
    for (const Entry& entry : entries) {
      // Only the group's direct children are compared. For Masking, opened by 7 and closed by 18,
      // they must lie in 8 to 17.
      if (entry.group != group.id) continue;
      EXPECT_GT(entry.id, group.id);
      EXPECT_LT(entry.id, group.endId) << entry.id << " lies outside group " << group.id;
    }
  }

  const std::vector<Group> expectedGroups = {
      {3, "Before/After View", 6, false}, {7, "Masking", 18, false},
      {19, "Portrait Size", 22, false},   {23, "Skin Smoothing", 28, true},
      {29, "Enhancements", 32, true},     {33, "Fill Light", 38, false},
      {39, "Tone & Color", 46, false},
  };
  // Fatal, because the loop below indexes both vectors with the same counter. The comparison of
  // entries further down relies on the same check.
  ASSERT_EQ(groups.size(), expectedGroups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i].id, expectedGroups[i].id);
    EXPECT_EQ(groups[i].name, expectedGroups[i].name);
    EXPECT_EQ(groups[i].endId, expectedGroups[i].endId) << groups[i].name;
    EXPECT_EQ(groups[i].open, expectedGroups[i].open) << groups[i].name;
  }

  // Order counts as well as content, since rows are compared by position. Defaults are in host
  // units, before conversion: Uniformity is 50 here and 2047 in the record. The first two rows are
  // hidden, unnamed and outside any group, hence parent 0.
  const std::vector<Entry> expected = {
      {1, "", kParamDouble, 0, 1000000, 0, true, 0},
      {2, "", kParamDouble, 0, 1000000, 0, true, 0},
      {4, "Mode", kChoice, 0, 2, 0, false, 3},
      {5, "Offset", kParamInt, -100, 100, 0, false, 3},
      {8, "Preview", kChoice, 0, 2, 0, false, 7},
      {9, "Stability", kChoice, 0, 2, 0, false, 7},
      {10, "Sensitivity", kParamInt, 0, 100, 50, true, 7},
      {11, "Face Size", kParamInt, 0, 100, 50, true, 7},
      {12, "Feathering", kParamInt, 0, 100, 25, false, 7},
      {13, "Face Mask", kParamPercent, 0, 100, 25, false, 7},
      {14, "Face Features", kParamPercent, 0, 100, 100, false, 7},
      {15, "Skin Mask", kParamPercent, 0, 100, 50, false, 7},
      {16, "Hair Mask", kParamPercent, 0, 100, 50, false, 7},
      {17, "People Mask", kParamPercent, 0, 100, 50, false, 7},
      {20, "Automatic", kParamBool, 0, 1, 1, false, 19},
      {21, "Specify", kParamInt, 0, 100, 50, false, 19},
      {24, "Smoothing", kParamPercent, 0, 100, 75, false, 23},
      {25, "Strength", kParamInt, 0, 100, 75, false, 23},
      {26, "Fine Details", kParamInt, 0, 100, 50, false, 23},
      {27, "Uniformity", kParamInt, 0, 100, 50, false, 23},
      {30, "Reduce Shine", kParamInt, 0, 100, 25, false, 29},
      {31, "Sharpness", kParamInt, 0, 100, 25, false, 29},
      {34, "Turn On", kParamBool, 0, 1, 0, false, 33},
      {35, "Intensity", kParamInt, 0, 100, 50, false, 33},
      {36, "Harshness", kParamInt, 0, 100, 25, false, 33},
      {37, "Spread", kParamInt, 0, 100, 50, false, 33},
      {40, "Enable", kParamBool, 0, 1, 0, false, 39},
      {41, "Use Mask", kParamPercent, 0, 100, 100, false, 39},
      {42, "Warmth", kParamInt, -100, 100, 0, false, 39},
      {43, "Tint", kParamInt, -100, 100, 0, false, 39},
      {44, "Brightness", kParamInt, -100, 100, 0, false, 39},
      {45, "Contrast", kParamInt, -100, 100, 0, false, 39},
  };
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const Entry& x = expected[i];
    EXPECT_EQ(e.id, x.id) << "entry " << i;
    EXPECT_EQ(e.name, x.name) << x.id;
    EXPECT_EQ(e.type, x.type) << x.id;
    EXPECT_EQ(e.min, x.min) << x.id;
    EXPECT_EQ(e.max, x.max) << x.id;
    EXPECT_EQ(e.defaultValue, x.defaultValue) << x.id;
    EXPECT_EQ(e.hidden, x.hidden) << x.id;
    EXPECT_EQ(e.group, x.group) << x.id;
  }
  // Map equality also fails on a choice that is missing or added. Each text has three parts split
  // by a bar, matching the range 0 to 2 in the table.
  EXPECT_EQ(options, (std::map<std::int32_t, std::string>{{4, "None|Split View|Side-by-Side"},
                                                          {8, "None|White|Black"},
                                                          {9, "Fast|Normal|Enhanced"}}));
}

// Runs the enable rules through the whole path: a new record, the binding's refresh of the full
// list, and a walk that gathers the ids left disabled.
TEST(SkinParams, RefreshingTheListForANewRecordFollowsTheEnableRules) {
  SkinParamsBinding binding;
  const std::unique_ptr<InternalData> data = binding.makeInternalData();
  const Params refreshed = binding.applyParams(data->record, binding.allParams());
  std::set<std::int32_t> disabled;
  // Held in a std::function so that the lambda can call itself by name for the children of a
  // group.
  std::function<void(const Params&)> visit = [&](const Params& params) {
    for (const Param& param : params.entries) {
      // The generic lambda is compiled for every alternative of the variant, so each kind of
      // parameter must have an enabled flag and an id. A disabled group would therefore put its id
      // in the set too.
      std::visit(
          [&](const auto& entry) {
            if (!entry.enabled) disabled.insert(entry.id);
          },
          param);
      if (const auto* group = std::get_if<ParamGroup>(&param)) visit(group->children);
    }
  };
  visit(refreshed);
  // Defaults: no view mode, automatic portrait size, fill light and tone & colour off.
  EXPECT_EQ(disabled, (std::set<std::int32_t>{5, 21, 35, 36, 37, 41, 42, 43, 44, 45}));
}

TEST(SkinParams, StatisticsValuesFollowTheirKeys) {
  // Every field a value of its own: field i holds 1000 + i.
  std::array<std::int32_t, 32> fields{};
  // Distinct values make a swapped pair of fields visible, which a record of equal values or
  // defaults would hide.
  for (std::int32_t i = 0; i < 32; ++i) fields[i] = 1000 + i;
  // The cast compiles only if the record is exactly as large as 32 int32 values and trivially
  // copyable, so adding or removing a field breaks the build here. Reordering fields instead
  // breaks the numbers expected below.
  const auto record = std::bit_cast<SkinParameterRecord>(fields);
  struct Key {
    const char* text;
    std::int32_t value;
  };
  // The first two values come from the arguments 1 and 3 of the call below, the other 29 from the
  // record. 1001, 1004 and 1018 appear under no key, so those three fields are left out of the
  // statistics.
  const std::vector<Key> expected = {
      {"offp", 1},    {"fcnm", 3},    {"smth", 1006}, {"levl", 1005}, {"fine", 1000},
      {"unif", 1012}, {"shin", 1013}, {"shar", 1014}, {"ptau", 1002}, {"ptsz", 1003},
      {"mask", 1019}, {"temp", 1015}, {"sens", 1017}, {"fthr", 1016}, {"face", 1007},
      {"feat", 1008}, {"skin", 1009}, {"hair", 1010}, {"back", 1011}, {"fllt", 1023},
      {"flin", 1020}, {"flhs", 1021}, {"flsp", 1022}, {"enha", 1029}, {"enmk", 1024},
      {"wrmt", 1025}, {"tint", 1026}, {"brgt", 1027}, {"cntr", 1028}, {"splt", 1030},
      {"spof", 1031},
  };
  const std::vector<std::int32_t> values = skinStatisticsValues(record, 1, 3);
  // Both sizes are checked before the loop, because values and keys are parallel arrays that are
  // linked only by their index.
  ASSERT_EQ(values.size(), expected.size());
  ASSERT_EQ(kSkinStatisticsKeys.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    std::string text;
    // A key packs four characters into an integer with the first in the highest byte. Shifts of
    // 24, 16, 8 and 0 restore them in reading order: for "offp", the shift by 24 leaves the "o".
    // The mask drops the higher bits that remain after the smaller shifts.
    for (std::int32_t shift = 24; shift >= 0; shift -= 8) {
      text += static_cast<char>((kSkinStatisticsKeys[i] >> shift) & 0xff);
    }
    EXPECT_EQ(text, expected[i].text) << i;
    EXPECT_EQ(values[i], expected[i].value) << expected[i].text;
  }
}

}  // namespace
}  // namespace pluginroot
