// Copyright Quorvane. All rights reserved.
#include "runner/skin/detector_run.h"

#include <exception>

#include "runner/skin/model_diagnostics.h"

namespace model {

// Checks the arguments against the model's description before the run and decodes the raw values
// while `result` still holds them. An exception from the run or the decoder is reported and
// becomes an empty output.
ModelOutput runDetector(ModelRunner* runner, QvModel& model, std::span<const float> tensor,
                        std::int32_t width, const OutputDecoder& decode) {
  if (runner == nullptr || tensor.empty()) return {};
  const ModelInfo info = model.modelInfo();
  if (width != info.inputWidth) return {};
  const auto needed = static_cast<std::uint64_t>(info.inputBytes) / sizeof(float);
  if (tensor.size() < needed) return {};
  try {
    const RunResult result = runner->run(&model, tensor.data());
    if (result.values == nullptr) return {};
    // An output the decoder left empty is dropped here, so it carries no run time.
    ModelOutput output = decode({result.values.get(), result.count});
    if (!hasDetection(output)) return {};
    output.runMilliseconds = result.milliseconds;
    return output;
  } catch (const std::exception& e) {
    reportModelDiagnostic(e.what());
    return {};
  }
}

}  // namespace model
