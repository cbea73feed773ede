// Copyright Quorvane. All rights reserved.
#include "runner/frame_hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "support/thread_starts.h"

namespace filter {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 1000 x 200 pixels of four bytes, 800 000 bytes: three whole blocks of the hash and a
// part, whose last stripe is not whole either.
constexpr std::int32_t kWidth = 1000;
constexpr std::int32_t kHeight = 200;
constexpr std::size_t kFrameBytes = std::size_t{4} * kWidth * kHeight;

FrameSource frameOver(Bytes& bytes, std::int32_t height = kHeight) {
  FrameSource frame;
  frame.desc = parallelsdk::xImageDesc{0, 0, 0, kWidth, height, 4 * kWidth, 4, 1, 0,
                                       parallelsdk::kFormatRGBA};
  frame.pixels = bytes.data();
  return frame;
}

Bytes pattern(std::size_t size) {
  Bytes bytes(size);
  std::uint32_t state = 12345;
  for (std::uint8_t& b : bytes) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

std::vector<std::uint64_t> hashes(const std::vector<const FrameSource*>& frames,
                                  std::uint32_t workers) {
  const std::optional<std::vector<std::uint64_t>> hashed = hashFrameContents(frames, workers);
  EXPECT_TRUE(hashed.has_value());
  return hashed.value_or(std::vector<std::uint64_t>(frames.size()));
}

TEST(FrameHash, EqualBytesHashAlikeWhereverTheyLieAndOnAnyNumberOfWorkers) {
  Bytes a = pattern(kFrameBytes);
  Bytes b = a;
  const FrameSource fa = frameOver(a);
  const FrameSource fb = frameOver(b);
  const std::vector<std::uint64_t> one = hashes({&fa, &fb}, 1);
  EXPECT_EQ(one[0], one[1]);
  EXPECT_EQ(hashes({&fb, &fa}, 7), one);
}

TEST(FrameHash, EveryChangedByteChangesTheHash) {
  Bytes original = pattern(kFrameBytes);
  const FrameSource frame = frameOver(original);
  std::set<std::uint64_t> seen = {hashes({&frame}, 4)[0]};
  // The first and last byte, both sides of a block boundary, the partial last stripe.
  const std::size_t positions[] = {0, 1, 262143, 262144, 400001, kFrameBytes - 17,
                                   kFrameBytes - 1};
  for (const std::size_t position : positions) {
    Bytes changed = original;
    changed[position] ^= 0x01;
    const FrameSource other = frameOver(changed);
    EXPECT_TRUE(seen.insert(hashes({&other}, 4)[0]).second) << "byte " << position;
  }
}

TEST(FrameHash, CoversExactlyTheFramesBytes) {
  // Storage beyond the frame's rows is not the frame's.
  Bytes bytes = pattern(kFrameBytes + 64);
  const FrameSource frame = frameOver(bytes);
  const std::uint64_t before = hashes({&frame}, 2)[0];
  bytes.back() ^= 0xFF;
  EXPECT_EQ(hashes({&frame}, 2)[0], before);
  // A row fewer of zeros is another frame, though every byte hashed is zero.
  Bytes zeros(kFrameBytes, 0);
  const FrameSource tall = frameOver(zeros);
  const FrameSource shorter = frameOver(zeros, kHeight - 1);
  const std::vector<std::uint64_t> zero = hashes({&tall, &shorter}, 2);
  EXPECT_NE(zero[0], zero[1]);
}

TEST(FrameHash, NoHashesWhenTheWorkersCannotStart) {
  Bytes bytes = pattern(kFrameBytes);
  const FrameSource frame = frameOver(bytes);
  const qv::test::LimitedThreadStarts none(0);
  EXPECT_FALSE(hashFrameContents(std::vector<const FrameSource*>{&frame}, 4).has_value());
}

}  // namespace
}  // namespace filter
