// Copyright Quorvane. All rights reserved.
// Run-length coding of label maps: coded bytes against hand-worked runs, round trips, and
// coded maps that do not decode to their stored size.
#include "runner/skin/mask_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace filter {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The run time is set to a value other than zero so that the coding test can see that encoding
// does not carry it over.
model::ModelOutput labelOutput(const Bytes& labels) {
  model::ModelOutput output;
  output.labels = std::make_shared<const Bytes>(labels);
  output.byteSize = static_cast<std::int64_t>(labels.size());
  output.runMilliseconds = 12;
  return output;
}

// The stored size is given apart from the coded bytes, so a case can claim a size that its runs do
// not produce.
model::ModelOutput codedOutput(const Bytes& coded, std::int64_t byteSize) {
  model::ModelOutput output;
  output.labels = std::make_shared<const Bytes>(coded);
  output.byteSize = byteSize;
  output.codedSize = static_cast<std::int64_t>(coded.size());
  return output;
}

// The parentheses matter: braces would make a vector of two bytes, the count and the value.
Bytes repeated(std::size_t count, std::uint8_t value) { return Bytes(count, value); }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct CodingCase {
  const char* name;
  Bytes labels;
  Bytes coded;
};

class MaskRunCoding : public ::testing::TestWithParam<CodingCase> {};

// A coded byte holds the run length less one in its high four bits and the label in its low four.
// Forty threes split into 16 + 16 + 8 and give F3, F3, 73.
TEST_P(MaskRunCoding, CodesRunsOfAtMostSixteenAndDecodesThemBack) {
  const CodingCase& c = GetParam();
  const model::ModelOutput coded = encodeMaskRuns(labelOutput(c.labels));
  ASSERT_TRUE(coded.labels);
  EXPECT_EQ(*coded.labels, c.coded);
  EXPECT_EQ(coded.byteSize, static_cast<std::int64_t>(c.labels.size()));
  EXPECT_EQ(coded.codedSize, static_cast<std::int64_t>(c.coded.size()));
  EXPECT_FALSE(coded.values);
  EXPECT_EQ(coded.runMilliseconds, 0);

  const model::ModelOutput decoded = decodeMaskRuns(coded);
  ASSERT_TRUE(decoded.labels);
  EXPECT_EQ(*decoded.labels, c.labels);
  EXPECT_EQ(decoded.byteSize, static_cast<std::int64_t>(c.labels.size()));
  // A coded size of zero is how a decoded map differs from a coded one, whose byteSize is also the
  // expanded size.
  EXPECT_EQ(decoded.codedSize, 0);
  EXPECT_FALSE(decoded.values);
}

// The third argument names each case in the test output, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskRunCoding,
    ::testing::Values(
        CodingCase{"Empty", {}, {}}, CodingCase{"Single", {7}, {0x07}},
        CodingCase{"FortyOfThree", repeated(40, 3), {0xF3, 0xF3, 0x73}},
        CodingCase{"AllOneLabel", repeated(16 * 100, 10), repeated(100, 0xFA)},
        CodingCase{"LongestRunThenOne", repeated(17, 0), {0xF0, 0x00}},
        CodingCase{"Alternating", {1, 2, 1, 2, 1, 2}, {0x01, 0x02, 0x01, 0x02, 0x01, 0x02}},
        CodingCase{"MixedRuns", concat({repeated(3, 0), repeated(2, 5), {9}}), {0x20, 0x15, 0x09}}),
    [](const auto& info) { return info.param.name; });

TEST(MaskRuns, KeepsOnlyTheLowFourBitsButBreaksRunsOnWholeBytes) {
  // A run of one has 0 in its high bits, and the 2 of 0x23 is dropped. Such a label does not come
  // back from decoding; only labels 0 to 15 round trip.
  EXPECT_EQ(*encodeMaskRuns(labelOutput({0x23})).labels, Bytes{0x03});
  // 0x13 and 0x03 are one label once coded, yet two runs.
  EXPECT_EQ(*encodeMaskRuns(labelOutput({0x13, 0x03, 0x03})).labels, (Bytes{0x03, 0x13}));
}

TEST(MaskRuns, AnOutputWithoutLabelsCodesAsAnEmptyMap) {
  const model::ModelOutput coded = encodeMaskRuns(model::ModelOutput{});
  // The result still owns a vector, an empty one, so a caller may look at the labels without first
  // testing the pointer.
  ASSERT_TRUE(coded.labels);
  EXPECT_TRUE(coded.labels->empty());
  EXPECT_EQ(coded.byteSize, 0);
  EXPECT_EQ(coded.codedSize, 0);
}

// Each coded map claims a stored size its runs do not reach exactly.
struct CorruptCase {
  const char* name;
  Bytes coded;
  std::int64_t byteSize;
};

class MaskRunCorrupt : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(MaskRunCorrupt, DecodesToNoLabels) {
  const model::ModelOutput decoded =
      decodeMaskRuns(codedOutput(GetParam().coded, GetParam().byteSize));
  // Either a null pointer or an empty vector counts as no labels.
  EXPECT_FALSE(decoded.labels && !decoded.labels->empty());
  EXPECT_EQ(decoded.byteSize, 0);
}

// The first two cases expand to 16 + 16 + 8 = 40 labels, one more and one less than claimed. In
// the last, one byte can give 16 labels at most, so 2^60 has to be turned down before that much
// storage is asked for.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskRunCorrupt,
    ::testing::Values(CorruptCase{"ExpandsPastTheStoredSize", {0xF3, 0xF3, 0x73}, 39},
                      CorruptCase{"EndsShortOfTheStoredSize", {0xF3, 0xF3, 0x73}, 41},
                      CorruptCase{"NoRunsForAStoredSize", {}, 5},
                      CorruptCase{"NegativeStoredSize", {0x01}, -1},
                      CorruptCase{"SizeNoRunsCanReach", {0x01}, std::int64_t{1} << 60}),
    [](const auto& info) { return info.param.name; });

// A map the size of the person model's largest output, with runs of every length.
TEST(MaskRuns, RoundTripsAPersonSizedMap) {
  Bytes labels;
  // A fixed nonzero seed makes the map the same on every run. From zero, the shifts and xors below
  // would stay at zero for good.
  std::uint32_t x = 2463534242u;
  while (labels.size() < 512 * 512) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Runs of 1 to 40 labels, the last one cut so that the map has exactly 512 x 512. Neighbours
    // can draw the same label and merge into a longer run.
    labels.insert(labels.end(), std::min<std::size_t>(x % 40 + 1, 512 * 512 - labels.size()),
                  static_cast<std::uint8_t>(x % 4));
  }
  const model::ModelOutput coded = encodeMaskRuns(labelOutput(labels));
  // A draw averages 20.5 labels in about 1.8 coded bytes, so the coded map stays well below a
  // quarter of the original.
  EXPECT_LT(coded.codedSize, static_cast<std::int64_t>(labels.size()) / 4);
  EXPECT_EQ(*decodeMaskRuns(coded).labels, labels);
}

}  // namespace
}  // namespace filter
