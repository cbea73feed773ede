// Copyright Quorvane. All rights reserved.
// The face-features model's run and its projection to classes.
#include "runner/skin/face_features_detector.h"

#include "runner/skin/detector_run.h"
#include "runner/skin/label_projection.h"
#include "skin_projection.h"

namespace model {
namespace {

// Describes the face-features model, runs it through runDetector and projects its half-resolution
// channels to a label map, with decodeFeatureLabels passed along as the decoder.
constexpr std::int32_t kInputSize = 384;
// 384 / 2 = 192, used by both the description and the decoder so that they agree on the map's
// size.
constexpr std::int32_t kSourceSize = kInputSize / 2;

}  // namespace

ModelInfo featuresModelInfo() {
  return describeModel(kFeatureClassCount, kInputSize, kInputSize, "input",
                       {{"output", {1, kProjectedChannels, kSourceSize, kSourceSize}}});
}

// The weights and biases passed here have to belong to the classes counted in featuresModelInfo.
ModelOutput decodeFeatureLabels(std::span<const float> channels) {
  return decodeProjectedLabels(channels, kSourceSize, kSourceSize,
                               {kFeatureProjectionWeights, kFeatureProjectionBiases},
                               "[_L_D_[Features Decode Features]");
}

ModelOutput QvFaceFeaturesDetector::run(ModelRunner* runner, std::span<const float> tensor,
                                        std::int32_t width) {
  return runDetector(runner, *this, tensor, width, decodeFeatureLabels);
}

}  // namespace model
