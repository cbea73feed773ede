// Copyright Quorvane. All rights reserved.
#include "runner/skin/face_tracking.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <utility>

namespace filter {
namespace {

constexpr double kNoMatch = 1e9;
// Two boxes whose widths or heights differ by more than this ratio are not one face.
constexpr double kMaxSizeRatio = 1.75;
// Largest squared centre distance, in mean box sizes per frame step: 0.75 of a box.
constexpr double kMaxCentreDistance = 0.5625;
// A pairing must beat the next best one by this much in cost on both sides.
constexpr double kMatchMargin = 0.12;
// Signatures of one shot: mean half-difference at most this, or at most half the
// values differing by more than the second value.
constexpr double kSimilarMeanDiff = 0.18;
constexpr double kSimilarValueDiff = 0.15;
constexpr std::size_t kSimilarMaxDiffering = kSignatureSize / 2;
// An interpolated face overlapping a face already found by more than this is that face.
constexpr float kInterpolatedOverlap = 0.25f;
constexpr int kWidenPercent = 20;

double centreX(const model::Rect& r) { return (static_cast<double>(r.x0) + r.x1) / 2.0; }
double centreY(const model::Rect& r) { return (static_cast<double>(r.y0) + r.y1) / 2.0; }
double widthOf(const model::Rect& r) { return static_cast<double>(r.x1) - r.x0; }
double heightOf(const model::Rect& r) { return static_cast<double>(r.y1) - r.y0; }
bool hasArea(const model::Rect& r) { return r.x1 > r.x0 && r.y1 > r.y0; }

// Saturates instead of overflowing for boxes far outside any frame.
std::int32_t toInt32(double v) {
  return static_cast<std::int32_t>(
      std::clamp(v, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                 static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

// The whole-pixel box of size w x h around (cx, cy), clipped to the frame's right and
// bottom and to 0 on the left and top.
model::Rect boxAround(double cx, double cy, double w, double h, int width, int height) {
  return {toInt32(std::max(0.0, std::floor(cx - w / 2 + 1e-6))),
          toInt32(std::max(0.0, std::floor(cy - h / 2 + 1e-6))),
          toInt32(std::min(static_cast<double>(width), std::ceil(cx + w / 2 - 1e-6))),
          toInt32(std::min(static_cast<double>(height), std::ceil(cy + h / 2 - 1e-6)))};
}

double matchCost(const model::Rect& a, const model::Rect& b, int d) {
  if (!hasArea(a) || !hasArea(b)) return kNoMatch;
  const double dw = std::abs(std::log(widthOf(a)) - std::log(widthOf(b)));
  const double dh = std::abs(std::log(heightOf(a)) - std::log(heightOf(b)));
  const double maxRatio = std::log(kMaxSizeRatio);
  if (dw > maxRatio || dh > maxRatio) return kNoMatch;
  const double dx = (centreX(a) - centreX(b)) / ((widthOf(a) + widthOf(b)) / 2);
  const double dy = (centreY(a) - centreY(b)) / ((heightOf(a) + heightOf(b)) / 2);
  const double e = (dx * dx + dy * dy) / (static_cast<double>(d) * d);
  if (e > kMaxCentreDistance) return kNoMatch;
  return (dw + dh) / 2 + e + (1.0 - boxIoU(a, b)) * 0.25;
}

// The lowest and second-lowest cost of one box against all the others, and the index of
// the lowest; the first of equal lowest costs is kept, and makes the margin zero.
struct BestCosts {
  double lowest = kNoMatch;
  double second = kNoMatch;
  int index = -1;

  void offer(double cost, int at) {
    if (cost < lowest) {
      second = lowest;
      lowest = cost;
      index = at;
    } else if (cost < second) {
      second = cost;
    }
  }
  bool clear() const { return second - lowest >= kMatchMargin; }
};

bool similarSignatures(const ColorSignature& a, const ColorSignature& b) {
  double sum = 0.0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < kSignatureSize; ++i) {
    const double diff = std::abs(static_cast<double>(a[i]) - b[i]) / 2;
    sum += diff;
    if (diff > kSimilarValueDiff) ++differing;
  }
  return sum / kSignatureSize <= kSimilarMeanDiff || differing <= kSimilarMaxDiffering;
}

// The neighbour at `offset` the tracker uses: the first frame at that offset with a
// detection, a hash and a signature like the current frame's, unless it has the content
// of a frame already in use (it would add nothing but the same detection twice).
const FaceTrackFrame* findNeighbour(std::span<const FaceTrackFrame> frames, int offset,
                                    const FaceTrackFrame* used) {
  const FaceTrackFrame& current = frames.front();
  if (!current.signatureValid) return nullptr;
  for (const FaceTrackFrame& frame : frames.subspan(1)) {
    if (frame.offset != offset || !frame.detected || !frame.hashValid || !frame.signatureValid) {
      continue;
    }
    if (!similarSignatures(current.signature, frame.signature)) continue;
    const bool repeated = (current.hashValid && frame.contentHash == current.contentHash) ||
                          (used != nullptr && frame.contentHash == used->contentHash);
    return repeated ? nullptr : &frame;
  }
  return nullptr;
}

std::vector<TrackBox> candidatesOf(const FaceTrackFrame& frame, float threshold) {
  std::vector<TrackBox> candidates;
  for (const model::Face& face : frame.faces) {
    if (hasArea(face.box) && std::isfinite(face.score) && face.score >= threshold / 2) {
      candidates.push_back({face.box, face.score, frame.offset});
    }
  }
  return candidates;
}

// Weighted least-squares line value = a + b t through the group's values.
struct LineFit {
  double a = 0.0;
  double b = 0.0;
};

std::optional<LineFit> fitLine(std::span<const double> t, std::span<const double> w,
                               std::span<const double> v) {
  double s = 0, st = 0, stt = 0, sv = 0, stv = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    s += w[i];
    st += w[i] * t[i];
    stt += w[i] * t[i] * t[i];
    sv += w[i] * v[i];
    stv += w[i] * t[i] * v[i];
  }
  const double det = stt * s - st * st;
  if (det <= 1e-9) return std::nullopt;
  return LineFit{(sv * stt - stv * st) / det, (stv * s - sv * st) / det};
}

struct TrackedFace {
  model::Rect box;
  float score = 0.0f;
};

// The box grown by a fifth of its width and height on each side, within the frame.
model::Rect widen(const model::Rect& b, int width, int height) {
  const std::int64_t dx = (static_cast<std::int64_t>(b.x1) - b.x0) * kWidenPercent / 100;
  const std::int64_t dy = (static_cast<std::int64_t>(b.y1) - b.y0) * kWidenPercent / 100;
  return {static_cast<std::int32_t>(std::max<std::int64_t>(0, b.x0 - dx)),
          static_cast<std::int32_t>(std::max<std::int64_t>(0, b.y0 - dy)),
          static_cast<std::int32_t>(std::min<std::int64_t>(width, b.x1 + dx)),
          static_cast<std::int32_t>(std::min<std::int64_t>(height, b.y1 + dy))};
}

void sortByScore(std::vector<TrackedFace>& faces) {
  std::stable_sort(faces.begin(), faces.end(),
                   [](const TrackedFace& a, const TrackedFace& b) { return a.score > b.score; });
}

// Faces that both neighbours show and the current frame missed, halfway between them.
void addInterpolated(std::span<const TrackBox> previous, std::span<const TrackBox> next, int width,
                     int height, std::vector<TrackedFace>& confirmed,
                     std::vector<TrackedFace>& interpolated) {
  const std::vector<int> partners = matchBoxes(previous, next, 2);
  for (std::size_t i = 0; i < previous.size(); ++i) {
    if (partners[i] < 0) continue;
    const TrackBox& p = previous[i];
    const TrackBox& n = next[static_cast<std::size_t>(partners[i])];
    const double cx = (centreX(p.box) + centreX(n.box)) / 2;
    const double cy = (centreY(p.box) + centreY(n.box)) / 2;
    const double w = std::exp((std::log(widthOf(p.box)) + std::log(widthOf(n.box))) / 2);
    const double h = std::exp((std::log(heightOf(p.box)) + std::log(heightOf(n.box))) / 2);
    const model::Rect box = boxAround(cx, cy, w, h, width, height);
    const auto overlaps = [&](const TrackedFace& f) {
      return boxIoU(box, f.box) > kInterpolatedOverlap;
    };
    if (std::ranges::any_of(confirmed, overlaps) || std::ranges::any_of(interpolated, overlaps)) {
      continue;
    }
    interpolated.push_back({box, std::min(p.score, n.score)});
  }
}

}  // namespace

float boxIoU(const model::Rect& a, const model::Rect& b) {
  const std::int64_t ix0 = std::max(a.x0, b.x0);
  const std::int64_t ix1 = std::min(a.x1, b.x1);
  const std::int64_t iy0 = std::max(a.y0, b.y0);
  const std::int64_t iy1 = std::min(a.y1, b.y1);
  const std::int64_t overlap = (ix1 < ix0 || iy1 < iy0) ? 0 : (ix1 - ix0) * (iy1 - iy0);
  const auto area = [](const model::Rect& r) {
    return (static_cast<std::int64_t>(r.x1) - r.x0) * (static_cast<std::int64_t>(r.y1) - r.y0);
  };
  const std::int64_t unionArea = area(a) + area(b) - overlap;
  if (unionArea <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(overlap) / static_cast<double>(unionArea));
}

std::vector<int> matchBoxes(std::span<const TrackBox> a, std::span<const TrackBox> b,
                            int frameDistance) {
  std::vector<int> partners(a.size(), -1);
  if (frameDistance <= 0) return partners;
  std::vector<BestCosts> rows(a.size());
  std::vector<BestCosts> columns(b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      const double cost = matchCost(a[i].box, b[j].box, frameDistance);
      rows[i].offer(cost, static_cast<int>(j));
      columns[j].offer(cost, static_cast<int>(i));
    }
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int j = rows[i].index;
    if (j < 0) continue;
    const BestCosts& column = columns[static_cast<std::size_t>(j)];
    if (column.index == static_cast<int>(i) && rows[i].clear() && column.clear()) {
      partners[i] = j;
    }
  }
  return partners;
}

model::Rect mergeTrackedBox(std::span<const TrackBox> group, int width, int height) {
  const model::Rect& current = group.front().box;
  if (group.size() < 3 ||
      !std::ranges::all_of(group, [](const TrackBox& g) { return hasArea(g.box); })) {
    return current;
  }
  constexpr int kValues = 4;  // centre x, centre y, ln width, ln height
  std::vector<double> t;
  std::vector<double> weights;
  std::array<std::vector<double>, kValues> values;
  for (const TrackBox& g : group) {
    t.push_back(g.offset);
    weights.push_back(std::pow(2.0, -std::abs(g.offset)) * g.score * g.score);
    values[0].push_back(centreX(g.box));
    values[1].push_back(centreY(g.box));
    values[2].push_back(std::log(widthOf(g.box)));
    values[3].push_back(std::log(heightOf(g.box)));
  }
  const double cw = widthOf(current);
  const double ch = heightOf(current);
  // How far a box may lie off the line, and how far the fit may move the current box.
  const std::array<double, kValues> maxDeviation = {0.25 * cw, 0.25 * ch, 0.2, 0.2};
  const std::array<double, kValues> maxShift = {0.2 * cw, 0.2 * ch, 0.15, 0.15};
  std::array<double, kValues> fitted{};
  for (int k = 0; k < kValues; ++k) {
    const std::optional<LineFit> line = fitLine(t, weights, values[k]);
    if (!line) return current;
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (std::abs(values[k][i] - (line->a + line->b * t[i])) > maxDeviation[k]) return current;
    }
    const double own = values[k].front();
    fitted[k] = std::clamp(line->a, own - maxShift[k], own + maxShift[k]);
  }
  return boxAround(fitted[0], fitted[1], std::exp(fitted[2]), std::exp(fitted[3]), width, height);
}

model::FaceList trackFaces(std::span<const FaceTrackFrame> frames, float threshold, int maxFaces,
                           int width, int height) {
  model::FaceList result;
  if (frames.empty() || !std::isfinite(threshold) || maxFaces <= 0 || width <= 0 || height <= 0) {
    return result;
  }
  const FaceTrackFrame& current = frames.front();
  result.runMilliseconds = current.runMilliseconds;
  const float t = std::clamp(threshold, 0.2f, 0.8f);

  const FaceTrackFrame* previousFrame = findNeighbour(frames, -1, nullptr);
  const FaceTrackFrame* nextFrame = findNeighbour(frames, +1, previousFrame);

  const std::vector<TrackBox> candidates = candidatesOf(current, t);
  std::vector<TrackBox> previous =
      previousFrame ? candidatesOf(*previousFrame, t) : std::vector<TrackBox>{};
  std::vector<TrackBox> next = nextFrame ? candidatesOf(*nextFrame, t) : std::vector<TrackBox>{};
  std::vector<bool> previousTaken(previous.size(), false);
  std::vector<bool> nextTaken(next.size(), false);
  const std::vector<int> inPrevious = matchBoxes(candidates, previous, 1);
  const std::vector<int> inNext = matchBoxes(candidates, next, 1);

  std::vector<TrackedFace> confirmed;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    std::vector<TrackBox> group = {candidates[i]};
    if (inPrevious[i] >= 0) {
      group.push_back(previous[static_cast<std::size_t>(inPrevious[i])]);
      previousTaken[static_cast<std::size_t>(inPrevious[i])] = true;
    }
    if (inNext[i] >= 0) {
      group.push_back(next[static_cast<std::size_t>(inNext[i])]);
      nextTaken[static_cast<std::size_t>(inNext[i])] = true;
    }
    if (std::ranges::any_of(group, [t](const TrackBox& g) { return g.score >= t; })) {
      confirmed.push_back({mergeTrackedBox(group, width, height), candidates[i].score});
    }
  }

  std::vector<TrackedFace> interpolated;
  if (previousFrame && nextFrame) {
    const auto untaken = [t](const std::vector<TrackBox>& boxes, const std::vector<bool>& taken) {
      std::vector<TrackBox> free;
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!taken[i] && boxes[i].score >= t) free.push_back(boxes[i]);
      }
      return free;
    };
    addInterpolated(untaken(previous, previousTaken), untaken(next, nextTaken), width, height,
                    confirmed, interpolated);
  }

  sortByScore(confirmed);
  sortByScore(interpolated);
  std::vector<TrackedFace> faces = std::move(confirmed);
  faces.insert(faces.end(), interpolated.begin(), interpolated.end());
  if (faces.size() > static_cast<std::size_t>(maxFaces))
    faces.resize(static_cast<std::size_t>(maxFaces));
  const auto placeKey = [](const TrackedFace& f) {
    return std::pair{static_cast<std::int64_t>(f.box.x0) + f.box.x1,
                     static_cast<std::int64_t>(f.box.y0) + f.box.y1};
  };
  std::stable_sort(faces.begin(), faces.end(), [&](const TrackedFace& a, const TrackedFace& b) {
    return placeKey(a) < placeKey(b);
  });

  for (const TrackedFace& face : faces) {
    result.faces.push_back({static_cast<std::int32_t>(result.faces.size() + 1),
                            widen(face.box, width, height), face.score});
  }
  return result;
}

}  // namespace filter
