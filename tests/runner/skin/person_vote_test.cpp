// Copyright Quorvane. All rights reserved.
// The person labels voted over the frame window and their upload into the run context's
// label image, on small hand-made label maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "compute/buffer.h"
#include "compute/image.h"
#include "runner/skin/detection_tasks.h"

namespace vl {
namespace {

using model::ModelOutput;

ModelOutput labelOutput(std::vector<std::uint8_t> labels, std::int32_t milliseconds = 0) {
  ModelOutput out;
  out.byteSize = static_cast<std::int64_t>(labels.size());
  out.labels = std::make_shared<const std::vector<std::uint8_t>>(std::move(labels));
  out.runMilliseconds = milliseconds;
  return out;
}

PersonLabelMap rowMap(std::int32_t width) {
  PersonLabelMap map;
  map.width = width;
  map.height = 1;
  map.desc.width = width;
  map.desc.height = 1;
  map.desc.pitch = width;
  map.desc.pixelSize = 1;
  map.desc.format = 0x10;
  return map;
}

// One pixel per case: the labels of the window's frames (t, t-1, t+1, t-2, t+2) and the
// label the vote must give, worked out by hand from the voting rule.
struct VoteCase {
  std::array<std::uint8_t, 5> frames;
  std::uint8_t expected;
};

// Builds the window's maps from the cases, pixel p holding case p.
MaskContext windowOf(const std::vector<VoteCase>& cases, std::size_t frames) {
  MaskContext masks;
  for (std::size_t f = 0; f < frames; ++f) {
    std::vector<std::uint8_t> labels;
    for (const VoteCase& c : cases) labels.push_back(c.frames[f]);
    masks.personOutputs.push_back(labelOutput(std::move(labels), 40 + std::int32_t(f)));
  }
  return masks;
}

void expectVote(const std::vector<VoteCase>& cases, std::int32_t n) {
  const MaskContext masks = windowOf(cases, std::size_t(n));
  const PersonLabelMap map = rowMap(std::int32_t(cases.size()));
  const ModelOutput out = votePersonLabels(map, n, masks);
  ASSERT_NE(out.labels, nullptr);
  ASSERT_EQ(out.labels->size(), cases.size());
  EXPECT_EQ(out.byteSize, std::int64_t(cases.size()));
  EXPECT_EQ(out.runMilliseconds, 0);
  for (std::size_t p = 0; p < cases.size(); ++p) {
    const auto& f = cases[p].frames;
    EXPECT_EQ((*out.labels)[p], cases[p].expected)
        << n << " frames: " << int(f[0]) << int(f[1]) << int(f[2]) << int(f[3]) << int(f[4]);
  }
}

TEST(PersonLabelVote, ThreeFramesAgreeWithTheCurrentOrTakeTheNeighboursPair) {
  expectVote({{{1, 1, 2}, 1},
              {{1, 2, 2}, 2},
              {{1, 2, 3}, 1},
              {{2, 1, 2}, 2},
              {{0, 3, 3}, 3},
              {{3, 3, 3}, 3},
              {{0, 1, 0}, 0}},
             3);
}

TEST(PersonLabelVote, FiveFramesTakeTheMostFrequentLabelTiesToTheEarlierFrame) {
  expectVote({{{0, 1, 1, 2, 2}, 1},
              {{3, 0, 1, 3, 0}, 3},
              {{2, 2, 2, 1, 1}, 2},
              {{0, 2, 3, 2, 3}, 2},
              {{0, 1, 2, 3, 3}, 3},
              {{2, 0, 0, 1, 1}, 0},
              {{1, 0, 2, 3, 1}, 1},
              {{0, 3, 3, 3, 0}, 3},
              // A label outside the classes is counted like any other.
              {{7, 7, 1, 1, 7}, 7}},
             5);
}

TEST(PersonLabelVote, OtherWindowSizesKeepTheCurrentFrame) {
  for (const std::int32_t n : {2, 4}) {
    const std::vector<VoteCase> cases{{{1, 2, 2, 2, 2}, 1}, {{3, 0, 0, 0, 0}, 3}};
    expectVote(cases, n);
  }
}

// A frame without labels, or with fewer than the map has, stops the vote: the current
// frame's output comes back as it was, run time included.
TEST(PersonLabelVote, AFrameWithoutWholeLabelsKeepsTheCurrentOutput) {
  const std::vector<VoteCase> cases{{{1, 2, 2, 2, 2}, 1}, {{0, 3, 3, 3, 3}, 0}};
  for (const std::size_t broken : {std::size_t{1}, std::size_t{4}}) {
    MaskContext masks = windowOf(cases, 5);
    masks.personOutputs[broken] =
        broken == 1 ? ModelOutput{} : labelOutput({2});  // none, or one byte of two
    const ModelOutput out = votePersonLabels(rowMap(2), 5, masks);
    EXPECT_EQ(out.labels, masks.personOutputs[0].labels) << broken;
    EXPECT_EQ(out.runMilliseconds, 40) << broken;
  }
  MaskContext three = windowOf(cases, 2);  // a window of three with two outputs
  EXPECT_EQ(votePersonLabels(rowMap(2), 3, three).labels, three.personOutputs[0].labels);
  EXPECT_EQ(votePersonLabels(rowMap(2), 3, MaskContext{}).labels, nullptr);
}

std::shared_ptr<parallelsdk::xImage> labelImage(std::int32_t side) {
  parallelsdk::xImageDesc desc;
  desc.width = side;
  desc.height = side;
  desc.pitch = side;
  desc.pixelSize = 1;
  desc.format = 0x10;
  return std::make_shared<parallelsdk::xImage>(
      desc, std::make_unique<parallelsdk::xDataBuffer>(std::uint64_t(side) * side));
}

// The labels land at the start of the label image, described as the part of the
// letterboxed input that the frame fills: a 1440 x 1080 frame in the 512 x 512 input
// leaves 64 rows above and below it.
TEST(PersonLabelUpload, DescribesTheFilledPartOfTheLetterboxedInput) {
  struct Case {
    int variant;
    LetterboxPads pads;
    std::array<std::int32_t, 4> area;  // x, y, width, height
  };
  for (const Case& c : {Case{1, {0, 0}, {0, 0, 512, 288}}, Case{2, {0, 0}, {0, 0, 288, 512}},
                        Case{0, {0, 64}, {0, 64, 512, 384}}, Case{0, {16, 0}, {16, 0, 480, 512}}}) {
    SCOPED_TRACE(testing::Message() << "variant " << c.variant);
    const PersonLabelMap map = personLabelMap(c.variant);
    std::vector<std::uint8_t> labels(std::size_t(map.width) * map.height);
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = std::uint8_t(i % 251 % 4);
    RunContext run;
    run.personLabels = labelImage(512);
    MaskContext masks;
    masks.personOutputs = {labelOutput(labels, 12)};
    masks.personLabelImages.resize(1);
    ASSERT_TRUE(uploadPersonLabels(map, run, masks, 1, c.pads));
    const parallelsdk::xImageDesc& d = run.personLabels->desc();
    EXPECT_EQ((std::array{d.x, d.y, d.width, d.height}), c.area);
    EXPECT_EQ(d.pitch, map.width);
    EXPECT_EQ(d.pixelSize, 1);
    EXPECT_EQ(d.format, 0x10);
    EXPECT_EQ(masks.personLabelImages[0], run.personLabels);
    EXPECT_EQ(masks.personMilliseconds, 12);
    const auto* stored = static_cast<const std::uint8_t*>(run.personLabels->storage()->data());
    EXPECT_TRUE(std::equal(labels.begin(), labels.end(), stored));
  }
}

TEST(PersonLabelUpload, RefusesMissingOrMisfittingLabels) {
  const PersonLabelMap map = rowMap(4);
  struct Case {
    const char* name;
    ModelOutput output;
    LetterboxPads pads;
  };
  const Case cases[] = {
      {"no labels", ModelOutput{}, {}},
      {"short map", labelOutput({1, 2, 3}), {}},
      {"long map", labelOutput({1, 2, 3, 0, 1}), {}},
      {"pads leave nothing", labelOutput({1, 2, 3, 0}), {2, 0}},
  };
  for (const Case& c : cases) {
    RunContext run;
    run.personLabels = labelImage(4);
    MaskContext masks;
    masks.personOutputs = {c.output};
    EXPECT_FALSE(uploadPersonLabels(map, run, masks, 1, c.pads)) << c.name;
    EXPECT_EQ(run.personLabels->desc().width, 4) << c.name;
  }
  RunContext run;
  MaskContext none;
  EXPECT_FALSE(uploadPersonLabels(map, run, none, 1, {}));
}

}  // namespace
}  // namespace vl
