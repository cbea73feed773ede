// Copyright Quorvane. All rights reserved.
// The face-features model's description.
#include "runner/skin/face_features_detector.h"

namespace model {

ModelInfo QvFaceFeaturesDetector::modelInfo() const {
  return describeModel(11, 384, 384, "input", {{"output", {1, 16, 192, 192}}});
}

}  // namespace model
