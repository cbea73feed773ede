// Copyright Quorvane. All rights reserved.
#include "runner/noise/noise_smooth_step.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/image.h"
#include "kernels/kernel_names.h"
#include "kernels/noise/edge_args.h"
#include "kernels/noise/noise_kernel_names.h"
#include "runner/gaussian_steps.h"
#include "runner/noise/color_statistics.h"
#include "runner/noise/light_tone_table.h"
#include "runner/noise/noise_steps.h"
#include "runner/noise/queued_calls.h"
#include "runner/noise/ycc_test_image.h"

namespace mz {
namespace {

using namespace parallelsdk;
namespace shared = parallelsdk::kernels;
using test::bufferArg;
using test::DeclaredNames;
using test::hostDesc;
using test::imageArg;
using test::QueueOnlyKernel;
using test::settingsArg;
using test::viewArg;

// Checks which kernel calls noiseSmoothStep queues, in what order and with which images and
// settings, on a queue that collects the calls without running them. A test gives the step a
// context, a NoiseRecord and a level offset, then turns each call's arguments back into pyramid
// levels by comparing image pointers. Because no queued call runs, the result pyramid keeps the
// pixels a test puts there, so a colour cast can be planted for White Balance to measure. The
// context carries its light cache from one run to the next, which the tests that call the step
// twice depend on. The helpers behind the step, for the gains, the light curve and the settings
// bytes, are also tested directly.
const std::string kCombineYcc = std::string(kCombineLevelsPrefix) + "YCC";
const std::string kCombineRgba8 = std::string(kCombineLevelsPrefix) + "RGBA8";

// Every public name the smoothing recursion asks for when the output is 8-bit RGBA.
DeclaredNames declareSmoothingNames() {
  return DeclaredNames{kSmoothEdgesName,
                       kCombineYcc,
                       kCombineRgba8,
                       shared::kYccUpsample2Stage1Name,
                       shared::kYccUpsample2Stage2Name,
                       shared::kIirGaussYccLumaHName,
                       shared::kIirGaussYccLumaVDownName,
                       shared::kIirGaussYccLumaVUpName};
}

// Matches by pointer, not by size or content, so a temporary of the same size as a level is not
// mistaken for it. A null pyramid, a null image and an image from elsewhere give -1, which callers
// test before using the result as a level.
std::int32_t levelIn(const xPyramid* pyramid, const std::shared_ptr<xImage>& image) {
  if (pyramid == nullptr || !image) return -1;
  const xPyramid::Levels& levels = pyramid->levels();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (levels[i] == image) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// The YCC view of a pooled temporary for a level of that size.
xImageDesc yccView(const xImageDesc& level) {
  xImageDesc desc;
  desc.width = level.width;
  desc.height = level.height;
  // A YCC pixel takes 8 bytes, so a row is packed without padding: 256 pixels give a pitch of
  // 2048.
  desc.pitch = 8 * level.width;
  desc.pixelSize = 8;
  desc.format = kFormatYCC;
  return desc;
}

// A context of a 256 x 160 RGBA frame, whose eight levels all differ in size; the queue
// only collects the calls.
class SmoothStep : public ::testing::Test {
 protected:
  // ASSERT_TRUE makes a failed allocation end the test here, before a body dereferences the
  // pyramids.
  void SetUp() override { ASSERT_TRUE(context.allocate(device, frame, frame)); }

  std::shared_ptr<xImage> source(std::int32_t level) const {
    return context.inputPyramid->level(level);
  }
  std::shared_ptr<xImage> result(std::int32_t level) const {
    return context.resultPyramid->level(level);
  }
  std::shared_ptr<xImage> temp(std::int32_t number) {
    // The description is left empty because only the identity of the temporary matters. The
    // comparisons count on getting back the same pooled image the step used under that number.
    return context.tempImage(device, number, xImageDesc{});
  }

  // The calls of `queue` in short: "smooth <level> {copy,table,colour}", "E<level>>temp_1"
  // (an upscale from that result level into that temporary), "blur temp_1", "sharpen E1",
  // "combine <level> <written suffix>". The second upscale stage and the Gaussian's
  // vertical passes follow their first call and are not listed.
  std::vector<std::string> outline(const xKernel& queue) {
    // Inputs are looked up with a last argument of 1 and outputs with 0, here and in the tests
    // below.
    std::vector<std::string> out;
    for (const auto& [index, call] : queue.calls()) {
      const std::string& name = call.publicName;
      if (name == kSmoothEdgesName) {
        // Argument 4 holds the settings block, after the source, the result, the orientation image
        // and the edge table.
        const auto s = settingsArg<SmoothEdgesSettings>(call, 4);
        out.push_back("smooth " +
                      std::to_string(levelIn(context.inputPyramid.get(), imageArg(call, 0, 1))) +
                      " {" + std::to_string(s.copyOnly) + "," + std::to_string(s.tableLevel) + "," +
                      std::to_string(s.colour) + "}");
      } else if (name == shared::kYccUpsample2Stage1Name) {
        const auto from = imageArg(call, 0, 1);
        const auto to = viewArg(call, 1, 0).image.lock();
        // The enlarged image can come from either pyramid, so both are searched. The result
        // pyramid decides the letter: found there it prints as E, otherwise as S, and an image in
        // neither shows up as "S-1" and fails the comparison.
        const std::int32_t resultLevel = levelIn(context.resultPyramid.get(), from);
        const std::int32_t sourceLevel = levelIn(context.inputPyramid.get(), from);
        out.push_back((resultLevel >= 0 ? "E" + std::to_string(resultLevel)
                                        : "S" + std::to_string(sourceLevel)) +
                      (to == temp(1)   ? ">temp_1"
                       : to == temp(2) ? ">temp_2"
                                       : ">?"));
      } else if (name == shared::kIirGaussYccLumaHName) {
        // The horizontal luma pass serves both the blur and the sharpening, so only the image it
        // reads tells them apart. Any other target prints "?" and cannot match an expected
        // outline.
        const auto target = viewArg(call, 0, 1).image.lock();
        out.push_back(target == temp(1) ? "blur temp_1" : target == result(1) ? "sharpen E1" : "?");
      } else if (name.starts_with(kCombineLevelsPrefix)) {
        out.push_back("combine " +
                      std::to_string(levelIn(context.inputPyramid.get(), imageArg(call, 0, 1))) +
                      " " + name.substr(kCombineLevelsPrefix.size()));
      } else if (name != shared::kYccUpsample2Stage2Name &&
                 name != shared::kIirGaussYccLumaVDownName &&
                 name != shared::kIirGaussYccLumaVUpName) {
        // A kernel that is not expected is listed by its full name, so an extra call breaks the
        // comparison instead of going unnoticed.
        out.push_back(name);
      }
    }
    return out;
  }

  // The combine calls of `queue` by level.
  std::map<std::int32_t, const xKernelCall*> combines(const xKernel& queue) const {
    // The pointers refer to calls stored in the queue, so the map must not outlive it. Two
    // combines of one level would leave just the later one, and a combine of an unknown source
    // would be filed under -1.
    std::map<std::int32_t, const xKernelCall*> out;
    for (const auto& [index, call] : queue.calls()) {
      if (call.publicName.starts_with(kCombineLevelsPrefix)) {
        out[levelIn(context.inputPyramid.get(), imageArg(call, 0, 1))] = &call;
      }
    }
    return out;
  }

  DeclaredNames names = declareSmoothingNames();
  // Members are initialised in the order they are declared, so the device has to stand before the
  // queue that is built from it.
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(1);
  QueueOnlyKernel queue{device};
  xImageDesc frame = hostDesc(256, 160, 4, kFormatRGBA);
  MZFilterRunner::Context context;
};

// One pyramid level of an expected run. The smoothing values are given as copyOnly, tableLevel and
// colour, the order in which the outline prints them.
struct LevelPlan {
  std::int32_t level;
  SmoothEdgesSettings smoothing;
  bool blur;  // the enlarged coarser result is blurred
};

// The coarsest level's copy, then per finer level its smoothing, the two upscales with the
// blur between them where planned, the combine, and after level 1 the sharpening.
std::vector<std::string> expectedOutline(const std::vector<LevelPlan>& plan) {
  const auto smooth = [](const LevelPlan& p) {
    return "smooth " + std::to_string(p.level) + " {" + std::to_string(p.smoothing.copyOnly) + "," +
           std::to_string(p.smoothing.tableLevel) + "," + std::to_string(p.smoothing.colour) + "}";
  };
  // The first plan entry is the coarsest level, which has nothing coarser to combine with and so
  // contributes just its smoothing call. The plan must not be empty, since front() needs an
  // element.
  std::vector<std::string> out{smooth(plan.front())};
  for (std::size_t i = 1; i < plan.size(); ++i) {
    const std::int32_t a = plan[i].level;
    out.push_back(smooth(plan[i]));
    // For a = 6 this is "E7>temp_1": the finished result of level 7 is enlarged to the size of
    // level 6. That is why levels run from coarse to fine, as each needs the result of the one
    // before.
    out.push_back("E" + std::to_string(a + 1) + ">temp_1");
    if (plan[i].blur) out.push_back("blur temp_1");
    // The coarser source is enlarged as well, into the second temporary, so the combine can see
    // both the unfiltered and the filtered version of the coarser level.
    out.push_back("S" + std::to_string(a + 1) + ">temp_2");
    out.push_back("combine " + std::to_string(a) + (a == 0 ? " RGBA8" : " YCC"));
    // Sharpening follows the combine of level 1 and precedes level 0, whose first upscale then
    // reads the sharpened result.
    if (a == 1) out.push_back("sharpen E1");
  }
  return out;
}

TEST_F(SmoothStep, QueuesTheLevelsCoarsestFirstWithTheirTableLevels) {
  struct Case {
    std::int32_t offset;
    std::vector<LevelPlan> plan;
  };
  // The table level is the pyramid level plus the offset: level 7 at offset 2 uses table level 9.
  // In these plans colour is 1 from table level 3 upwards, except on the coarsest level, where it
  // stays 0. Levels 1 and 0 are not blurred at either offset, so that rule follows the pyramid
  // level and not the table level.
  const Case cases[] = {
      {0,
       {{7, {1, 7, 0}, false},
        {6, {0, 6, 1}, true},
        {5, {0, 5, 1}, true},
        {4, {0, 4, 1}, true},
        {3, {0, 3, 1}, true},
        {2, {0, 2, 0}, true},
        {1, {0, 1, 0}, false},
        {0, {0, 0, 0}, false}}},
      // Table level 8 is copied only and its enlarged coarser result is not blurred.
      {2,
       {{7, {1, 9, 0}, false},
        {6, {1, 8, 1}, false},
        {5, {0, 7, 1}, true},
        {4, {0, 6, 1}, true},
        {3, {0, 5, 1}, true},
        {2, {0, 4, 1}, true},
        {1, {0, 3, 1}, false},
        {0, {0, 2, 0}, false}}},
  };
  NoiseRecord record;
  // With 1 here the step would leave out the smoothing of level 0, and the last group of the
  // outline would lose its first entry.
  record.firstAnalysedLevel = 0;
  // An amount above 0 is needed for the "sharpen E1" entry, as an amount of 0 queues no sharpening
  // pass.
  record.sharpening = 64;
  for (const Case& c : cases) {
    // Each case gets its own queue, since calls pile up in a queue and the second outline would
    // otherwise begin with the first. The context is shared, so its temporaries and light cache
    // carry over.
    QueueOnlyKernel run{device};
    ASSERT_TRUE(noiseSmoothStep(context, &run, record, c.offset)) << c.offset;
    EXPECT_EQ(outline(run), expectedOutline(c.plan)) << "offset " << c.offset;
  }
}

TEST_F(SmoothStep, EachCallReadsAndWritesTheImagesOfItsLevel) {
  NoiseRecord record;
  record.firstAnalysedLevel = 0;
  ASSERT_TRUE(noiseSmoothStep(context, &queue, record, 0));
  std::size_t smoothings = 0;
  std::size_t upscales = 0;
  std::size_t combined = 0;
  for (const auto& [index, call] : queue.calls()) {
    const std::string& name = call.publicName;
    if (name == kSmoothEdgesName) {
      ++smoothings;
      const std::int32_t a = levelIn(context.inputPyramid.get(), imageArg(call, 0, 1));
      // Stops before a level of -1 is used to fetch an image from the pyramids.
      ASSERT_GE(a, 0) << index;
      ASSERT_EQ(call.args.size(), 5u) << index;
      EXPECT_EQ(imageArg(call, 1, 0), result(a)) << index;
      EXPECT_EQ(imageArg(call, 2, 1), context.orientationPyramid->level(a)) << index;
      EXPECT_EQ(bufferArg(call, 3, 1), context.edgeTable) << index;
      EXPECT_EQ(call.rows, source(a)->desc().height) << index;
      EXPECT_EQ(call.columns, source(a)->desc().width) << index;
    } else if (name == shared::kYccUpsample2Stage1Name) {
      ++upscales;
      const auto from = imageArg(call, 0, 1);
      // The enlarged image is a result or a source of the coarser level. Either way the target
      // view must have the size of the next finer level, which is why the level found has to be at
      // least 1.
      std::int32_t coarser = levelIn(context.resultPyramid.get(), from);
      if (coarser < 0) coarser = levelIn(context.inputPyramid.get(), from);
      ASSERT_GE(coarser, 1) << index;
      EXPECT_EQ(viewArg(call, 1, 0).desc, yccView(source(coarser - 1)->desc())) << index;
    } else if (name == shared::kIirGaussYccLumaHName) {
      const xImageArg view = viewArg(call, 0, 1);
      EXPECT_EQ(view.image.lock(), temp(1)) << index;
      // This is checked for each horizontal luma pass in the queue, so with the record's default
      // sharpening no pass on level 1 may appear; it would fail the check on the temporary as
      // well.
      EXPECT_EQ(settingsArg<filter::GaussianSettings>(call, 2).sharpenAmount, 0) << index;
    } else if (name.starts_with(kCombineLevelsPrefix)) {
      ++combined;
      const std::int32_t a = levelIn(context.inputPyramid.get(), imageArg(call, 0, 1));
      ASSERT_GE(a, 0) << index;
      ASSERT_EQ(call.args.size(), 9u) << index;
      const xImageDesc view = yccView(source(a)->desc());
      EXPECT_EQ(viewArg(call, 1, 1).image.lock(), temp(2)) << index;
      EXPECT_EQ(viewArg(call, 1, 1).desc, view) << index;
      // Above level 0 the combine reads its level's smoothed result here and writes the same image
      // as argument 4. At level 0 it writes the output image instead, in RGBA8.
      EXPECT_EQ(imageArg(call, 2, 1), result(a)) << index;
      EXPECT_EQ(viewArg(call, 3, 1).image.lock(), temp(1)) << index;
      EXPECT_EQ(viewArg(call, 3, 1).desc, view) << index;
      EXPECT_EQ(imageArg(call, 4, 0), a == 0 ? context.outputImage : result(a)) << index;
      EXPECT_EQ(name, a == 0 ? kCombineRgba8 : kCombineYcc) << index;
      EXPECT_EQ(imageArg(call, 5, 1), context.edgePyramid->level(a)) << index;
      EXPECT_EQ(bufferArg(call, 6, 1), context.combineTable) << index;
      EXPECT_EQ(bufferArg(call, 7, 1), context.curveBuffer) << index;
      EXPECT_EQ(call.rows, source(a)->desc().height) << index;
      EXPECT_EQ(call.columns, source(a)->desc().width) << index;
    }
  }
  // The totals keep the checks above from passing on an empty queue. Eight levels are smoothed;
  // the seven finer ones each take two upscales and one combine, giving 14 and 7.
  EXPECT_EQ(smoothings, 8u);
  EXPECT_EQ(upscales, 14u);
  EXPECT_EQ(combined, 7u);
}

TEST_F(SmoothStep, TheCombineSettingsCarryTheRecordTheLevelAndItsGains) {
  NoiseRecord record;
  // The amounts all differ, so two fields swapped on the way into the settings block would show.
  record.lumaFilter = 11;
  record.colorFilter = 22;
  record.spareB = 33;
  record.spareC = 44;
  record.spareA = 55;
  record.light = 40;
  record.whiteBalance = 70;
  record.previewMode = 2;
  record.previewOffset = -17;
  // A cast on the level White Balance measures, so the gains are not 1.
  const auto level2 = result(2);
  // The pixels are written before the step runs, and no queued call changes them, so the
  // measurement sees this uniform cast.
  for (std::int32_t r = 0; r < level2->desc().height; ++r) {
    for (std::int32_t c = 0; c < level2->desc().width; ++c) {
      test::pixelRow(*level2, r)[c] = test::ycc(30000, 3000, -2000);
    }
  }
  ASSERT_TRUE(noiseSmoothStep(context, &queue, record, 1));
  ASSERT_TRUE(context.lightCache.has_value());
  // The expected gains are rebuilt from the factors the step left in the cache, together with the
  // record's light of 40 and white balance of 70.
  const WhiteBalanceGains gains = whiteBalanceGains(context.lightCache->greenOverRed,
                                                    context.lightCache->greenOverBlue, 40, 70);
  EXPECT_NE(gains.red, 1.0f);
  EXPECT_NE(gains.blue, 1.0f);

  const auto calls = combines(queue);
  ASSERT_EQ(calls.size(), 7u);
  for (const auto& [a, call] : calls) {
    const auto s = settingsArg<NoiseComposeSettings>(*call, 8);
    // The run uses offset 1, so level 0 carries 1 and level 6 carries 7, while baseLevel is the
    // offset itself on each level.
    EXPECT_EQ(s.level, a + 1) << a;
    EXPECT_EQ(s.baseLevel, 1) << a;
    EXPECT_EQ(s.lumaFilter, 11) << a;
    EXPECT_EQ(s.colorFilter, 22) << a;
    EXPECT_EQ(s.spareB, 33) << a;
    EXPECT_EQ(s.spareC, 44) << a;
    EXPECT_EQ(s.spareA, 55) << a;
    EXPECT_EQ(s.light, 40) << a;
    EXPECT_EQ(s.whiteBalance, 70) << a;
    // Just the combine of level 0, which writes the output image, carries the light gain and the
    // white balance gains. The coarser ones must stay at 1, since their results feed the next
    // finer level.
    EXPECT_EQ(s.lightGain, a == 0 ? 2.0f : 1.0f) << a;
    EXPECT_EQ(s.firstAnalysedLevel, 1) << a;
    EXPECT_EQ(s.redGain, a == 0 ? gains.red : 1.0f) << a;
    EXPECT_EQ(s.blueGain, a == 0 ? gains.blue : 1.0f) << a;
    EXPECT_EQ(s.previewMode, 2) << a;
    EXPECT_EQ(s.splitOffset, -17) << a;
  }
}

TEST_F(SmoothStep, TheBypassWordKeepsLevelZeroUnsmoothedAndTellsTheCombine) {
  for (const std::int32_t bypass : {0, 1}) {
    NoiseRecord record;
    record.firstAnalysedLevel = bypass;
    QueueOnlyKernel run{device};
    ASSERT_TRUE(noiseSmoothStep(context, &run, record, 0)) << bypass;
    std::size_t levelZeroSmoothings = 0;
    for (const auto& [index, call] : run.calls()) {
      // Recognises the call by the source it reads, so smoothing of the other levels does not
      // count.
      if (call.publicName == kSmoothEdgesName && imageArg(call, 0, 1) == source(0)) {
        ++levelZeroSmoothings;
      }
    }
    EXPECT_EQ(levelZeroSmoothings, bypass == 0 ? 1u : 0u) << bypass;
    const auto calls = combines(run);
    // Level 0 is still combined when its smoothing is left out. The combine has to learn this from
    // its settings, because no smoothing call has filled the level 0 result it reads.
    ASSERT_EQ(calls.count(0), 1u) << bypass;
    EXPECT_EQ(settingsArg<NoiseComposeSettings>(*calls.at(0), 8).firstAnalysedLevel, bypass);
  }
}

TEST_F(SmoothStep, WithoutLightAndWhiteBalanceNothingRunsAndTheCurveIsTheIdentity) {
  NoiseRecord record;
  ASSERT_TRUE(noiseSmoothStep(context, &queue, record, 0));
  // The queue notes how many calls it holds at each execution, so an empty list means the step
  // never had to run the queue to measure colours.
  EXPECT_TRUE(queue.queuedAtExecutions.empty());
  const auto settings = settingsArg<NoiseComposeSettings>(*combines(queue).at(0), 8);
  EXPECT_EQ(settings.redGain, 1.0f);
  EXPECT_EQ(settings.blueGain, 1.0f);

  ASSERT_TRUE(context.lightCache.has_value());
  // This copy shares ownership of the table. The table therefore stays alive through the second
  // run, and the pointer comparison below cannot be fooled by a new table at a reused address.
  const LightCache first = *context.lightCache;
  EXPECT_EQ(first.gain, 2.0f);
  EXPECT_EQ(first.greenOverRed, 1.0f);
  EXPECT_EQ(first.greenOverBlue, 1.0f);
  EXPECT_EQ(first.light, 0);
  EXPECT_EQ(first.count, 65536u);
  ASSERT_NE(first.table, nullptr);
  const auto* curve = static_cast<const std::int32_t*>(context.curveBuffer->data());
  for (std::int32_t i = 0; i < 65536; ++i) {
    // ASSERT stops at the first wrong entry, which avoids up to 65536 failure messages.
    ASSERT_EQ((*first.table)[i], i) << i;
    ASSERT_EQ(curve[i], i) << i;
  }

  // The next run reuses the table and still writes it into the curve buffer.
  std::memset(context.curveBuffer->data(), 0xFF, context.curveBuffer->size());
  QueueOnlyKernel second{device};
  ASSERT_TRUE(noiseSmoothStep(context, &second, record, 0));
  EXPECT_EQ(context.lightCache->table, first.table);
  EXPECT_EQ(curve[0], 0);
  EXPECT_EQ(curve[65535], 65535);
}

TEST_F(SmoothStep, ANewLightAmountBuildsANewCurve) {
  NoiseRecord record;
  ASSERT_TRUE(noiseSmoothStep(context, &queue, record, 0));
  // Holding the old table keeps its address occupied, so the inequality below proves that a
  // different table was built.
  const auto identity = context.lightCache->table;
  record.light = 64;
  QueueOnlyKernel second{device};
  ASSERT_TRUE(noiseSmoothStep(context, &second, record, 0));
  EXPECT_TRUE(second.queuedAtExecutions.empty()) << "Light alone measures nothing";
  ASSERT_NE(context.lightCache->table, identity);
  // The arguments are the gain of 2 and the light amount. The cache and the curve buffer must both
  // match this table byte for byte, over 65536 entries of 4 bytes.
  const std::vector<std::int32_t> expected = buildLightToneTable(2.0f, 64.0f);
  const auto* curve = static_cast<const std::int32_t*>(context.curveBuffer->data());
  EXPECT_EQ(std::memcmp(context.lightCache->table->data(), expected.data(), 65536 * 4), 0);
  EXPECT_EQ(std::memcmp(curve, expected.data(), 65536 * 4), 0);
  // A positive light amount lifts the middle of the curve above the identity.
  EXPECT_GT(curve[32768], 32768);
}

TEST_F(SmoothStep, WhiteBalanceMeasuresLevelTwoOfTheResultsOnceTheCoarserLevelsAreQueued) {
  // Level 2 has a warm cast; the others the opposite one, so measuring another level
  // would show.
  for (std::int32_t level = 0; level < 8; ++level) {
    const auto image = result(level);
    const shared::YccPixel p =
        level == 2 ? test::ycc(30000, 3000, -2000) : test::ycc(30000, -3000, 2000);
    for (std::int32_t r = 0; r < image->desc().height; ++r) {
      for (std::int32_t c = 0; c < image->desc().width; ++c) test::pixelRow(*image, r)[c] = p;
    }
  }
  const ColorStatistics measured = measureColorStatistics(result(2)->keep(), false);
  // Factors of 1 would give gains of 1 for any amounts, and the checks below could then pass
  // without a measurement.
  ASSERT_NE(measured.greenOverRed, 1.0f);
  ASSERT_NE(measured.greenOverBlue, 1.0f);

  NoiseRecord record;
  record.light = 32;
  record.whiteBalance = 64;
  ASSERT_TRUE(noiseSmoothStep(context, &queue, record, 0));
  // Measuring needs the queued work to be done first, so the step executes the queue once. Light
  // alone does not cause this; the white balance amount does.
  ASSERT_EQ(queue.queuedAtExecutions.size(), 1u);
  // Everything of levels 7 .. 1 was queued, nothing of level 0.
  std::size_t levelOneCombine = 0;
  for (const auto& [index, call] : queue.calls()) {
    if (call.publicName == kCombineYcc && imageArg(call, 0, 1) == source(1))
      levelOneCombine = index;
  }
  // Call indices count from 0, so the index of the level 1 combine plus one is the number of calls
  // queued up to and including it. This holds because the record asks for no sharpening, which
  // would add passes after that combine.
  EXPECT_EQ(queue.queuedAtExecutions[0], levelOneCombine + 1);

  EXPECT_EQ(context.lightCache->greenOverRed, measured.greenOverRed);
  EXPECT_EQ(context.lightCache->greenOverBlue, measured.greenOverBlue);
  const WhiteBalanceGains expected =
      whiteBalanceGains(measured.greenOverRed, measured.greenOverBlue, 32, 64);
  const auto settings = settingsArg<NoiseComposeSettings>(*combines(queue).at(0), 8);
  EXPECT_EQ(settings.redGain, expected.red);
  EXPECT_EQ(settings.blueGain, expected.blue);
}

TEST(WhiteBalanceGains, BlendTheFactorsByWhiteBalanceThreeTimesAndByLightOnce) {
  struct Case {
    float greenOverRed, greenOverBlue;
    std::int32_t light, whiteBalance;
    float red, blue;
  };
  // The expected values follow 1 + (factor - 1) x (3 x whiteBalance + light) / 512. For 1.2 with
  // light 64 and white balance 32 that is 1 + 0.2 x 160 / 512 = 1.0625. Both amounts at 128 apply
  // the factor in full, and both at 0 leave 1.
  for (const Case& c : std::initializer_list<Case>{
           {1.0f, 1.0f, 128, 128, 1.0f, 1.0f},
           {1.0f, 1.0f, 37, 91, 1.0f, 1.0f},
           {1.5f, 0.5f, 0, 0, 1.0f, 1.0f},
           {1.5f, 0.5f, 0, 128, 1.375f, 0.625f},
           {1.5f, 0.5f, 128, 0, 1.125f, 0.875f},
           {1.5f, 0.5f, 128, 128, 1.5f, 0.5f},
           {1.2f, 0.8f, 64, 32, 1.0625f, 0.9375f},
       }) {
    const WhiteBalanceGains g =
        whiteBalanceGains(c.greenOverRed, c.greenOverBlue, c.light, c.whiteBalance);
    EXPECT_FLOAT_EQ(g.red, c.red) << c.light << " " << c.whiteBalance;
    EXPECT_FLOAT_EQ(g.blue, c.blue) << c.light << " " << c.whiteBalance;
  }
  // Factors of 1 give gains of exactly 1, whatever the amounts.
  EXPECT_EQ(whiteBalanceGains(1.0f, 1.0f, 77, 13), (WhiteBalanceGains{1.0f, 1.0f}));
}

TEST(BuildLightCurve, ReusesTheCachedTableOnlyForTheSameLightAndGain) {
  const auto device = std::make_shared<xCPUDevice>(1);
  MZFilterRunner::Context context;
  ASSERT_TRUE(
      context.allocate(device, hostDesc(32, 16, 4, kFormatRGBA), hostDesc(32, 16, 4, kFormatRGBA)));
  QueueOnlyKernel queue{device};
  // The table is never given real curve values, because reuse is recognised by its pointer alone.
  const auto table = std::make_shared<LightCurveTable>();
  const LightCache cached{2.0f, 1.0f, 1.0f, 64, 65536, table};
  struct Case {
    std::optional<LightCache> cache;
    bool reused;
    const char* what;
  };
  // Returns a copy of the valid cache with one field altered, so a case that rebuilds the table
  // can be traced to that field.
  const auto changed = [&cached](auto change) {
    LightCache c = cached;
    change(c);
    return std::optional<LightCache>(c);
  };
  // Gains are compared as whole thousandths with the rest cut off: 2.0009 becomes 2000 and still
  // matches 2.0. NaN and 1e30 have no integer value to compare, and converting them would be
  // undefined in C++, so they must count as a mismatch.
  for (const Case& c : std::initializer_list<Case>{
           {cached, true, "the same amount and gain"},
           {changed([](LightCache& l) { l.gain = 2.0009f; }), true, "the same gain in 1000ths"},
           {changed([](LightCache& l) { l.greenOverRed = 1.3f; }), true, "other factors"},
           {std::nullopt, false, "no cache"},
           {changed([](LightCache& l) { l.light = 63; }), false, "another amount"},
           {changed([](LightCache& l) { l.gain = 1.5f; }), false, "another gain"},
           {changed([](LightCache& l) { l.gain = std::numeric_limits<float>::quiet_NaN(); }), false,
            "a gain that is not a number"},
           {changed([](LightCache& l) { l.gain = 1e30f; }), false, "a gain beyond any integer"},
           {changed([](LightCache& l) { l.table.reset(); }), false, "no table"},
           {changed([](LightCache& l) { l.count = 0; }), false, "no entries"},
       }) {
    NoiseRecord record;
    record.light = 64;
    const LightCache curve = buildLightCurve(context, queue, record, c.cache);
    EXPECT_EQ(curve.gain, 2.0f) << c.what;
    // The factors describe the current run, not the cache. With the cached red factor changed to
    // 1.3 the table is reused, yet the returned factor is 1.
    EXPECT_EQ(curve.greenOverRed, 1.0f) << c.what;
    EXPECT_EQ(curve.greenOverBlue, 1.0f) << c.what;
    EXPECT_EQ(curve.light, 64) << c.what;
    EXPECT_EQ(curve.count, 65536u) << c.what;
    ASSERT_NE(curve.table, nullptr) << c.what;
    if (c.reused) {
      EXPECT_EQ(curve.table, table) << c.what;
    } else {
      EXPECT_NE(curve.table, table) << c.what;
      const std::vector<std::int32_t> expected = buildLightToneTable(2.0f, 64.0f);
      EXPECT_EQ(std::memcmp(curve.table->data(), expected.data(), 65536 * 4), 0) << c.what;
    }
  }
  EXPECT_TRUE(queue.queuedAtExecutions.empty());
}

TEST(CopyComposeSettings, CopiesTheSixtyBytesAsTheyAre) {
  NoiseComposeSettings settings{};
  settings.level = 3;
  settings.lightGain = 2.0f;
  // A negative value shows that the sign bits are copied unchanged too.
  settings.splitOffset = -128;
  const std::vector<std::uint8_t> bytes = copyComposeSettings(settings);
  ASSERT_EQ(bytes.size(), 60u);
  EXPECT_EQ(std::memcmp(bytes.data(), &settings, 60), 0);
}

TEST(NoiseSmoothStep, FailsWhenTheQueueATableTheCurveOrALevelIsMissing) {
  DeclaredNames names = declareSmoothingNames();
  const auto device = std::make_shared<xCPUDevice>(1);
  const xImageDesc frame = hostDesc(32, 16, 4, kFormatRGBA);
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table below cannot capture anything and work
    // on the context they are handed.
    void (*change)(MZFilterRunner::Context&);
    bool orphanQueue;
    bool noQueue;
    bool queuesNothing;
  };
  // The curve buffer and the output image have queuesNothing set to false: the step may already
  // have queued calls when it notices that they are missing. A caller must therefore not take a
  // false return to mean an empty queue.
  for (const Case& c : std::initializer_list<Case>{
           {"no queue", [](MZFilterRunner::Context&) {}, false, true, true},
           {"the queue's device is gone", [](MZFilterRunner::Context&) {}, true, false, true},
           {"no edge table", [](MZFilterRunner::Context& x) { x.edgeTable.reset(); }, false, false,
            true},
           {"no combine table", [](MZFilterRunner::Context& x) { x.combineTable.reset(); }, false,
            false, true},
           {"no curve buffer", [](MZFilterRunner::Context& x) { x.curveBuffer.reset(); }, false,
            false, false},
           {"no result pyramid", [](MZFilterRunner::Context& x) { x.resultPyramid.reset(); }, false,
            false, true},
           {"no output image", [](MZFilterRunner::Context& x) { x.outputImage.reset(); }, false,
            false, false},
       }) {
    // Each case damages its context, so the next one starts from a newly allocated one.
    MZFilterRunner::Context context;
    ASSERT_TRUE(context.allocate(device, frame, frame)) << c.what;
    c.change(context);
    // In the orphan case the device has no owner other than this temporary, so it is gone once the
    // queue has been constructed.
    QueueOnlyKernel queue{c.orphanQueue ? std::make_shared<xCPUDevice>(1) : device};
    EXPECT_FALSE(noiseSmoothStep(context, c.noQueue ? nullptr : &queue, NoiseRecord{}, 0))
        << c.what;
    if (c.queuesNothing) {
      EXPECT_TRUE(queue.calls().empty()) << c.what;
    }
    EXPECT_TRUE(queue.queuedAtExecutions.empty()) << c.what;
  }
}

// Sharpening needs a level 1 of 960 x 541, the one of a 1920 x 1080 frame.
TEST(NoiseSmoothStepSharpening, BlursLevelOneAgainstItselfWithASigmaFromTheShorterSide) {
  DeclaredNames names = declareSmoothingNames();
  const auto device = std::make_shared<xCPUDevice>(1);
  const xImageDesc frame = hostDesc(1920, 1080, 4, kFormatRGBA);
  MZFilterRunner::Context context;
  ASSERT_TRUE(context.allocate(device, frame, frame));
  const auto levelOne = context.resultPyramid->level(1);
  // The expected sigmas depend on this size, so the test ends here if the pyramid halves the frame
  // differently.
  ASSERT_EQ(levelOne->desc().width, 960);
  ASSERT_EQ(levelOne->desc().height, 541);
  struct Case {
    std::int32_t offset;
    std::int32_t sharpening;
    double sigma;  // 0: no sharpening pass
  };
  // The shorter side, 541, is below the floor of 1080, so sigma starts at 1080 / 200 = 5.4. Each
  // step of the offset halves it: 2.7 at offset 1 and 1.35 at offset 2. The amount does not alter
  // sigma, but an amount of 0 drops the pass.
  for (const Case& c : std::initializer_list<Case>{
           {0, 100, 5.4},  // max(541, 1080) / 200
           {1, 100, 2.7},
           {2, 256, 1.35},
           {0, 0, 0.0},
       }) {
    NoiseRecord record;
    record.sharpening = c.sharpening;
    QueueOnlyKernel queue{device};
    ASSERT_TRUE(noiseSmoothStep(context, &queue, record, c.offset));
    const xKernelCall* combine = nullptr;
    const xKernelCall* sharpen = nullptr;
    std::uint64_t combineIndex = 0;
    std::uint64_t sharpenIndex = 0;
    for (const auto& [index, call] : queue.calls()) {
      // The combine is found by the image it writes, and the sharpening below by the image it
      // reads. Both are the level 1 result, which separates the sharpening from blurs of the
      // temporary.
      if (call.publicName == kCombineYcc && imageArg(call, 4, 0) == levelOne) {
        combine = &call;
        combineIndex = index;
      }
      if (call.publicName == shared::kIirGaussYccLumaHName &&
          viewArg(call, 0, 1).image.lock() == levelOne) {
        sharpen = &call;
        sharpenIndex = index;
      }
    }
    ASSERT_NE(combine, nullptr) << c.offset;
    if (c.sigma == 0.0) {
      EXPECT_EQ(sharpen, nullptr);
      continue;
    }
    ASSERT_NE(sharpen, nullptr) << c.offset;
    // The sharpening has to come straight after the combine, once level 1 is complete and before
    // level 0 enlarges it.
    EXPECT_EQ(sharpenIndex, combineIndex + 1) << c.offset;
    EXPECT_EQ(viewArg(*sharpen, 0, 1).desc, levelOne->desc()) << c.offset;
    const auto block = settingsArg<filter::GaussianSettings>(*sharpen, 2);
    const filter::GaussianSettings expected = filter::gaussianSettings(c.sigma, c.sharpening, 1);
    // Comparing the whole block covers each coefficient as well as the amount.
    EXPECT_EQ(std::memcmp(&block, &expected, sizeof block), 0) << c.offset;
    // The horizontal pass is followed by the downward and then the upward vertical pass, so the
    // last one sits two calls later. It must write back to level 1, which makes the sharpening
    // work in place.
    const xKernelCall& up = queue.calls().at(sharpenIndex + 2);
    EXPECT_EQ(up.publicName, shared::kIirGaussYccLumaVUpName);
    EXPECT_EQ(viewArg(up, 2, 0).image.lock(), levelOne) << c.offset;
  }
}

}  // namespace
}  // namespace mz
