// Copyright Quorvane. All rights reserved.
// The face detector: a single-shot model over a 640 x 480 input with three feature strides
// (8, 16, 32) and two anchors per position. Per anchor it predicts a confidence and four
// distances, in strides, from the anchor point (column x stride, row x stride) to the box's
// left, top, right and bottom edges. The decoder keeps the confident anchors, suppresses
// overlapping boxes and lists the faces left to right, in input pixels.
//
// Nothing here throws; bad arguments, a failed run and outputs of any other size give an
// empty output or an empty list.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "runner/skin/detection_results.h"
#include "runner/skin/qv_model.h"

namespace model {

class ModelRunner;

// The face model's description: input "input.1" [1, 3, 480, 640]; outputs score_8,
// score_16, score_32 [1, N, 1] and bbox_8, bbox_16, bbox_32 [1, N, 4].
ModelInfo faceModelInfo();

class QvFaceDetector final : public QvModel {
 public:
  using QvModel::QvModel;
  ModelInfo modelInfo() const override { return faceModelInfo(); }

  // The six raw outputs concatenated in description order. Empty without a runner, for a
  // width other than 640, for a tensor shorter than the model's input and for a failed run.
  ModelOutput run(ModelRunner* runner, std::span<const float> tensor, std::int32_t width);
};

// The faces of a face model output with a score of at least `threshold` (clamped to 0..1),
// at most `maxFaces`, ordered left to right, with the output's run time. No faces and run
// time 0 for a threshold that is not finite; no faces when memory runs out.
FaceList filterFaces(const ModelOutput& output, float threshold, std::int32_t maxFaces);

// The decoder behind filterFaces, with the threshold already clamped. Empty unless the
// output holds exactly the described outputs' values.
std::vector<Face> decodeFaces(const ModelOutput& output, float threshold, std::int32_t maxFaces);

}  // namespace model
