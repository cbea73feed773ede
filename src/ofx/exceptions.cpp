// Copyright Quorvane. All rights reserved.
#include "ofx/exceptions.h"

#include <fmt/format.h>

#include <utility>

#include "ofx/api/image_effect.h"

namespace OFX {

// Builds the texts that failed OpenFX calls carry: throwIfFailed formats the call and its subject,
// and the Suite constructor appends the status by the name statusName finds for it.
std::string statusName(OfxStatus status) {
  static const std::pair<OfxStatus, const char*> names[] = {
      {kOfxStatOK, "kOfxStatOK"},
      {kOfxStatFailed, "kOfxStatFailed"},
      {kOfxStatErrFatal, "kOfxStatErrFatal"},
      {kOfxStatErrUnknown, "kOfxStatErrUnknown"},
      {kOfxStatErrMissingHostFeature, "kOfxStatErrMissingHostFeature"},
      {kOfxStatErrUnsupported, "kOfxStatErrUnsupported"},
      {kOfxStatErrExists, "kOfxStatErrExists"},
      {kOfxStatErrFormat, "kOfxStatErrFormat"},
      {kOfxStatErrMemory, "kOfxStatErrMemory"},
      {kOfxStatErrBadHandle, "kOfxStatErrBadHandle"},
      {kOfxStatErrBadIndex, "kOfxStatErrBadIndex"},
      {kOfxStatErrValue, "kOfxStatErrValue"},
      {kOfxStatReplyYes, "kOfxStatReplyYes"},
      {kOfxStatReplyNo, "kOfxStatReplyNo"},
      {kOfxStatReplyDefault, "kOfxStatReplyDefault"},
      {kOfxStatErrImageFormat, "kOfxStatErrImageFormat"},
  };
  for (const auto& [code, name] : names) {
    if (code == status) return name;
  }
  return fmt::format("status {}", status);
}

namespace Exception {

// An empty text leaves the status name alone, without a leading colon. The base class is
// initialised before _status, so the text is built from the parameter and not from the member.
Suite::Suite(OfxStatus status, const std::string& what)
    : std::runtime_error(what.empty() ? statusName(status) : what + ": " + statusName(status)),
      _status(status) {}

}  // namespace Exception

// Replies such as kOfxStatReplyDefault throw as well, since only kOfxStatOK passes. A
// kOfxStatErrUnknown from clipGetHandle for "Source" reads "clipGetHandle(Source):
// kOfxStatErrUnknown".
void throwIfFailed(OfxStatus status, const char* call, const std::string& subject) {
  if (status != kOfxStatOK) throw Exception::Suite(status, fmt::format("{}({})", call, subject));
}

}  // namespace OFX
