// Copyright Quorvane. All rights reserved.
// Face tracking on hand-worked windows of 640 x 480 detector frames: which faces survive,
// where smoothing and interpolation put them, which neighbours are used, and the order and
// widening of the result. Expected boxes are worked out by hand in the comments.
#include "runner/skin/face_tracking.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace filter {
namespace {

constexpr int kW = 640;
constexpr int kH = 480;

model::Face face(int x0, int y0, int x1, int y1, float score) {
  return model::Face{0, model::Rect{x0, y0, x1, y1}, score};
}

// A detected frame of one shot: distinct hash, signature of the shared shade.
FaceTrackFrame frameAt(int offset, std::vector<model::Face> faces, std::uint64_t hash) {
  FaceTrackFrame frame;
  frame.faces = std::move(faces);
  frame.runMilliseconds = 20 + offset;
  frame.offset = offset;
  frame.contentHash = hash;
  frame.hashValid = true;
  frame.signature.fill(0.5f);
  frame.signatureValid = true;
  frame.detected = true;
  return frame;
}

model::FaceList track(const std::vector<FaceTrackFrame>& frames, int maxFaces = 5,
                      float threshold = 0.4f) {
  return trackFaces(frames, threshold, maxFaces, kW, kH);
}

MATCHER_P3(FaceIs, id, box, score, "") {
  return arg.id == id && arg.box == box && arg.score == score;
}

// The single-frame table: faces 100 x 100 widen by 20 on each side.
TEST(TrackFaces, AloneFiltersKeepsTheBestFiveOrdersLeftToRightAndWidens) {
  const std::vector<FaceTrackFrame> frames = {frameAt(
      0,
      {face(500, 100, 600, 200, 0.9f), face(300, 100, 400, 200, 0.8f),
       face(100, 300, 200, 400, 0.7f), face(100, 100, 200, 200, 0.6f), face(0, 0, 50, 50, 0.5f),
       face(400, 300, 500, 400, 0.45f), face(200, 200, 300, 300, 0.3f)},
      1)};
  const model::FaceList list = track(frames);
  EXPECT_EQ(list.runMilliseconds, 20);
  // 0.3 is below the threshold, 0.45 is the sixth best; (100,100) and (100,300) share their
  // x sum and go top first; (0,0,50,50) widens by 10 and is clamped at 0.
  EXPECT_THAT(list.faces, ::testing::ElementsAre(FaceIs(1, model::Rect{0, 0, 60, 60}, 0.5f),
                                                 FaceIs(2, model::Rect{80, 80, 220, 220}, 0.6f),
                                                 FaceIs(3, model::Rect{80, 280, 220, 420}, 0.7f),
                                                 FaceIs(4, model::Rect{280, 80, 420, 220}, 0.8f),
                                                 FaceIs(5, model::Rect{480, 80, 620, 220}, 0.9f)));
}

TEST(TrackFaces, ClampsWidenedBoxesToTheFrame) {
  const model::FaceList list = track({frameAt(0, {face(600, 440, 640, 480, 0.9f)}, 1)});
  ASSERT_EQ(list.faces.size(), 1u);
  EXPECT_EQ(list.faces[0].box, (model::Rect{592, 432, 640, 480}));
}

TEST(TrackFaces, ClampsTheThresholdToItsRange) {
  const std::vector<FaceTrackFrame> frames = {frameAt(
      0,
      {face(0, 0, 100, 100, 0.15f), face(200, 0, 300, 100, 0.25f), face(400, 0, 500, 100, 0.79f)},
      1)};
  EXPECT_EQ(track(frames, 5, 0.05f).faces.size(), 2u);  // at 0.2: 0.15 fails
  EXPECT_EQ(track(frames, 5, 0.95f).faces.size(), 0u);  // at 0.8: 0.79 fails
}

TEST(TrackFaces, GivesAnEmptyListForUnusableArguments) {
  const std::vector<FaceTrackFrame> frames = {frameAt(0, {face(0, 0, 100, 100, 0.9f)}, 1)};
  const model::FaceList lists[] = {
      trackFaces({}, 0.4f, 5, kW, kH),
      trackFaces(frames, std::numeric_limits<float>::quiet_NaN(), 5, kW, kH),
      trackFaces(frames, std::numeric_limits<float>::infinity(), 5, kW, kH),
      trackFaces(frames, 0.4f, 0, kW, kH),
      trackFaces(frames, 0.4f, 5, 0, kH),
      trackFaces(frames, 0.4f, 5, kW, -1),
  };
  for (const model::FaceList& list : lists) {
    EXPECT_TRUE(list.faces.empty());
    EXPECT_EQ(list.runMilliseconds, 0);
  }
}

// A weak current face (0.3) confirmed by its match in the previous frame (0.5).
std::vector<FaceTrackFrame> confirmedByNeighbour() {
  return {frameAt(0, {face(100, 100, 200, 200, 0.3f)}, 1),
          frameAt(-1, {face(104, 100, 204, 200, 0.5f)}, 2)};
}

TEST(TrackFaces, AWeakFaceSurvivesThroughAGoodMatchUnsmoothed) {
  EXPECT_THAT(track(confirmedByNeighbour()).faces,
              ::testing::ElementsAre(FaceIs(1, model::Rect{80, 80, 220, 220}, 0.3f)));
}

TEST(TrackFaces, LeavesOutANeighbourWithTheCurrentContentOrAcrossACut) {
  std::vector<FaceTrackFrame> sameContent = confirmedByNeighbour();
  sameContent[1].contentHash = 1;
  std::vector<FaceTrackFrame> cut = confirmedByNeighbour();
  cut[1].signature.fill(0.9f);
  std::vector<FaceTrackFrame> undetected = confirmedByNeighbour();
  undetected[1].detected = false;
  std::vector<FaceTrackFrame> noSignature = confirmedByNeighbour();
  noSignature[0].signatureValid = false;
  for (const auto* frames : {&sameContent, &cut, &undetected, &noSignature}) {
    EXPECT_TRUE(track(*frames).faces.empty());
  }
}

TEST(TrackFaces, PassesOverADissimilarNeighbourToTheNextAtThatOffset) {
  std::vector<FaceTrackFrame> frames = confirmedByNeighbour();
  frames.insert(frames.begin() + 1, frames[1]);
  frames[1].signature.fill(0.9f);
  frames[1].contentHash = 3;
  EXPECT_EQ(track(frames).faces.size(), 1u);
}

// Signature pairs by how many of the 144 values differ and by how much.
struct SignatureCase {
  const char* name;
  int differing;
  float difference;
  bool similar;
};

class NeighbourSignature : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(NeighbourSignature, DecidesWhetherTheNeighbourIsUsed) {
  std::vector<FaceTrackFrame> frames = confirmedByNeighbour();
  for (int i = 0; i < GetParam().differing; ++i) frames[1].signature[i] += GetParam().difference;
  EXPECT_EQ(track(frames).faces.size(), GetParam().similar ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NeighbourSignature,
    ::testing::Values(SignatureCase{"AllSlightlyOff", 144, 0.34f, true},  // mean 0.17
                      SignatureCase{"AllOff", 144, 0.4f, false},          // mean 0.2
                      SignatureCase{"HalfFarOff", 72, 1.0f, true},        // 72 over 0.15
                      SignatureCase{"MoreThanHalfFarOff", 73, 1.0f, false}),
    [](const auto& info) { return info.param.name; });

TEST(TrackFaces, ANextNeighbourRepeatingThePreviousIsNotUsed) {
  // Both neighbours show a face the current frame missed; with the next frame a repeat of
  // the previous one there is only one neighbour and nothing to interpolate.
  std::vector<FaceTrackFrame> frames = {frameAt(0, {}, 1),
                                        frameAt(-1, {face(100, 100, 200, 200, 0.6f)}, 2),
                                        frameAt(+1, {face(120, 100, 220, 200, 0.5f)}, 2)};
  EXPECT_TRUE(track(frames).faces.empty());
  frames[2].contentHash = 3;
  EXPECT_EQ(track(frames).faces.size(), 1u);
}

// The current face spans x 50..150, y 100..200; both neighbours have the same size and
// score with their centre x at `neighbourX`.
model::Rect smoothed(double neighbourX) {
  const int x0 = static_cast<int>(neighbourX) - 50;
  const std::vector<FaceTrackFrame> frames = {frameAt(0, {face(50, 100, 150, 200, 0.9f)}, 1),
                                              frameAt(-1, {face(x0, 100, x0 + 100, 200, 0.9f)}, 2),
                                              frameAt(+1, {face(x0, 100, x0 + 100, 200, 0.9f)}, 3)};
  const model::FaceList list = track(frames);
  EXPECT_EQ(list.faces.size(), 1u);
  return list.faces.empty() ? model::Rect{} : list.faces[0].box;
}

TEST(TrackFaces, SmoothsAFaceSeenInBothNeighboursByTheWeightedLineFit) {
  // Weights 1, 1/2, 1/2: centre (100 + 55 + 55) / 2 = 105, box 55..155, widened by 20.
  EXPECT_EQ(smoothed(110), (model::Rect{35, 80, 175, 220}));
  // Fit at 122.5 is held to 100 + 0.2 x 100: box 70..170.
  EXPECT_EQ(smoothed(145), (model::Rect{50, 80, 190, 220}));
  // Fit at 130: every box lies 30 off the line, more than a quarter of the width: unsmoothed.
  EXPECT_EQ(smoothed(160), (model::Rect{30, 80, 170, 220}));
}

TEST(MergeTrackedBox, KeepsTheCurrentBoxWithoutThreeBoxesOrWeight) {
  const model::Rect current{50, 100, 150, 200};
  const TrackBox two[] = {{current, 0.9f, 0}, {{60, 100, 160, 200}, 0.9f, -1}};
  EXPECT_EQ(mergeTrackedBox(two, kW, kH), current);
  const TrackBox weightless[] = {
      {current, 0.0f, 0}, {{60, 100, 160, 200}, 0.0f, -1}, {{60, 100, 160, 200}, 0.0f, +1}};
  EXPECT_EQ(mergeTrackedBox(weightless, kW, kH), current);
  const TrackBox flat[] = {
      {current, 0.9f, 0}, {{60, 100, 60, 200}, 0.9f, -1}, {{60, 100, 160, 200}, 0.9f, +1}};
  EXPECT_EQ(mergeTrackedBox(flat, kW, kH), current);
}

TEST(TrackFaces, TwoEquallyCloseFacesMatchNeitherToTheNeighbourBox) {
  // Current faces at x 0..100 and 100..200 against one neighbour box at 50..150: equal
  // costs leave no margin, so neither weak face is confirmed.
  std::vector<FaceTrackFrame> frames = {
      frameAt(0, {face(0, 100, 100, 200, 0.3f), face(100, 100, 200, 200, 0.3f)}, 1),
      frameAt(-1, {face(50, 100, 150, 200, 0.5f)}, 2)};
  EXPECT_TRUE(track(frames).faces.empty());
  // Moved toward the right face, the neighbour box confirms it alone.
  frames[1].faces[0] = face(80, 100, 180, 200, 0.5f);
  EXPECT_THAT(track(frames).faces,
              ::testing::ElementsAre(FaceIs(1, model::Rect{80, 80, 220, 220}, 0.3f)));
}

// Previous box 100..200, next 120..220 (both 100 high at y 100): interpolated at 110..210.
std::vector<FaceTrackFrame> missedInTheMiddle(std::vector<model::Face> current) {
  return {frameAt(0, std::move(current), 1), frameAt(-1, {face(100, 100, 200, 200, 0.6f)}, 2),
          frameAt(+1, {face(120, 100, 220, 200, 0.5f)}, 3)};
}

TEST(TrackFaces, InterpolatesAFaceBothNeighboursShowWithTheLowerScore) {
  EXPECT_THAT(track(missedInTheMiddle({})).faces,
              ::testing::ElementsAre(FaceIs(1, model::Rect{90, 80, 230, 220}, 0.5f)));
}

TEST(TrackFaces, DropsAnInterpolatedFaceOverlappingOneFound) {
  // 160 x 180 is too tall to match the neighbours, and overlaps 110..210 by IoU 0.35.
  EXPECT_THAT(track(missedInTheMiddle({face(100, 60, 260, 240, 0.9f)})).faces,
              ::testing::ElementsAre(FaceIs(1, model::Rect{68, 24, 292, 276}, 0.9f)));
}

TEST(TrackFaces, KeepsConfirmedFacesBeforeInterpolatedOnesWhenCut) {
  // The interpolated face scores 0.5 and the confirmed one 0.45: the confirmed one stays.
  EXPECT_THAT(track(missedInTheMiddle({face(400, 300, 500, 400, 0.45f)}), 1).faces,
              ::testing::ElementsAre(FaceIs(1, model::Rect{380, 280, 520, 420}, 0.45f)));
  EXPECT_EQ(track(missedInTheMiddle({face(400, 300, 500, 400, 0.45f)})).faces.size(), 2u);
}

TEST(BoxIoU, OverlapOverUnion) {
  EXPECT_FLOAT_EQ(boxIoU({0, 0, 100, 100}, {50, 0, 150, 100}), 5000.0f / 15000.0f);
  EXPECT_FLOAT_EQ(boxIoU({0, 0, 100, 100}, {0, 0, 100, 100}), 1.0f);
  EXPECT_EQ(boxIoU({0, 0, 100, 100}, {100, 0, 200, 100}), 0.0f);  // touching
  EXPECT_EQ(boxIoU({0, 0, 100, 100}, {300, 300, 400, 400}), 0.0f);
  EXPECT_EQ(boxIoU({0, 0, 0, 0}, {0, 0, 0, 0}), 0.0f);  // no union
}

TEST(MatchBoxes, PairsOnlyClearMutualBestMatches) {
  const TrackBox a[] = {
      {{0, 0, 100, 100}, 1, 0}, {{300, 0, 400, 100}, 1, 0}, {{500, 0, 520, 20}, 1, 0}};
  const TrackBox b[] = {
      {{310, 0, 410, 100}, 1, 0}, {{5, 0, 105, 100}, 1, 0}, {{500, 0, 600, 100}, 1, 0}};
  // The third pair differs in size by a factor of 5: no match.
  EXPECT_EQ(matchBoxes(a, b, 1), (std::vector<int>{1, 0, -1}));
  // A centre offset of 0.8 box widths is too far in one step and close enough in two.
  const TrackBox left[] = {{{0, 0, 100, 100}, 1, 0}};
  const TrackBox right[] = {{{80, 0, 180, 100}, 1, 0}};
  EXPECT_EQ(matchBoxes(left, right, 1), (std::vector<int>{-1}));
  EXPECT_EQ(matchBoxes(left, right, 2), (std::vector<int>{0}));
  EXPECT_EQ(matchBoxes(left, {}, 1), (std::vector<int>{-1}));
}

}  // namespace
}  // namespace filter
