// Copyright Quorvane. All rights reserved.
// Where the model layer's diagnostic texts go.
//
// The model runtime, the loader and the patcher report no failure to the user: their
// texts (runtime errors, the GPU attempt's failure, run times) go to the debug print. A
// test may put its own sink in place to read them.
#pragma once

#include <functional>
#include <string_view>

namespace model {

using DiagnosticSink = std::function<void(std::string_view)>;

void reportModelDiagnostic(std::string_view text);

// Installs `sink` (empty: the debug print again) and returns the one it replaces.
DiagnosticSink setModelDiagnosticSink(DiagnosticSink sink);

}  // namespace model
