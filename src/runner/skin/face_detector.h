// Copyright Quorvane. All rights reserved.
// The face detector model: 640 x 480 input, anchor scores and boxes at strides 8, 16, 32.
#pragma once

#include "runner/skin/qv_model.h"

namespace model {

class QvFaceDetector final : public QvModel {
 public:
  using QvModel::QvModel;
  ModelInfo modelInfo() const override;
};

}  // namespace model
