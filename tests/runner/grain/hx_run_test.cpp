// Copyright Quorvane. All rights reserved.
// Whole grain runs on the CPU device over small generated frames: grain that follows the
// frame time, the blend that gives the source back, an input LUT that swaps red and blue,
// halation and bloom around a disc and their mask view, the colour tables and the colour
// cube kept between frames, the passthrough of a failed frame, and the colour LUT export.
#include "runner/grain/hx_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/cpu_kernel.h"
#include "compute/image_desc.h"
#include "kernels/grain/grain_kernel_names.h"
#include "runner/grain/hx_params.h"
#include "runner/kernel_name.h"

namespace filter::hx {
namespace {

using namespace ::hx;
using parallelsdk::xCPUDevice;
using parallelsdk::xImageDesc;
using qv::util::CubeLut;
using qv::util::CubeLutList;

constexpr std::int32_t kWidth = 192;
constexpr std::int32_t kHeight = 128;

// The record as the plug-in's controls leave it: Add Grain on, the 16mm format, ISO 400.
GrainBlock pluginDefaults() {
  GrainBlock p = blockOf(GrainRecord{});
  p[kFieldGrainOn] = 1;
  p[kFieldFilmFormatOn] = 1;
  p[kFieldFilmFormat] = 1;
  p[kFieldGrainType] = 3;
  p[kFieldGrainFlicker] = 20;
  p[kFieldGrainDensity] = 2;
  p[kFieldGrainSize] = 1800;
  return p;
}

// Tests that compare exact colours or look for pure black start from this block, since grain would
// disturb the pixels they read.
GrainBlock withoutGrain() {
  GrainBlock p = pluginDefaults();
  p[kFieldGrainOn] = 0;
  return p;
}

// Rows are packed without padding, 4 x 192 = 768 bytes each, so the pixel at (x, y) is element y *
// kWidth + x of a plain vector. HostFrame::at() relies on this.
xImageDesc frameDesc(std::int32_t format) {
  xImageDesc d;
  d.width = kWidth;
  d.height = kHeight;
  d.pixelSize = 4;
  d.pitch = 4 * kWidth;
  d.storageRows = kHeight;
  d.format = format;
  return d;
}

using Rgba = std::array<std::uint8_t, 4>;

// A host frame of RGBA 8-bit pixels and its FrameSource.
struct HostFrame {
  // The source points straight into the pixel vector, so the vector must not be resized after
  // this. A copied HostFrame would still have its source on the pixels of the first one.
  explicit HostFrame(std::int32_t format = parallelsdk::kFormatRGBA)
      : pixels(static_cast<std::size_t>(kWidth) * kHeight) {
    source.desc = frameDesc(format);
    source.pixels = pixels.data();
    source.deviceMemory = 1;
  }
  Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * kWidth + x]; }
  void fill(Rgba c) { std::fill(pixels.begin(), pixels.end(), c); }

  std::vector<Rgba> pixels;
  FrameSource source;
};

// A grey ramp, where grain shows in every tone.
void drawRamp(HostFrame& f) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The ramp runs from 40 at the left edge to 40 + 191 * 170 / 192 = 209 at the right, so
      // grain has room to move a pixel up or down without clipping.
      const auto v = static_cast<std::uint8_t>(40 + x * 170 / kWidth);
      f.at(x, y) = Rgba{v, v, v, 255};
    }
  }
}

// A white disc on black in the middle.
constexpr int kDiscRadius = 24;
void drawDisc(HostFrame& f) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The added 0.5 measures from pixel centres, which makes the disc symmetric about the
      // frame's middle. On row 64 the pixel at x = 119 lies 23.5 columns out and is white, and x =
      // 120 lies 24.5 out and is black.
      const bool in = std::hypot(x - kWidth / 2 + 0.5, y - kHeight / 2 + 0.5) < kDiscRadius;
      const std::uint8_t v = in ? 255 : 0;
      f.at(x, y) = Rgba{v, v, v, 255};
    }
  }
}

// Holds one device, one context, one input and one output for a test. Each render() overwrites the
// same output, so a test that compares two frames must copy out.pixels between them.
struct RunFixture : ::testing::Test {
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(0);
  HostFrame frame;
  HostFrame out;
  std::shared_ptr<HXContext> context = std::make_shared<HXContext>();

  void SetUp() override {
    // The context is allocated for these two descriptions, so a frame of another size no longer
    // fits it. A failed allocation here ends the test before its body runs.
    ASSERT_TRUE(context->allocate(device, frame.source.desc, out.source.desc));
    frame.source.context = context;
    frame.source.valid = 1;
    frame.source.auxValue = 1;
    // A pattern that no test draws, so an output that was never written can be told from one that
    // was rendered or passed through.
    out.fill(Rgba{1, 2, 3, 4});
  }

  // One run as the binding makes it: a new runner, the frame at `time`.
  HXFilterRunner::Result render(const GrainBlock& params, std::int64_t time = 0,
                                const HXFilterRunner::Result& previous = std::nullopt,
                                RunOutcome* outcome = nullptr,
                                std::shared_ptr<const CubeLutList> luts = nullptr) {
    // Because the runner is new on each call, nothing carries over inside it. What one frame keeps
    // for the next has to travel through the previous result or the shared context.
    HXFilterRunner runner;
    InputData input;
    input.params = params;
    input.lutList = luts;
    // The time is part of the source and must be set before run() receives it, since the grain
    // follows it.
    frame.source.index.time = time;
    HXFilterRunner::Result result;
    runner.run(result, device, input, previous, {frame.source}, out.source, nullptr);
    if (outcome) *outcome = runner.outcome();
    return result;
  }
};

TEST_F(RunFixture, DefaultGrainChangesFromFrameToFrameAndNotWithinOneTime) {
  drawRamp(frame);
  RunOutcome outcome{};
  const auto first = render(pluginDefaults(), 0, std::nullopt, &outcome);
  EXPECT_EQ(outcome, RunOutcome::processed);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->paramsSet, 1);
  // The runner may work on a prepared form of the parameters, but the result must hold the block
  // as it came in.
  EXPECT_EQ(first->params, pluginDefaults()) << "the result keeps the unprepared block";
  const std::vector<Rgba> atZero = out.pixels;
  EXPECT_NE(atZero, frame.pixels) << "grain is applied";

  render(pluginDefaults(), 1, first);
  EXPECT_NE(out.pixels, atZero) << "the next frame has new grain";
  // The last frame rendered was at time 1, so a match with the first output shows that the grain
  // depends on the frame time and not on how many frames were run before.
  render(pluginDefaults(), 0, first);
  EXPECT_EQ(out.pixels, atZero) << "the same time gives the same grain";
}

TEST_F(RunFixture, BlendAmountZeroGivesTheSourceBackByteForByte) {
  drawRamp(frame);
  // One pixel with channels at both ends of the range and an alpha of 7 checks that extremes and
  // alpha also survive. Grain is on and the contrast is 80, so the blend has real changes to undo.
  frame.at(3, 5) = Rgba{255, 0, 128, 7};
  GrainBlock p = pluginDefaults();
  p[kFieldBlendAmount] = 0;
  p[kFieldContrast] = 80;
  render(p, 3);
  EXPECT_EQ(out.pixels, frame.pixels);
}

// A 2-point cube that gives each colour its blue as red and its red as blue.
CubeLut redBlueSwap() {
  CubeLut lut;
  lut.kind = CubeLut::k3D;
  lut.size = 2;
  // Red is the innermost loop, so point (r, g, b) is entry r + 2g + 4b and holds (b, g, r). Entry
  // 1, pure red, holds (0, 0, 1), pure blue. Interpolating between these corners swaps the colours
  // in between as well.
  for (int b = 0; b < 2; ++b) {
    for (int g = 0; g < 2; ++g) {
      for (int r = 0; r < 2; ++r) {
        lut.table.push_back({static_cast<float>(b), static_cast<float>(g), static_cast<float>(r)});
      }
    }
  }
  return lut;
}

TEST_F(RunFixture, ARedBlueSwapInputLutSwapsTheColours) {
  frame.fill(Rgba{200, 100, 30, 255});
  auto list = std::make_shared<CubeLutList>();
  list->push_back({"swap", "swap.cube", redBlueSwap()});
  GrainBlock p = withoutGrain();
  // The index counts from 1: 1 names the first entry of the list and 0 means no LUT.
  p[kFieldInputLutIndex] = 1;
  render(p, 0, std::nullopt, nullptr, list);
  const Rgba c = out.at(kWidth / 3, kHeight / 3);
  EXPECT_NEAR(c[0], 30, 3);
  EXPECT_NEAR(c[1], 100, 3);
  EXPECT_NEAR(c[2], 200, 3);

  // An index past the list's end names no LUT.
  p[kFieldInputLutIndex] = 2;
  render(p, 0, std::nullopt, nullptr, list);
  // Red stays near 200 when no LUT is applied, where the swap would have brought it to 30.
  EXPECT_NEAR(out.at(kWidth / 3, kHeight / 3)[0], 200, 3);
}

// The strengths and shapes of both lights are filled in whichever switch is on, so a light that is
// off must stay dark because of its switch alone.
GrainBlock withLights(bool halation, bool bloom) {
  GrainBlock p = withoutGrain();
  p[kFieldHalationOn] = halation ? 1 : 0;
  p[kFieldHalationStrength] = 128;
  p[kFieldHalationLimiter] = 100;
  p[kFieldHalationHue] = 128;
  p[kFieldHalationSaturation] = 128;
  p[kFieldHalationSpread] = 100;
  p[kFieldHalationGlow] = 60;
  p[kFieldBloomOn] = bloom ? 1 : 0;
  p[kFieldBloomStrength] = 100;
  p[kFieldBloomLimiter] = 400;
  p[kFieldBloomSpread] = 100;
  p[kFieldBloomSmoothness] = 10;
  return p;
}

// Column 96 + 24 + 2 = 122 on the middle row is the third black pixel past the disc's right edge.
// It is black in the source, so light found there comes from halation or bloom.
constexpr int kRingX = kWidth / 2 + kDiscRadius + 2;

TEST_F(RunFixture, HalationAndBloomLightTheDiscsSurroundings) {
  drawDisc(frame);
  render(withLights(false, false));
  const Rgba dark = out.at(kRingX, kHeight / 2);
  EXPECT_EQ(dark[0], 0);
  for (const auto& [halation, bloom] : {std::pair{true, false}, std::pair{false, true}}) {
    render(withLights(halation, bloom));
    const Rgba lit = out.at(kRingX, kHeight / 2);
    EXPECT_GT(lit[0], 0) << halation;
    // Blue separates the two lights at this point: the bloom must add some and the halation none.
    EXPECT_EQ(lit[2] > 0, bloom) << "halation is red to orange, bloom grey";
    EXPECT_EQ(out.at(kWidth / 2, kHeight / 2)[0], 255) << halation;
  }
  // Strength 0 leaves the lights out.
  GrainBlock off = withLights(true, true);
  off[kFieldHalationStrength] = 0;
  off[kFieldBloomStrength] = 0;
  render(off);
  // Both switches are still on here, so the strengths alone must bring the pixel back to the value
  // it had without lights.
  EXPECT_EQ(out.at(kRingX, kHeight / 2), dark);
}

TEST_F(RunFixture, TheMaskViewWritesOnlyTheLight) {
  drawDisc(frame);
  GrainBlock p = withLights(true, false);
  // Grain is switched on so that the exact black in the corner proves the mask view leaves it out.
  p[kFieldGrainOn] = 1;
  p[kFieldHalationShowMask] = 1;
  render(p);
  EXPECT_GT(out.at(kRingX, kHeight / 2)[0], 0);
  EXPECT_EQ(out.at(kWidth / 2, kHeight / 2)[0], 0) << "the white disc itself is not shown";
  EXPECT_EQ(out.at(2, 2), (Rgba{0, 0, 0, 255})) << "no grain on the mask";
}

TEST_F(RunFixture, TheColourTablesAreKeptWhileTheirKeyIsUnchanged) {
  drawRamp(frame);
  const auto first = render(pluginDefaults());
  ASSERT_TRUE(first && first->lut);
  EXPECT_EQ(first->lutValid, 1);
  GrainBlock grainOnly = pluginDefaults();
  grainOnly[kFieldGrainIntensity] = 50;
  // The comparison is of the table object and not of its contents. Grain intensity is no part of
  // the table key, so the second frame must hand on the very same object, while the contrast below
  // is part of it and must bring a new one.
  EXPECT_EQ(render(grainOnly, 1, first)->lut, first->lut);
  GrainBlock graded = pluginDefaults();
  graded[kFieldContrast] = 40;
  EXPECT_NE(render(graded, 1, first)->lut, first->lut);
}

// A CPU device whose queues note the public name of every call they run.
class CountingDevice final : public parallelsdk::xDevice {
 public:
  bool isHostMemory() const override { return true; }
  bool isValid() const override { return true; }
  std::unique_ptr<parallelsdk::xKernel> createKernel() override {
    // The queue writes into this device's list by reference, so the device must outlive the queues
    // it creates.
    return std::make_unique<Queue>(cpu, ran);
  }
  std::unique_ptr<parallelsdk::xBuffer> wrapBuffer(void* pointer, std::uint64_t size) override {
    return cpu->wrapBuffer(pointer, size);
  }
  std::unique_ptr<parallelsdk::xBuffer> wrapHostBuffer(void* pointer, std::uint64_t size,
                                                       bool flag) override {
    return cpu->wrapHostBuffer(pointer, size, flag);
  }
  std::unique_ptr<parallelsdk::xBuffer> createBuffer(std::uint64_t size) override {
    return cpu->createBuffer(size);
  }
  std::unique_ptr<parallelsdk::xBuffer> createBuffer(const void* source,
                                                     std::uint64_t size) override {
    return cpu->createBuffer(source, size);
  }
  bool copy(void* destination, const void* source, std::uint64_t size) override {
    return cpu->copy(destination, source, size);
  }
  bool read(const void* source, void* destination, std::uint64_t size) override {
    return cpu->read(source, destination, size);
  }
  bool write(const void* source, void* destination, std::uint64_t size) override {
    return cpu->write(source, destination, size);
  }

  // Only whole names match, so a kernel whose name depends on the image format has to be looked up
  // under its full name, as built by kernelName().
  std::int64_t runs(std::string_view name) const { return std::count(ran.begin(), ran.end(), name); }

  std::shared_ptr<xCPUDevice> cpu = std::make_shared<xCPUDevice>(0);
  std::vector<std::string> ran;

 private:
  // Queues on the CPU device that hand their calls to a CPU queue when executed.
  class Queue final : public parallelsdk::xKernel {
   public:
    // The base class collects the calls, and _cpu is a second queue on the same device that stays
    // empty until execute() fills it.
    Queue(const std::shared_ptr<xCPUDevice>& device, std::vector<std::string>& ran)
        : xKernel(device), _cpu(device), _ran(ran) {}
    bool verify(std::string_view internalName) const override {
      return _cpu.verify(internalName);
    }
    bool execute() override {
      // The collected calls are taken over in order, noted by name and queued again on the CPU
      // queue with their arguments and size. The arguments are moved, so a call can be handed on
      // only once. Names are noted before anything runs, so a call whose execution fails is
      // counted too.
      for (auto& [index, queued] : takeCalls()) {
        _ran.push_back(queued.publicName);
        parallelsdk::xKernelCall& call = _cpu.call(queued.publicName);
        call.args = std::move(queued.args);
        call.rows = queued.rows;
        call.columns = queued.columns;
      }
      return _cpu.execute();
    }

   private:
    parallelsdk::xCPUKernel _cpu;
    std::vector<std::string>& _ran;
  };
};

// A second frame builds the colour cube again only when something it is built from changed,
// and its output is what a first frame of a new context gives.
TEST(KeptColourCube, IsRebuiltOnlyWhenWhatItIsBuiltFromChanges) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one edits the parameters or the LUT of the second frame only.
    void (*change)(GrainBlock&, CubeLut&);
    bool otherDevice;
    bool rebuilt;
  };
  const auto nothing = [](GrainBlock&, CubeLut&) {};
  // The changed LUT entry is number 3, the corner with red and green at 1 and blue at 0, whose
  // green drops from 1 to 0.5. The domain case leaves the table itself untouched, so comparing
  // entries alone would miss it.
  const Case cases[] = {
      {"nothing", nothing, false, false},
      {"the grain intensity", [](GrainBlock& p, CubeLut&) { p[kFieldGrainIntensity] = 40; },
       false, false},
      {"the contrast", [](GrainBlock& p, CubeLut&) { p[kFieldContrast] = 40; }, false, true},
      {"the exposure", [](GrainBlock& p, CubeLut&) { p[kFieldExposure] = 50; }, false, true},
      {"no input LUT", [](GrainBlock& p, CubeLut&) { p[kFieldInputLutIndex] = 0; }, false, true},
      {"an input LUT entry", [](GrainBlock&, CubeLut& l) { l.table[3][1] = 0.5f; }, false, true},
      {"the input LUT's domain", [](GrainBlock&, CubeLut& l) { l.domainMax[2] = 2.0f; }, false,
       true},
      {"the device", nothing, true, true},
  };
  HostFrame frame;
  drawRamp(frame);
  frame.source.valid = 1;
  frame.source.auxValue = 1;
  // One frame on `device` through `context`, after `previous`, into `out`.
  const auto render = [&](CountingDevice& device, const std::shared_ptr<HXContext>& context,
                          const GrainBlock& p, const CubeLut& lut, std::int64_t time,
                          const HXFilterRunner::Result& previous, HostFrame& out) {
    InputData input;
    input.params = p;
    // Each call builds a new list, so the LUT has another address even when nothing changed. The
    // cube can be kept only if the LUT is compared by its contents.
    const auto list = std::make_shared<CubeLutList>(CubeLutList{{"swap", "swap.cube", lut}});
    input.lutList = list;
    frame.source.context = context;
    frame.source.index.time = time;
    HXFilterRunner::Result result;
    // The devices live on the test's stack, so the shared pointer gets a deleter that does
    // nothing. It does not keep the device alive.
    HXFilterRunner().run(result, std::shared_ptr<parallelsdk::xDevice>(&device, [](auto*) {}),
                         input, previous, {frame.source}, out.source, nullptr);
    return result;
  };
  GrainBlock first = pluginDefaults();
  // The first frame uses the input LUT, so that removing it or editing it really changes what the
  // cube is built from.
  first[kFieldInputLutIndex] = 1;
  for (const Case& c : cases) {
    CountingDevice device;
    CountingDevice other;
    const auto context = std::make_shared<HXContext>();
    HostFrame out;
    // Allocation goes through the inner CPU device, and the counting wrapper is used only for the
    // run.
    ASSERT_TRUE(context->allocate(device.cpu, frame.source.desc, out.source.desc));
    const auto previous = render(device, context, first, redBlueSwap(), 0, std::nullopt, out);
    ASSERT_EQ(device.runs(kColorLutBuildName), 1) << c.name;

    GrainBlock p = first;
    CubeLut lut = redBlueSwap();
    c.change(p, lut);
    // The second frame keeps the context and the previous result even when it moves to the other
    // device, so the device itself has to be noticed as a change.
    CountingDevice& second = c.otherDevice ? other : device;
    // Clearing the names makes the counts below cover the second frame alone. Otherwise the build
    // of the first frame would be counted again.
    second.ran.clear();
    ASSERT_TRUE(render(second, context, p, lut, 1, previous, out)) << c.name;
    EXPECT_EQ(second.runs(kColorLutBuildName), c.rebuilt ? 1 : 0) << c.name;
    // The cube is applied once in either case, so a frame that skips the build still grades with
    // the kept cube.
    EXPECT_EQ(second.runs(kernelName(kApply3DLutPrefix, frame.source.desc)), 1) << c.name;

    CountingDevice fresh;
    const auto freshContext = std::make_shared<HXContext>();
    HostFrame expected;
    ASSERT_TRUE(freshContext->allocate(fresh.cpu, frame.source.desc, expected.source.desc));
    // The reference frame has to use the same time, 1, because the grain would differ otherwise.
    // It has no previous result and a new context, so it cannot reuse a cube.
    render(fresh, freshContext, p, lut, 1, std::nullopt, expected);
    EXPECT_EQ(out.pixels, expected.pixels) << c.name;
  }
}

TEST_F(RunFixture, TheHostsSkipGivesTheDefaultResultAndLeavesTheOutput) {
  drawRamp(frame);
  const std::vector<Rgba> before = out.pixels;
  HXFilterRunner runner;
  // The first byte is set here, while the other runs in these tests pass a null pointer and are
  // rendered normally.
  const std::uint8_t skip[2] = {1, 0};
  HXFilterRunner::Result result;
  runner.run(result, device, InputData{}, std::nullopt, {frame.source}, out.source, skip);
  // Even a skipped frame gives a result, but one with no parameters and no tables, so a later
  // frame finds nothing in it to reuse.
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->paramsSet, 0);
  EXPECT_EQ(result->lut, nullptr);
  EXPECT_EQ(out.pixels, before);
}

// A frame that cannot be rendered never comes back as processed: it shows the source when
// the output can take its bytes, else it stays as it was, and the previous result stays.
TEST_F(RunFixture, AFailedFrameIsReportedAndPassesTheSourceThroughWhenItFits) {
  drawRamp(frame);
  const auto previous = render(pluginDefaults());
  ASSERT_TRUE(previous);
  struct Case {
    const char* name;
    bool context;
    std::int32_t sourceFormat;
    std::int32_t outputFormat;
    RunOutcome outcome;
  };
  const Case cases[] = {
      {"no grain context", false, parallelsdk::kFormatRGBA, parallelsdk::kFormatRGBA,
       RunOutcome::passedThrough},
      {"a format without grain kernels", true, parallelsdk::kFormatYCC, parallelsdk::kFormatYCC,
       RunOutcome::passedThrough},
      {"a frame of another size than its context", true, parallelsdk::kFormatRGBA,
       parallelsdk::kFormatRGBA, RunOutcome::passedThrough},
      {"output in another format", false, parallelsdk::kFormatRGBA, parallelsdk::kFormatBGRA,
       RunOutcome::failed},
  };
  for (const Case& c : cases) {
    out.fill(Rgba{1, 2, 3, 4});
    const std::vector<Rgba> before = out.pixels;
    frame.source.desc.format = c.sourceFormat;
    out.source.desc.format = c.outputFormat;
    frame.source.context = c.context ? context : nullptr;
    // The resized case is recognised by the word "size" in its name. Renaming a case or adding one
    // with that word changes which frames are shortened.
    const bool resized = std::string_view(c.name).find("size") != std::string_view::npos;
    // Source and output both shrink to 126 rows while the context was allocated for 128. They
    // still match each other, so the source can be passed through.
    frame.source.desc.height = out.source.desc.height = resized ? kHeight - 2 : kHeight;
    RunOutcome outcome{};
    const auto result = render(pluginDefaults(), 5, previous, &outcome);
    EXPECT_EQ(outcome, c.outcome) << c.name;
    ASSERT_TRUE(result) << c.name;
    // The previous tables and parameters must come back unchanged, so the frame after a failed one
    // can still build on them.
    EXPECT_EQ(result->lut, previous->lut) << c.name;
    EXPECT_EQ(result->paramsSet, previous->paramsSet) << c.name;
    // The frame's own rows only: a shortened frame leaves the rows below it alone.
    const auto rows = static_cast<std::ptrdiff_t>(frame.source.desc.height) * kWidth;
    // A pass through must give the source pixels, and a failure must leave the fill from the start
    // of this round. For the shortened frame 126 x 192 = 24192 pixels are compared.
    const std::vector<Rgba>& expected =
        c.outcome == RunOutcome::passedThrough ? frame.pixels : before;
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + rows, out.pixels.begin()))
        << c.name;
  }
  // Without a previous result there is none to carry on.
  frame.source.context = nullptr;
  // The format and height are put back because the loop leaves those of its last case, so the
  // absent context is the only reason for this run to fail.
  frame.source.desc.format = out.source.desc.format = parallelsdk::kFormatRGBA;
  frame.source.desc.height = out.source.desc.height = kHeight;
  EXPECT_FALSE(render(pluginDefaults(), 0, std::nullopt).has_value());
}

// With a blend of 0 the export's cube is the grid itself: point (i, j, k) of n holds
// (i, j, k) / (n - 1), red fastest.
TEST(ColorLutExport, ABlendOfZeroGivesTheIdentityGridOfTheRecordsSize) {
  const auto device = std::make_shared<xCPUDevice>(0);
  GrainBlock p = pluginDefaults();
  p[kFieldLutSize] = 17;
  p[kFieldBlendAmount] = 0;
  // The contrast would bend the grid if it took effect, so an exact grid shows that a blend of 0
  // cancels the grading.
  p[kFieldContrast] = 60;
  CubeLut grid;
  ASSERT_TRUE(renderColorLUT(device, p, CubeLut{}, grid));
  ASSERT_EQ(grid.table.size(), 17u * 17u * 17u);
  for (const auto& [i, j, k] : {std::array{0, 0, 0}, std::array{16, 3, 9}, std::array{5, 16, 1}}) {
    // For (16, 3, 9) the entry is 16 + 17 * (3 + 17 * 9) = 2668, and it should hold 1, 0.1875 and
    // 0.5625. The three points differ in each coordinate, so swapped axes would show.
    const auto& v = grid.table[static_cast<std::size_t>(i + 17 * (j + 17 * k))];
    EXPECT_NEAR(v[0], i / 16.0, 1e-3);
    EXPECT_NEAR(v[1], j / 16.0, 1e-3);
    EXPECT_NEAR(v[2], k / 16.0, 1e-3);
  }
  // Full blend grades the grid: the contrast moves the dark points.
  p = pluginDefaults();
  p[kFieldLutSize] = 17;
  p[kFieldContrast] = 60;
  ASSERT_TRUE(renderColorLUT(device, p, CubeLut{}, grid));
  // Point (4, 4, 4) is 4 / 16 = 0.25 on the plain grid, so a red value away from 0.25 means the
  // contrast reached the cube.
  EXPECT_GT(std::abs(grid.table[static_cast<std::size_t>(4 + 17 * (4 + 17 * 4))][0] - 0.25), 1e-3);
  // Without a device the export reports failure through its return value, so callers must check it
  // before they use the grid.
  EXPECT_FALSE(renderColorLUT(nullptr, p, CubeLut{}, grid));
}

}  // namespace
}  // namespace filter::hx
