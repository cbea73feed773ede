// Copyright Quorvane. All rights reserved.
// The face detector's description: two anchors per position at each stride.
#include "runner/skin/face_detector.h"

namespace model {

ModelInfo QvFaceDetector::modelInfo() const {
  return describeModel(0, 640, 480, "input.1",
                       {{"score_8", {1, 9600, 1}},
                        {"score_16", {1, 2400, 1}},
                        {"score_32", {1, 600, 1}},
                        {"bbox_8", {1, 9600, 4}},
                        {"bbox_16", {1, 2400, 4}},
                        {"bbox_32", {1, 600, 4}}});
}

}  // namespace model
