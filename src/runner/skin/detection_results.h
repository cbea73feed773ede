// Copyright Quorvane. All rights reserved.
// What the skin detectors hand back: face boxes and the raw output record every detector
// run returns, in the pixels of the detector's own input.
//
// A ModelOutput shares its arrays when copied: the detection caches and the run's tasks
// hold the same blocks, which nobody changes once a detector has filled them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace model {

// A box in input pixels: left and top inclusive, right and bottom exclusive.
struct Rect {
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Face {
  std::int32_t id = 0;  // 1-based position in the final list
  Rect box;
  float score = 0.0f;
};

struct FaceList {
  std::vector<Face> faces;
  std::int32_t runMilliseconds = 0;
};

// One detector run. The face detector fills `values` with its raw outputs; the feature and
// person detectors fill `labels` with a class-label map, one byte per input pixel,
// row-major. Both arrays empty means the detector produced nothing.
struct ModelOutput {
  std::shared_ptr<const std::vector<float>> values;
  std::shared_ptr<const std::vector<std::uint8_t>> labels;
  std::int64_t byteSize = 0;   // bytes of whichever array is set (decoded size of coded labels)
  std::int64_t codedSize = 0;  // length of `labels` while they are run-length coded, else 0
  std::int32_t runMilliseconds = 0;
};

// True when the output carries a result: a non-empty `values` or `labels` array.
inline bool hasDetection(const ModelOutput& output) {
  return (output.values && !output.values->empty()) || (output.labels && !output.labels->empty());
}

}  // namespace model
