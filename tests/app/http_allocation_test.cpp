// Copyright Quorvane. All rights reserved.
// An HTTP exchange whose answer cannot be kept because the allocator refuses the memory.
//
// This executable replaces the global allocation functions (the standard's replaceable
// ones), so a test can make every large allocation on its own thread fail with
// std::bad_alloc, as on a host that is out of memory. The failure is then thrown where it
// would really be thrown: inside libcurl's write callback, below libcurl's C frames.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "app/http.h"
#include "support/local_http_server.h"

namespace {

// Allocations of at least this many bytes on this thread fail.
constinit thread_local std::size_t tRefusedFrom = std::numeric_limits<std::size_t>::max();

void* allocate(std::size_t size) {
  if (size >= tRefusedFrom) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

// For a scope, every allocation of `bytes` or more on the calling thread fails.
class RefuseLargeAllocations {
 public:
  explicit RefuseLargeAllocations(std::size_t bytes) { tRefusedFrom = bytes; }
  ~RefuseLargeAllocations() { tRefusedFrom = std::numeric_limits<std::size_t>::max(); }
  RefuseLargeAllocations(const RefuseLargeAllocations&) = delete;
  RefuseLargeAllocations& operator=(const RefuseLargeAllocations&) = delete;
};

}  // namespace

// Every form that allocates or frees through malloc, so no block crosses between these
// and the runtime's own (the aligned forms stay the runtime's, in pairs).
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace qv::app {
namespace {

using qv::test::HttpAnswer;
using qv::test::LocalHttpServer;

TEST(HttpPostJson, AnAnswerThatCannotBeKeptFailsTheExchangeWithinLibcurl) {
  // Well within the reply limit; keeping it needs blocks far larger than anything else
  // the exchange allocates with operator new.
  constexpr std::size_t kBodyBytes = 256 * 1024;
  constexpr std::size_t kRefusedFrom = 64 * 1024;
  static_assert(kBodyBytes < kHttpReplyLimit);
  LocalHttpServer server({HttpAnswer::reply(200, std::string(kBodyBytes, 'x'))});
  const std::atomic<bool> cancel{false};
  HttpReply reply;
  {
    const RefuseLargeAllocations refuse(kRefusedFrom);
    reply = httpPostJson(server.host(), "/p", "{}", cancel);
  }
  EXPECT_EQ(reply.error, kHttpFailed);
  EXPECT_EQ(reply.text, "");
  // libcurl ended the transfer itself and reported how far it got: an exception that
  // passed through it would have left no status behind.
  EXPECT_EQ(reply.status, 200);

  // The same exchange with the memory to spare.
  const HttpReply kept = httpPostJson(server.host(), "/p", "{}", cancel);
  EXPECT_EQ(kept.error, 0);
  EXPECT_EQ(kept.text.size(), kBodyBytes);
}

}  // namespace
}  // namespace qv::app
