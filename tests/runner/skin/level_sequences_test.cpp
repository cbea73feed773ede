// Copyright Quorvane. All rights reserved.
// What the level sequences and the bilateral grid queue: the order of the calls and their
// images, tables and settings for the documented level counts, read from a queue that
// never runs; then the blend amounts, blur sigmas and grid plan as numbers.
#include "runner/skin/level_sequences.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "runner/queue_recording.h"
#include "runner/skin/bilateral_grid_sequence.h"

namespace vl {
namespace {

using namespace parallelsdk;
using filter::test::hostDesc;
using filter::test::QueueOnlyKernel;

// A level table whose thresholds and weights can be told apart by their first word.
SkinLevelTable distinctTable() {
  // describe() reads the first four bytes of a bound buffer, so the leading 1 here and the leading
  // 128 of the weights are the marks it turns into words. Changing either value means changing
  // describe() as well.
  auto thresholds =
      std::make_shared<std::vector<SkinLevelEntry>>(8 * 23, SkinLevelEntry{1, 2, 3, 4});
  auto weights =
      std::make_shared<std::vector<SkinLevelEntry>>(8 * 23, SkinLevelEntry{128, 128, 128, 128});
  return SkinLevelTable{8 * 23, thresholds, weights};
}

// The default smoothing of 77 has to match the 77 that sequence() hands to combineLevelOne(),
// where it appears as the fourth word of the weights block.
SkinParameterRecord settingsOf(std::int32_t uniformity, std::int32_t portraitLevel,
                               std::int32_t sharpness, std::int32_t smoothing = 77) {
  SkinParameterRecord s;
  s.uniformity = uniformity;
  s.portraitLevel = portraitLevel;
  s.sharpness = sharpness;
  s.smoothing = smoothing;
  return s;
}

// Contexts of a 320 x 240 frame; the plan decides the levels taken part in. Frame levels:
// 0 320x240, 1 160x121, 2 80x61, 3 40x31, 4 20x16, 5 10x9, 6 5x5, 7 3x3.
class LevelQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    const xImageDesc source = hostDesc(320, 240, 4, kFormatRGBA);
    ASSERT_TRUE(frame.allocate(device, source, source));
    ASSERT_TRUE(run.allocate(device, source, source));
    // The last argument is the frame level of a pyramid's first stored image: the frame pyramid
    // starts at full size, the working pyramid at half size, edges and orientations at a quarter.
    // P3, Q3, E3 and O3 thus all mean the 40 x 31 level.
    name(frame.framePyramid->levels(), "P", 0);
    name(run.workPyramid->levels(), "Q", 1);
    name(run.edgePyramid->levels(), "E", 2);
    name(run.orientationPyramid->levels(), "O", 2);
    // The first pair names its type so that the list's element type can be deduced; the plain
    // braces after it then convert to that type.
    for (const auto& [image, text] : {std::pair{run.frameUp1, "frameUp1"},
                                      {run.workUp1, "workUp1"},
                                      {run.frameUp0, "frameUp0"},
                                      {run.workUp0, "workUp0"}}) {
      names[image.get()] = text;
    }
    // Images are recognised by address. The expected lines hold only if the sequences are handed
    // these same three temporaries when they ask for them later.
    for (std::int32_t t = 0; t < 3; ++t) {
      names[run.tempImage(nullptr, t, {}).get()] = "temp" + std::to_string(t);
    }
    // The empty image is obtained through a queue, so a test that records into another queue has
    // to register that queue's image as well.
    names[emptyImage(queue).get()] = "image_e";
  }

  void name(const xPyramid::Levels& levels, const std::string& prefix, std::size_t first) {
    for (std::size_t l = 0; l < levels.size(); ++l) {
      names[levels[l].get()] = prefix + std::to_string(first + l);
    }
  }

  // Turns one argument into a word of the expected line. The leading ">" marks an image or buffer
  // bound as written; an image both read and written is bound twice and so shows up as "Q3 >Q3".
  std::string describe(const xKernelArg& arg) const {
    const std::string written = arg.input == 0 ? ">" : "";
    // The call holds its image weakly. An image that has gone, or was never set, locks to null and
    // prints "null", while a live image that SetUp did not register prints "?".
    if (const auto* view = std::get_if<kArgImage>(&arg.value)) {
      const auto image = view->image.lock();
      const auto found = names.find(image.get());
      return written + (image == nullptr ? "null" : found == names.end() ? "?" : found->second);
    }
    if (const auto* weak = std::get_if<kArgBuffer>(&arg.value)) {
      const auto buffer = weak->lock();
      // Starting from zero makes a missing buffer, or one shorter than four bytes, fall through to
      // "?" instead of passing for a table.
      std::int32_t first = 0;
      if (buffer && buffer->size() >= 4) std::memcpy(&first, buffer->data(), 4);
      return written + (first == 1 ? "thresholds" : first == 128 ? "weights" : "?");
    }
    if (const auto* bytes = std::get_if<kArgBytes>(&arg.value)) {
      // The Gaussian's and the grid's blocks are checked on their own; a Gaussian block
      // shows its lane count, which must be the family's.
      if (bytes->size() == 32) return "{gauss1}";
      if (bytes->size() == 80) return "{gauss4}";
      // These blocks are told apart by byte size alone. If one of the structs changes size, its
      // block is printed word by word below and the comparisons fail.
      if (bytes->size() == 24) return "{grid}";
      std::string text = "{";
      // Prints the block as 32-bit integers, so a block holding 4 and 1 gives "{4,1}". A float
      // would show as its bit pattern, and one to three bytes left over at the end are dropped.
      for (std::size_t at = 0; at + 4 <= bytes->size(); at += 4) {
        std::int32_t word = 0;
        std::memcpy(&word, bytes->data() + at, 4);
        text += (at == 0 ? "" : ",") + std::to_string(word);
      }
      return text + "}";
    }
    return "?";
  }

  // One line per recorded call in queue order: name, arguments in binding order, then rows x
  // columns, which is height before width.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& [index, call] : queue.calls()) {
      std::string line = call.publicName;
      for (const xKernelArg& arg : call.args) line += " " + describe(arg);
      out.push_back(line + " " + std::to_string(call.rows) + "x" + std::to_string(call.columns));
    }
    return out;
  }

  // The three steps in the order their results depend on each other: edges feed the smoothing, and
  // the smoothed levels feed the level 1 combine. The first step to fail stops the rest.
  bool runAll(const SkinParameterRecord& settings, const LevelPlan& plan) {
    const SkinLevelTable table = distinctTable();
    return runEdgeDetection(frame, run, &queue, settings, table, plan) &&
           runSmoothLevels(frame, run, &queue, settings, table, plan) &&
           runCombineLevel1(frame, run, &queue, settings, table, plan);
  }

  // The device stands before the queue because members are initialised in the order they are
  // declared and the queue is built from it.
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(1);
  QueueOnlyKernel queue{device};
  FrameContext frame;
  RunContext run;
  std::map<const xImage*, std::string> names;
};

struct Size {
  std::int32_t width;
  std::int32_t height;
};
// Widths halve rounding up and heights halve rounding down plus one: 240 gives 121, 61 gives 31,
// and 5 gives 3 along both axes. The expected launch sizes rest on this table, so it must agree
// with the 320 x 240 source in SetUp.
constexpr Size kLevel[] = {{320, 240}, {160, 121}, {80, 61}, {40, 31},
                           {20, 16},   {10, 9},    {5, 5},   {3, 3}};

// Launch size of a call that covers a whole level, rows first: level 3 gives " 31x40".
std::string at(std::int32_t level) {
  return " " + std::to_string(kLevel[level].height) + "x" + std::to_string(kLevel[level].width);
}
std::string n(std::int32_t v) { return std::to_string(v); }

// The lines the documented steps give, one helper per step.
struct Expected {
  std::vector<std::string> lines;

  // i is the frame level and h the half-size shift, so i + h is the absolute level that selects
  // the thresholds. The third word drops to 0 when that level reaches end: with end 7 and h 1,
  // frame level 6 gives {7,1,0,1}, while h 0 gives {6,1,1,1}.
  void edges(std::int32_t i, std::int32_t h, std::int32_t end) {
    const std::string a = n(i + h);
    lines.push_back("process_vl_edgeDetector P" + n(i) + " >E" + n(i) + " thresholds {" + a +
                    ",1," + (i + h < end ? "1" : "0") + "," + (i > 0 ? "1" : "0") + "}" + at(i));
    // This call reads the edge image the call above writes, so the two cannot trade places.
    lines.push_back("process_vl_gradientTempBuffer P" + n(i) + " E" + n(i) + " >O" + n(i) + " {" +
                    a + "," + (i + h > 0 ? "1" : "0") + "}" + at(i));
  }
  void smoothEdges(std::int32_t i, std::int32_t h, const std::string& e, const std::string& o) {
    lines.push_back("process_vl_smoothEdges P" + n(i) + " >Q" + n(i) + " " + e + " " + o +
                    " thresholds {" + n(i + h) + "}" + at(i));
  }
  // Enlarging frame or working level `from` into an image of level from - 1's size.
  void upscale(const std::string& source, std::int32_t from, const std::string& target) {
    // Both stages launch one row more than the source has, and only the second has the target's
    // width. Enlarging Q3 (40 x 31) towards level 2 launches 32x40 and then 32x80.
    const Size s = kLevel[from];
    const std::string rows = n(s.height + 1) + "x";
    lines.push_back("process_scaleUp2Bicubic_stage1 " + source + " >" + target + " >temp0 " + rows +
                    n(s.width));
    lines.push_back("process_scaleUp2Bicubic_stage2 temp0 >" + target + " " + rows +
                    n(kLevel[from - 1].width));
  }
  // A Gaussian of the family over an image of level `level`'s size; off a CPU queue every
  // column is a strip.
  void gaussian(const std::string& family, const std::string& target, std::int32_t level) {
    // The pass across launches one strip per row, the passes down and up one per column: level 5
    // (10 x 9) gives 9x1, 10x1 and 10x1. The image is filtered in place, with temp0 carrying the
    // intermediate result between the passes.
    const Size s = kLevel[level];
    const std::string block = family == "Ycc" ? "{gauss4}" : "{gauss1}";
    lines.push_back("process_gaussianPixel" + family + "_H " + target + " >temp0 " + block + " " +
                    n(s.height) + "x1");
    lines.push_back("process_gaussianPixel" + family + "_V_down >temp0 " + block + " " +
                    n(s.width) + "x1");
    lines.push_back("process_gaussianPixel" + family + "_V_up " + target + " >temp0 >" + target +
                    " " + block + " " + n(s.width) + "x1");
  }
  void combine(std::int32_t i, std::int32_t h, const std::string& e) {
    // temp2 holds the enlarged frame level and temp1 the enlarged working level, so both must be
    // filled before this call. The working level is read and written in place.
    lines.push_back("process_vl_combineLevels P" + n(i) + " temp2 Q" + n(i) + " temp1 >Q" + n(i) +
                    " " + e + " weights {" + n(i + h) + "," + n(h) + ",2,0,0,0,0,0,0,0}" + at(i));
  }
  // A level above the coarsest, through pooled temporaries 1 and 2.
  void level(std::int32_t i, std::int32_t h, std::int32_t end) {
    // Smoothing along edges starts above absolute level 2, and the grid needs three more levels
    // beyond the current one. With end 7 and h 0, level 3 passes (6 < 7) and level 4 does not (7 <
    // 7).
    if (i + h > 2) {
      smoothEdges(i, h, "E" + n(i), "O" + n(i));
      if (i + h + 3 < end) grid(i);
    }
    // The grid uses temporaries 1 and 2 as its own storage, so it has to be finished before these
    // enlargements fill them for the combine. Q(i + 1) must be complete by now, which is why
    // levels run from coarse to fine.
    upscale("Q" + n(i + 1), i + 1, "temp1");
    // Only the enlarged working level is blurred; the enlarged frame level goes into the combine
    // as it is.
    if (i + h > 1) gaussian("Ycc", "temp1", i);
    upscale("P" + n(i + 1), i + 1, "temp2");
    combine(i, h, "E" + n(i));
  }
  void grid(std::int32_t i) {
    // One cell per three pixels, rounded, plus five. Level 3 (40 x 31) gives 39 / 3 + 5 = 18 by 30
    // / 3 + 5 = 15 cells, so 22 x 18 x 15 = 5940 cells are cleared and the blur launches 13x16,
    // leaving out one cell at each border.
    const Size s = kLevel[i];
    const std::int32_t gw = static_cast<std::int32_t>((s.width - 1) / 3.0f + 0.5) + 5;
    const std::int32_t gh = static_cast<std::int32_t>((s.height - 1) / 3.0f + 0.5) + 5;
    const std::string cells = n(22 * gw * gh) + "x1";
    const std::string inner = " " + n(gh - 2) + "x" + n(gw - 2);
    lines.push_back("process_vl_bilateralStep0_bufferZero >temp1 >temp2 " + cells);
    lines.push_back("process_vl_bilateralStep1_Downsample Q" + n(i) + " >temp1 {grid}" + at(i));
    // Each iteration goes from temp1 to temp2 and back, so the result ends up in temp1, where the
    // upsampling and the interpolation look for it.
    for (const char* iteration : {"0", "1", "2"}) {
      const std::string blur = std::string("process_vl_bilateralStep2_ConvolutionIter") + iteration;
      lines.push_back(blur + " temp1 >temp2 {grid}" + inner);
      lines.push_back(blur + " temp2 >temp1 {grid}" + inner);
    }
    lines.push_back("process_vl_bilateralStep3_Upsample >temp1 " + cells);
    lines.push_back("process_vl_bilateralStep4_Interpolate Q" + n(i) + " >Q" + n(i) +
                    " temp1 {grid}" + at(i));
  }
  void levelOne(std::int32_t h) {
    upscale("Q2", 2, "workUp1");
    // With h at 0 this is absolute level 1 and gets no blur; with h at 1 it is absolute level 2
    // and does.
    if (1 + h > 1) gaussian("Ycc", "workUp1", 1);
    upscale("P2", 2, "frameUp1");
  }
  void combineLevelOne(std::int32_t h, std::int32_t end, std::int32_t smoothing, bool sharpen) {
    // The same block layout as combine(), but the fourth word carries the smoothing setting. The
    // images are the context's own level 1 enlargements rather than pooled temporaries, so
    // levelOne() has to come first.
    lines.push_back("process_vl_combineLevel1 P1 frameUp1 Q1 workUp1 >Q1 image_e weights {" +
                    n(1 + h) + "," + n(h) + ",2," + n(smoothing) + ",0,0,0,0,0,0}" + at(1));
    // The sharpening blur changes Q1 itself, so it must come before Q1 is enlarged to full size.
    if (sharpen) gaussian("YccY", "Q1", 1);
    upscale("Q1", 1, "workUp0");
    upscale("P1", 1, "frameUp0");
    // The coarse blur works on level 3, or on level 2 when there are too few levels: end 4 gives
    // min(2, 3) = 2, and end 5 or more gives 3.
    const std::int32_t coarse = std::min(end - 2, 3);
    gaussian("Ycc", "Q" + n(coarse), coarse);
  }
};

Expected sequence(std::int32_t end, std::int32_t h, bool sharpen) {
  Expected e;
  // Edges begin at absolute level 3, but never below frame level 2, where the edge pyramid starts:
  // h 0 gives 3 and h 1 gives 2.
  for (std::int32_t i = std::max(2, 3 - h); i < end; ++i) e.edges(i, h, end);
  // The coarsest level has nothing coarser to take in, so it is only smoothed along its edges.
  // That writes the Q image from which the next finer level is enlarged.
  e.smoothEdges(end - 1, h, "E" + n(end - 1), "O" + n(end - 1));
  for (std::int32_t i = end - 2; i >= 2; --i) e.level(i, h, end);
  e.levelOne(h);
  e.combineLevelOne(h, end, 77, sharpen);
  return e;
}

TEST_F(LevelQueue, SevenLevelsQueueInTheDocumentedOrder) {
  ASSERT_TRUE(runAll(settingsOf(2047, 96, 0), {7, 0}));
  // Spelled out for this count: edges of 3 .. 6; smoothEdges of 6; levels 5, 4, 3 (3 with
  // the grid), level 2 without smoothEdges, level 1 without blur; then level 1's combine,
  // the two enlargements to full size and the coarse blur.
  std::vector<std::string> names;
  for (const std::string& line : lines()) names.push_back(line.substr(0, line.find(' ')));
  const std::vector<std::string> upscale{"process_scaleUp2Bicubic_stage1",
                                         "process_scaleUp2Bicubic_stage2"};
  const std::vector<std::string> blur{"process_gaussianPixelYcc_H",
                                      "process_gaussianPixelYcc_V_down",
                                      "process_gaussianPixelYcc_V_up"};
  std::vector<std::string> order;
  const auto add = [&order](const std::vector<std::string>& part) {
    order.insert(order.end(), part.begin(), part.end());
  };
  // This list is written by hand rather than taken from sequence(), so a wrong condition in the
  // helpers shows up as a disagreement between the two checks at the end.
  for (int i = 3; i <= 6; ++i) add({"process_vl_edgeDetector", "process_vl_gradientTempBuffer"});
  add({"process_vl_smoothEdges"});
  for (int level = 5; level >= 2; --level) {
    if (level > 2) add({"process_vl_smoothEdges"});
    // With seven levels, level + 3 < 7 leaves only level 3 among the levels that are smoothed
    // along edges.
    if (level == 3) {
      add({"process_vl_bilateralStep0_bufferZero", "process_vl_bilateralStep1_Downsample",
           "process_vl_bilateralStep2_ConvolutionIter0",
           "process_vl_bilateralStep2_ConvolutionIter0",
           "process_vl_bilateralStep2_ConvolutionIter1",
           "process_vl_bilateralStep2_ConvolutionIter1",
           "process_vl_bilateralStep2_ConvolutionIter2",
           "process_vl_bilateralStep2_ConvolutionIter2", "process_vl_bilateralStep3_Upsample",
           "process_vl_bilateralStep4_Interpolate"});
    }
    add(upscale);
    add(blur);
    add(upscale);
    add({"process_vl_combineLevels"});
  }
  add(upscale);
  add(upscale);
  add({"process_vl_combineLevel1"});
  add(upscale);
  add(upscale);
  add(blur);
  EXPECT_EQ(names, order);
  // The same calls again, now with their images, settings blocks and launch sizes.
  EXPECT_EQ(lines(), sequence(7, 0, false).lines);
}

TEST_F(LevelQueue, EveryLevelCountAndHalfSizeQueuesItsImagesAndBlocks) {
  struct Case {
    std::int64_t levelCount;
    std::int32_t halfSize;
    std::int32_t sharpness;
  };
  // The level counts cover both sides of each condition: grid or no grid, level 1 blur or none,
  // coarse blur at level 2 or 3, with and without sharpening.
  for (const Case& c : std::initializer_list<Case>{
           {4, 0, 0},  // edges at 3 only, smoothEdges at 3 as the coarsest, coarse level 2
           {5, 0, 40},
           {6, 1, 0},    // edges from frame level 2; the blur also runs at level 1
           {7, 1, 255},  // the grid at frame level 2
           {8, 0, 0},    // the grid at levels 3 and 4
           {9, 0, 0},    // the frame pyramid has eight levels: as for 8
       }) {
    // A fresh queue per case: the calls of the last one are left behind.
    QueueOnlyKernel fresh{device};
    names[emptyImage(fresh).get()] = "image_e";
    const std::string what =
        "levels " + n(static_cast<std::int32_t>(c.levelCount)) + ", half size " + n(c.halfSize);
    const SkinLevelTable table = distinctTable();
    const SkinParameterRecord settings = settingsOf(2047, 96, c.sharpness);
    const LevelPlan plan{c.levelCount, c.halfSize};
    ASSERT_TRUE(runEdgeDetection(frame, run, &fresh, settings, table, plan)) << what;
    ASSERT_TRUE(runSmoothLevels(frame, run, &fresh, settings, table, plan)) << what;
    ASSERT_TRUE(runCombineLevel1(frame, run, &fresh, settings, table, plan)) << what;
    std::vector<std::string> got;
    // lines() reads the fixture's own queue, so the text is put together here for the fresh one.
    for (const auto& [index, call] : fresh.calls()) {
      std::string line = call.publicName;
      for (const xKernelArg& arg : call.args) line += " " + describe(arg);
      got.push_back(line + " " + std::to_string(call.rows) + "x" + std::to_string(call.columns));
    }
    // The smaller value is taken in 64 bits before narrowing, and 9 becomes 8, the number of
    // levels in the frame pyramid. The plan itself still carries the 9, so the sequences have to
    // apply the same limit.
    const std::int32_t end = static_cast<std::int32_t>(std::min<std::int64_t>(8, c.levelCount));
    EXPECT_EQ(got, sequence(end, c.halfSize, c.sharpness > 0).lines) << what;
  }
}

TEST_F(LevelQueue, TheSmoothingReachesTheLevelOneImagesThroughTheirReferences) {
  // Cleared first, so that the equalities below can only come from the call. They compare
  // pointers: the references must name the very same images, not copies.
  run.frameUp1Ref.reset();
  run.workUp1Ref.reset();
  const SkinLevelTable table = distinctTable();
  ASSERT_TRUE(runSmoothLevels(frame, run, &queue, settingsOf(0, 96, 0), table, {7, 0}));
  EXPECT_EQ(run.frameUp1Ref, run.frameUp1);
  EXPECT_EQ(run.workUp1Ref, run.workUp1);
}

TEST_F(LevelQueue, FailsWithoutQueueDeviceOrTables) {
  const SkinParameterRecord settings = settingsOf(2047, 96, 0);
  const SkinLevelTable table = distinctTable();
  SkinLevelTable noWeights = table;
  // The copy shares its vectors with the full table; resetting its pointer leaves the original's
  // weights in place.
  noWeights.detailWeights.reset();
  SkinLevelTable empty;
  QueueOnlyKernel orphan{std::make_shared<xCPUDevice>(1)};  // its device is gone at once
  // The three steps have the same signature, so one loop can put each through the same refusals:
  // no queue, a queue whose device is gone, and a table without data.
  for (const auto& step : {runEdgeDetection, runSmoothLevels, runCombineLevel1}) {
    EXPECT_FALSE(step(frame, run, nullptr, settings, table, {7, 0}));
    EXPECT_FALSE(step(frame, run, &orphan, settings, table, {7, 0}));
    EXPECT_FALSE(step(frame, run, &queue, settings, empty, {7, 0}));
  }
  // Edge detection binds only the thresholds and so succeeds without weights. The other two bind
  // the weights in their combine calls and must fail.
  EXPECT_TRUE(runEdgeDetection(frame, run, &queue, settings, noWeights, {7, 0}));
  EXPECT_FALSE(runSmoothLevels(frame, run, &queue, settings, noWeights, {7, 0}));
  EXPECT_FALSE(runCombineLevel1(frame, run, &queue, settings, noWeights, {7, 0}));
}

TEST(LevelSigmas, FollowUniformityPortraitAndLevel) {
  struct Case {
    std::int32_t uniformity;
    std::int32_t portrait;
    std::int32_t level;
    std::int32_t height;
    std::int32_t halfSize;
    float sigma;
  };
  // The values follow uniformity x portrait / (9600 x absolute level) + height / 200, held between
  // 2.5 and 11 minus the level. For 2047, 96, level 3 and height 100 that is 196512 / 28800 + 0.5
  // = 7.32.
  for (const Case& c : std::initializer_list<Case>{
           {0, 96, 2, 270, 0, 2.5f},           // 1.35, raised to 2.5
           {0, 96, 2, 1080, 0, 5.4f},          // h / 200
           {0, 96, 2, 4000, 0, 9.0f},          // held to 11 - 2
           {0, 96, 6, 4000, 0, 5.0f},          // held to 5
           {4095, 192, 2, 540, 0, 9.0f},       // 40.95 + 2.7, held to 9
           {2047, 96, 3, 100, 0, 7.3233333f},  // 196512 / 28800 + 0.5
           {2047, 96, 2, 100, 1, 7.3233333f},  // absolute level 3
           {2047, 96, 3, 270, 0, 8.0f},        // 8.17, held to 11 - 3
       }) {
    EXPECT_FLOAT_EQ(coarseBlurSigma(settingsOf(c.uniformity, c.portrait, 0), c.level, c.height,
                                    {7, c.halfSize}),
                    c.sigma)
        << c.uniformity << " " << c.level << " " << c.height;
  }
  // The numerators agree with 96 plus half the portrait level in whole numbers: 96 and 97 both
  // give 96 + 48 = 144, and 16 gives 96 + 8 = 104. Half size doubles the divisor from 20 to 40.
  EXPECT_DOUBLE_EQ(sharpenSigma(settingsOf(0, 96, 10), {7, 0}), 144.0 / 20.0);
  EXPECT_DOUBLE_EQ(sharpenSigma(settingsOf(0, 97, 10), {7, 1}), 144.0 / 40.0);
  EXPECT_DOUBLE_EQ(sharpenSigma(settingsOf(0, 16, 10), {7, 0}), 104.0 / 20.0);
}

TEST(BilateralAmount, FallsWithTheLevelAndWithLargerFacesAtTheFinestGridLevel) {
  struct Case {
    std::int32_t uniformity;
    std::int32_t portrait;
    std::int64_t end;
    std::int32_t level;
    std::int32_t halfSize;
    std::int32_t amount;
  };
  // With d = end - half size - level, the sum is trunc(uniformity / v) + trunc(2 x d x uniformity
  // / (4 x end)). Here v is 2 at uniformity 2047 and 1 at 4095. Absolute level 3 then scales by 96
  // / portrait, downwards only, and level 4 divides by v + 1. Each division drops its fraction, so
  // the order of the steps matters to the last digit.
  for (const Case& c : std::initializer_list<Case>{
           // v = 2: 2047 / 2 = 1023, + 2 x 4 x 2047 / 28 = 584 -> 1607, at level 3 capped
           // by x 96 / 96 -> 1607.
           {2047, 96, 7, 3, 0, 1607},
           {2047, 192, 7, 3, 0, 803},  // 1607 x 96 / 192
           {2047, 48, 7, 3, 0, 1607},  // the cap never raises it
           // v = 1: 4095 + 2 x 4 x 4095 / 32 = 1023 -> 5118, at level 4 divided by 2.
           {4095, 96, 8, 4, 0, 2559},
           // level 3 of end 8: 4095 + 2 x 5 x 4095 / 32 = 1279 -> 5374.
           {4095, 96, 8, 3, 0, 5374},
           {0, 96, 8, 3, 0, 0},
           {0, 96, 8, 4, 0, 0},
           // half size: absolute level 3 at frame level 2, d = 7 - 1 - 2 = 4.
           {2047, 96, 7, 2, 1, 1607},
           // v = 2 - 1000 / 2047 = 1.51148: trunc(3047 / v) = 2015, + 2 x 4 x 3047 / 32
           // = 761 -> 2776; at level 4 divided by v + 1: 1105.
           {3047, 96, 8, 4, 0, 1105},
       }) {
    SkinParameterRecord s = settingsOf(c.uniformity, c.portrait, 0);
    EXPECT_EQ(bilateralAmount(s, c.end, c.level, {c.end, c.halfSize}), c.amount)
        << c.uniformity << " " << c.end << " " << c.level;
  }
}

TEST(BilateralGridPlan, A240By135LevelHas85By50CellsIn1870By50GridImages) {
  // Across, 239 / 3 + 0.5 = 80.17 is cut to 80, plus 5 makes 85; down, 134 / 3 + 0.5 = 45.17 gives
  // 45 + 5 = 50.
  const kernels::BilateralGridSettings grid = kernels::bilateralGridSettings(240, 135, 100);
  EXPECT_EQ(grid.gridWidth, 85);
  EXPECT_EQ(grid.gridHeight, 50);
  EXPECT_EQ(grid.rangeCells, 22);
  EXPECT_EQ(grid.amount, 100);
  EXPECT_EQ(grid.spatialStep, 3.0f);
  EXPECT_EQ(grid.rangeStep, 240.0f);
  const xImageDesc desc = bilateralGridDesc(grid);
  // The 22 range cells lie side by side in one flat image: 22 x 85 = 1870 pixels of 16 bytes per
  // row, with no padding between rows.
  EXPECT_EQ(desc.width, 1870);
  EXPECT_EQ(desc.height, 50);
  EXPECT_EQ(desc.pitch, 1870 * 16);
  EXPECT_EQ(desc.pixelSize, 16);
  EXPECT_EQ(desc.format, 0x40);
}

TEST_F(LevelQueue, TheGridRefusesMissingImagesAndGridsBeyondTheTemporaries) {
  const SkinParameterRecord settings = settingsOf(2047, 96, 0);
  const auto level = run.workPyramid->level(3);
  EXPECT_FALSE(bilateralLevel(run, nullptr, level, level, 7, 3, {7, 0}, settings));
  EXPECT_FALSE(bilateralLevel(run, &queue, nullptr, level, 7, 3, {7, 0}, settings));
  EXPECT_FALSE(bilateralLevel(run, &queue, level, nullptr, 7, 3, {7, 0}, settings));
  // A full-size level would need grids larger than the half-size temporaries.
  const auto full = frame.framePyramid->level(0);
  // At 320 x 240 the grid would have 111 x 85 cells, which makes an image 22 x 111 = 2442 pixels
  // wide.
  EXPECT_FALSE(bilateralLevel(run, &queue, full, full, 7, 3, {7, 0}, settings));
  // A refusal must come before anything is queued. This has to be checked here, since the next
  // call does queue.
  EXPECT_TRUE(queue.calls().empty());
  // One pixel still gives five cells along each axis, enough for the grid.
  const auto tiny = std::make_shared<xImage>(hostDesc(1, 1, 8, kFormatYCC));
  EXPECT_TRUE(bilateralLevel(run, &queue, tiny, tiny, 7, 3, {7, 0}, settings));
  // One clear, one downsample, six blur calls, one upsample and one interpolation.
  EXPECT_EQ(queue.calls().size(), 10u);
}

}  // namespace
}  // namespace vl
