// Copyright Quorvane. All rights reserved.
// One synchronous HTTP exchange: a POST of a JSON text and the server's answer, over
// libcurl.
//
// The request goes to http://<host><path> (host may carry a port, "name:port"), plain HTTP
// only, no redirects followed, the proxy as the environment configures it, with the agent
// "SEND INFO" and the headers "Content-Type:application/json" and "Accept:application/json".
// Two time-outs, 10 s each (kHttpTimeouts; a caller may give others): name resolution with
// the connection must be done within the first, and once connected the transfer fails as
// stalled when no byte has moved either way for the second (so a server that goes silent
// is given up less than a second after that long since its last byte).
// The caller's cancel flag is looked at while the exchange waits (at least once a second),
// and a set flag ends it at once as a failure.
//
// The answer's body is taken up to a limit (kHttpReplyLimit; a caller may give another):
// a longer one ends the exchange as failed when the first byte past the limit arrives, so
// a broken or hostile server cannot make the plug-in hold more than that.
//
// Error codes: 0 when the server answered, 4000 for any failure (bad host, no connection,
// nothing sent, no answer in time, cancelled, a body past the limit or no memory to keep
// it), 4016 when the answer's body stopped coming after its status line and headers had
// arrived. The reply text is the answer's body up to its first zero byte; it is empty
// unless the exchange succeeded. The HTTP status is reported beside it, also when the body
// then failed, and not judged here: a server's error page is an answer too, and the caller
// decides what a status means. Plain functions without state; each call uses its own
// connection, so calls from several threads do not meet.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::app {

inline constexpr std::int32_t kHttpFailed = 4000;
inline constexpr std::int32_t kHttpReadTimedOut = 4016;

template <class Text>
struct BasicHttpReply {
  Text text;  // the answer's body; empty unless error is 0
  std::int32_t error = 0;
  std::int32_t status = 0;  // the answer's HTTP status; 0 when none arrived
};
using HttpReply = BasicHttpReply<std::string>;
using WideHttpReply = BasicHttpReply<std::wstring>;

// How long an exchange waits; both positive.
struct HttpTimeouts {
  std::chrono::milliseconds connect;
  std::chrono::milliseconds stall;
};
inline constexpr HttpTimeouts kHttpTimeouts{std::chrono::seconds(10), std::chrono::seconds(10)};

// The longest answer body an exchange takes, in bytes: 1 MiB. The diagnostics service
// answers each record with a short acknowledgement of a few dozen bytes, and even a
// proxy's error page is a few kilobytes; a megabyte is far past either, yet small beside
// what the plug-in's host process can spare (the text is held a few times over while it
// is converted, four bytes a character at most).
inline constexpr std::size_t kHttpReplyLimit = std::size_t{1} << 20;

// POSTs `body` to `host` at `path` + `suffix`.
WideHttpReply httpRequest(std::wstring_view host, std::wstring_view path, std::wstring_view suffix,
                          std::wstring_view body, const std::atomic<bool>& cancel,
                          const HttpTimeouts& timeouts = kHttpTimeouts,
                          std::size_t replyLimit = kHttpReplyLimit);

// httpRequest of the narrow texts (system code page), with an empty suffix.
HttpReply httpPostJson(std::string_view host, std::string_view path, std::string_view body,
                       const std::atomic<bool>& cancel,
                       const HttpTimeouts& timeouts = kHttpTimeouts,
                       std::size_t replyLimit = kHttpReplyLimit);

}  // namespace qv::app
