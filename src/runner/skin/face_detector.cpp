// Copyright Quorvane. All rights reserved.
// The face detector's run and its decoder: anchors to boxes, thresholds, overlap
// suppression and the left-to-right order.
#include "runner/skin/face_detector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <exception>
#include <memory>

#include "runner/skin/detector_run.h"
#include "runner/skin/model_diagnostics.h"

namespace model {
namespace {

// Runs the face model through runDetector, which returns its six raw outputs as one flat array,
// and turns that array into faces. filterFaces guards the threshold and the memory; decodeFaces
// checks the array's size, splits it into score and box blocks, gathers candidates from the three
// strides into one list, suppresses overlaps and only then orders and rounds what is left. The
// strides, the described shapes and the block order have to agree, since the blocks are found by
// counting alone.
constexpr std::int32_t kInputWidth = 640;
constexpr std::int32_t kInputHeight = 480;
// In the order of the described outputs: entry i belongs to score block i and box block i + 3.
constexpr std::array<std::int32_t, 3> kStrides{8, 16, 32};
constexpr std::size_t kReservedCandidates = 256;
// Boxes overlapping a kept face by more than this share of their union are the same face.
constexpr double kSameFaceOverlap = 0.4;

// Corners in input pixels, kept fractional until decodeFaces rounds them.
struct FaceCandidate {
  float x0, y0, x1, y1, score;
};

// Product of the described dimensions; 0 when one is below 1.
std::size_t elementCount(const std::vector<std::int64_t>& shape) {
  std::size_t count = 1;
  for (const std::int64_t d : shape) {
    if (d < 1) return 0;
    count *= static_cast<std::size_t>(d);
  }
  return count;
}

// Two anchors at each grid position: stride 8 gives 2 x 80 x 60 = 9600, stride 16 gives 2400 and
// stride 32 gives 600, the counts in faceModelInfo.
std::size_t anchorCount(std::int32_t stride) {
  return std::size_t{2} * (kInputWidth / stride) * (kInputHeight / stride);
}

bool finite(float v) { return std::isfinite(v); }

// The confident anchors of one stride with a box of positive size inside the input.
void collectCandidates(const float* scores, const float* boxes, std::int32_t stride,
                       float threshold, std::vector<FaceCandidate>& out) {
  const std::size_t anchors = anchorCount(stride);
  const std::int32_t columns = kInputWidth / stride;
  const float s = static_cast<float>(stride);
  for (std::size_t j = 0; j < anchors; ++j) {
    const float score = scores[j];
    if (!finite(score) || !(score >= threshold)) continue;
    const float* d = boxes + 4 * j;
    if (!finite(d[0]) || !finite(d[1]) || !finite(d[2]) || !finite(d[3])) continue;
    // A negative distance would put an edge on the wrong side of the anchor point.
    if (d[0] < 0 || d[1] < 0 || d[2] < 0 || d[3] < 0) continue;
    // Neighbouring anchors j share a position, and positions run row by row. At stride 8 with 80
    // columns, j = 165 is position 82, so column 2, row 1 and the anchor point (16, 8).
    const auto position = static_cast<std::int32_t>(j / 2);
    const float ax = static_cast<float>(position % columns * stride);
    const float ay = static_cast<float>(position / columns * stride);
    const auto clampX = [](float v) { return std::clamp(v, 0.0f, float(kInputWidth)); };
    const auto clampY = [](float v) { return std::clamp(v, 0.0f, float(kInputHeight)); };
    const FaceCandidate c{clampX(ax - d[0] * s), clampY(ay - d[1] * s), clampX(ax + d[2] * s),
                          clampY(ay + d[3] * s), score};
    // Clamping can flatten a box that lies outside the input, and zero distances give one without
    // area; neither is kept.
    if (c.x0 < c.x1 && c.y0 < c.y1) out.push_back(c);
  }
}

// Intersection over union; 0 when the union is not positive.
double overlap(const FaceCandidate& a, const FaceCandidate& b) {
  // Each side is held at 0 before multiplying, or two boxes apart in both directions would get a
  // positive area from two negative sides. Two 10 x 10 boxes shifted by 5 in x share 50 of 150,
  // about 0.33, and so count as two faces.
  const double h = std::max(0.0, double(std::min(a.y1, b.y1)) - std::max(a.y0, b.y0));
  const double w = std::max(0.0, double(std::min(a.x1, b.x1)) - std::max(a.x0, b.x0));
  const double inter = h * w;
  const double areaA = (double(a.x1) - a.x0) * (double(a.y1) - a.y0);
  const double areaB = (double(b.x1) - b.x0) * (double(b.y1) - b.y0);
  const double uni = areaA + areaB - inter;
  return uni > 0 ? inter / uni : 0.0;
}

// The highest-scoring candidates that overlap no better one, at most `maxFaces`.
std::vector<FaceCandidate> suppressOverlaps(std::vector<FaceCandidate> candidates,
                                            std::int32_t maxFaces) {
  // Best first, so a candidate is only compared with kept boxes that score at least as high; equal
  // scores stay in stride and anchor order.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const FaceCandidate& a, const FaceCandidate& b) { return a.score > b.score; });
  std::vector<FaceCandidate> kept;
  kept.reserve(static_cast<std::size_t>(maxFaces));
  for (const FaceCandidate& c : candidates) {
    if (kept.size() == static_cast<std::size_t>(maxFaces)) break;
    const bool same = std::any_of(kept.begin(), kept.end(), [&](const FaceCandidate& k) {
      return overlap(c, k) > kSameFaceOverlap;
    });
    if (!same) kept.push_back(c);
  }
  return kept;
}

}  // namespace

ModelInfo faceModelInfo() {
  return describeModel(0, kInputWidth, kInputHeight, "input.1",
                       {{"score_8", {1, 9600, 1}},
                        {"score_16", {1, 2400, 1}},
                        {"score_32", {1, 600, 1}},
                        {"bbox_8", {1, 9600, 4}},
                        {"bbox_16", {1, 2400, 4}},
                        {"bbox_32", {1, 600, 4}}});
}

ModelOutput QvFaceDetector::run(ModelRunner* runner, std::span<const float> tensor,
                                std::int32_t width) {
  return runDetector(runner, *this, tensor, width, [](std::span<const float> values) {
    ModelOutput output;
    // The span only views the run's buffer, so the values are copied into storage the output owns.
    output.values = std::make_shared<const std::vector<float>>(values.begin(), values.end());
    output.byteSize = static_cast<std::int64_t>(values.size_bytes());
    return output;
  });
}

FaceList filterFaces(const ModelOutput& output, float threshold, std::int32_t maxFaces) {
  // Tested before the clamp because std::clamp would pass a NaN through.
  if (!std::isfinite(threshold)) return {};
  FaceList list;
  try {
    list.faces = decodeFaces(output, std::clamp(threshold, 0.0f, 1.0f), maxFaces);
  } catch (const std::exception& e) {  // no memory for the candidates
    reportModelDiagnostic(e.what());
  }
  // Also reached after an exception, so a list left without faces still reports the run's time.
  list.runMilliseconds = output.runMilliseconds;
  return list;
}

std::vector<Face> decodeFaces(const ModelOutput& output, float threshold, std::int32_t maxFaces) {
  if (!output.values || maxFaces < 1) return {};
  const ModelInfo info = faceModelInfo();
  std::array<const float*, kMaxModelOutputs> blocks{};
  std::size_t total = 0;
  for (std::size_t i = 0; i < kMaxModelOutputs; ++i) {
    // The first three blocks hold one score per anchor, the other three four distances, so the
    // total is 12600 x 5 = 63000 floats.
    const std::size_t expected = anchorCount(kStrides[i % 3]) * (i < 3 ? 1 : 4);
    if (elementCount(info.outputShapes[i]) != expected) return {};
    total += expected;
  }
  // Located only once the whole array is known to hold every block.
  if (output.values->size() != total) return {};
  const float* at = output.values->data();
  for (std::size_t i = 0; i < kMaxModelOutputs; ++i) {
    blocks[i] = at;
    at += elementCount(info.outputShapes[i]);
  }

  std::vector<FaceCandidate> candidates;
  candidates.reserve(kReservedCandidates);
  for (std::size_t i = 0; i < kStrides.size(); ++i) {
    collectCandidates(blocks[i], blocks[i + 3], kStrides[i], threshold, candidates);
  }
  std::vector<FaceCandidate> kept = suppressOverlaps(std::move(candidates), maxFaces);
  // The limit on faces has already been applied by score; this only changes the order. The sum of
  // two edges is twice the centre, which compares the same without halving.
  std::stable_sort(kept.begin(), kept.end(), [](const FaceCandidate& a, const FaceCandidate& b) {
    const float ax = a.x0 + a.x1, bx = b.x0 + b.x1;
    if (ax != bx) return ax < bx;
    const float ay = a.y0 + a.y1, by = b.y0 + b.y1;
    if (ay != by) return ay < by;
    return a.score > b.score;
  });

  std::vector<Face> faces;
  faces.reserve(kept.size());
  for (const FaceCandidate& c : kept) {
    Face face;
    // Rounded outwards so the whole-pixel box covers the fractional one: 10.6 to 50.2 becomes 10
    // to 51.
    face.box.x0 = static_cast<std::int32_t>(std::max(0.0f, std::floor(c.x0)));
    face.box.y0 = static_cast<std::int32_t>(std::max(0.0f, std::floor(c.y0)));
    face.box.x1 = static_cast<std::int32_t>(std::min(float(kInputWidth), std::ceil(c.x1)));
    face.box.y1 = static_cast<std::int32_t>(std::min(float(kInputHeight), std::ceil(c.y1)));
    if (face.box.x1 <= face.box.x0 || face.box.y1 <= face.box.y0) continue;
    // Numbered after the size check, so ids run from 1 without gaps.
    face.id = static_cast<std::int32_t>(faces.size()) + 1;
    face.score = c.score;
    faces.push_back(face);
  }
  return faces;
}

}  // namespace model
