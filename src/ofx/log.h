// Copyright Quorvane. All rights reserved.
// The support layer's own log: plain text lines appended to the file that the
// environment variable OFX_PLUGIN_LOGFILE names, for tracing a plug-in inside a host.
//
// Without the variable (or with it empty) nothing is written anywhere. The file is opened
// and closed for each line, so a line is on disk when the call returns and the variable
// is read at every call. Lines from several threads never interleave. A file that cannot
// be opened is skipped silently: logging never fails the caller.
#pragma once

#include <string>

namespace OFX::Log {

// The name of the variable that switches the log on.
inline constexpr const char* kFileVariable = "OFX_PLUGIN_LOGFILE";

void print(const std::string& line) noexcept;

}  // namespace OFX::Log
