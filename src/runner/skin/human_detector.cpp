// Copyright Quorvane. All rights reserved.
// The person model's description at one input size, its run and its projection to classes.
#include "runner/skin/human_detector.h"

#include "runner/skin/detector_run.h"
#include "runner/skin/label_projection.h"
#include "skin_projection.h"

namespace model {

ModelInfo humanModelInfo(HumanModelSize size) {
  return describeModel(kPersonClassCount, size.width, size.height, "input",
                       {{"output", {1, kProjectedChannels, size.height / 2, size.width / 2}}});
}

ModelOutput decodePersonLabels(std::span<const float> channels, HumanModelSize size) {
  return decodeProjectedLabels(channels, size.width / 2, size.height / 2,
                               {kPersonProjectionWeights, kPersonProjectionBiases},
                               "[_L_D_[Human Decode Features]");
}

ModelOutput runHumanDetector(QvModel& model, HumanModelSize size, ModelRunner* runner,
                             std::span<const float> tensor, std::int32_t width) {
  return runDetector(runner, model, tensor, width, [size](std::span<const float> values) {
    return decodePersonLabels(values, size);
  });
}

}  // namespace model
