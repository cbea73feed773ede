// Copyright Quorvane. All rights reserved.
#include "kernels/noise/combine_maps_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "kernels/noise/combine_maps_pixels.h"
#include "map_pixel_printing.h"
#include "support/kernel_harness.h"

namespace mz::kernels {
namespace {

using parallelsdk::kParamInImage;
using parallelsdk::kParamOutImage;
using parallelsdk::TImageInfo;
using parallelsdk::xKernelBody;
using parallelsdk::xKernelParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;

// --- The combining rules ------------------------------------------------------------------

template <int N>
std::uint8_t median(std::vector<std::uint8_t> v) {
  // The copy checks no lengths, so v must hold exactly N bytes: more would run past the array and
  // fewer would leave entries unset. Taking a vector rather than an array gives the helper one
  // signature for every N, which anyCount relies on.
  std::uint8_t a[N];
  std::copy(v.begin(), v.end(), a);
  return medianOf<N>(a);
}

template <int N>
std::uint8_t mean(std::vector<std::uint8_t> v) {
  std::uint8_t a[N];
  std::copy(v.begin(), v.end(), a);
  return meanOf<N>(a);
}

template <int N>
std::uint8_t vote(std::vector<std::uint8_t> v) {
  std::uint8_t a[N];
  std::copy(v.begin(), v.end(), a);
  return voteOf<N>(a);
}

// Chooses the instance by the number of inputs. Any size other than 3 or 5 goes to the seven-input
// function, so a list must have 3, 5 or 7 entries.
std::uint8_t anyCount(std::uint8_t (*three)(std::vector<std::uint8_t>),
                      std::uint8_t (*five)(std::vector<std::uint8_t>),
                      std::uint8_t (*seven)(std::vector<std::uint8_t>),
                      const std::vector<std::uint8_t>& v) {
  return v.size() == 3 ? three(v) : (v.size() == 5 ? five(v) : seven(v));
}

// The expected value is an int, and results are widened with int{...} before comparison, so a
// failure prints numbers rather than characters.
struct ByteCase {
  const char* what;
  std::vector<std::uint8_t> inputs;
  int want;
};

TEST(CombineMapsRules, Medians) {
  const ByteCase cases[] = {
      {"three", {10, 200, 30}, 30},
      {"three, the first largest", {200, 10, 30}, 30},
      {"three, the last smallest", {30, 200, 10}, 30},
      {"three equal", {4, 4, 4}, 4},
      {"five", {0, 0, 255, 255, 7}, 7},
      {"five, descending", {9, 7, 5, 3, 1}, 5},
      {"seven", {9, 1, 8, 2, 7, 3, 5}, 5},
      {"seven with repeats", {255, 0, 255, 0, 255, 0, 1}, 1},
  };
  for (const ByteCase& c : cases) {
    EXPECT_EQ(int{anyCount(median<3>, median<5>, median<7>, c.inputs)}, c.want) << c.what;
  }
}

// A compare-and-swap network that picks the middle of every input of zeros and ones picks
// the middle of every input (the zero-one principle), so these inputs prove the networks.
TEST(CombineMapsRules, MedianNetworksPickTheMiddleOfEveryZeroOneInput) {
  for (const std::size_t n : {3u, 5u, 7u}) {
    // Each bit of the counter is one input, so the loop covers all 8, 32 and 128 patterns for 3, 5
    // and 7 inputs.
    for (std::uint32_t bits = 0; bits < (1u << n); ++bits) {
      std::vector<std::uint8_t> v(n);
      std::size_t ones = 0;
      for (std::size_t i = 0; i < n; ++i) {
        v[i] = (bits >> i) & 1 ? 255 : 0;
        ones += (bits >> i) & 1;
      }
      // The middle of a sorted zero-one list is a one exactly when ones are the majority. With n =
      // 5, n / 2 is 2, so three ones give 255 and two give 0.
      const int want = ones > n / 2 ? 255 : 0;
      EXPECT_EQ(int{anyCount(median<3>, median<5>, median<7>, v)}, want)
          << n << " inputs, pattern " << bits;
    }
  }
}

// The fraction is dropped, not rounded: 1019 / 5 is 203.8 and must give 203. Seven times 255 is
// 1785, so that case also fails if the sum is kept in a byte.
TEST(CombineMapsRules, MeansTruncate) {
  const ByteCase cases[] = {
      {"5 / 3", {1, 2, 2}, 1},
      {"1019 / 5", {254, 255, 255, 255, 0}, 203},
      {"all 255 of seven", {255, 255, 255, 255, 255, 255, 255}, 255},
      {"6 / 7", {1, 1, 1, 1, 1, 1, 0}, 0},
  };
  for (const ByteCase& c : cases) {
    EXPECT_EQ(int{anyCount(mean<3>, mean<5>, mean<7>, c.inputs)}, c.want) << c.what;
  }
}

// A candidate code k earns (8 - d) squared from each nonzero input, where d is the shorter way
// round the ring. For (1, 1, 8), code 1 gets 64 + 64 + 49 = 177 and code 8 gets 49 + 49 + 64 =
// 162.
TEST(CombineMapsRules, VoteOnTheRingOfEightCodes) {
  const ByteCase cases[] = {
      {"(1, 1, 8): 177 for 1 over 162 for 8", {1, 1, 8}, 1},
      {"(8, 8, 1): 1 and 8 are neighbours", {8, 8, 1}, 8},
      {"(2, 6, 0): 2 and 6 tie at 80, the lower wins", {2, 6, 0}, 2},
      {"(0, 0, 0): no direction", {0, 0, 0}, 0},
      {"(0, 0, 5): a single voter", {0, 0, 5}, 5},
      {"(1, 3, 0): the ends (100) beat the middle (98)", {1, 3, 0}, 1},
      {"(1, 8, 0, 0, 0): a tie across the ring's seam", {1, 8, 0, 0, 0}, 1},
      {"(3, 3, 4, 4, 4, 0, 0): 290 for 4 over 275 for 3", {3, 3, 4, 4, 4, 0, 0}, 4},
  };
  for (const ByteCase& c : cases) {
    EXPECT_EQ(int{anyCount(vote<3>, vote<5>, vote<7>, c.inputs)}, c.want) << c.what;
  }
}

// --- The bodies ---------------------------------------------------------------------------

enum class Plain { kFirst, kMedian, kMean, kVote };

// The luma rule applies to channel 0 and the colour rule to channels 1 and 2. Channel 3 has no
// field because it is expected to come from the first frame. The frame count must match the number
// of input images the body takes.
struct Member {
  const char* name;
  xKernelBody body;
  int frames;
  Plain luma;
  Plain colour;
};

// StaysInsideEveryImagesStorage picks its member by position, so adding or reordering rows here
// means checking that index.
const Member kMembers[] = {
    {"edge median 3", combineEdgeMedian3Kernel, 3, Plain::kMedian, Plain::kFirst},
    {"edge median 5", combineEdgeMedian5Kernel, 5, Plain::kMedian, Plain::kFirst},
    {"edge median 7", combineEdgeMedian7Kernel, 7, Plain::kMedian, Plain::kFirst},
    {"orientation vote 3", combineOrientationVote3Kernel, 3, Plain::kVote, Plain::kFirst},
    {"orientation vote 5", combineOrientationVote5Kernel, 5, Plain::kVote, Plain::kFirst},
    {"orientation vote 7", combineOrientationVote7Kernel, 7, Plain::kVote, Plain::kFirst},
    {"colour edges 3", combineColourEdges3Kernel, 3, Plain::kMedian, Plain::kMean},
    {"colour edges 5", combineColourEdges5Kernel, 5, Plain::kMedian, Plain::kMean},
    {"colour edges 7", combineColourEdges7Kernel, 7, Plain::kMedian, Plain::kMean},
    {"colour orientations 3", combineColourOrientations3Kernel, 3, Plain::kVote, Plain::kVote},
    {"colour orientations 5", combineColourOrientations5Kernel, 5, Plain::kVote, Plain::kVote},
    {"colour orientations 7", combineColourOrientations7Kernel, 7, Plain::kVote, Plain::kVote},
};

// The plain formula of a rule over one channel's bytes, the first frame's first.
int plainCombine(Plain rule, std::vector<int> v) {
  switch (rule) {
    case Plain::kFirst:
      return v[0];
    case Plain::kMedian:
      // The vector is passed by value, so sorting it leaves the caller's frame order alone.
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    case Plain::kMean: {
      int sum = 0;
      for (int x : v) sum += x;
      return sum / static_cast<int>(v.size());
    }
    case Plain::kVote: {
      // Starting from code 0 with score 0 makes a list of zeros return 0, since no candidate then
      // scores above 0.
      int best = 0;
      int bestScore = 0;
      for (int k = 1; k <= 8; ++k) {
        int score = 0;
        for (int code : v) {
          // Distance on a ring of eight: for k = 1 and code 8 the plain difference is 7, and 8 - 7
          // = 1 makes them neighbours.
          const int d = std::min(std::abs(k - code), 8 - std::abs(k - code));
          // Zero means no direction and casts no vote. Without this test it would count as code 8,
          // because k = 8 and code 0 also give d = 0.
          if (code != 0) score += (8 - d) * (8 - d);
        }
        // The strict comparison keeps the earlier, lower code on a tie: for (2, 6, 0) both 2 and 6
        // score 80, and 2 stays.
        if (score > bestScore) {
          best = k;
          bestScore = score;
        }
      }
      return best;
    }
  }
  return -1;
}

MapPixel plainCombine(const Member& m, const std::vector<MapPixel>& frames) {
  // Copying the first frame's pixel carries its fourth byte through, as the loop replaces only the
  // first three channels.
  MapPixel out = frames[0];
  for (int c = 0; c < 3; ++c) {
    std::vector<int> v;
    for (const MapPixel& f : frames) v.push_back(f.c[c]);
    out.c[c] = static_cast<std::uint8_t>(plainCombine(c == 0 ? m.luma : m.colour, v));
  }
  return out;
}

// Maps of a level 5 pixels wide: rows of 32 bytes, three padding units each. Every pixel
// is set: codes 0 .. 8 in the channels a member votes on, strengths 0 .. 255 elsewhere,
// and a fourth byte that is not 0, so copying it shows. The padding keeps the harness's
// untouched pattern, which no combine may read or overwrite.
constexpr int kWidth = 5;
constexpr int kHeight = 3;
constexpr int kUnitsPerRow = 8;

// Units are numbered straight through the storage, row after row. Unit 13 is 5 places into the
// second row, so it is padding, while unit 12 is that row's last pixel.
bool isPadding(int unit) { return unit % kUnitsPerRow >= kWidth; }

// The generator's sequence is fixed by the C++ standard, so a seed gives the same maps on every
// platform. One number is drawn per channel whatever the rule, so members with equal frame counts
// and seeds differ only in the modulus applied.
std::vector<HostImage<MapPixel>> seededFrames(const Member& m, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<HostImage<MapPixel>> frames;
  for (int f = 0; f < m.frames; ++f) {
    frames.emplace_back(kWidth, kHeight);
    for (int p = 0; p < storedPixelCount(frames.back()); ++p) {
      if (isPadding(p)) continue;
      MapPixel& px = storedPixel(frames.back(), p);
      for (int c = 0; c < 4; ++c) {
        const Plain rule = c == 0 ? m.luma : (c < 3 ? m.colour : Plain::kFirst);
        px.c[c] = static_cast<std::uint8_t>(random() % (rule == Plain::kVote ? 9 : 256));
      }
    }
  }
  return frames;
}

// Inputs go in frame order, because the first supplies the copied channels, and the output goes
// last. The parameters refer to the images' storage rather than holding copies, so the images must
// outlive them.
std::vector<xKernelParam> mapParams(const std::vector<HostImage<MapPixel>>& frames,
                                    const HostImage<MapPixel>& target) {
  std::vector<xKernelParam> params;
  for (const auto& f : frames) params.push_back(inImage(f));
  params.push_back(outImage(target));
  return params;
}

const MapPixel kUntouchedPixel{
    {qv::test::kUntouched, qv::test::kUntouched, qv::test::kUntouched, qv::test::kUntouched}};

// Every stored unit of the combined map by the plain rules; the padding untouched.
std::vector<MapPixel> plainResult(const Member& m, const std::vector<HostImage<MapPixel>>& frames) {
  std::vector<MapPixel> want;
  for (int p = 0; p < storedPixelCount(frames[0]); ++p) {
    std::vector<MapPixel> at;
    for (const auto& f : frames) at.push_back(storedPixel(f, p));
    want.push_back(isPadding(p) ? kUntouchedPixel : plainCombine(m, at));
  }
  return want;
}

TEST(CombineMaps, EveryMemberFollowsThePlainRulesOnEveryPixelAndLeavesThePadding) {
  for (const Member& m : kMembers) {
    const auto frames = seededFrames(m, 20240 + m.frames);
    // The expected pixels must be worked out before any body runs, since the in-place run below
    // overwrites the first frame they are computed from.
    const std::vector<MapPixel> want = plainResult(m, frames);
    HostImage<MapPixel> target(kWidth, kHeight);
    // The launch counts stored units, not visible pixels, so the body is also started on padding
    // units and has to leave them alone itself.
    const int launchRows = storedPixelCount(target);
    runBody(m.body, mapParams(frames, target), launchRows, 1);
    for (int p = 0; p < launchRows; ++p) {
      ASSERT_EQ(storedPixel(target, p), want[p]) << m.name << ", pixel " << p;
    }
    // The pipeline writes over the current frame's map.
    runBody(m.body, mapParams(frames, frames[0]), launchRows, 1);
    for (int p = 0; p < launchRows; ++p) {
      ASSERT_EQ(storedPixel(frames[0], p), want[p]) << m.name << " in place, pixel " << p;
    }
  }
}

// The CPU row loop hands a flat body many elements in one span, as row 0's columns.
TEST(CombineMaps, SpansOfManyElementsFollowThePlainRules) {
  for (const Member& m : kMembers) {
    const auto frames = seededFrames(m, 31337 + m.frames);
    const std::vector<MapPixel> want = plainResult(m, frames);
    const int units = storedPixelCount(frames[0]);
    // The pieces are the whole storage at once, then sizes that do not divide a row of eight, so
    // spans start and end in mid-row and cross padding.
    for (int piece : {units, 7, 3}) {
      // A fresh output for each piece size keeps results of an earlier pass from hiding a unit
      // that this pass missed.
      HostImage<MapPixel> spans(kWidth, kHeight);
      const std::vector<xKernelParam> params = mapParams(frames, spans);
      // The range is only a pair of pointers into params, which must stay alive and unresized
      // while the body runs.
      const parallelsdk::xParamRange range{params.data(), params.data() + params.size()};
      for (int first = 0; first < units; first += piece) {
        // The end is exclusive and clipped to the storage. With 24 units and pieces of 7, the last
        // span runs from 21 to 24 rather than 28.
        m.body(range, parallelsdk::xRowSpan{0, first, std::min(first + piece, units)});
      }
      for (int p = 0; p < units; ++p) {
        ASSERT_EQ(storedPixel(spans, p), want[p])
            << m.name << ", spans of " << piece << ", unit " << p;
      }
    }
  }
}

// A launch reaching past an image's storage combines only the pixels every image holds.
TEST(CombineMaps, StaysInsideEveryImagesStorage) {
  struct Case {
    const char* what;
    int frame;          // the image whose record is cut short: 0 .. 2, 3 the output
    int allocatedRows;  // rows that record claims
    int pitch;          // its pitch
    bool storage;       // false: the record has no storage at all
    int held;           // units every image holds, from unit 0; its pixels are written
  };
  // The held count is the smallest claimed storage among the images, in 4-byte units. Three rows
  // of 16 bytes give 48 bytes, hence 12 units, and a missing or negative extent gives 0.
  const Case cases[] = {
      {"the second input holds one row", 1, 1, 32, true, 8},
      {"the last input has a narrower pitch", 2, 3, 16, true, 12},
      {"the first input holds no rows", 0, 0, 32, true, 0},
      {"an input without storage", 1, 3, 32, false, 0},
      {"the output holds two rows", 3, 2, 32, true, 16},
      {"a negative pitch", 2, 3, -32, true, 0},
  };
  // The case table needs a member with three inputs, so that image index 3 is the output.
  const Member& m = kMembers[6];  // colour edges 3
  for (const Case& c : cases) {
    const auto frames = seededFrames(m, 77);
    HostImage<MapPixel> target(kWidth, kHeight);
    std::vector<TImageInfo> infos;
    // The records are copied, so cutting one short below changes only what the body is told and
    // not the image itself.
    for (const auto& f : frames) infos.push_back(f.info());
    infos.push_back(target.info());
    // The reference is taken after the last push_back, because growing the vector would leave it
    // dangling.
    TImageInfo& cut = infos[c.frame];
    cut.allocatedRows = c.allocatedRows;
    cut.desc.pitch = c.pitch;
    if (!c.storage) cut.data = 0;
    std::vector<xKernelParam> params;
    // Inputs and output are described by the same record type, so the index is what marks a
    // parameter as one or the other.
    for (int i = 0; i < 3; ++i) params.emplace_back(std::in_place_index<kParamInImage>, infos[i]);
    params.emplace_back(std::in_place_index<kParamOutImage>, infos[3]);
    // Twice the storage of the output.
    runBody(m.body, params, 2 * storedPixelCount(target), 1);
    for (int p = 0; p < storedPixelCount(target); ++p) {
      const bool written = !(storedPixel(target, p) == kUntouchedPixel);
      // Checked both ways: held pixels must change and everything else must not. With 12 units
      // held, units 0 to 4 and 8 to 11 are written, while 5 to 7 are padding.
      EXPECT_EQ(written, p < c.held && !isPadding(p)) << c.what << ", unit " << p;
    }
  }
}

}  // namespace
}  // namespace mz::kernels
