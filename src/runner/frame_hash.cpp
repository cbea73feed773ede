// Copyright Quorvane. All rights reserved.
#include "runner/frame_hash.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "compute/cpu_workers.h"

namespace filter {
namespace {

// Small enough to spread one HD frame over every worker, large enough that claiming a
// block costs nothing beside hashing it.
constexpr std::uint64_t kBlockBytes = std::uint64_t{1} << 18;
constexpr std::uint64_t kStripeBytes = 32;

// The multiply-rotate mix of xxHash64, on four independent lanes of eight bytes.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;

std::uint64_t load(const std::uint8_t* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

std::uint64_t mixed(std::uint64_t lane, std::uint64_t input) {
  return std::rotl(lane + input * kPrime2, 31) * kPrime1;
}

std::uint64_t avalanche(std::uint64_t h) {
  h = (h ^ (h >> 33)) * kPrime2;
  h = (h ^ (h >> 29)) * kPrime3;
  return h ^ (h >> 32);
}

struct Lanes {
  std::uint64_t v[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};

  void stripe(const std::uint8_t* bytes) {
    for (int k = 0; k < 4; ++k) v[k] = mixed(v[k], load(bytes + 8 * k));
  }
};

std::uint64_t hashBlock(const std::uint8_t* bytes, std::uint64_t size) {
  Lanes lanes;
  std::uint64_t i = 0;
  for (; i + kStripeBytes <= size; i += kStripeBytes) lanes.stripe(bytes + i);
  // The last bytes, padded with zeros; the length tells the padding from zero bytes.
  std::uint8_t tail[kStripeBytes] = {};
  std::memcpy(tail, bytes + i, size - i);
  lanes.stripe(tail);
  std::uint64_t h = size * kPrime4;
  for (const std::uint64_t lane : lanes.v) h = (h ^ mixed(0, lane)) * kPrime1 + kPrime4;
  return avalanche(h);
}

// Where each frame's blocks start in the list of every frame's blocks.
struct Blocks {
  std::vector<std::uint64_t> first;  // per frame, then the total
  std::vector<std::uint64_t> bytes;  // per frame
};

Blocks blocksOf(std::span<const FrameSource* const> frames) {
  Blocks blocks;
  std::uint64_t total = 0;
  for (const FrameSource* frame : frames) {
    const std::uint64_t bytes = frame->pixels != nullptr ? frameBytes(*frame) : 0;
    blocks.first.push_back(total);
    blocks.bytes.push_back(bytes);
    total += (bytes + kBlockBytes - 1) / kBlockBytes;
  }
  blocks.first.push_back(total);
  return blocks;
}

}  // namespace

std::optional<std::vector<std::uint64_t>> hashFrameContents(
    std::span<const FrameSource* const> frames, std::uint32_t workers) {
  const Blocks blocks = blocksOf(frames);
  std::vector<std::uint64_t> blockHashes(blocks.first.back());
  const bool hashed = parallelsdk::runTasks(blockHashes.size(), workers, [&](std::uint64_t b) {
    // Tasks are claimed in any order: find the block's frame afresh.
    std::size_t f = 0;
    while (blocks.first[f + 1] <= b) ++f;
    const std::uint64_t offset = (b - blocks.first[f]) * kBlockBytes;
    const std::uint64_t size = std::min(kBlockBytes, blocks.bytes[f] - offset);
    blockHashes[b] = hashBlock(static_cast<const std::uint8_t*>(frames[f]->pixels) + offset, size);
  });
  if (!hashed) return std::nullopt;

  std::vector<std::uint64_t> hashes;
  for (std::size_t frame = 0; frame < frames.size(); ++frame) {
    std::uint64_t h = blocks.bytes[frame] * kPrime1;
    for (std::uint64_t b = blocks.first[frame]; b < blocks.first[frame + 1]; ++b) {
      h = mixed(h, blockHashes[b]);
    }
    hashes.push_back(avalanche(h));
  }
  return hashes;
}

}  // namespace filter
