// Copyright Quorvane. All rights reserved.
// Renders through the adapter: the frames a job carries and the order they are fetched in,
// the frames-needed answer that declares them, the current frame standing in for a
// neighbour the host does not hand over, the job's descriptors, pool key and CPU device,
// the source passed through when the binding fails, and host images refused before
// anything is processed.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>

#include "compute/cpu_cores.h"
#include "compute/cpu_device.h"
#include "host/ofx/adapter_session.h"
#include "host/process_job.h"

namespace qv::test {
namespace {

using ofxhost::Depth;
using png::RgbaImage;
using ofxhost::Session;

// The probe's text of the frames of a job: each listed time with the frame it shows.
std::string jobFramesText(const std::vector<std::pair<int, int>>& timeAndFrame, Depth depth = Depth::Byte) {
  std::string text;
  for (const auto& [time, frame] : timeAndFrame) {
    text += fmt::format("{}{}@{}", text.empty() ? "" : ",", time, firstPixelText(frame, depth));
  }
  return text;
}

std::string cpuDeviceText() {
  return fmt::format("cpu:{}", parallelsdk::xCPUDevice::threadCountFor(2, parallelsdk::usableProcessors()));
}

RgbaImage inverted(RgbaImage image) {
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    if (i % 4 != 3) image.pixels[i] = static_cast<std::uint8_t>(255 - image.pixels[i]);
  }
  return image;
}

class RenderJobTest : public AdapterTest {};

// The same renders in a lenient and in a strict host; the strict one serves only the frames
// the effect declared.
class RenderJobInEveryHostTest : public AdapterTest, public ::testing::WithParamInterface<ofxhost::HostMode> {
 protected:
  ofxhost::Host _modeHost{ofxhost::HostIdentity{}, _trace, GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Hosts, RenderJobInEveryHostTest,
                         ::testing::Values(ofxhost::HostMode::lenient, ofxhost::HostMode::strict),
                         [](const auto& info) {
                           return info.param == ofxhost::HostMode::strict ? "Strict" : "Lenient";
                         });

// Frames 0 to 9; the probe asks for as many frames as its Frames parameter says. Every
// fetch is served, in the strict host because the frames-needed answer declared it.
TEST_P(RenderJobInEveryHostTest, FetchesInAscendingOrderClampedAndListsCurrentFirstUnderUnclampedTimes) {
  const struct {
    int frames;  // the binding's frame count
    int time;
    std::vector<int> fetched;                      // in fetch order
    std::vector<std::pair<int, int>> job;          // listed time, frame shown
  } cases[] = {
      {1, 0, {0}, {{0, 0}}},
      {0, 4, {4}, {{4, 4}}},
      {3, 0, {0, 0, 1}, {{0, 0}, {-1, 0}, {1, 1}}},
      {3, 9, {8, 9, 9}, {{9, 9}, {8, 8}, {10, 9}}},
      {5, 0, {0, 0, 0, 1, 2}, {{0, 0}, {-1, 0}, {1, 1}, {-2, 0}, {2, 2}}},
      {5, 9, {7, 8, 9, 9, 9}, {{9, 9}, {8, 8}, {10, 9}, {7, 7}, {11, 9}}},
      {7, 1, {0, 0, 0, 1, 2, 3, 4}, {{1, 1}, {0, 0}, {2, 2}, {-1, 0}, {3, 3}, {-2, 0}, {4, 4}}},
      {7, 8, {5, 6, 7, 8, 9, 9, 9}, {{8, 8}, {7, 7}, {9, 9}, {6, 6}, {10, 9}, {5, 5}, {11, 9}}},
      {9, 5, {2, 3, 4, 5, 6, 7, 8}, {{5, 5}, {4, 4}, {6, 6}, {3, 3}, {7, 7}, {2, 2}, {8, 8}}},
  };
  const std::unique_ptr<Session> session = open(_modeHost, {0, 9});
  ASSERT_NE(session, nullptr);
  for (const auto& c : cases) {
    const std::string what = fmt::format("{} frames at {}", c.frames, c.time);
    set(*session, "CODE_2", std::to_string(c.frames));
    const std::size_t fetchesBefore = traceLines("fetch Source").size();
    const std::size_t declaredBefore = traceLines("frames Source").size();
    RgbaImage output;
    ASSERT_EQ(session->render(c.time, output), kOfxStatOK) << what;

    const std::vector<std::string> declared = traceLines("frames Source");
    EXPECT_EQ(std::vector<std::string>(declared.begin() + static_cast<std::ptrdiff_t>(declaredBefore), declared.end()),
              _modeHost.strict()
                  ? std::vector<std::string>{fmt::format("frames Source {}-{}", c.fetched.front(), c.fetched.back())}
                  : std::vector<std::string>{})
        << what;

    std::vector<std::string> expectedFetches;
    for (const int frame : c.fetched) expectedFetches.push_back(fmt::format("fetch Source time={} frame={}", frame, frame));
    const std::vector<std::string> fetches = traceLines("fetch Source");
    EXPECT_EQ(std::vector<std::string>(fetches.begin() + static_cast<std::ptrdiff_t>(fetchesBefore), fetches.end()),
              expectedFetches)
        << what;
    EXPECT_EQ(eventFields(probeEvents("render").back())["frames"], jobFramesText(c.job)) << what;
  }
}

TEST_F(RenderJobTest, CpuJobDescribesTheHostImagesBottomUpAsRgbaOfTheOutputsDepth) {
  for (const auto& [depth, pixelBytes] : {std::pair{Depth::Byte, 4}, std::pair{Depth::Float, 16}}) {
    probe::reset();
    const std::unique_ptr<Session> session = open(_host, {0, 9}, depth);
    ASSERT_NE(session, nullptr);
    RgbaImage output;
    ASSERT_EQ(session->render(2, output), kOfxStatOK) << pixelBytes;

    const std::vector<std::string> renders = probeEvents("render");
    ASSERT_EQ(renders.size(), 1u) << pixelBytes;
    std::map<std::string, std::string> job = eventFields(renders[0]);
    const std::string desc = fmt::format("0,0,1,{},{},{},{},1,{},{}", kFrameWidth, kFrameHeight,
                                         kFrameWidth * pixelBytes, pixelBytes, kFrameHeight, 0x3001);
    EXPECT_EQ(job["source"], desc) << pixelBytes;
    EXPECT_EQ(job["output"], desc) << pixelBytes;
    EXPECT_EQ(job["frames"], jobFramesText({{2, 2}}, depth)) << pixelBytes;
    EXPECT_EQ(job["pool"], std::to_string(pluginroot::kCpuPoolKey)) << pixelBytes;
    EXPECT_EQ(job["usePool"], "1") << pixelBytes;
    EXPECT_EQ(job["device"], cpuDeviceText()) << pixelBytes;
    EXPECT_EQ(job["memory"], "0") << pixelBytes;
    EXPECT_EQ(job["deviceMemory"], "1") << pixelBytes;
    EXPECT_EQ(job["aux"], "1") << pixelBytes;
    EXPECT_EQ(job["instance"], "1") << pixelBytes;
    EXPECT_EQ(job["extents"], fmt::format("{},{}", kFrameHeight, kFrameHeight)) << pixelBytes;
    EXPECT_EQ(job["result"], "processed") << pixelBytes;
    // The probe wrote through the job's output address and pitch.
    EXPECT_EQ(output, inverted(makeFrame(kFrameWidth, kFrameHeight, 2))) << pixelBytes;
  }
}

TEST_F(RenderJobTest, BindingThatCannotProcessLeavesTheSourceInTheOutputAndLogsIt) {
  const std::unique_ptr<Session> session = open(_host, {0, 9});
  ASSERT_NE(session, nullptr);
  set(*session, "CODE_7", "1");
  RgbaImage output;
  ASSERT_EQ(session->render(3, output), kOfxStatOK);
  EXPECT_EQ(eventFields(probeEvents("render").back())["result"], "failed");
  EXPECT_EQ(output, makeFrame(kFrameWidth, kFrameHeight, 3));
  const std::vector<std::string> log = logLines("PRBOFX");
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find("run failed at ProcessData, source passed through") != std::string::npos;
  }));
}

// Renders in the fake host, for images no real host would hand over.
class FakeHostRenderTest : public FakeHostTest {
 protected:
  using FakeImage = ofx::FakeImage;

  void TearDown() override {
    if (_instance) call(kOfxActionDestroyInstance, *_instance);
    FakeHostTest::TearDown();
  }

  // A fresh instance in place of the last one.
  void create() {
    if (_instance) call(kOfxActionDestroyInstance, *_instance);
    _instance = makeInstance();
    ASSERT_EQ(call(kOfxActionCreateInstance, *_instance), kOfxStatOK);
  }

  std::unique_ptr<ofx::FakeEffect> _instance;
};

TEST_F(FakeHostRenderTest, RefusesImagesTheJobCannotDescribeBeforeProcessing) {
  using Source = ofx::ImageSource;
  const Source none = [](double) { return std::unique_ptr<FakeImage>(); };
  const struct {
    const char* what;
    Source output;
    Source source;
    int frames;
    OfxStatus status;
  } cases[] = {
      {"no output image", none, {}, 1, kOfxStatFailed},
      {"no source image", {}, none, 1, kOfxStatFailed},
      {"output without pixels", [](double) {
         auto i = image(false);
         i->set(kOfxImagePropData, {static_cast<void*>(nullptr)});
         return i;
       }, {}, 1, kOfxStatFailed},
      {"output larger than the window", [](double) { return image(false, kFrameWidth, kFrameHeight + 1); }, {}, 1,
       kOfxStatErrValue},
      {"source narrower", {}, [](double) { return image(false, kFrameWidth - 1); }, 1, kOfxStatErrValue},
      {"neighbour shorter", {}, [](double t) { return image(false, kFrameWidth, t == 4 ? 1 : kFrameHeight); }, 3,
       kOfxStatErrValue},
      {"source rows longer than the output's", {}, [](double) {
         auto i = image(false);
         i->pixels.resize(i->pixels.size() * 2);
         i->set(kOfxImagePropData, {static_cast<void*>(i->pixels.data())});
         i->set(kOfxImagePropRowBytes, {kFrameWidth * 8});
         return i;
       }, 1, kOfxStatErrValue},
      {"float source, 8-bit output", {}, [](double) { return image(true); }, 1, kOfxStatErrValue},
      {"16-bit output image", [](double) {
         auto i = image(false);
         i->set(kOfxImageEffectPropPixelDepth, {std::string(kOfxBitDepthShort)});
         return i;
       }, {}, 1, kOfxStatErrUnsupported},
  };
  for (const auto& c : cases) {
    create();
    if (c.output) _instance->clip("Output").source = c.output;
    if (c.source) _instance->clip("Source").source = c.source;
    _instance->param("CODE_2").value = c.frames;
    probe::reset();
    EXPECT_EQ(render(*_instance, 5), c.status) << c.what;
    EXPECT_TRUE(probeEvents("render").empty()) << c.what;
  }
}

// A frame whose first pixel tells its time: channel c of pixel 0 is 16 t + c.
std::unique_ptr<ofx::FakeImage> timedImage(double time) {
  return ofx::makeImage(false, kFrameWidth, kFrameHeight,
                        [time](int x, int y, int c) { return (16 * time + x + y + c) / 255.0; });
}

std::string firstPixelOf(double time) {
  return fmt::format("{:02x}{:02x}{:02x}{:02x}", int(16 * time), int(16 * time) + 1, int(16 * time) + 2,
                     int(16 * time) + 3);
}

// `image` with 8 bytes of `fill` after the pixels of each row.
std::unique_ptr<ofx::FakeImage> padded(std::unique_ptr<ofx::FakeImage> image, unsigned char fill) {
  const std::size_t rowBytes = kFrameWidth * 4;
  const std::size_t pitch = rowBytes + 8;
  std::vector<unsigned char> bytes(pitch * kFrameHeight, fill);
  for (std::size_t r = 0; r < kFrameHeight; ++r) {
    std::copy_n(image->pixels.begin() + static_cast<std::ptrdiff_t>(r * rowBytes), rowBytes,
                bytes.begin() + static_cast<std::ptrdiff_t>(r * pitch));
  }
  image->pixels = std::move(bytes);
  image->set(kOfxImagePropData, {static_cast<void*>(image->pixels.data())});
  image->set(kOfxImagePropRowBytes, {static_cast<int>(pitch)});
  return image;
}

// The passthrough of a render the binding cannot process copies the pixels of each row and
// leaves the output's row padding as the host had it.
TEST_F(FakeHostRenderTest, APassthroughOfPaddedRowsCopiesOnlyThePixels) {
  create();
  ofx::FakeImage* output = nullptr;
  _instance->clip("Source").source = [](double t) { return padded(timedImage(t), 0xAA); };
  _instance->clip("Output").source = [&output](double) {
    std::unique_ptr<ofx::FakeImage> delivered = padded(image(false), 0x55);
    output = delivered.get();
    return delivered;
  };
  _instance->param("CODE_7").value = 1;
  ASSERT_EQ(render(*_instance, 5), kOfxStatOK);
  EXPECT_EQ(eventFields(probeEvents("render").back())["result"], "failed");
  ASSERT_NE(output, nullptr);
  const std::unique_ptr<ofx::FakeImage> expected = padded(timedImage(5), 0x55);
  EXPECT_EQ(output->pixels, expected->pixels);
}

// The frames of the fake host's clip are 0 to 10.
TEST_F(FakeHostRenderTest, ANeighbourTheHostDoesNotHandOverIsTheCurrentFrame) {
  const struct {
    const char* what;
    int frames;
    double time;
    std::vector<double> missing;  // frames the host gives no image of
    OfxStatus missingStatus;      // what it answers for them
    std::vector<std::pair<int, double>> job;  // listed time, frame shown
  } cases[] = {
      {"no image after", 3, 5, {6}, kOfxStatFailed, {{5, 5}, {4, 4}, {6, 5}}},
      {"a failed fetch before", 3, 5, {4}, kOfxStatErrMemory, {{5, 5}, {4, 5}, {6, 6}}},
      {"both outermost of five", 5, 5, {3, 7}, kOfxStatFailed, {{5, 5}, {4, 4}, {6, 6}, {3, 5}, {7, 5}}},
      {"the clip's first frame, fetched for three times", 7, 1, {0}, kOfxStatErrUnknown,
       {{1, 1}, {0, 1}, {2, 2}, {-1, 1}, {3, 3}, {-2, 1}, {4, 4}}},
  };
  for (const auto& c : cases) {
    create();
    _instance->clip("Source").source = [&c](double t) {
      return std::find(c.missing.begin(), c.missing.end(), t) != c.missing.end() ? nullptr : timedImage(t);
    };
    _instance->clip("Source").missingStatus = c.missingStatus;
    _instance->param("CODE_2").value = c.frames;
    probe::reset();
    ASSERT_EQ(render(*_instance, c.time), kOfxStatOK) << c.what;
    const std::vector<std::string> renders = probeEvents("render");
    ASSERT_EQ(renders.size(), 1u) << c.what;
    std::string expected;
    for (const auto& [time, frame] : c.job) {
      expected += fmt::format("{}{}@{}", expected.empty() ? "" : ",", time, firstPixelOf(frame));
    }
    std::map<std::string, std::string> job = eventFields(renders[0]);
    EXPECT_EQ(job["frames"], expected) << c.what;
    EXPECT_EQ(job["result"], "processed") << c.what;
  }
}

// The answer names the frames a render fetches, held to the clip's frames 0 to 10.
TEST_F(FakeHostRenderTest, FramesNeededAreTheRangeARenderFetches) {
  const struct {
    int frames;  // the binding's frame count
    double time;
    double first, last;
  } cases[] = {
      {0, 5, 5, 5}, {1, 5, 5, 5}, {2, 5, 4, 5}, {3, 5, 4, 6}, {4, 5, 3, 6}, {5, 5, 3, 7},
      {7, 5, 2, 8}, {9, 5, 2, 8}, {7, 1, 0, 4}, {5, 9, 7, 10}, {3, 10, 9, 10},
  };
  create();
  for (const auto& c : cases) {
    const std::string what = fmt::format("{} frames at {}", c.frames, c.time);
    _instance->param("CODE_2").value = c.frames;
    ofx::FakeProps in, out;
    in.set(kOfxPropTime, {c.time});
    ASSERT_EQ(call(kOfxImageEffectActionGetFramesNeeded, *_instance, &in, &out), kOfxStatOK) << what;
    ASSERT_EQ(out.dimension("OfxImageClipPropFrameRange_Source"), 2) << what;
    EXPECT_EQ(out.get<double>("OfxImageClipPropFrameRange_Source", 0), c.first) << what;
    EXPECT_EQ(out.get<double>("OfxImageClipPropFrameRange_Source", 1), c.last) << what;
  }
}

TEST_F(FakeHostRenderTest, RefusesAnOutputClipOfAnotherDepthBeforeFetching) {
  create();
  _instance->clip("Output").props.set(kOfxImageEffectPropPixelDepth, {std::string(kOfxBitDepthShort)});
  EXPECT_EQ(render(*_instance, 5), kOfxStatErrUnsupported);
  EXPECT_TRUE(_instance->clip("Output").fetchedTimes.empty());
  EXPECT_TRUE(_instance->clip("Source").fetchedTimes.empty());
}

// No CUDA driver is installed here: a host that enables CUDA anyway gets the CPU path.
// The CUDA path itself is tested on the fake driver (cuda_render_test.cpp).
TEST_F(FakeHostRenderTest, CudaEnabledRenderRunsOnTheCpuPath) {
  create();
  ASSERT_EQ(render(*_instance, 5, true), kOfxStatOK);
  const std::vector<std::string> renders = probeEvents("render");
  ASSERT_EQ(renders.size(), 1u);
  std::map<std::string, std::string> job = eventFields(renders[0]);
  EXPECT_EQ(job["device"], cpuDeviceText());
  EXPECT_EQ(job["pool"], std::to_string(pluginroot::kCpuPoolKey));
  EXPECT_EQ(job["memory"], "0");
  EXPECT_EQ(job["result"], "processed");
}

}  // namespace
}  // namespace qv::test
