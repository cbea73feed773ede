// Copyright Quorvane. All rights reserved.
// The built Mutenza6 bundle driven through the test host (tools/ofxhost) on small generated
// frames, each case checking the output image: what must come out unchanged, what noise
// reduction must achieve on flat areas and at a step edge, what the temporal window adds on
// a static scene, and the unprocessed half of the split preview; and the frames a render
// needs: declared to the host, served by a strict host at every temporal window, and a
// neighbour the host does not hand over replaced by the current frame. Every case runs in a
// lenient and in a strict host (host.h).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// As residualNoise, over the means of `block` x `block` pixel blocks: the noise left at the
// scale of a pyramid level that much smaller than the frame.
double coarseNoise(const RgbaImage& clean, const RgbaImage& test, int block) {
  double squares = 0.0;
  int count = 0;
  for (const Rect& area : kFlatAreas) {
    for (int c = 0; c < 3; ++c) {
      std::vector<double> d;
      for (int y = area.y; y + block <= area.y + area.height; y += block) {
        for (int x = area.x; x + block <= area.x + area.width; x += block) {
          double sum = 0.0;
          for (int by = y; by < y + block; ++by) {
            for (int bx = x; bx < x + block; ++bx) {
              const std::size_t at = (std::size_t(by) * clean.width + bx) * 4 + c;
              sum += double(test.pixels[at]) - double(clean.pixels[at]);
            }
          }
          d.push_back(sum / (block * block));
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

// The plain per-pixel mean of `frames`, rounded to 8 bits.
RgbaImage temporalMean(const std::vector<RgbaImage>& frames) {
  RgbaImage mean = frames.front();
  for (std::size_t i = 0; i < mean.pixels.size(); ++i) {
    double sum = 0.0;
    for (const RgbaImage& frame : frames) sum += frame.pixels[i];
    mean.pixels[i] = static_cast<std::uint8_t>(std::lround(sum / double(frames.size())));
  }
  return mean;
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

// Every 8-bit colour survives the working format, so a render that filters nothing gives
// back the input itself, at either host depth.
TEST_P(MutenzaBundle, WithoutFilteringTheFrameComesBackAsTheInput) {
  const RgbaImage input = qv::demoframes::withNoise(detailed(kWidth, kHeight), kSigma, kSeed, 0);
  for (const Depth depth : {Depth::Byte, Depth::Float}) {
    SCOPED_TRACE(qv::ofxhost::depthName(depth));
    const RgbaImage output = renderOne(input, {{kLumaFilter, "0"}, {kColorFilter, "0"}}, depth);
    const RgbaImage& expected = input;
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

// Nothing to reduce on a constant frame: it must come back as it went in, compared with the
// input itself.
TEST_P(MutenzaBundle, AConstantFrameComesOutAsTheInput) {
  for (const RgbaImage& input :
       {filled(kWidth, kHeight, 128, 128, 128), filled(kWidth, kHeight, 40, 160, 220)}) {
    for (const Depth depth : {Depth::Byte, Depth::Float}) {
      SCOPED_TRACE(qv::ofxhost::depthName(depth));
      const RgbaImage output = renderOne(input, {}, depth);
      ASSERT_EQ(output.pixels.size(), input.pixels.size());
      std::vector<int> first(4);
      std::copy(output.pixels.begin(), output.pixels.begin() + 4, first.begin());
      EXPECT_EQ(output.pixels, input.pixels) << "first pixel " << ::testing::PrintToString(first);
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

// The reference is a plain temporal mean: on a static scene with independent noise in each
// frame, the mean of N frames lowers the noise by sqrt(N). The window's frames reach only
// the coarser pyramid levels (from a quarter of the frame's size down), after which the
// spatial filter has removed much of the noise there, so the render's gain over a single
// frame is a small share of the mean's. Measured on the scale of those levels (means over 8
// x 8 pixels) it is about a tenth of the mean's gain (in decibels) for 3 and for 5 frames.
// The bound of 6 % guards that the neighbours arrive and count: a window cut to the
// current frame, neighbours standing in for one another or a zero weight gain nothing. The
// wider window must also gain more than the narrower one.
TEST_P(MutenzaBundle, OnAStaticSceneTheTemporalWindowReachesAShareOfAPlainTemporalMean) {
  constexpr int kBlock = 8;
  constexpr double kShareOfTheMeansGain = 0.06;
  const RgbaImage clean = stepEdge(kWidth, kHeight);
  const std::vector<RgbaImage> sequence = noisySequence(clean, 5);
  const double singleNoise = coarseNoise(clean, render(sequence, {2, 2}, {{kTemporal, "0"}}).at(0), kBlock);
  std::vector<double> gains;
  for (const auto& [temporal, frames] : {std::pair{"50", 3}, std::pair{"100", 5}}) {
    SCOPED_TRACE(frames);
    const RgbaImage output = render(sequence, {2, 2}, {{kTemporal, temporal}}).at(0);
    // The frames of the window around frame 2: 1 to 3, or 0 to 4.
    const std::vector<RgbaImage> window(sequence.begin() + 2 - frames / 2, sequence.begin() + 3 + frames / 2);
    const double meansGain = std::log(coarseNoise(clean, sequence[2], kBlock) /
                                      coarseNoise(clean, temporalMean(window), kBlock));
    EXPECT_NEAR(meansGain, std::log(std::sqrt(double(frames))), 0.15) << "the reference is a plain mean";
    const double gain = std::log(singleNoise / coarseNoise(clean, output, kBlock));
    RecordProperty("share_of_the_means_gain_" + std::to_string(frames), std::to_string(gain / meansGain));
    EXPECT_GT(gain, kShareOfTheMeansGain * meansGain) << "gain " << gain << " of the mean's " << meansGain;
    gains.push_back(gain);
  }
  EXPECT_GT(gains[1], gains[0]);
}

// The window by the Temporal parameter: the current frame alone at 0, one on either side
// up to 50, two above; at the ends of the clip (frames 0 to 6) it is held to the clip.
TEST_P(MutenzaBundle, TheFramesNeededAnswerIsTheTemporalWindow) {
  const std::vector<RgbaImage> sequence(7, filled(kWidth, kHeight, 90, 100, 110));
  const struct {
    const char* temporal;
    int time;
    double first, last;
  } cases[] = {
      {"0", 3, 3, 3}, {"50", 3, 2, 4}, {"100", 3, 1, 5}, {"100", 0, 0, 2}, {"100", 6, 4, 6}, {"50", 6, 5, 6},
  };
  for (const auto& c : cases) {
    const std::string what = std::string("Temporal ") + c.temporal + " at " + std::to_string(c.time);
    const std::unique_ptr<qv::ofxhost::Session> session = start(sequence, {{kTemporal, c.temporal}}, c.time);
    ASSERT_NE(session, nullptr) << what;
    std::vector<OfxRangeD> ranges;
    ASSERT_TRUE(qv::ofxhost::succeeded(session->framesNeeded(c.time, ranges))) << what;
    ASSERT_EQ(ranges.size(), 1u) << what;
    EXPECT_EQ(ranges[0].min, c.first) << what;
    EXPECT_EQ(ranges[0].max, c.last) << what;
  }
}

// Every window renders with every frame it fetches served, also by the strict host, which
// serves only the declared ones: 1, 3 and 5 frames (Temporal 0, 50 and 100; no setting of
// the effect asks for 7), in the middle and at both ends of the clip (frames 0 to 6).
TEST_P(MutenzaBundle, EveryTemporalWindowRendersFromServedFrames) {
  const RgbaImage clean = stepEdge(kWidth, kHeight);
  const std::vector<RgbaImage> sequence = noisySequence(clean, 7);
  const struct {
    const char* temporal;
    int time;
    std::vector<int> fetched;  // the frames fetched, in fetch order
  } cases[] = {
      {"0", 0, {0}},           {"0", 3, {3}},           {"0", 6, {6}},
      {"50", 0, {0, 0, 1}},    {"50", 3, {2, 3, 4}},    {"50", 6, {5, 6, 6}},
      {"100", 0, {0, 0, 0, 1, 2}}, {"100", 3, {1, 2, 3, 4, 5}}, {"100", 6, {4, 5, 6, 6, 6}},
  };
  for (const auto& c : cases) {
    const std::string what = std::string("Temporal ") + c.temporal + " at " + std::to_string(c.time);
    const std::size_t fetchesBefore = traceLines("fetch Source").size();
    const std::vector<RgbaImage> out = render(sequence, {c.time, c.time}, {{kTemporal, c.temporal}});
    ASSERT_EQ(out.size(), 1u) << what;
    EXPECT_EQ(out[0].pixels.size(), clean.pixels.size()) << what;
    std::vector<std::string> expected;
    for (const int frame : c.fetched) expected.push_back(fmt::format("fetch Source time={} frame={}", frame, frame));
    const std::vector<std::string> fetches = traceLines("fetch Source");
    EXPECT_EQ(std::vector<std::string>(fetches.begin() + static_cast<std::ptrdiff_t>(fetchesBefore), fetches.end()),
              expected)
        << what;
  }
}

// A neighbour the host does not hand over: the render of frame 3 goes on with the current
// frame in its place, exactly as if the host had shown the current frame there.
TEST_P(MutenzaBundle, ANeighbourTheHostDoesNotHandOverIsReplacedByTheCurrentFrame) {
  const RgbaImage clean = stepEdge(kWidth, kHeight);
  const std::vector<RgbaImage> sequence = noisySequence(clean, 7);
  const struct {
    const char* temporal;
    std::vector<int> withheld;
  } cases[] = {{"50", {4}}, {"50", {2}}, {"100", {1, 5}}, {"100", {2, 4}}};
  for (const auto& c : cases) {
    const std::string what = std::string("Temporal ") + c.temporal + " without " + ::testing::PrintToString(c.withheld);
    std::vector<RgbaImage> shown = sequence;
    for (const int frame : c.withheld) shown[frame] = sequence[3];
    const std::vector<RgbaImage> rendered =
        render(sequence, {3, 3}, {{kTemporal, c.temporal}}, Depth::Byte, c.withheld);
    ASSERT_EQ(rendered.size(), 1u) << what;
    EXPECT_EQ(rendered[0].pixels, render(shown, {3, 3}, {{kTemporal, c.temporal}}).at(0).pixels) << what;
    EXPECT_NE(rendered[0].pixels, render(sequence, {3, 3}, {{kTemporal, c.temporal}}).at(0).pixels)
        << what << ": the withheld frame counts when it is there";
  }
}

TEST_P(MutenzaBundle, TheSplitViewLeavesTheLeftHalfUnprocessed) {
  const RgbaImage clean = stepEdge(kWidth, kHeight);
  const RgbaImage noisy = qv::demoframes::withNoise(clean, kSigma, kSeed, 0);
  const RgbaImage plain = renderOne(noisy, {{kTemporal, "0"}});
  const RgbaImage split = renderOne(noisy, {{kTemporal, "0"}, {kMode, "Split View"}});
  const RgbaImage& unprocessed = noisy;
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
