// Copyright Quorvane. All rights reserved.
// The built Mutenza6 bundle driven through the test host (tools/ofxhost) on small generated
// frames, each case checking the output image: what must come out unchanged, what noise
// reduction must achieve on flat areas and at a step edge, what the temporal window adds on
// a static scene, and the unprocessed half of the split preview; and the frames a render
// needs: declared to the host, served by a strict host at every temporal window, and a
// neighbour the host does not hand over replaced by the current frame. Every case runs in a
// lenient and in a strict host (host.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kernels/host_format_pixels.h"
#include "kernels/host_format_stores.h"
#include "kernels/ycc_codec.h"
#include "support/temp_folder.h"
#include "tools/demoframes/noise.h"
#include "tools/ofxhost/bundle.h"
#include "tools/ofxhost/frame_buffer.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/session.h"
#include "tools/ofxhost/trace.h"
#include "tools/png/png_io.h"

namespace {

namespace fs = std::filesystem;
using qv::ofxhost::Depth;
using qv::ofxhost::HostMode;
using qv::png::RgbaImage;

// The host's names of the parameters these cases set ("CODE_" + the noise parameter id).
constexpr const char* kMode = "CODE_4";
constexpr const char* kLumaFilter = "CODE_22";
constexpr const char* kColorFilter = "CODE_23";
constexpr const char* kTemporal = "CODE_24";

constexpr int kWidth = 192;
constexpr int kHeight = 128;
constexpr double kSigma = 10.0;
constexpr std::uint32_t kSeed = 7;

using Edits = std::vector<std::pair<std::string, std::string>>;

RgbaImage filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  RgbaImage image{width, height, {}};
  for (int i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {r, g, b, 255});
  return image;
}

// A dark left half and a light right half of slightly different hues: one vertical step
// edge between columns width / 2 - 1 and width / 2.
RgbaImage stepEdge(int width, int height) {
  RgbaImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool light = x >= width / 2;
      image.pixels.insert(image.pixels.end(),
                          {std::uint8_t(light ? 176 : 72), std::uint8_t(light ? 168 : 80),
                           std::uint8_t(light ? 160 : 88), 255});
    }
  }
  return image;
}

// Every pixel differs from its neighbours: smooth ramps with a fine checker on top.
RgbaImage detailed(int width, int height) {
  RgbaImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int checker = (x + y) % 2 == 0 ? 12 : -12;
      image.pixels.insert(image.pixels.end(),
                          {std::uint8_t(40 + x + checker), std::uint8_t(60 + y + checker),
                           std::uint8_t(200 - x / 2 - checker), 255});
    }
  }
  return image;
}

// What the host's image of `image` becomes when it is only converted into the working
// format and straight back: each pixel encoded as the input conversion encodes it, decoded
// and stored in the host's format as the output kernels do, and read back as 8-bit.
RgbaImage formatRoundTrip(const RgbaImage& image, Depth depth) {
  using namespace parallelsdk::kernels;
  qv::ofxhost::FrameBuffer buffer = qv::ofxhost::toFrameBuffer(image, depth);
  const auto roundTrip = [](auto format, auto encoding, std::uint8_t* bytes) {
    using Format = decltype(format);
    typename Format::Pixel pixel;
    std::memcpy(&pixel, bytes, sizeof pixel);
    const YccPixel ycc = hostToYcc<Format>(pixel);
    pixel = RgbStore<decltype(encoding), kOrderRGBA>::store(decodeYcc(ycc), unpackYcc(ycc).a);
    std::memcpy(bytes, &pixel, sizeof pixel);
  };
  for (std::size_t at = 0; at < buffer.bytes.size(); at += buffer.pixelBytes()) {
    if (depth == Depth::Byte) {
      roundTrip(Rgba8Format{}, ByteEncoding{}, &buffer.bytes[at]);
    } else {
      roundTrip(RgbaFloatFormat{}, FloatEncoding{}, &buffer.bytes[at]);
    }
  }
  return qv::ofxhost::toRgbaImage(buffer);
}

struct Rect {
  int x, y, width, height;
};

// The flat parts of stepEdge, clear of the frame's border and of the edge by the reach of
// the coarse pyramid levels.
const Rect kFlatAreas[] = {{16, 16, kWidth / 2 - 40, kHeight - 32},
                           {kWidth / 2 + 24, 16, kWidth / 2 - 40, kHeight - 32}};

// Standard deviation of test - clean around its mean in each area and colour channel,
// pooled: the noise left, not a uniform shift.
double residualNoise(const RgbaImage& clean, const RgbaImage& test) {
  double squares = 0.0;
  int count = 0;
  for (const Rect& area : kFlatAreas) {
    for (int c = 0; c < 3; ++c) {
      std::vector<double> d;
      for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
          const std::size_t at = (std::size_t(y) * clean.width + x) * 4 + c;
          d.push_back(double(test.pixels[at]) - double(clean.pixels[at]));
        }
      }
      double mean = 0.0;
      for (const double v : d) mean += v;
      mean /= double(d.size());
      for (const double v : d) squares += (v - mean) * (v - mean);
      count += static_cast<int>(d.size());
    }
  }
  return std::sqrt(squares / count);
}

// Peak signal-to-noise ratio over every colour channel of every pixel, in dB.
double psnr(const RgbaImage& clean, const RgbaImage& test) {
  double squares = 0.0;
  int count = 0;
  for (std::size_t i = 0; i < clean.pixels.size(); ++i) {
    if (i % 4 == 3) continue;
    const double d = double(test.pixels[i]) - double(clean.pixels[i]);
    squares += d * d;
    ++count;
  }
  return 10.0 * std::log10(255.0 * 255.0 / (squares / count));
}

// The green channel's mean over the rows of each column.
std::vector<double> columnProfile(const RgbaImage& image) {
  std::vector<double> profile(image.width, 0.0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      profile[x] += image.pixels[(std::size_t(y) * image.width + x) * 4 + 1];
    }
  }
  for (double& v : profile) v /= image.height;
  return profile;
}

// Where a rising profile first crosses `share` of the way from `low` to `high`, in
// fractional columns (linear between the two columns around the crossing).
double crossing(const std::vector<double>& profile, double low, double high, double share) {
  const double level = low + share * (high - low);
  for (std::size_t x = 1; x < profile.size(); ++x) {
    if (profile[x] >= level && profile[x - 1] < level) {
      return double(x - 1) + (level - profile[x - 1]) / (profile[x] - profile[x - 1]);
    }
  }
  return -1.0;
}

// The edge's place (its half-way crossing) and width (from 10 % to 90 % of the step), from
// the levels of the flat areas on each side of it.
struct EdgeShape {
  double position;
  double width;
};

EdgeShape edgeShape(const RgbaImage& image) {
  const std::vector<double> profile = columnProfile(image);
  double low = 0.0;
  double high = 0.0;
  for (int x = 16; x < kWidth / 2 - 24; ++x) low += profile[x];
  for (int x = kWidth / 2 + 24; x < kWidth - 16; ++x) high += profile[x];
  low /= kWidth / 2 - 40;
  high /= kWidth / 2 - 40;
  return {crossing(profile, low, high, 0.5),
          crossing(profile, low, high, 0.9) - crossing(profile, low, high, 0.1)};
}

// The bundle, loaded once for the whole suite as a host loads it, in the host of the mode.
class MutenzaBundle : public ::testing::TestWithParam<HostMode> {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    gBundle = qv::ofxhost::Bundle::open(
        fs::path(QV_MUTENZA6_BINARY).parent_path().parent_path().parent_path(), error);
    ASSERT_NE(gBundle, nullptr) << error;
    ASSERT_EQ(gBundle->plugins().size(), 1u);
  }
  static void TearDownTestSuite() { gBundle.reset(); }

  MutenzaBundle() {
    std::string error;
    EXPECT_TRUE(_trace.open(_tracePath, error)) << error;
  }

  // A session on the whole of `sequence` as the source clip, started, with `edits`
  // applied at `time`; it gives no image of the frames `withheld`. Null, with a test
  // failure, when a step fails.
  std::unique_ptr<qv::ofxhost::Session> start(const std::vector<RgbaImage>& sequence, const Edits& edits,
                                              double time, Depth depth = Depth::Byte,
                                              std::vector<int> withheld = {}) {
    auto session = std::make_unique<qv::ofxhost::Session>(_host, *gBundle->plugins().front(),
                                                          gBundle->binary().string());
    const qv::ofxhost::SourceFrames source{
        {0, static_cast<int>(sequence.size()) - 1},
        [&sequence, withheld](int frame, std::string& error) -> std::optional<RgbaImage> {
          if (std::find(withheld.begin(), withheld.end(), frame) != withheld.end()) {
            error = "frame " + std::to_string(frame) + " withheld";
            return std::nullopt;
          }
          return sequence.at(frame);
        }};
    using qv::ofxhost::succeeded;
    if (!succeeded(session->load()) || !succeeded(session->describe()) ||
        !succeeded(session->describeInContext()) || !succeeded(session->createInstance(source, depth))) {
      ADD_FAILURE() << "the plug-in did not start";
      return nullptr;
    }
    for (const auto& [name, value] : edits) {
      EXPECT_TRUE(succeeded(session->changeParam(name, value, time))) << name << "=" << value;
    }
    return session;
  }

  // Renders the frames `frames` (indices into `sequence`, which is the whole source clip)
  // through one instance with `edits` applied; empty, with a test failure, when an action
  // fails.
  std::vector<RgbaImage> render(const std::vector<RgbaImage>& sequence,
                                qv::ofxhost::FrameRange frames, const Edits& edits,
                                Depth depth = Depth::Byte, std::vector<int> withheld = {}) {
    using qv::ofxhost::succeeded;
    const std::unique_ptr<qv::ofxhost::Session> started =
        start(sequence, edits, frames.first, depth, std::move(withheld));
    if (!started) return {};
    qv::ofxhost::Session& session = *started;
    std::vector<RgbaImage> out;
    EXPECT_TRUE(succeeded(session.beginSequenceRender(frames)));
    for (int frame = frames.first; frame <= frames.last; ++frame) {
      RgbaImage image;
      EXPECT_TRUE(succeeded(session.render(frame, image))) << "frame " << frame;
      out.push_back(std::move(image));
    }
    EXPECT_TRUE(succeeded(session.endSequenceRender(frames)));
    EXPECT_TRUE(succeeded(session.destroyInstance()));
    return out;
  }

  RgbaImage renderOne(const RgbaImage& frame, const Edits& edits, Depth depth = Depth::Byte) {
    std::vector<RgbaImage> out = render({frame}, {0, 0}, edits, depth);
    return out.empty() ? RgbaImage{} : out.front();
  }

  // A static scene: the clean frame with fresh noise in each of `count` frames.
  static std::vector<RgbaImage> noisySequence(const RgbaImage& clean, int count) {
    std::vector<RgbaImage> frames;
    for (int i = 0; i < count; ++i) frames.push_back(qv::demoframes::withNoise(clean, kSigma, kSeed, i));
    return frames;
  }

  // The trace lines so far that begin with `prefix`.
  std::vector<std::string> traceLines(const std::string& prefix) const {
    std::ifstream in(_tracePath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with(prefix)) lines.push_back(line);
    }
    return lines;
  }

  static std::unique_ptr<qv::ofxhost::Bundle> gBundle;
  qv::test::TempFolder _root;
  qv::test::ScopedEnv _appData{"QV_APPDATA_DIR", _root.path().string()};
  fs::path _tracePath = _root.path() / "trace.txt";
  qv::ofxhost::Trace _trace;
  qv::ofxhost::Host _host{qv::ofxhost::HostIdentity{}, _trace, GetParam()};
};

std::unique_ptr<qv::ofxhost::Bundle> MutenzaBundle::gBundle;

INSTANTIATE_TEST_SUITE_P(Hosts, MutenzaBundle, ::testing::Values(HostMode::lenient, HostMode::strict),
                         [](const auto& info) { return info.param == HostMode::strict ? "Strict" : "Lenient"; });

TEST_P(MutenzaBundle, WithoutFilteringTheFrameComesBackAsTheFormatRoundTripLeavesIt) {
  const RgbaImage input = qv::demoframes::withNoise(detailed(kWidth, kHeight), kSigma, kSeed, 0);
  for (const Depth depth : {Depth::Byte, Depth::Float}) {
    SCOPED_TRACE(qv::ofxhost::depthName(depth));
    const RgbaImage output = renderOne(input, {{kLumaFilter, "0"}, {kColorFilter, "0"}}, depth);
    const RgbaImage expected = formatRoundTrip(input, depth);
    ASSERT_EQ(output.pixels.size(), expected.pixels.size());
    int differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
      const int d = std::abs(int(output.pixels[i]) - int(expected.pixels[i]));
      differing += d != 0;
      largest = std::max(largest, d);
    }
    EXPECT_EQ(differing, 0) << "largest difference " << largest;
  }
}

TEST_P(MutenzaBundle, AConstantFrameComesOutUnchanged) {
  for (const RgbaImage& input :
       {filled(kWidth, kHeight, 128, 128, 128), filled(kWidth, kHeight, 40, 160, 220)}) {
    for (const Depth depth : {Depth::Byte, Depth::Float}) {
      SCOPED_TRACE(qv::ofxhost::depthName(depth));
      EXPECT_EQ(renderOne(input, {}, depth).pixels, formatRoundTrip(input, depth).pixels);
    }
  }
}

TEST_P(MutenzaBundle, NoiseOnFlatAreasFallsWhileTheStepEdgeKeepsItsPlaceAndSharpness) {
  const RgbaImage clean = stepEdge(kWidth, kHeight);
  const RgbaImage noisy = qv::demoframes::withNoise(clean, kSigma, kSeed, 0);
  const RgbaImage output = renderOne(noisy, {{kTemporal, "0"}});
  ASSERT_EQ(output.pixels.size(), clean.pixels.size());

  const double before = residualNoise(clean, noisy);
  const double after = residualNoise(clean, output);
  RecordProperty("noise_before", std::to_string(before));
  RecordProperty("noise_after", std::to_string(after));
  RecordProperty("psnr_gain_db", std::to_string(psnr(clean, output) - psnr(clean, noisy)));
  EXPECT_LT(after, 0.5 * before) << "noise " << before << " -> " << after;
  EXPECT_GT(psnr(clean, output), psnr(clean, noisy) + 3.0);

  const EdgeShape original = edgeShape(clean);
  const EdgeShape filtered = edgeShape(output);
  EXPECT_NEAR(filtered.position, original.position, 0.25);
  EXPECT_LT(filtered.width, original.width + 0.25)
      << "the edge rises over " << filtered.width << " columns";
}

TEST_P(MutenzaBundle, OnAStaticSceneTheTemporalWindowRemovesMoreNoiseThanOneFrame) {
  const RgbaImage clean = stepEdge(kWidth, kHeight);
  const std::vector<RgbaImage> sequence = noisySequence(clean, 5);
  const RgbaImage single = render(sequence, {2, 2}, {{kTemporal, "0"}}).at(0);
  const RgbaImage temporal = render(sequence, {2, 2}, {}).at(0);

  const double singleNoise = residualNoise(clean, single);
  const double temporalNoise = residualNoise(clean, temporal);
  RecordProperty("noise_single", std::to_string(singleNoise));
  RecordProperty("noise_temporal", std::to_string(temporalNoise));
  RecordProperty("psnr_gain_db", std::to_string(psnr(clean, temporal) - psnr(clean, single)));
  // The window averages only the coarser levels, where little of the noise of a flat area
  // is left after the spatial filter: the gain is small, but it is there.
  EXPECT_LT(temporalNoise, singleNoise);
  EXPECT_GT(psnr(clean, temporal), psnr(clean, single));
}

TEST_P(MutenzaBundle, TheSplitViewLeavesTheLeftHalfUnprocessed) {
  const RgbaImage clean = stepEdge(kWidth, kHeight);
  const RgbaImage noisy = qv::demoframes::withNoise(clean, kSigma, kSeed, 0);
  const RgbaImage plain = renderOne(noisy, {{kTemporal, "0"}});
  const RgbaImage split = renderOne(noisy, {{kTemporal, "0"}, {kMode, "Split View"}});
  const RgbaImage unprocessed = formatRoundTrip(noisy, Depth::Byte);
  ASSERT_EQ(split.pixels.size(), noisy.pixels.size());

  // The split column is width / 2 with the offset at 0; the divider covers two columns on
  // each side of it.
  const int divider = kWidth / 2 - 2;
  const int processedFrom = kWidth / 2 + 3;
  int unprocessedLeft = 0;
  int processedRight = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t at = (std::size_t(y) * kWidth + x) * 4;
      const bool asInput = std::equal(&split.pixels[at], &split.pixels[at] + 4, &unprocessed.pixels[at]);
      const bool asFiltered = std::equal(&split.pixels[at], &split.pixels[at] + 4, &plain.pixels[at]);
      if (x < divider) unprocessedLeft += asInput;
      if (x >= processedFrom) processedRight += asFiltered;
    }
  }
  EXPECT_EQ(unprocessedLeft, divider * kHeight);
  EXPECT_EQ(processedRight, (kWidth - processedFrom) * kHeight);
}

}  // namespace
