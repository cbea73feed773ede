// Copyright Quorvane. All rights reserved.
// A tiny HTTP/1.1 server on 127.0.0.1 for the tests of code that sends requests: it listens
// on an ephemeral port, takes one connection at a time, records each request (request
// line, headers exactly as sent, body by Content-Length) and treats it as the test's list
// of answers says: a plain reply, silence, or a reply whose body stops half-way.
//
// For an answer that leaves the connection open (silence, a stalled body) it also records
// when the client hangs up while the server still runs: a client whose time-outs are longer
// than the server's life can only have given up through its own cancellation.
//
// It is bounded: every wait polls in short steps, and the server ends by itself after
// kLifetime even when a test forgets it; the destructor ends it at once. While it runs,
// no_proxy names 127.0.0.1, so clients reach it directly whatever proxy the machine sets.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace qv::test {

struct HttpRequestSeen {
  std::string requestLine;           // such as "POST /path HTTP/1.1"
  std::vector<std::string> headers;  // each line as sent, without its CR LF
  std::string body;

  // The value of the first header of that name (ASCII case ignored), without the blanks
  // after the colon; nothing when absent.
  std::optional<std::string> header(std::string_view name) const {
    for (const std::string& line : headers) {
      const std::size_t colon = line.find(':');
      if (colon != name.size() || !sameName(std::string_view(line).substr(0, colon), name)) {
        continue;
      }
      const std::size_t value = line.find_first_not_of(' ', colon + 1);
      return value == std::string::npos ? std::string() : line.substr(value);
    }
    return std::nullopt;
  }

 private:
  static bool sameName(std::string_view a, std::string_view b) {
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
  }
};

// How the server treats one request.
struct HttpAnswer {
  enum class Kind {
    Reply,        // status line, headers and the whole body
    Silent,       // nothing at all, until the client gives up
    StallInBody,  // headers announcing more body than is sent, then nothing
  };
  Kind kind = Kind::Reply;
  int status = 200;
  std::string body;

  static HttpAnswer reply(int status, std::string body) {
    return {Kind::Reply, status, std::move(body)};
  }
  static HttpAnswer silent() { return {Kind::Silent, 0, {}}; }
  static HttpAnswer stallInBody(int status, std::string body) {
    return {Kind::StallInBody, status, std::move(body)};
  }
};

class LocalHttpServer {
 public:
  static constexpr std::chrono::seconds kLifetime{90};

  // The i-th request gets answers[i]; later ones get the last answer.
  explicit LocalHttpServer(std::vector<HttpAnswer> answers)
      : _answers(std::move(answers)), _noProxy("no_proxy", "127.0.0.1") {
    if (_answers.empty()) throw std::invalid_argument("no answers");
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(_listener, 8) != 0 ||
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      if (_listener >= 0) ::close(_listener);
      throw std::runtime_error("local HTTP server: no socket on 127.0.0.1");
    }
    _port = ntohs(address.sin_port);
    _thread = std::thread([this] { serve(); });
  }

  ~LocalHttpServer() {
    _stop = true;
    _thread.join();
    ::close(_listener);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // "127.0.0.1:<port>"
  std::string host() const { return "127.0.0.1:" + std::to_string(_port); }

  std::vector<HttpRequestSeen> requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
  }

  // Waits until `count` requests have arrived; false when the server ended first.
  bool waitForRequests(std::size_t count) const {
    std::unique_lock lock(_mutex);
    return _changed.wait_until(lock, _end, [&] { return _requests.size() >= count; });
  }

  // Waits until clients have hung up on `count` open answers; false when the server ended
  // first.
  bool waitForHangUps(std::size_t count) const {
    std::unique_lock lock(_mutex);
    return _changed.wait_until(lock, _end, [&] { return _hangUps >= count; });
  }

 private:
  static constexpr int kStepMs = 20;

  bool running() const { return !_stop && std::chrono::steady_clock::now() < _end; }

  // Waits in short steps until the socket is readable; false when the server ends first.
  bool waitReadable(int socket) const {
    while (running()) {
      pollfd p{socket, POLLIN, 0};
      const int ready = ::poll(&p, 1, kStepMs);
      if (ready > 0) return true;
      if (ready < 0 && errno != EINTR) return false;
    }
    return false;
  }

  void serve() {
    while (waitReadable(_listener)) {
      const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      if (auto request = readRequest(client)) answer(client, record(std::move(*request)));
      ::close(client);
    }
    std::lock_guard lock(_mutex);
    _changed.notify_all();
  }

  // Appends what the socket has; false when the client closed it or the server ends.
  bool receiveMore(int client, std::string& data) const {
    if (!waitReadable(client)) return false;
    char buffer[4096];
    const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  std::optional<HttpRequestSeen> readRequest(int client) const {
    std::string data;
    std::size_t headEnd;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
      if (!receiveMore(client, data)) return std::nullopt;
    }
    HttpRequestSeen request;
    std::size_t lineStart = 0;
    while (lineStart < headEnd) {
      const std::size_t lineEnd = data.find("\r\n", lineStart);
      std::string line = data.substr(lineStart, lineEnd - lineStart);
      if (request.requestLine.empty()) {
        request.requestLine = std::move(line);
      } else {
        request.headers.push_back(std::move(line));
      }
      lineStart = lineEnd + 2;
    }
    const std::size_t length = std::stoul(request.header("Content-Length").value_or("0"));
    request.body = data.substr(headEnd + 4);
    while (request.body.size() < length) {
      if (!receiveMore(client, request.body)) return std::nullopt;
    }
    return request;
  }

  // Keeps the request and answers its answer.
  HttpAnswer record(HttpRequestSeen request) {
    std::lock_guard lock(_mutex);
    _requests.push_back(std::move(request));
    _changed.notify_all();
    return _answers[std::min(_requests.size(), _answers.size()) - 1];
  }

  void answer(int client, const HttpAnswer& answer) {
    if (answer.kind != HttpAnswer::Kind::Silent) {
      const std::size_t announced =
          answer.body.size() + (answer.kind == HttpAnswer::Kind::StallInBody ? 100 : 0);
      const std::string reply =
          "HTTP/1.1 " + std::to_string(answer.status) +
          " Status\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(announced) +
          "\r\nConnection: close\r\n\r\n" + answer.body;
      if (::send(client, reply.data(), reply.size(), MSG_NOSIGNAL) !=
          static_cast<ssize_t>(reply.size())) {
        return;
      }
    }
    if (answer.kind == HttpAnswer::Kind::Reply) return;
    // Holds the connection open until the client gives up on it.
    std::string ignored;
    while (receiveMore(client, ignored)) ignored.clear();
    if (!running()) return;
    std::lock_guard lock(_mutex);
    ++_hangUps;
    _changed.notify_all();
  }

  const std::vector<HttpAnswer> _answers;
  ScopedEnv _noProxy;
  const std::chrono::steady_clock::time_point _end = std::chrono::steady_clock::now() + kLifetime;
  int _listener = -1;
  std::uint16_t _port = 0;
  std::atomic<bool> _stop{false};
  mutable std::mutex _mutex;
  mutable std::condition_variable _changed;
  std::vector<HttpRequestSeen> _requests;
  std::size_t _hangUps = 0;
  std::thread _thread;
};

}  // namespace qv::test
