// Copyright Quorvane. All rights reserved.
// The person model in its three input shapes: variant 1 is 512 x 288 (landscape),
// variant 2 288 x 512 (portrait), variant 0 512 x 512, each its own model class so the
// runner keeps one of each. The output is a 16-channel map at half the input size.
#pragma once

#include <cstdint>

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

template <int Variant>
class QvHumanDetector final : public QvModel {
 public:
  static_assert(Variant == 0 || Variant == 1 || Variant == 2);
  static constexpr HumanModelSize kSize = humanModelSize(Variant);

  using QvModel::QvModel;
  ModelInfo modelInfo() const override { return humanModelInfo(kSize); }
};

}  // namespace model
