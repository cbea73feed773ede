// Copyright Quorvane. All rights reserved.
// The image processor: which path process() takes, and the band fan-out over the host's
// multi-thread suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "ofx/ofx_fixture.h"

namespace qv::test::ofx {
namespace {

// Records which hooks an image processor calls and which bands of rows it hands out, so the tests
// can watch process() choose a path and multiThread() split a window. The band hook is entered
// from several host threads at once, so a lock guards the vectors it shares. One band can be told
// to throw by its first row, which shows how a failure travels from a host thread to the caller
// and on into the render action's status.
class RecordingProcessor : public OFX::ImageProcessor {
 public:
  using OFX::ImageProcessor::ImageProcessor;

  void preProcess() override { calls.push_back("pre"); }
  void processImagesOpenCL() override { calls.push_back("opencl"); }
  void processImagesCUDA() override { calls.push_back("cuda"); }
  void processImagesMetal() override { calls.push_back("metal"); }
  void postProcess() override { calls.push_back("post"); }
  void multiThreadProcessImages(OfxRectI window) override {
    const std::lock_guard lock(mutex);
    // Thrown before the band is recorded, so a failed band is missing from `bands`. The default -1
    // matches no window here, as none starts below row 0.
    if (window.y1 == failAtRow) throw std::runtime_error("band failed");
    bands.push_back(window);
    calls.push_back("cpu");
  }

  void* cudaStream() const { return _pCudaStream; }
  void* openCLQueue() const { return _pOpenCLCmdQ; }

  std::vector<std::string> calls;
  std::vector<OfxRectI> bands;
  int failAtRow = -1;
  std::mutex mutex;
};

class OfxImageProcessor : public OfxFixture {
 protected:
  void SetUp() override {
    OfxFixture::SetUp();
    // Has to be set before create(): the instance gets its clips from the descriptor.
    probe().describeInContext = [](OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) { desc.defineClip("Output"); };
    ASSERT_EQ(create(), kOfxStatOK);
    instance->clip("Output").source = [](double) {
      return makeImage(true, 8, 10, [](int, int, int) { return 0.0; });
    };
    output = live->fetchClip("Output")->fetchImage(0);
    ASSERT_NE(output, nullptr);
  }

  // Owns the image for the whole test; the processors get only a raw pointer.
  std::unique_ptr<OFX::Image> output;
};

TEST_F(OfxImageProcessor, ProcessTakesTheFirstEnabledPathOnce) {
  struct Case {
    bool openCL, cuda, metal;
    const char* path;
  };
  // With several flags on, OpenCL goes before CUDA and CUDA before Metal.
  const Case cases[] = {
      {false, false, false, "cpu"}, {true, false, false, "opencl"}, {false, true, false, "cuda"},
      {false, false, true, "metal"}, {true, true, true, "opencl"},   {false, true, true, "cuda"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    RecordingProcessor processor(*live);
    OFX::RenderArguments args;
    args.isEnabledOpenCLRender = c.openCL;
    args.isEnabledCudaRender = c.cuda;
    args.isEnabledMetalRender = c.metal;
    processor.setGPURenderArgs(args);
    processor.setDstImg(output.get());
    processor.setRenderWindow({1, 2, 7, 9});
    processor.process();
    // Comparing the whole list also proves that no hook ran twice.
    EXPECT_EQ(processor.calls, (std::vector<std::string>{"pre", c.path, "post"}));
    if (std::string(c.path) == "cpu") {
      ASSERT_EQ(processor.bands.size(), 1u);
      EXPECT_EQ(processor.bands[0].y1, 2);
      EXPECT_EQ(processor.bands[0].y2, 9);
      EXPECT_EQ(processor.bands[0].x1, 1);
      EXPECT_EQ(processor.bands[0].x2, 7);
    }
  }
  EXPECT_TRUE(host.threadCalls.empty()) << "the CPU path of process() stays on the render thread";
}

TEST_F(OfxImageProcessor, ProcessSkipsEmptyAndOutsideWindows) {
  // Against the 8 x 10 image: no width, no rows, one column too far left, one too far right, one
  // row too high, and x reversed (4 to 2). A window partly outside is skipped whole, not clipped.
  const OfxRectI windows[] = {{0, 0, 0, 10}, {0, 5, 8, 5}, {-1, 0, 8, 10}, {0, 0, 9, 10}, {0, 0, 8, 11}, {4, 3, 2, 8}};
  for (const OfxRectI& w : windows) {
    RecordingProcessor processor(*live);
    processor.setDstImg(output.get());
    processor.setRenderWindow(w);
    processor.process();
    EXPECT_TRUE(processor.calls.empty()) << w.x1 << "," << w.y1 << "," << w.x2 << "," << w.y2;
  }
  RecordingProcessor noImage(*live);
  noImage.setRenderWindow({0, 0, 8, 10});
  noImage.process();
  EXPECT_TRUE(noImage.calls.empty());
}

TEST_F(OfxImageProcessor, GpuQueuesAreKeptOnlyForEnabledPaths) {
  // Wanted only for their addresses, two distinct pointers that are not null.
  int stream = 0, queue = 0;
  OFX::RenderArguments args;
  args.pCudaStream = &stream;
  args.pOpenCLCmdQ = &queue;
  args.isEnabledCudaRender = true;
  RecordingProcessor processor(*live);
  processor.setGPURenderArgs(args);
  EXPECT_EQ(processor.cudaStream(), &stream);
  EXPECT_EQ(processor.openCLQueue(), nullptr);
}

// The bands of one fan-out, sorted: they must tile the window's rows exactly.
void expectTiling(std::vector<OfxRectI> bands, const OfxRectI& window, std::size_t count) {
  ASSERT_EQ(bands.size(), count);
  // Threads record their bands in any order, so row order is restored first.
  std::sort(bands.begin(), bands.end(), [](const OfxRectI& a, const OfxRectI& b) { return a.y1 < b.y1; });
  int row = window.y1;
  for (const OfxRectI& band : bands) {
    // Starting where the last band ended rules out both gaps and overlaps.
    EXPECT_EQ(band.y1, row);
    EXPECT_GT(band.y2, band.y1);
    EXPECT_EQ(band.x1, window.x1);
    EXPECT_EQ(band.x2, window.x2);
    row = band.y2;
  }
  EXPECT_EQ(row, window.y2);
}

TEST_F(OfxImageProcessor, MultiThreadTilesTheWindowOverTheHostsThreads) {
  struct Case {
    unsigned int cpus, asked;
    OfxRectI window;
    std::size_t bands;
  };
  // The third window has only rows 7, 8 and 9, so 4 CPUs give 3 bands.
  const Case cases[] = {
      {4, 0, {0, 0, 8, 10}, 4},  // as many as the host has CPUs
      {4, 3, {0, 0, 8, 10}, 3},  // as many as asked
      {4, 0, {2, 7, 5, 10}, 3},  // never more than one band per row
      {1, 0, {0, 0, 8, 10}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    host.cpus = c.cpus;
    // All cases share one host, so the indices of the previous case must go.
    host.threadCalls.clear();
    RecordingProcessor processor(*live);
    processor.setDstImg(output.get());
    processor.setRenderWindow(c.window);
    processor.multiThread(c.asked);
    expectTiling(processor.bands, c.window, c.bands);
    // A single band must bypass the suite, which then records no thread index.
    EXPECT_EQ(host.threadCalls.size(), c.bands == 1 ? 0u : c.bands);
  }
}

TEST_F(OfxImageProcessor, WithoutAMultiThreadSuiteOneBandRunsOnTheCallingThread) {
  host.missingSuites.insert(kOfxMultiThreadSuite);
  // The suite was present during SetUp, so load runs again to notice that it is gone.
  ASSERT_EQ(host.call(plugin, kOfxActionLoad, nullptr), kOfxStatOK);
  RecordingProcessor processor(*live);
  // Unlike process(), multiThread() does its work without a destination image.
  processor.setRenderWindow({0, 0, 8, 10});
  processor.multiThread(4);
  expectTiling(processor.bands, {0, 0, 8, 10}, 1);
  EXPECT_TRUE(host.threadCalls.empty());
}

TEST_F(OfxImageProcessor, AnExceptionInABandComesBackToTheCaller) {
  RecordingProcessor processor(*live);
  processor.setRenderWindow({0, 0, 8, 8});
  // 8 rows over 4 threads start at 0, 2, 4 and 6, so exactly one band fails.
  processor.failAtRow = 4;
  EXPECT_THROW(processor.multiThread(4), std::runtime_error);
  EXPECT_EQ(host.threadCalls.size(), 4u);
  EXPECT_EQ(processor.bands.size(), 3u) << "the other bands still ran";

  // Through the render action it is an ordinary failure status.
  probe().render = [](ProbeEffect& e, const OFX::RenderArguments& args) {
    RecordingProcessor failing(e);
    failing.setRenderWindow(args.renderWindow);
    // Some band starts at the window's first row however many there are, so this fails for any CPU
    // count.
    failing.failAtRow = args.renderWindow.y1;
    failing.multiThread();
  };
  FakeProps in;
  in.set(kOfxPropTime, {0.0});
  in.set(kOfxImageEffectPropRenderWindow, {0, 0, 8, 8});
  EXPECT_EQ(call(kOfxImageEffectActionRender, *instance, &in), kOfxStatFailed);
}

}  // namespace
}  // namespace qv::test::ofx
