// Copyright Quorvane. All rights reserved.
// Building a model description from its input size and outputs.
#include "runner/skin/model_info.h"

#include "base/assertion.h"

namespace model {

// Fills one flat record from a model's input size and outputs, so the code that runs it can size
// the input tensor and check the results; outputs land from index 0 in the order given.
ModelInfo describeModel(std::int32_t classCount, std::int32_t width, std::int32_t height,
                        std::string inputName, std::initializer_list<ModelOutputSpec> outputs) {
  constexpr std::int32_t channels = 3;
  ModelInfo info;
  info.classCount = classCount;
  info.inputWidth = width;
  info.inputHeight = height;
  info.inputChannels = channels;
  // The first factor is widened, so the product is formed in 64 bits: 512 x 288 x 3 x 4 = 1769472
  // bytes.
  info.inputBytes = std::int64_t{width} * height * channels * std::int64_t{sizeof(float)};
  info.inputName = std::move(inputName);
  info.inputShape = {1, channels, height, width};
  QV_ASSERT(outputs.size() <= kMaxModelOutputs, "a model has at most six outputs");
  std::size_t i = 0;
  for (const ModelOutputSpec& output : outputs) {
    if (i == kMaxModelOutputs) break;
    info.outputNames[i] = output.name;
    info.outputShapes[i] = output.shape;
    ++i;
  }
  return info;
}

}  // namespace model
