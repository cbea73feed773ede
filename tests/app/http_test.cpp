// Copyright Quorvane. All rights reserved.
#include "app/http.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/http_test_timeouts.h"
#include "support/local_http_server.h"

namespace qv::app {
namespace {

using qv::test::HttpAnswer;
using qv::test::kOutlastingTimeouts;
using qv::test::kShortTimeouts;
using qv::test::LocalHttpServer;

// Runs JSON POST exchanges against a local server and checks the error, status and text that come
// back. The exchange tests script the server's answers, make the call, and where it matters ask
// the server what it received or whether the client hung up. The cancelling test needs a second
// thread, because the call blocks until the exchange ends. Header lines are compared whole, so the
// expected text has no space after the colon.
bool hasLine(const qv::test::HttpRequestSeen& request, const std::string& line) {
  return std::find(request.headers.begin(), request.headers.end(), line) != request.headers.end();
}

TEST(HttpPostJson, PostsTheBodyWithItsHeadersAndAnswersTheReply) {
  LocalHttpServer server({HttpAnswer::reply(200, "{\"result\":0}")});
  // Large enough that a client would otherwise wait for a 100-continue first.
  const std::string body = "{\"log\":\"" + std::string(20000, 'A') + "\"}";
  const std::atomic<bool> cancel{false};
  const HttpReply reply =
      httpPostJson(server.host(), "/agreementinfoapinew/api/v2/sr", body, cancel);
  EXPECT_EQ(reply.error, 0);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.text, "{\"result\":0}");

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0];
  EXPECT_EQ(request.requestLine, "POST /agreementinfoapinew/api/v2/sr HTTP/1.1");
  EXPECT_TRUE(hasLine(request, "Content-Type:application/json"));
  EXPECT_TRUE(hasLine(request, "Accept:application/json"));
  EXPECT_EQ(request.header("User-Agent"), "SEND INFO");
  EXPECT_EQ(request.header("Host"), server.host());
  // The length counts the whole JSON text: 8 bytes before the 20000 letters and 2 after them, so
  // 20010.
  EXPECT_EQ(request.header("Content-Length"), std::to_string(body.size()));
  EXPECT_FALSE(request.header("Expect"));
  EXPECT_EQ(request.body, body);
}

// The status never becomes an error: a 500 with an HTML page still gives error 0, and the caller
// has to look at the status itself.
TEST(HttpPostJson, AnyAnswerIsAReplyWhateverItsStatus) {
  struct Case {
    int status;
    std::string body;
    std::string text;
  };
  // The last body is five bytes long with a NUL at index 2, and the text stops in front of it,
  // giving "ab".
  const Case cases[] = {
      {200, "done", "done"},
      {500, "<html>Internal Server Error</html>", "<html>Internal Server Error</html>"},
      {404, "", ""},
      {200, "", ""},
      {200, std::string("ab\0cd", 5), "ab"},
  };
  for (const Case& c : cases) {
    LocalHttpServer server({HttpAnswer::reply(c.status, c.body)});
    const std::atomic<bool> cancel{false};
    const HttpReply reply = httpPostJson(server.host(), "/p", "{}", cancel);
    EXPECT_EQ(reply.error, 0) << c.status << c.body;
    EXPECT_EQ(reply.status, c.status) << c.body;
    EXPECT_EQ(reply.text, c.text) << c.status;
  }
}

TEST(HttpPostJson, WideRequestJoinsPathAndSuffix) {
  LocalHttpServer server({HttpAnswer::reply(200, "caf\xc3\xa9")});
  const std::atomic<bool> cancel{false};
  // Widening byte by byte is correct only for ASCII text.
  const std::string host = server.host();
  const WideHttpReply reply = httpRequest(std::wstring(host.begin(), host.end()), L"/a", L"/b?c=1",
                                          L"{\"t\":\"\u00e9\"}", cancel);
  EXPECT_EQ(reply.error, 0);
  EXPECT_EQ(reply.text, L"caf\u00e9");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  // Path and suffix are joined as they stand, with no separator added and the query kept.
  EXPECT_EQ(requests[0].requestLine, "POST /a/b?c=1 HTTP/1.1");
  // The wide body travels as UTF-8, so U+00E9 becomes the bytes C3 A9; the answer above is decoded
  // the other way.
  EXPECT_EQ(requests[0].body, "{\"t\":\"\xc3\xa9\"}");
}

// A port on 127.0.0.1 that is taken but not listening, so every connection is refused.
class RefusingPort {
 public:
  RefusingPort() : _socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // The port stays zero, which makes bind pick a free one; getsockname then writes the chosen
    // port back into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (_socket < 0 || ::bind(_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("no port on 127.0.0.1");
    }
    // The port is held in network byte order and has to be converted before it is printed.
    _host = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  }
  // The socket stays bound until here, so the port cannot pass to a listener while a test relies
  // on refusal.
  ~RefusingPort() { ::close(_socket); }
  // A copy would close the same descriptor a second time.
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  const std::string& host() const { return _host; }

 private:
  int _socket;
  std::string _host;
};

TEST(HttpPostJson, FailedExchangesGive4000AndNoText) {
  const RefusingPort refusing;
  LocalHttpServer server({HttpAnswer::reply(200, "ok")});
  // A host text that would change the URL asked for is refused before anything is sent.
  for (const std::string& host :
       {std::string(), refusing.host(), server.host() + "/x", "user@" + server.host(),
        server.host() + "?q", " " + server.host()}) {
    const std::atomic<bool> cancel{false};
    const HttpReply reply = httpPostJson(host, "/p", "{}", cancel);
    EXPECT_EQ(reply.error, kHttpFailed) << host;
    EXPECT_EQ(reply.text, "") << host;
  }
  // Four of the host texts contain this server's own address, so one that slipped through would
  // show up here as a request.
  EXPECT_TRUE(server.requests().empty());
}

TEST(HttpTimeouts, TheProductWaitsTenSecondsToConnectAndTenSecondsForAStalledTransfer) {
  EXPECT_EQ(kHttpTimeouts.connect, std::chrono::milliseconds(10000));
  EXPECT_EQ(kHttpTimeouts.stall, std::chrono::seconds(10));
}

TEST(HttpReplyLimit, TheProductTakesAnswerBodiesUpToOneMebibyte) {
  constexpr std::size_t kMebibyte = 1024 * 1024;
  EXPECT_EQ(kHttpReplyLimit, kMebibyte);
  // The limit itself is still accepted; one byte more fails the exchange and leaves no text.
  for (const std::size_t length : {kMebibyte, kMebibyte + 1}) {
    LocalHttpServer server({HttpAnswer::reply(200, std::string(length, 'r'))});
    const std::atomic<bool> cancel{false};
    const HttpReply reply = httpPostJson(server.host(), "/p", "{}", cancel);
    EXPECT_EQ(reply.error, length == kMebibyte ? 0 : kHttpFailed) << length;
    EXPECT_EQ(reply.text.size(), length == kMebibyte ? length : 0u) << length;
  }
}

TEST(HttpPostJson, ABodyPastTheLimitFailsTheExchangeAndKeepsNothing) {
  constexpr std::size_t kLimit = 40000;
  struct Case {
    // The last case is 5 * 40000 + 7 = 200007 bytes, many pieces past the limit.
    std::size_t length;
    bool taken;
  };
  // libcurl hands the body over in pieces of at most 16 KiB, so the longer ones pass the
  // limit in the middle of a piece and with more of the body still to come.
  const Case cases[] = {{0, true}, {kLimit - 1, true}, {kLimit, true}, {kLimit + 1, false},
                        {5 * kLimit + 7, false}};
  for (const Case& c : cases) {
    std::string body(c.length, 'b');
    // Every 997th byte is set from its index, for example 'j' at 997 because 997 % 26 is 9, so
    // lost or swapped pieces would show in the comparison.
    for (std::size_t i = 0; i < body.size(); i += 997) body[i] = static_cast<char>('a' + i % 26);
    LocalHttpServer server({HttpAnswer::reply(200, body)});
    const std::atomic<bool> cancel{false};
    const HttpReply reply = httpPostJson(server.host(), "/p", "{}", cancel, kHttpTimeouts, kLimit);
    EXPECT_EQ(reply.error, c.taken ? 0 : kHttpFailed) << c.length;
    // The status line came before the body failed.
    EXPECT_EQ(reply.status, 200) << c.length;
    EXPECT_EQ(reply.text, c.taken ? body : "") << c.length;

    const std::string host = server.host();
    const WideHttpReply wide = httpRequest(std::wstring(host.begin(), host.end()), L"/p", L"",
                                           L"{}", cancel, kHttpTimeouts, kLimit);
    EXPECT_EQ(wide.error, c.taken ? 0 : kHttpFailed) << c.length;
    // The body is plain ASCII, so the wide text has as many characters as the body has bytes.
    EXPECT_EQ(wide.text.size(), c.taken ? c.length : 0u) << c.length;
  }
}

TEST(HttpPostJson, AServerThatNeverAnswersFailsAfterTheTimeOut) {
  LocalHttpServer server({HttpAnswer::silent()});
  const std::atomic<bool> cancel{false};
  const HttpReply reply = httpPostJson(server.host(), "/p", "{}", cancel, kShortTimeouts);
  EXPECT_EQ(reply.error, kHttpFailed);
  // No status line ever arrived, so the status keeps its zero.
  EXPECT_EQ(reply.status, 0);
  EXPECT_EQ(reply.text, "");
  EXPECT_EQ(server.requests().size(), 1u);
  // The client gave up, not the server.
  EXPECT_TRUE(server.waitForHangUps(1));
}

// Once part of a body has arrived, a stall gets an error code of its own, unlike a server that
// stays silent from the start. The part already received is dropped.
TEST(HttpPostJson, ABodyThatStopsComingGives4016) {
  LocalHttpServer server({HttpAnswer::stallInBody(200, "partial")});
  const std::atomic<bool> cancel{false};
  const HttpReply reply = httpPostJson(server.host(), "/p", "{}", cancel, kShortTimeouts);
  EXPECT_EQ(reply.error, kHttpReadTimedOut);
  EXPECT_EQ(reply.text, "");
}

TEST(HttpPostJson, CancellingEndsTheExchangeInProgress) {
  LocalHttpServer server({HttpAnswer::silent()});
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    // Waits until the request is with the server, so the flag is raised in the middle of the
    // exchange and not before it.
    server.waitForRequests(1);
    cancel = true;
  });
  const HttpReply reply = httpPostJson(server.host(), "/p", "{}", cancel, kOutlastingTimeouts);
  // The thread refers to the server and the flag, so it has to end before they go out of scope.
  canceller.join();
  EXPECT_EQ(reply.error, kHttpFailed);
  EXPECT_EQ(reply.text, "");
  EXPECT_TRUE(server.waitForHangUps(1));
}

}  // namespace
}  // namespace qv::app
