// Copyright Quorvane. All rights reserved.
// The person model's description at one input size.
#include "runner/skin/human_detector.h"

namespace model {

ModelInfo humanModelInfo(HumanModelSize size) {
  return describeModel(4, size.width, size.height, "input",
                       {{"output", {1, 16, size.height / 2, size.width / 2}}});
}

}  // namespace model
