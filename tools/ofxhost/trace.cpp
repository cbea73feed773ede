// Copyright Quorvane. All rights reserved.
// Trace lines and status names.
#include "tools/ofxhost/trace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ofx/api/image_effect.h"

namespace qv::ofxhost {

// Writes trace lines to one file under a mutex and turns status codes into the names such lines
// carry. Nothing is written until open has succeeded. The first failed write leaves its reason in
// _failure; from then on write drops what it is given, and everyLineWritten reports that reason
// with the path open stored.
bool Trace::open(const std::filesystem::path& path, std::string& error) {
  std::lock_guard lock(_mutex);
  _path = path;
  _file.open(path, std::ios::out | std::ios::trunc);
  if (!_file) {
    error = "can't create the trace file " + path.string();
    return false;
  }
  return true;
}

void Trace::write(std::string_view line) {
  std::lock_guard lock(_mutex);
  // A trace that was never opened is simply off: lines vanish here without counting as a failure.
  if (!_file.is_open() || !_failure.empty()) return;
  std::string text(line);
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  // The stream gives no cause of its own, and errno may hold a leftover from an earlier call;
  // cleared, it is nonzero below only if set since.
  errno = 0;
  _file << text << '\n';
  // Flushing per line ties a full disk to the line that hit it.
  _file.flush();
  if (!_file) _failure = errno != 0 ? std::strerror(errno) : "a write error";
}

bool Trace::everyLineWritten(std::string& error) {
  std::lock_guard lock(_mutex);
  if (_failure.empty()) return true;
  error = "writing the trace file " + _path.string() + " failed: " + _failure;
  return false;
}

std::string statusName(OfxStatus status) {
  switch (status) {
    case kOfxStatOK: return "kOfxStatOK";
    case kOfxStatFailed: return "kOfxStatFailed";
    case kOfxStatErrFatal: return "kOfxStatErrFatal";
    case kOfxStatErrUnknown: return "kOfxStatErrUnknown";
    case kOfxStatErrMissingHostFeature: return "kOfxStatErrMissingHostFeature";
    case kOfxStatErrUnsupported: return "kOfxStatErrUnsupported";
    case kOfxStatErrExists: return "kOfxStatErrExists";
    case kOfxStatErrFormat: return "kOfxStatErrFormat";
    case kOfxStatErrMemory: return "kOfxStatErrMemory";
    case kOfxStatErrBadHandle: return "kOfxStatErrBadHandle";
    case kOfxStatErrBadIndex: return "kOfxStatErrBadIndex";
    case kOfxStatErrValue: return "kOfxStatErrValue";
    case kOfxStatReplyYes: return "kOfxStatReplyYes";
    case kOfxStatReplyNo: return "kOfxStatReplyNo";
    case kOfxStatReplyDefault: return "kOfxStatReplyDefault";
    case kOfxStatErrImageFormat: return "kOfxStatErrImageFormat";
    default: return std::to_string(status);
  }
}

}  // namespace qv::ofxhost
