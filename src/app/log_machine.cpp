// Copyright Quorvane. All rights reserved.
#include "app/log_machine.h"

namespace qv::app {

// Builds the log's machine description by copying the processor and memory fields, then appending
// adapter names in the order of info.gpus.
helper::LogMachine toLogMachine(const SystemInfo& info) {
  helper::LogMachine machine;
  machine.processorName = info.processorName;
  machine.logicalCores = info.logicalCores;
  machine.memoryText = info.memoryText;
  for (const GpuInfo& gpu : info.gpus) machine.adapterNames.push_back(gpu.name);
  return machine;
}

}  // namespace qv::app
