// Copyright Quorvane. All rights reserved.
// The person model in its three input shapes: variant 1 is 512 x 288 (landscape),
// variant 2 288 x 512 (portrait), variant 0 512 x 512, each its own model class so the
// runner keeps one of each. The output is a 16-channel map at half the input size,
// projected on the host to a map of 4 classes at the input size (label_projection.h).
//
// Nothing here throws; bad arguments and a failed run give an empty output.
#pragma once

#include <cstdint>
#include <span>

#include "runner/skin/detection_results.h"
#include "runner/skin/qv_model.h"

namespace model {

struct HumanModelSize {
  std::int32_t width;
  std::int32_t height;
};

// The input size of a person-model variant (1, 2 or 0).
constexpr HumanModelSize humanModelSize(int variant) {
  switch (variant) {
    case 1: return {512, 288};
    case 2: return {288, 512};
    default: return {512, 512};
  }
}

ModelInfo humanModelInfo(HumanModelSize size);

class ModelRunner;

// The label map, width x height bytes, of the model's 16 channels of height / 2 rows of
// width / 2 floats at that input size; empty for any other count.
ModelOutput decodePersonLabels(std::span<const float> channels, HumanModelSize size);

// The run of a person model of that input size, decoded, with the run's time. Empty
// without a runner, for a width other than the size's, for a tensor shorter than the
// model's input and for a failed run.
ModelOutput runHumanDetector(QvModel& model, HumanModelSize size, ModelRunner* runner,
                             std::span<const float> tensor, std::int32_t width);

template <int Variant>
class QvHumanDetector final : public QvModel {
 public:
  static_assert(Variant == 0 || Variant == 1 || Variant == 2);
  static constexpr HumanModelSize kSize = humanModelSize(Variant);

  using QvModel::QvModel;
  ModelInfo modelInfo() const override { return humanModelInfo(kSize); }

  ModelOutput run(ModelRunner* runner, std::span<const float> tensor, std::int32_t width) {
    return runHumanDetector(*this, kSize, runner, tensor, width);
  }
};

}  // namespace model
