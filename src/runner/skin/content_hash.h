// Copyright Quorvane. All rights reserved.
// Content hashes of the window's frames, which key the detection caches together with the
// frame's identity: a frame whose pixels changed upstream misses the caches even at the
// same time position.
//
// Hashing every byte of a large frame would cost more than a cache hit saves, so at most
// 4096 bytes of each host frame (its raw bytes as the host delivered them, row padding
// included) are gathered on the device, at a stride coprime with the frame's size that
// spreads them over the whole frame, and hashed on the host. Two frames that differ only
// in bytes the stride skips hash the same: the hash tells changed content with high
// probability, not with certainty.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "runner/skin/skin_contexts.h"

namespace parallelsdk {
class xBuffer;
class xKernel;
}  // namespace parallelsdk

namespace vl {

struct ContentHash {
  std::uint64_t value = 0;
  bool valid = false;  // false for a frame without bytes or whose samples could not be read

  friend bool operator==(const ContentHash&, const ContentHash&) = default;
};

// The bytes of a frame of `desc` the hash covers: pitch x height, 0 when not positive, at
// most 2^32 - 1 (the gather addresses 32-bit offsets).
std::uint32_t hashedFrameBytes(const parallelsdk::xImageDesc& desc);

// The gather stride for `frameBytes` bytes sampled into `sampleBytes`: 0 when either is
// below 2, else the largest value not above (frameBytes - 1) / (sampleBytes - 1) that
// shares no factor with frameBytes, or 1.
std::uint32_t sampleStride(std::uint32_t frameBytes, std::uint32_t sampleBytes);

// Queues the gather of min(buffer size, frame bytes) bytes of the context's bound frame
// into `buffer`; nothing for a frame without bytes.
void queueHashSampling(parallelsdk::xKernel& kernel, const FrameContext& context,
                       const std::shared_ptr<parallelsdk::xBuffer>& buffer);

// Gathers the samples of every context's frame in one execution of `kernel` and hashes
// them, one result per context in order. A failed execution leaves every hash invalid, so
// no stale samples can make a cache key.
std::vector<ContentHash> computeContentHashes(
    parallelsdk::xKernel& kernel, std::span<const std::shared_ptr<FrameContext>> contexts);

// A 64-bit hash of `length` bytes: 16-byte blocks folded by a 128-bit multiply mix, the
// tail padded with zeros.
std::uint64_t contentHash64(const std::uint8_t* bytes, std::uint64_t length);

}  // namespace vl
