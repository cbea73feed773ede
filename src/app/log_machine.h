// Copyright Quorvane. All rights reserved.
// The machine description of the log header, taken from the system information.
#pragma once

#include "app/system_info.h"
#include "util/logger.h"

namespace qv::app {

// The processor name, logical processor count, memory text and one adapter name per
// graphics adapter (an unnamed adapter keeps its place with an empty name).
helper::LogMachine toLogMachine(const SystemInfo& info);

}  // namespace qv::app
