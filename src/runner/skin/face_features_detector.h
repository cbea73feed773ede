// Copyright Quorvane. All rights reserved.
// The face-features model: a 384 x 384 face crop to a 16-channel map at half resolution.
#pragma once

#include "runner/skin/qv_model.h"

namespace model {

class QvFaceFeaturesDetector final : public QvModel {
 public:
  using QvModel::QvModel;
  ModelInfo modelInfo() const override;
};

}  // namespace model
