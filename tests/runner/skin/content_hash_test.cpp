// Copyright Quorvane. All rights reserved.
#include "runner/skin/content_hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/kernel.h"
#include "runner/queue_recording.h"

namespace vl {
namespace {

using namespace parallelsdk;

TEST(ContentHashStride, IsTheLargestStrideCoprimeWithTheFrameSizeThatSpreadsTheSamples) {
  struct Case {
    std::uint32_t frameBytes;
    std::uint32_t samples;
    std::uint32_t stride;
  };
  for (const Case& c : std::initializer_list<Case>{
           {7680u * 1080u, 4096, 2023},   // 2025 and 2024 share factors with the size
           {15360u * 2160u, 4096, 8101},  // UHD, 4 bytes per pixel
           {15360u * 1080u, 4096, 4049},  // HD, 8 bytes per pixel
           {100, 100, 1},
           {8192, 4096, 1},  // 2 shares a factor with 8192
           {1, 1, 0},
           {5, 1, 0},
           {0, 0, 0},
       }) {
    EXPECT_EQ(sampleStride(c.frameBytes, c.samples), c.stride) << c.frameBytes;
  }
}

TEST(ContentHashStride, CoversFramesOfAnySizeWithoutLeavingThe32BitRange) {
  struct Case {
    std::int32_t pitch;
    std::int32_t height;
    std::uint32_t bytes;
  };
  for (const Case& c : std::initializer_list<Case>{
           {7680, 1080, 7680u * 1080u},
           {-7680, 1080, 0},  // no bytes rather than a wrapped size
           {7680, 0, 0},
           {1 << 20, 1 << 13, 0xFFFFFFFFu},  // 8 GiB: the gather's offsets stay 32-bit
       }) {
    xImageDesc desc;
    desc.pitch = c.pitch;
    desc.height = c.height;
    EXPECT_EQ(hashedFrameBytes(desc), c.bytes) << c.pitch << " x " << c.height;
  }
}

std::vector<std::uint8_t> counting(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

TEST(ContentHash64, MatchesTheReferenceValues) {
  // "abc" is the documented sample; the others, which reach the 16- and 8-byte steps and
  // the empty input, were computed with an independent implementation of the same mix.
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::uint64_t hash;
  };
  for (const Case& c : std::initializer_list<Case>{
           {{'a', 'b', 'c'}, 0x4e0a12446d652030ull},
           {{}, 0x1ff5c2923a788d2cull},
           {counting(16), 0xe2ef267fdfcb7049ull},
           {counting(40), 0x83984a44613baba3ull},
       }) {
    EXPECT_EQ(contentHash64(c.bytes.data(), c.bytes.size()), c.hash) << c.bytes.size();
  }
}

// A context bound to host bytes of `desc`, with the bytes kept beside it.
struct BoundFrame {
  std::vector<std::uint8_t> bytes;
  std::shared_ptr<FrameContext> context = std::make_shared<FrameContext>();
};

BoundFrame bound(const std::shared_ptr<xCPUDevice>& device, const xImageDesc& desc,
                 std::uint8_t seed) {
  BoundFrame frame;
  frame.bytes.resize(static_cast<std::size_t>(desc.pitch) * desc.height);
  for (std::size_t i = 0; i < frame.bytes.size(); ++i) {
    frame.bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 8) + seed);
  }
  EXPECT_TRUE(frame.context->allocate(device, desc, desc));
  filter::FrameSource source;
  source.desc = desc;
  source.pixels = frame.bytes.data();
  const std::unique_ptr<xKernel> queue = device->createKernel();
  EXPECT_TRUE(frame.context->prepare(*queue, source, {}, 0));
  return frame;
}

// The hash of the frame's bytes at 0, stride, 2 x stride, ..., gathered by a plain loop.
std::uint64_t sampledHash(const std::vector<std::uint8_t>& bytes, std::uint32_t stride,
                          std::size_t count) {
  std::vector<std::uint8_t> samples;
  for (std::size_t i = 0; i < count; ++i) samples.push_back(bytes[i * stride]);
  return contentHash64(samples.data(), samples.size());
}

TEST(ContentHashes, HashTheStridedSamplesOfEveryFrameInOneExecution) {
  const auto device = std::make_shared<xCPUDevice>(2);
  // 9009 bytes sampled at stride 2 (coprime with 9009); 100 bytes all taken; 8192 bytes
  // taken at stride 1, only the first 4096 of them.
  BoundFrame odd = bound(device, filter::test::hostDesc(1001, 3, 3, kFormatRGB), 1);
  BoundFrame small = bound(device, filter::test::hostDesc(25, 1, 4, kFormatRGBA), 2);
  BoundFrame even = bound(device, filter::test::hostDesc(32, 64, 4, kFormatRGBA), 3);
  const std::unique_ptr<xKernel> queue = device->createKernel();
  const std::vector<std::shared_ptr<FrameContext>> contexts{odd.context, small.context,
                                                            even.context};
  const std::vector<ContentHash> hashes = computeContentHashes(*queue, contexts);
  const std::vector<ContentHash> expected{{sampledHash(odd.bytes, 2, 4096), true},
                                          {sampledHash(small.bytes, 1, 100), true},
                                          {sampledHash(even.bytes, 1, 4096), true}};
  EXPECT_EQ(hashes, expected);
}

TEST(ContentHashes, TellFramesApartByTheirSampledBytesOnly) {
  const auto device = std::make_shared<xCPUDevice>(1);
  const xImageDesc desc = filter::test::hostDesc(1001, 3, 3, kFormatRGB);
  BoundFrame base = bound(device, desc, 7);
  BoundFrame skipped = bound(device, desc, 7);
  BoundFrame sampled = bound(device, desc, 7);
  skipped.bytes[1001] ^= 0xFF;  // odd offsets are skipped at stride 2
  sampled.bytes[1000] ^= 0xFF;
  const std::unique_ptr<xKernel> queue = device->createKernel();
  const std::vector<std::shared_ptr<FrameContext>> contexts{base.context, skipped.context,
                                                            sampled.context};
  const std::vector<ContentHash> hashes = computeContentHashes(*queue, contexts);
  ASSERT_EQ(hashes.size(), 3u);
  EXPECT_EQ(hashes[1], hashes[0]);
  EXPECT_NE(hashes[2].value, hashes[0].value);
}

TEST(ContentHashes, AFrameWithoutBytesOrAFailedExecutionGivesNoValidHash) {
  const auto device = std::make_shared<xCPUDevice>(1);
  BoundFrame frame = bound(device, filter::test::hostDesc(25, 4, 4, kFormatRGBA), 1);
  auto empty = std::make_shared<FrameContext>();
  ASSERT_TRUE(empty->allocate(device, filter::test::hostDesc(25, 4, 4, kFormatRGBA), {}));
  empty->inputImage->desc().height = 0;
  {
    const std::unique_ptr<xKernel> queue = device->createKernel();
    const std::vector<std::shared_ptr<FrameContext>> contexts{empty, frame.context};
    const std::vector<ContentHash> hashes = computeContentHashes(*queue, contexts);
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_EQ(hashes[0], (ContentHash{0, false}));
    EXPECT_TRUE(hashes[1].valid);
    EXPECT_EQ(queue->calls().size(), 0u);
  }
  // A queue that never runs leaves the buffers as they were: no hash may come of them.
  filter::test::DeclaredNames names{};
  filter::test::QueueOnlyKernel failing{device};
  const std::vector<std::shared_ptr<FrameContext>> contexts{frame.context};
  const std::vector<ContentHash> hashes = computeContentHashes(failing, contexts);
  EXPECT_EQ(hashes, (std::vector<ContentHash>{{0, false}}));
  ASSERT_EQ(failing.calls().size(), 1u);
  EXPECT_EQ(failing.calls().at(0).rows, 400);  // all 25 x 4 x 4 bytes
}

}  // namespace
}  // namespace vl
