// Copyright Quorvane. All rights reserved.
// The host's machine-readable trace: one line per action the host sends, per clip image
// a plug-in fetches and per message it posts, in the order they happen.
//
//   action <action name> [key=value ...] status=<status name, or "exception">
//   fetch <clip name> time=<asked time> frame=<frame delivered>
//   fetch <clip name> time=<asked time> status=<status name>      (no image given)
//   frames <clip name> <first>-<last>[,<first>-<last>...]          (the frames needed)
//   message <message type> <text>
//   breach <what>                                                  (strict host only)
//
// An action's line is written when the action returns, so the fetches a render makes
// come before that render's line, and the frames needed follow the line of the action
// that answered them; a render's line also says how many images the plug-in still holds
// (held=N). Values never contain blanks, except a message's text and a breach's
// description, which run to the end of their line (line breaks in them become blanks).
// Writing is thread-safe: plug-ins fetch images from their own threads. A line that can't
// be written (a full disk) stops the trace; the run asks at its end whether every line got
// there.
#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

#include "ofx/api/core.h"

namespace qv::ofxhost {

class Trace {
 public:
  // A trace that writes nothing.
  Trace() = default;

  // False, with a message in `error`, when the file can't be created.
  bool open(const std::filesystem::path& path, std::string& error);

  void write(std::string_view line);

  // False, with a message in `error`, when a line could not be written.
  bool everyLineWritten(std::string& error);

 private:
  std::mutex _mutex;
  std::filesystem::path _path;
  std::ofstream _file;
  std::string _failure;  // why the first line that failed was not written
};

// "kOfxStatOK", "kOfxStatErrValue", ...; the number for a code the standard does not name.
std::string statusName(OfxStatus status);

}  // namespace qv::ofxhost
