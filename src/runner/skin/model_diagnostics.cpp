// Copyright Quorvane. All rights reserved.
// The model layer's diagnostic sink: the debug print unless a test installed its own.
#include "runner/skin/model_diagnostics.h"

#include <mutex>
#include <utility>

#include "util/logger.h"

namespace model {
namespace {

std::mutex sinkMutex;
DiagnosticSink installedSink;

}  // namespace

void reportModelDiagnostic(std::string_view text) {
  const std::lock_guard lock(sinkMutex);
  if (installedSink) {
    installedSink(text);
  } else {
    helper::Logger::DebugPrint(text);
  }
}

DiagnosticSink setModelDiagnosticSink(DiagnosticSink sink) {
  const std::lock_guard lock(sinkMutex);
  return std::exchange(installedSink, std::move(sink));
}

}  // namespace model
