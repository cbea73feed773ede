// Copyright Quorvane. All rights reserved.
#include "runner/runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "probe_kernel.h"
#include "recording_device.h"
#include "runner/context.h"
#include "runner/images.h"
#include "runner/kernel_name.h"
#include "support/assertion_capture.h"
#include "support/temp_folder.h"
#include "util/files.h"
#include "util/logger.h"

namespace filter {
namespace {

using namespace parallelsdk;
using ::testing::HasSubstr;

// The log of this test executable, in a temporary application-data folder for its whole
// run, so that no test logs into the real home folder.
class LogRoot : public ::testing::Environment {
 public:
  // The variable has to be set before the header is written, or the logger would look for its
  // folder in the real application-data location.
  void SetUp() override {
    _appData.emplace("QV_APPDATA_DIR", _root.path().string());
    helper::Logger::write_header("VRUNNER", {}, {});
  }

 private:
  // Declared before _appData so that it is destroyed after it: the environment variable is
  // restored while the folder it names still exists.
  qv::test::TempFolder _root;
  // Optional so that the override starts in SetUp and not when the environment object is made
  // during static initialization; as a member it then lasts for the whole run.
  std::optional<qv::test::ScopedEnv> _appData;
};

::testing::Environment* const kLogRoot = ::testing::AddGlobalTestEnvironment(new LogRoot);

// Returns the complete lines of the log, or none unless the folder holds exactly one file. Text
// after the last line break is dropped, so "a\r\nb\r\nc" gives "a" and "b".
std::vector<std::string> logLines() {
  const auto files = qv::util::ListFolder(helper::Logger::log_folder(), {}, 0);
  if (files.size() != 1) return {};
  const std::string text = qv::util::ReadFileText(files.front(), 0);
  std::vector<std::string> lines;
  for (std::size_t begin = 0, end; (end = text.find("\r\n", begin)) != std::string::npos;
       begin = end + 2) {
    lines.push_back(text.substr(begin, end - begin));
  }
  return lines;
}

constexpr std::uint8_t kHostFill = 0xCD;  // what the host's output held before the run

// In pixels: a packed row is 6 * 4 = 24 bytes, so a pitch of 32 leaves 8 bytes of padding that a
// copy must not write.
constexpr std::int32_t kWidth = 6;

// A host frame of 4-byte pixels in a storage block with spare bytes after it that nothing
// may write. A bottom-up frame with a negative pitch points at its last storage row, as a
// host's bottom row of such an image lies at the highest address.
struct HostFrame {
  static constexpr std::size_t kSpare = 16;

  // The block holds the absolute pitch times the height plus the spare bytes, all set to the
  // host's fill. A source then gets a pattern over everything but the spare bytes, its row padding
  // included, so copied padding shows up in the output.
  HostFrame(std::int32_t format, std::int32_t height, std::int32_t pitch, bool source,
            std::int32_t bottomUp = 0, std::int32_t width = kWidth)
      : bytes(static_cast<std::size_t>(std::abs(pitch)) * height + kSpare, kHostFill) {
    if (source) {
      for (std::size_t i = 0; i < bytes.size() - kSpare; ++i) {
        // The factor 7 is odd, so the values repeat only after 256 bytes. The test frames are
        // smaller than that, and a row taken from the wrong place cannot match by chance.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
      }
    }
    frame.valid = source ? 1 : 0;
    frame.desc = xImageDesc{0, 0, bottomUp, width, height, pitch, 4, 1, height, format};
    // With a pitch of -32 and 5 rows the frame starts 32 * 4 = 128 bytes into the block, and
    // stepping by the pitch walks back to byte 0.
    frame.pixels = bytes.data() + (pitch < 0 ? static_cast<std::size_t>(-pitch) * (height - 1) : 0);
  }

  std::size_t frameBytes() const { return bytes.size() - kSpare; }
  // Includes the padding between rows, so a comparison also catches writes beyond a row's pixels.
  std::vector<std::uint8_t> pixels() const {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(frameBytes())};
  }
  // Where image row r starts in `bytes`, worked out by hand for each layout: top-down rows
  // at r pitches; bottom-up rows from the last storage row back; with a negative pitch the
  // last storage row is the block's first, so the image's rows run forward again.
  std::size_t rowStart(std::int32_t r) const {
    const xImageDesc& d = frame.desc;
    if (d.bottomUp == 0) return static_cast<std::size_t>(r) * d.pitch;
    // With 5 rows of pitch 24, image row 0 starts at 4 * 24 = 96 and row 4 at 0.
    if (d.pitch > 0) return static_cast<std::size_t>(d.height - 1 - r) * d.pitch;
    // For a pitch of -32, image row 0 is storage row 4, at 128 + 4 * -32 = 0.
    return static_cast<std::size_t>(r) * -d.pitch;
  }
  bool spareUntouched() const {
    for (std::size_t i = frameBytes(); i < bytes.size(); ++i) {
      if (bytes[i] != kHostFill) return false;
    }
    return true;
  }
  // Meaningful for an output frame alone, as a source's fill is overwritten by its pattern.
  bool untouched() const { return pixels() == std::vector<std::uint8_t>(frameBytes(), kHostFill); }

  // frame.pixels points into this block, so resizing it, or copying the HostFrame, would leave a
  // pointer to other storage.
  std::vector<std::uint8_t> bytes;
  FrameSource frame;
};

// What the output's block holds once the source's pixels are in it: each image row's
// pixels from the source's row of the same number, every other byte as the host left it.
std::vector<std::uint8_t> withSourcePixels(const HostFrame& output, const HostFrame& source) {
  // The size comes from the output, so the source must have at least as many rows and columns;
  // call it just for frames of equal size. Both sides go through rowStart, which lets the two
  // layouts differ in pitch and direction.
  std::vector<std::uint8_t> expected(output.frameBytes(), kHostFill);
  const std::size_t rowBytes = static_cast<std::size_t>(output.frame.desc.width) * 4;
  for (std::int32_t r = 0; r < output.frame.desc.height; ++r) {
    std::copy_n(source.bytes.begin() + static_cast<std::ptrdiff_t>(source.rowStart(r)), rowBytes,
                expected.begin() + static_cast<std::ptrdiff_t>(output.rowStart(r)));
  }
  return expected;
}

// --- The passthrough copy ---

TEST(PassSourceThrough, CopiesTheSourcesPixelsRowByRowWhereTheLayoutsDiffer) {
  enum class Device { cpu, gpu, none };
  struct Case {
    const char* name;
    Device device;
    std::uint8_t sourceInDevice, outputInDevice;
    std::int32_t sourceHeight, sourcePitch, sourceBottomUp, sourceWidth;
    std::int32_t outputPitch, outputBottomUp;
    bool sourcePixels;
    bool copied;
    // How many copies the device itself is asked for; rows copied directly in host memory do not
    // count.
    int gpuCopies;
  };
  constexpr std::int32_t kHeight = 5, kPacked = kWidth * 4, kPadded = 32;
  // Size is compared as width and height, not as bytes: 10 rows of 12 bytes and 5 rows of 24 are
  // both 120 bytes, yet the copy is refused. In GPU memory packed frames go over in one copy,
  // while padded ones take one per row, 5 here, because a single copy would overwrite the output's
  // padding. Frames in host memory need no device, but device memory without a device, or frames
  // in different kinds of memory, cannot be copied.
  const Case cases[] = {
      {"packed rows", Device::cpu, 0, 0, kHeight, kPacked, 0, kWidth, kPacked, 0, true, true, 0},
      {"padded rows", Device::cpu, 0, 0, kHeight, kPadded, 0, kWidth, kPadded, 0, true, true, 0},
      {"frames marked as the CPU device's memory", Device::cpu, 1, 1, kHeight, kPadded, 0, kWidth, kPadded, 0,
       true, true, 0},
      {"source rows longer than the output's", Device::cpu, 0, 0, kHeight, kPadded + 16, 0, kWidth, kPacked, 0,
       true, true, 0},
      {"bottom-up source, top-down output", Device::cpu, 0, 0, kHeight, kPacked, 1, kWidth, kPacked, 0, true,
       true, 0},
      {"bottom-up source of a negative pitch", Device::cpu, 0, 0, kHeight, -kPadded, 1, kWidth, kPacked, 0,
       true, true, 0},
      {"both bottom-up of negative pitches", Device::cpu, 0, 0, kHeight, -kPacked, 1, kWidth, -kPacked, 1, true,
       true, 0},
      {"source of another height", Device::cpu, 0, 0, kHeight - 1, kPadded, 0, kWidth, kPadded, 0, true, false,
       0},
      {"the same bytes in another width", Device::cpu, 0, 0, kHeight * 2, kPacked / 2, 0, kWidth / 2, kPacked, 0,
       true, false, 0},
      {"source without pixels", Device::cpu, 0, 0, kHeight, kPadded, 0, kWidth, kPadded, 0, false, false, 0},
      {"GPU device, packed frames in its memory", Device::gpu, 1, 1, kHeight, kPacked, 0, kWidth, kPacked, 0,
       true, true, 1},
      {"GPU device, padded frames in its memory", Device::gpu, 1, 1, kHeight, kPadded, 0, kWidth, kPadded, 0,
       true, true, kHeight},
      {"GPU device, frames in host memory", Device::gpu, 0, 0, kHeight, kPadded, 0, kWidth, kPadded, 0, true,
       true, 0},
      {"GPU device, frames in different memory", Device::gpu, 1, 0, kHeight, kPadded, 0, kWidth, kPadded, 0,
       true, false, 0},
      {"no device, frames in host memory", Device::none, 0, 0, kHeight, kPadded, 0, kWidth, kPadded, 0, true,
       true, 0},
      {"no device, frames in device memory", Device::none, 1, 1, kHeight, kPadded, 0, kWidth, kPadded, 0, true,
       false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made for every case, used as the device or not, so the copy count at the end can be checked
    // in all of them.
    auto gpu = std::make_shared<test::RecordingGpuDevice>();
    std::shared_ptr<xDevice> device;
    if (c.device == Device::cpu) device = std::make_shared<xCPUDevice>(1);
    if (c.device == Device::gpu) device = gpu;
    HostFrame source(kFormatBGRA, c.sourceHeight, c.sourcePitch, true, c.sourceBottomUp, c.sourceWidth);
    HostFrame output(kFormatBGRA, kHeight, c.outputPitch, false, c.outputBottomUp);
    source.frame.deviceMemory = c.sourceInDevice;
    output.frame.deviceMemory = c.outputInDevice;
    if (!c.sourcePixels) source.frame.pixels = nullptr;

    EXPECT_EQ(passSourceThrough(device, source.frame, output.frame, "a test"), c.copied);
    if (c.copied) {
      EXPECT_EQ(output.pixels(), withSourcePixels(output, source));
    } else {
      // A refused copy must leave the output whole, without some rows already written.
      EXPECT_TRUE(output.untouched());
    }
    EXPECT_TRUE(output.spareUntouched());
    EXPECT_TRUE(source.spareUntouched());
    EXPECT_EQ(gpu->copies, c.gpuCopies);
  }
}

TEST(PassSourceThrough, AnOutputWithoutPixelsIsNotAPassthrough) {
  HostFrame source(kFormatBGRA, 4, 32, true);
  // Taking the source's descriptor makes the sizes agree, so the missing pixels are what leads to
  // the refusal.
  FrameSource output = source.frame;
  output.valid = 0;
  output.pixels = nullptr;
  EXPECT_FALSE(passSourceThrough(std::make_shared<xCPUDevice>(1), source.frame, output, "a test"));
}

// --- Runs ---

struct ProbeInput {};

// A processed run raises the count by one and a passthrough hands the previous value on, so the
// result alone tells which of the two happened.
struct ProbeResult {
  std::int32_t frames = 0;  // frames processed in a row
  friend bool operator==(const ProbeResult&, const ProbeResult&) = default;
};

class ProbeContext final : public vContext {
 public:
  bool allocate(const std::shared_ptr<xDevice>& /*device*/, const xImageDesc& sourceDesc,
                const xImageDesc& outputDesc) override {
    // The images get a descriptor here; run() later binds them to the memory of the frames.
    // allocate() must come first, as run() dereferences both.
    resetImage(input, std::make_unique<xImage>(sourceDesc));
    resetImage(output, std::make_unique<xImage>(outputDesc));
    return true;
  }

  std::shared_ptr<xImage> input;
  std::shared_ptr<xImage> output;
};

// Inverts the current frame into the output with the probe kernel of the frame's format,
// ending in the passthrough at the first step that fails.
class ProbeRunner final : public Runner<ProbeInput, ProbeResult> {
 public:
  // Finds the context, binds both frames, queues one kernel call and executes it. Each step that
  // fails returns through runnerPassthrough with a name for the step, which then appears in the
  // log line.
  Result& run(Result& out, const std::shared_ptr<xDevice>& device, const ProbeInput& /*input*/,
              const Result& previous, const std::vector<FrameSource>& frames,
              const FrameSource& target, const std::uint8_t* /*hostFlags*/) override {
    // Built before the first step that can fail, so all the exits share it. Without frames it
    // holds a default source, as front() of an empty vector is undefined.
    const PassthroughRecord<ProbeResult> fallback{previous, device, target,
                                                  frames.empty() ? FrameSource{} : frames.front()};
    // The cast gives null both for a frame without a context and for a context of another type, so
    // the check below covers the two together with an empty frame list.
    const auto context =
        frames.empty() ? nullptr : std::dynamic_pointer_cast<ProbeContext>(frames.front().context);
    if (!context) return runnerPassthrough(fallback, out, "context");
    if (!bindFrame(*device, frames.front(), *context->input) ||
        !bindFrame(*device, target, *context->output)) {
      return runnerPassthrough(fallback, out, "frame binding");
    }
    const std::unique_ptr<xKernel> kernel = device->createKernel();
    // The name is made from the bound image's format, so a format without a kernel still gets as
    // far as this call. The flags mark the first image as input and the second as output.
    xKernelCall& call = kernel->call(kernelName(test::kProbeInvertBase, context->input->desc()))
                            .argImage(context->input, true)
                            .argImage(context->output, false);
    // The range has to be set before execute(); it covers the output's pixels and leaves out the
    // row padding.
    call.rows = context->output->desc().height;
    call.columns = context->output->desc().width;
    // A kernel that does not exist surfaces here as a failed execution, which is how the test
    // brings about its failures.
    if (!kernel->execute()) return runnerPassthrough(fallback, out, "probe step");
    // Counts on from the previous result, 5 to 6, or starts at 1 when there is none.
    out = ProbeResult{previous ? previous->frames + 1 : 1};
    return out;
  }
};

TEST(Run, AFailedStepPassesTheSourceThroughAndIsLogged) {
  enum class Output { processed, source, host };
  struct Case {
    const char* name;
    std::int32_t sourceFormat;  // only 8-bit RGBA has a probe kernel
    std::int32_t outputHeight;
    bool context;
    std::optional<ProbeResult> previous;
    RunOutcome outcome;
    Output output;
    std::optional<ProbeResult> result;
    const char* logged;  // the run's log line, if it writes one
  };
  constexpr std::int32_t kHeight = 3, kPitch = 32;
  // BGRA frames provoke the failure, since the probe kernel exists for RGBA alone. In the last
  // case the passthrough is refused as well, because the output has 4 rows and the source 3: the
  // outcome is then failed and the host's bytes stay, but the previous result is still handed on.
  const Case cases[] = {
      {"the probe runs", kFormatRGBA, kHeight, true, ProbeResult{5}, RunOutcome::processed,
       Output::processed, ProbeResult{6}, nullptr},
      {"its kernel is missing", kFormatBGRA, kHeight, true, ProbeResult{5},
       RunOutcome::passedThrough, Output::source, ProbeResult{5},
       "\"run failed at probe step, source passed through\": "},
      {"its kernel is missing, no previous result", kFormatBGRA, kHeight, true, std::nullopt,
       RunOutcome::passedThrough, Output::source, std::nullopt,
       "\"run failed at probe step, source passed through\": "},
      {"the frame has no context", kFormatRGBA, kHeight, false, ProbeResult{5},
       RunOutcome::passedThrough, Output::source, ProbeResult{5},
       "\"run failed at context, source passed through\": "},
      {"its kernel is missing, an output of another height", kFormatBGRA, kHeight + 1, true,
       ProbeResult{5}, RunOutcome::failed, Output::host, ProbeResult{5},
       "\"run failed at probe step, source not passed through: output and source differ in "
       "size\": "},
  };
  qv::test::AssertionCapture capture;  // the missing kernel is reported as undeclared
  const std::shared_ptr<xDevice> device = makeCpuDevice(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostFrame source(c.sourceFormat, kHeight, kPitch, true);
    HostFrame output(c.sourceFormat, c.outputHeight, kPitch, false);
    if (c.context) {
      auto context = std::make_shared<ProbeContext>();
      ASSERT_TRUE(context->allocate(device, source.frame.desc, output.frame.desc));
      source.frame.context = context;
    }
    // The log grows over all the cases, so a run is judged by the lines it adds.
    const std::size_t linesBefore = logLines().size();

    ProbeRunner runner;
    // The runner gets copies of the frame records, whose pointers still lead into the blocks of
    // source and output; both must outlive the run.
    runner.sources = {source.frame};
    runner.output = output.frame;
    runner.run(runner.result, device, runner.input, c.previous, runner.sources, runner.output,
               nullptr);

    EXPECT_EQ(runner.outcome(), c.outcome);
    EXPECT_EQ(runner.result, c.result);
    switch (c.output) {
      case Output::processed:
        // Pixels inverted, row padding left as the host had it.
        for (std::size_t i = 0; i < output.frameBytes(); ++i) {
          // With a pitch of 32, bytes 0 to 23 of a row are pixels and 24 to 31 are padding.
          const bool pixel = i % kPitch < static_cast<std::size_t>(kWidth * 4);
          // The complement is computed as an int, so it is cut back to a byte: ~0x01 becomes 0xFE.
          // Both frames are top-down with the same pitch, so the same index means the same pixel.
          ASSERT_EQ(output.bytes[i], pixel ? static_cast<std::uint8_t>(~source.bytes[i]) : kHostFill)
              << "byte " << i;
        }
        break;
      case Output::source: EXPECT_EQ(output.pixels(), withSourcePixels(output, source)); break;
      case Output::host: EXPECT_TRUE(output.untouched()); break;
    }
    EXPECT_TRUE(output.spareUntouched());
    const auto lines = logLines();
    if (c.logged == nullptr) {
      EXPECT_EQ(lines.size(), linesBefore);
    } else {
      // Has to hold before back() is read, or the line checked could belong to an earlier run.
      ASSERT_EQ(lines.size(), linesBefore + 1);
      EXPECT_THAT(lines.back(), HasSubstr(c.logged));
    }
  }
}

}  // namespace
}  // namespace filter
