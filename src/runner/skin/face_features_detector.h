// Copyright Quorvane. All rights reserved.
// The face-features model: one face's 384 x 384 crop to a 16-channel map at half
// resolution, projected on the host to a 384 x 384 map of 11 classes (label_projection.h;
// the classes' roles are the face masks' business).
//
// Nothing here throws; bad arguments and a failed run give an empty output.
#pragma once

#include <cstdint>
#include <span>

#include "runner/skin/detection_results.h"
#include "runner/skin/qv_model.h"

namespace model {

class ModelRunner;

// Input "input" [1, 3, 384, 384]; output "output" [1, 16, 192, 192]; 11 classes.
ModelInfo featuresModelInfo();

class QvFaceFeaturesDetector final : public QvModel {
 public:
  using QvModel::QvModel;
  ModelInfo modelInfo() const override { return featuresModelInfo(); }

  // The 147456-byte label map with the run's time. Empty without a runner, for a width
  // other than 384, for a tensor shorter than the model's input and for a failed run.
  ModelOutput run(ModelRunner* runner, std::span<const float> tensor, std::int32_t width);
};

// The label map of the model's 16 x 192 x 192 floats (channel, then row, then column);
// empty for any other count.
ModelOutput decodeFeatureLabels(std::span<const float> channels);

}  // namespace model
