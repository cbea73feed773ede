// Copyright Quorvane. All rights reserved.
// The description of one detection model: its single input and up to six outputs.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace model {

inline constexpr std::size_t kMaxModelOutputs = 6;

struct ModelInfo {
  std::int32_t classCount = 0;  // label classes of the decoded output; 0 for raw outputs
  std::int32_t inputWidth = 0;
  std::int32_t inputHeight = 0;
  std::int32_t inputChannels = 0;
  std::int64_t inputBytes = 0;  // width x height x channels float32 values
  std::string inputName;
  // In the order they are requested and returned; entries past the model's outputs are
  // empty.
  std::array<std::string, kMaxModelOutputs> outputNames;
  std::array<std::int64_t, 4> inputShape{};  // 1, channels, height, width (NCHW)
  std::array<std::vector<std::int64_t>, kMaxModelOutputs> outputShapes;
};

struct ModelOutputSpec {
  std::string name;
  std::vector<std::int64_t> shape;
};

// The description of a model with a three-channel float input of width x height.
ModelInfo describeModel(std::int32_t classCount, std::int32_t width, std::int32_t height,
                        std::string inputName, std::initializer_list<ModelOutputSpec> outputs);

}  // namespace model
