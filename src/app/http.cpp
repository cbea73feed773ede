// Copyright Quorvane. All rights reserved.
#include "app/http.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include "app/system_info.h"

namespace qv::app {
namespace {

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, CurlDeleter>;

// libcurl's global state is set up once per process, before the first exchange.
bool curlReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// A host name or address with an optional port: nothing that could change which URL is
// asked for (no path, query, fragment, user part, blank or control character).
bool isPlainHost(std::string_view host) {
  if (host.empty()) return false;
  for (const char c : host) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || c == '/' || c == '?' || c == '#' || c == '@' || c == '\\') {
      return false;
    }
  }
  return true;
}

// Every function we hand libcurl runs below its C frames, which no exception may cross:
// `body` runs here, and anything it throws becomes `abort`, the value that makes libcurl
// end the transfer as failed.
template <class Result, class Body>
Result withoutThrowing(Result abort, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return abort;
  }
}

// The answer's body as libcurl delivers it, up to a limit.
class ReplyBody {
 public:
  explicit ReplyBody(std::size_t limit) : _limit(limit) {}

  const std::string& bytes() const { return _bytes; }

  // libcurl's write callback: keeps a piece of the body. A piece past the limit, or one
  // that cannot be kept, ends the exchange.
  static size_t take(char* data, size_t size, size_t count, void* target) noexcept {
    return withoutThrowing<size_t>(CURL_WRITEFUNC_ERROR, [&]() -> size_t {
      auto& self = *static_cast<ReplyBody*>(target);
      const size_t length = size * count;
      if (length > self._limit - self._bytes.size()) return CURL_WRITEFUNC_ERROR;
      self._bytes.append(data, length);
      return length;
    });
  }

 private:
  std::size_t _limit;
  std::string _bytes;
};

// What an exchange watches while libcurl waits for it (libcurl's progress callback runs at
// least once a second): the caller's cancel flag, and, once connected, the time since a
// byte last moved in either direction, header bytes included.
class ExchangeWatch {
 public:
  using Clock = std::chrono::steady_clock;

  ExchangeWatch(CURL* curl, const std::atomic<bool>& cancel, std::chrono::milliseconds stall)
      : _curl(curl), _cancel(cancel), _stall(stall) {}

  bool stalled() const { return _stalled; }

  // libcurl's pre-request callback: the connection is made, the stall clock starts.
  static int connected(void* watch, char*, char*, int, int) noexcept {
    return withoutThrowing(CURL_PREREQFUNC_ABORT, [&] {
      static_cast<ExchangeWatch*>(watch)->_lastMove = Clock::now();
      return CURL_PREREQFUNC_OK;
    });
  }

  // libcurl's progress callback: non-zero ends the exchange.
  static int check(void* watch, curl_off_t, curl_off_t received, curl_off_t,
                   curl_off_t sent) noexcept {
    return withoutThrowing(1, [&] {
      return static_cast<ExchangeWatch*>(watch)->ends(received + sent) ? 1 : 0;
    });
  }

 private:
  // Whether the exchange ends now, with `bodyBytes` sent and received so far.
  bool ends(curl_off_t bodyBytes) {
    if (_cancel.load()) return true;
    if (!_lastMove) return false;  // still connecting: the connect time-out applies
    long headerBytes = 0;
    curl_easy_getinfo(_curl, CURLINFO_HEADER_SIZE, &headerBytes);
    const curl_off_t moved = bodyBytes + headerBytes;
    const Clock::time_point now = Clock::now();
    if (moved != _movedBytes) {
      _movedBytes = moved;
      _lastMove = now;
      return false;
    }
    _stalled = now - *_lastMove >= _stall;
    return _stalled;
  }

  CURL* _curl;
  const std::atomic<bool>& _cancel;
  std::chrono::milliseconds _stall;
  std::optional<Clock::time_point> _lastMove;
  curl_off_t _movedBytes = 0;
  bool _stalled = false;
};

HeaderList requestHeaders() {
  curl_slist* list = nullptr;
  // "Expect:" keeps libcurl from asking for a 100-continue before a larger body.
  for (const char* header :
       {"Content-Type:application/json", "Accept:application/json", "Expect:"}) {
    curl_slist* grown = curl_slist_append(list, header);
    if (!grown) {
      curl_slist_free_all(list);
      return nullptr;
    }
    list = grown;
  }
  return HeaderList(list);
}

// One POST exchange of narrow texts.
HttpReply postExchange(const std::string& host, const std::string& target, const std::string& body,
                       const std::atomic<bool>& cancel, const HttpTimeouts& timeouts,
                       std::size_t replyLimit) {
  HttpReply reply;
  reply.error = kHttpFailed;
  if (!isPlainHost(host) || !curlReady()) return reply;
  CurlHandle curl(curl_easy_init());
  HeaderList headers = requestHeaders();
  if (!curl || !headers) return reply;
  const std::string url = "http://" + host + target;
  ReplyBody received(replyLimit);
  CURL* c = curl.get();
  ExchangeWatch watch(c, cancel, timeouts.stall);
  const bool configured =
      curl_easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http") == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_USERAGENT, "SEND INFO") == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) ==
          CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count())) ==
          CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, ReplyBody::take) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_WRITEDATA, &received) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, ExchangeWatch::connected) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_PREREQDATA, &watch) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, ExchangeWatch::check) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_XFERINFODATA, &watch) == CURLE_OK;
  if (!configured) return reply;

  const CURLcode result = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  reply.status = static_cast<std::int32_t>(status);
  if (result == CURLE_OK) {
    reply.error = 0;
    reply.text = received.bytes().substr(0, received.bytes().find('\0'));
  } else if (watch.stalled() && status != 0) {
    reply.error = kHttpReadTimedOut;
  }
  return reply;
}

}  // namespace

WideHttpReply httpRequest(std::wstring_view host, std::wstring_view path, std::wstring_view suffix,
                          std::wstring_view body, const std::atomic<bool>& cancel,
                          const HttpTimeouts& timeouts, std::size_t replyLimit) {
  WideHttpReply wide;
  wide.error = kHttpFailed;
  try {
    std::wstring target(path);
    target.append(suffix);
    const HttpReply reply =
        postExchange(wideToAnsi(host), wideToAnsi(target), wideToAnsi(body), cancel, timeouts,
                     replyLimit);
    wide.error = reply.error;
    wide.status = reply.status;
    if (reply.error == 0) wide.text = ansiToWide(reply.text);
  } catch (const std::exception&) {
    // An allocation failure inside the exchange is a failed exchange.
    wide.error = kHttpFailed;
  }
  return wide;
}

HttpReply httpPostJson(std::string_view host, std::string_view path, std::string_view body,
                       const std::atomic<bool>& cancel, const HttpTimeouts& timeouts,
                       std::size_t replyLimit) {
  const WideHttpReply wide = httpRequest(ansiToWide(host), ansiToWide(path), L"",
                                         ansiToWide(body), cancel, timeouts, replyLimit);
  return {wideToAnsi(wide.text), wide.error, wide.status};
}

}  // namespace qv::app
