// Copyright Quorvane. All rights reserved.
// The face decoder on hand-made model outputs: anchors placed at chosen positions with
// chosen boxes and scores, the rest of the output zero (zero distances make no box).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "runner/skin/face_detector.h"

namespace model {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

int anchors(int stride) { return 2 * (640 / stride) * (480 / stride); }

// The raw face output: score_8, score_16, score_32, bbox_8, bbox_16, bbox_32.
class FaceOutput {
 public:
  FaceOutput() : _values(63000, 0.0f) {}

  // Anchor j of `stride` predicts `box` (x0, y0, x1, y1 in input pixels) with `score`.
  FaceOutput& plant(int stride, int j, float score, std::array<double, 4> box) {
    const int cols = 640 / stride;
    const double ax = (j / 2) % cols * stride, ay = (j / 2) / cols * stride;
    return raw(stride, j, score,
               {float((ax - box[0]) / stride), float((ay - box[1]) / stride),
                float((box[2] - ax) / stride), float((box[3] - ay) / stride)});
  }
  FaceOutput& raw(int stride, int j, float score, std::array<float, 4> distances) {
    _values[scoreAt(stride) + j] = score;
    for (int k = 0; k < 4; ++k) _values[boxAt(stride) + 4 * j + k] = distances[k];
    return *this;
  }
  ModelOutput output(std::size_t drop = 0) const {
    ModelOutput out;
    out.values = std::make_shared<const std::vector<float>>(_values.begin(), _values.end() - drop);
    out.byteSize = std::int64_t(out.values->size() * sizeof(float));
    out.runMilliseconds = 17;
    return out;
  }

 private:
  static int scoreAt(int s) {
    int at = 0;
    for (int t = 8; t < s; t *= 2) at += anchors(t);
    return at;
  }
  static int boxAt(int s) {
    int at = scoreAt(64);
    for (int t = 8; t < s; t *= 2) at += 4 * anchors(t);
    return at;
  }
  std::vector<float> _values;
};

// The anchor of stride s whose point is (x, y) (first of the two at that position).
int anchorAt(int s, int x, int y) { return 2 * ((y / s) * (640 / s) + x / s); }

struct Expected {
  Rect box;
  float score;
};

void expectFaces(const std::vector<Face>& faces, const std::vector<Expected>& expected) {
  ASSERT_EQ(faces.size(), expected.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(faces[i].id, int(i) + 1);
    EXPECT_EQ(faces[i].box, expected[i].box);
    EXPECT_FLOAT_EQ(faces[i].score, expected[i].score);
  }
}

TEST(FaceDecoder, ThresholdsOutsideTheUnitRangeAreClampedAndUnusableOnesFindNothing) {
  FaceOutput raw;
  raw.plant(8, anchorAt(8, 80, 80), 1.0f, {64, 64, 96, 96});
  raw.plant(8, anchorAt(8, 320, 240), 0.999f, {300, 220, 340, 260});
  raw.plant(16, anchorAt(16, 480, 160), 0.05f, {460, 140, 500, 180});
  const ModelOutput output = raw.output();
  struct Case {
    float threshold;
    std::vector<Expected> faces;
    int runMilliseconds;
  };
  const Case cases[] = {
      {kNaN, {}, 0},
      {kInf, {}, 0},
      {-kInf, {}, 0},
      // -1 acts as 0: every planted box counts, the zero anchors make no box.
      {-1.0f, {{{64, 64, 96, 96}, 1.0f}, {{300, 220, 340, 260}, 0.999f}, {{460, 140, 500, 180}, 0.05f}}, 17},
      // 7 acts as 1: only a score of exactly 1 is not below it.
      {7.0f, {{{64, 64, 96, 96}, 1.0f}}, 17},
      // A score equal to the threshold is accepted.
      {0.999f, {{{64, 64, 96, 96}, 1.0f}, {{300, 220, 340, 260}, 0.999f}}, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    const FaceList list = filterFaces(output, c.threshold, 5);
    expectFaces(list.faces, c.faces);
    EXPECT_EQ(list.runMilliseconds, c.runMilliseconds);
  }
}

TEST(FaceDecoder, AnchorsWithAnUnusableDistanceAreIgnored) {
  const std::array<float, 4> bad[] = {
      {-0.5f, 1, 1, 1}, {1, -1e-6f, 1, 1}, {1, 1, kNaN, 1}, {1, 1, 1, kInf}, {kInf, 1, 1, 1}};
  for (const auto& d : bad) {
    SCOPED_TRACE(testing::Message() << d[0] << " " << d[1] << " " << d[2] << " " << d[3]);
    FaceOutput raw;
    raw.raw(8, anchorAt(8, 200, 200), 0.99f, d);
    raw.plant(16, anchorAt(16, 400, 96), 0.5f, {380, 80, 420, 120});
    expectFaces(decodeFaces(raw.output(), 0.2f, 5), {{{380, 80, 420, 120}, 0.5f}});
  }
  // A score that is not a number never passes.
  FaceOutput raw;
  raw.raw(8, anchorAt(8, 200, 200), kNaN, {1, 1, 1, 1});
  EXPECT_TRUE(decodeFaces(raw.output(), 0.0f, 5).empty());
}

TEST(FaceDecoder, SuppressesOnlyBoxesOverlappingAKeptFaceByMoreThanFourTenths) {
  struct Case {
    const char* what;
    std::array<double, 4> second;
    std::vector<Expected> faces;
  };
  // The first box is 100 x 100 at (100, 100), score 0.9; the second has score 0.8.
  const Case cases[] = {
      // 40 x 100 inside the first: 4000 / 10000 = 0.4 exactly, not more. Left to right,
      // the narrower box comes first (its centre lies further left).
      {"overlap 0.4", {120, 100, 160, 200}, {{{120, 100, 160, 200}, 0.8f}, {{100, 100, 200, 200}, 0.9f}}},
      // 41 x 100 inside: 0.41.
      {"overlap 0.41", {120, 100, 161, 200}, {{{100, 100, 200, 200}, 0.9f}}},
      // Touching edges share no area.
      {"touching", {200, 100, 300, 200}, {{{100, 100, 200, 200}, 0.9f}, {{200, 100, 300, 200}, 0.8f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaceOutput raw;
    const int cx = int(c.second[0] + c.second[2]) / 2, cy = int(c.second[1] + c.second[3]) / 2;
    raw.plant(8, anchorAt(8, cx, cy), 0.8f, c.second);
    raw.plant(16, anchorAt(16, 144, 144), 0.9f, {100, 100, 200, 200});
    expectFaces(decodeFaces(raw.output(), 0.2f, 5), c.faces);
  }
}

TEST(FaceDecoder, EqualScoresAreConsideredFinestStrideAndLowestAnchorFirst) {
  // Three boxes of one face with one score: the stride-8 anchor, then the lower anchor
  // index, is the one that stays.
  FaceOutput raw;
  raw.plant(32, anchorAt(32, 160, 160), 0.7f, {140, 140, 202, 202});
  raw.plant(8, anchorAt(8, 168, 168) + 1, 0.7f, {142, 142, 201, 201});
  raw.plant(8, anchorAt(8, 176, 176), 0.7f, {141, 141, 203, 203});
  expectFaces(decodeFaces(raw.output(), 0.2f, 5), {{{142, 142, 201, 201}, 0.7f}});
}

TEST(FaceDecoder, KeepsTheHighestScoringFacesOrderedLeftToRight) {
  // Eight separate faces along a row, scores rising from 0.3 to 0.65 left to right: the
  // five right ones stay, listed left to right, not by score. Then faces in one column,
  // ordered by their vertical centres.
  FaceOutput raw;
  std::vector<Expected> expected;
  for (int i = 0; i < 8; ++i) {
    const int x = 16 + 64 * i;
    const float score = 0.3f + 0.05f * i;
    raw.plant(16, anchorAt(16, x + 16, 48), score, {double(x), 32, double(x + 40), 72});
    if (i >= 3) expected.push_back({{x, 32, x + 40, 72}, score});
  }
  expectFaces(decodeFaces(raw.output(), 0.2f, 5), expected);

  FaceOutput column;
  column.plant(16, anchorAt(16, 320, 400), 0.5f, {300, 380, 340, 420});
  column.plant(16, anchorAt(16, 320, 64), 0.4f, {300, 40, 340, 80});
  column.plant(8, anchorAt(8, 96, 400), 0.3f, {80, 380, 120, 440});
  expectFaces(decodeFaces(column.output(), 0.2f, 2),
              {{{300, 40, 340, 80}, 0.4f}, {{300, 380, 340, 420}, 0.5f}});
  expectFaces(decodeFaces(column.output(), 0.2f, 3),
              {{{80, 380, 120, 440}, 0.3f}, {{300, 40, 340, 80}, 0.4f}, {{300, 380, 340, 420}, 0.5f}});
}

TEST(FaceDecoder, BoxesAreClampedToTheInputAndWidenedToWholePixels) {
  struct Case {
    const char* what;
    std::array<float, 4> distances;  // at the anchor point (608, 448) of stride 32
    Rect box;
  };
  const Case cases[] = {
      {"reaching past the right and bottom edges", {2, 2, 3, 3}, {544, 384, 640, 480}},
      {"fractional edges", {0.4921875f, 1.9921875f, 0.0078125f, 0.5078125f}, {592, 384, 609, 465}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaceOutput raw;
    raw.raw(32, anchorAt(32, 608, 448), 0.9f, c.distances);
    expectFaces(decodeFaces(raw.output(), 0.2f, 5), {{c.box, 0.9f}});
  }
  // A box left of the input's edge clamps to nothing.
  FaceOutput outside;
  outside.raw(8, anchorAt(8, 0, 100), 0.9f, {2, 1, 0, 1});
  EXPECT_TRUE(decodeFaces(outside.output(), 0.2f, 5).empty());
}

TEST(FaceDecoder, FindsNothingInOutputsOfAnotherSizeOrWithoutRoomForFaces) {
  FaceOutput raw;
  raw.plant(8, anchorAt(8, 80, 80), 0.9f, {64, 64, 96, 96});
  EXPECT_EQ(decodeFaces(raw.output(), 0.2f, 5).size(), 1u);
  EXPECT_TRUE(decodeFaces(raw.output(1), 0.2f, 5).empty());
  EXPECT_TRUE(decodeFaces(raw.output(), 0.2f, 0).empty());
  EXPECT_TRUE(decodeFaces(ModelOutput{}, 0.2f, 5).empty());
  ModelOutput longer = raw.output();
  std::vector<float> values = *longer.values;
  values.push_back(0.0f);
  longer.values = std::make_shared<const std::vector<float>>(std::move(values));
  EXPECT_TRUE(decodeFaces(longer, 0.2f, 5).empty());
}

}  // namespace
}  // namespace model
