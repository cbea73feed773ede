// Copyright Quorvane. All rights reserved.
// Rewriting the square person model for another input size.
//
// The person model is fully convolutional: only its declared shapes name the 512 x 512
// input. patchHumanModel walks the model's protocol-buffer encoding (ONNX ModelProto) and
// rewrites the spatial sizes of the graph's one input ("input", [1, 3, 512, 512]), its
// one output ("output", [1, 16, 256, 256]) and every declared intermediate value (sizes
// 64, 128, 256 or 512) in proportion to the new size; every other byte is copied as it
// stands.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace model {

// The model bytes for a width x height input (512 x 288, 288 x 512 or 512 x 512); empty
// for any other size and for a model that does not have the expected form (more than one
// input or output, a symbolic or out-of-range dimension, a non-float value, a wrong name,
// malformed or truncated bytes).
std::vector<std::uint8_t> patchHumanModel(std::span<const std::uint8_t> model, int width,
                                          int height);

}  // namespace model
