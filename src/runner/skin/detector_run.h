// Copyright Quorvane. All rights reserved.
// The run every detector makes: its model on one input tensor, once the arguments are
// known to fit the model (so the runtime never reads past the tensor's end), and the
// detector's decoding of the raw outputs.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "runner/skin/detection_results.h"
#include "runner/skin/model_runner.h"

namespace model {

// Turns a run's raw outputs, concatenated in description order, into a detection.
using OutputDecoder = std::function<ModelOutput(std::span<const float> values)>;

// The decoded outputs of the model's run on `tensor`, with the run's time. Empty without
// a runner, for a width other than the model's input width, for a tensor holding fewer
// floats than the model's input, for a failed run and when decoding runs out of memory.
ModelOutput runDetector(ModelRunner* runner, QvModel& model, std::span<const float> tensor,
                        std::int32_t width, const OutputDecoder& decode);

}  // namespace model
