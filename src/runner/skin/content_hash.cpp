// Copyright Quorvane. All rights reserved.
#include "runner/skin/content_hash.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

#include "compute/buffer.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "kernels/kernel_names.h"
#include "kernels/resample_pixels.h"
#include "util/logger.h"

namespace vl {

using namespace parallelsdk;

namespace {

constexpr std::uint64_t kP0 = 0xa0761d6478bd642full;
constexpr std::uint64_t kP1 = 0xe7037ed1a0b428dbull;

std::uint64_t mix(std::uint64_t x, std::uint64_t y) {
  // The full 128-bit product is kept so that the high half can be folded into the low one; a plain
  // 64-bit multiply would drop it. For example, 2^63 times 2 is 2^64, whose halves 1 and 0 give 1.
  // A zero operand gives 0.
  const unsigned __int128 product = static_cast<unsigned __int128>(x) * y;
  return static_cast<std::uint64_t>(product >> 64) ^ static_cast<std::uint64_t>(product);
}

// Little-endian loads of up to eight bytes, zero-padded.
std::uint64_t load(const std::uint8_t* bytes, std::uint64_t count) {
  // Building the value byte by byte works at any alignment and gives the same result on any host
  // byte order: the bytes 01 02 load as 0x0201. `count` must not exceed 8, or the shift would pass
  // the width of the value.
  std::uint64_t value = 0;
  for (std::uint64_t k = 0; k < count; ++k) value |= std::uint64_t{bytes[k]} << (8 * k);
  return value;
}

std::uint32_t sampledBytes(const FrameContext& context, const xBuffer& buffer) {
  // Queueing and reading back both take their count from here, so the hash covers exactly the
  // bytes the gather was asked to write.
  const std::uint32_t frame = context.inputImage ? hashedFrameBytes(context.inputImage->desc()) : 0;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(buffer.size(), frame));
}

}  // namespace

std::uint32_t hashedFrameBytes(const xImageDesc& desc) {
  // The product is formed in 64 bits, so it cannot wrap before it is clamped.
  const std::int64_t bytes = std::int64_t{desc.pitch} * desc.height;
  if (bytes <= 0) return 0;
  return static_cast<std::uint32_t>(
      std::min<std::int64_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
}

std::uint32_t sampleStride(std::uint32_t frameBytes, std::uint32_t sampleBytes) {
  // This also keeps the division below away from a zero divisor when only one byte is sampled.
  if (frameBytes < 2 || sampleBytes < 2) return 0;
  // The quotient is the widest step that keeps the last sample inside the frame. For 1920x1080 at
  // four bytes a pixel, 8294399 / 4095 gives 2025; 2025 and 2024 share factors with 8294400, so
  // the result is 2023 and the last offset is 4095 x 2023 = 8284185. Sharing no factor with pitch
  // x height also means sharing none with the pitch, so samples do not keep returning to the same
  // few byte columns.
  std::uint32_t stride = (frameBytes - 1) / (sampleBytes - 1);
  while (stride > 1 && std::gcd(frameBytes, stride) != 1) --stride;
  return stride;
}

void queueHashSampling(xKernel& kernel, const FrameContext& context,
                       const std::shared_ptr<xBuffer>& buffer) {
  if (!buffer) return;
  const std::uint32_t count = sampledBytes(context, *buffer);
  // A missing input image also counts as zero, so the image can be dereferenced below.
  if (count == 0) return;
  const kernels::GatherSettings settings{
      static_cast<std::int32_t>(sampleStride(hashedFrameBytes(context.inputImage->desc()), count))};
  xKernelCall& gather = kernel.call(kernels::kStridedGatherName)
                            .argImage(context.inputImage, true)
                            .argBuffer(buffer, false)
                            .argBytes(settings);
  // The launch has one row for each sampled byte.
  gather.rows = static_cast<std::int32_t>(count);
  gather.columns = 1;
}

std::vector<ContentHash> computeContentHashes(
    xKernel& kernel, std::span<const std::shared_ptr<FrameContext>> contexts) {
  const helper::ScopedDuration scope("[_L_D_[Step Hash calculation]");
  for (const std::shared_ptr<FrameContext>& context : contexts) {
    if (context) queueHashSampling(kernel, *context, context->hashBuffer);
  }
  const bool executed = kernel.execute();

  std::vector<ContentHash> hashes;
  for (const std::shared_ptr<FrameContext>& context : contexts) {
    ContentHash hash;
    const std::uint32_t count =
        context && context->hashBuffer ? sampledBytes(*context, *context->hashBuffer) : 0;
    const std::unique_ptr<xBuffer> samples =
        executed && count > 0 ? context->hashBuffer->keep() : nullptr;
    if (samples && samples->data() != nullptr && samples->size() >= count) {
      hash = {contentHash64(static_cast<const std::uint8_t*>(samples->data()), count), true};
    }
    // An invalid hash is stored too, because `frameKey` pairs hashes and window frames by index.
    hashes.push_back(hash);
  }
  return hashes;
}

std::uint64_t contentHash64(const std::uint8_t* p, std::uint64_t length) {
  // Seeding with the length gives inputs that differ only by trailing zeros different starting
  // states, although the tail is zero-padded.
  std::uint64_t h = length * kP0;
  std::uint64_t r = length;
  // Each step feeds the previous state into the next, so block order matters. A length of 29 takes
  // one 16-byte block, one 8-byte word and a 5-byte tail. A length of 0 reads nothing.
  for (; r > 15; r -= 16, p += 16) h = mix(load(p, 8) ^ kP0, load(p + 8, 8) ^ h);
  if (r > 7) {
    h = mix(load(p, 8) ^ kP0, h);
    p += 8;
    r -= 8;
  }
  if (r > 0) h = mix(load(p, r) ^ kP1, h);
  return mix(h ^ kP0, r ^ kP1);
}

}  // namespace vl
