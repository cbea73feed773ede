// Copyright Quorvane. All rights reserved.
// Queueing steps the effects' smoothing recursions share: a separable recursive Gaussian
// blur of an image in place (it sharpens instead with an amount), and a twofold
// enlargement of a coarser image into a view, bicubic for YCC levels or through any pair of
// enlargement stages of the same shape (the skin build's one-byte masks).
//
// Both only append shared kernels to the run's queue; nothing runs until the run executes
// it. Both borrow the context's pooled temporary "temp_0" as scratch through a view of
// their own, so uses of that scratch are ordered by the queue: each step's calls finish
// with it before the next step's calls begin. A context without "temp_0" is a
// programming error: the pool reports it and the calls are queued over no scratch image,
// so the queue's execution fails rather than writing anywhere.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "compute/kernel.h"
#include "kernels/iir_gauss_pixels.h"
#include "kernels/kernel_names.h"
#include "runner/context.h"

namespace filter {

// The settings block of the three Gaussian passes over `Lanes` words per pixel: the
// Young - van Vliet feedbacks and gain of every lane, the sharpening amount and the
// columns one vertical work item covers.
template <int Lanes>
using GaussianBlock = parallelsdk::kernels::IirGaussBlock<Lanes>;
using GaussianSettings = GaussianBlock<1>;

// A kernel family of the passes: its name suffix and the words it filters per pixel, which
// decide its settings block and its float scratch pixel (a float per word).
struct GaussianFamily {
  std::string_view nameSuffix;
  std::int32_t lanes;  // 1 or 4
};

// Blurs the signed luma of a YCC image and keeps its chroma.
inline constexpr GaussianFamily kGaussianLuma{"YccY", 1};
// Blurs all four words of a YCC image.
inline constexpr GaussianFamily kGaussianYcc{"Ycc", 4};

// The block for `sigma`, every lane alike. The coefficients are those of the recursive
// Gaussian for a quarter of sigma, never less than 0.5, so a small sigma still blurs a
// little rather than fading into the identity. amount 0 is a plain blur; above 0 the last
// pass writes unblurred + (unblurred - blurred) x amount / 192. Made for 1 and 4 lanes.
template <int Lanes = 1>
GaussianBlock<Lanes> gaussianSettings(double sigma, std::int32_t amount, std::int32_t strip);

// Columns per vertical work item on a CPU queue of `threads` workers for a view `width`
// wide: a power of two of at least 16 giving about 32 strips per worker, so a worker walks
// its strip row by row through contiguous memory.
std::int32_t cpuGaussianStrip(std::int32_t width, std::uint32_t threads);

// The strip for `kernel`: cpuGaussianStrip on a CPU queue of a CPU device; 1 elsewhere,
// where every column is a work item of its own.
std::int32_t gaussianStrip(const parallelsdk::xKernel& kernel, std::int32_t width);

// Rows per horizontal work item for `kernel`: kCpuGaussianRows on a CPU queue of a CPU
// device, whose calls filter their rows side by side; 0 (a row per call) elsewhere, the
// value the settings block carries for it.
inline constexpr std::int32_t kCpuGaussianRows = 16;
std::int32_t gaussianRowsPerCall(const parallelsdk::xKernel& kernel);

// Work items of the vertical passes: ceil(width / strip).
std::int32_t gaussianStripCount(std::int32_t width, std::int32_t strip);

// Queues the three passes of `family` ("process_gaussianPixel" + suffix + "_H",
// "_V_down", "_V_up") over the image seen through `view`, writing it in place, each with
// the family's own settings block: a block of another size would reach the passes as
// all-zero settings on the CPU and as a short parameter on a GPU.
void queueGaussianBlur(vContext& context, const GaussianFamily& family,
                       parallelsdk::xKernel& kernel, const parallelsdk::xImageArg& view,
                       double sigma, std::int32_t amount);

// The three passes of a chain by name: across every row of `source` into `scratch`, down
// the scratch's columns in place, and up them into `destination` (which may be the
// source), each with the `settings` block; the vertical passes run over `strips` work
// items, the horizontal one over ceil(height / rowsPerCall) (0 or 1: a row per call), as
// many rows per call as the block asks for.
struct GaussianPassNames {
  std::string_view across;
  std::string_view down;
  std::string_view up;
};
void queueGaussianPasses(parallelsdk::xKernel& kernel, const GaussianPassNames& names,
                         const parallelsdk::xImageArg& source,
                         const parallelsdk::xImageArg& scratch,
                         const parallelsdk::xImageArg& destination,
                         std::span<const std::uint8_t> settings, std::int32_t strips,
                         std::int32_t rowsPerCall = 0);

// A twofold enlargement in two launches: the first reads the source and writes the even
// destination rows and a scratch of `scratchPixelBytes` per destination pixel, the second
// writes the odd rows from the scratch.
struct TwofoldUpscale {
  std::string_view firstStage;
  std::string_view secondStage;
  std::int32_t scratchPixelBytes;
  std::int32_t scratchFormat;
};

// The bicubic enlargement of YCC images, with 16-byte sums as its scratch.
inline constexpr TwofoldUpscale kBicubicUpscale{parallelsdk::kernels::kYccUpsample2Stage1Name,
                                                parallelsdk::kernels::kYccUpsample2Stage2Name, 16,
                                                0x20};

// Queues the two stages of `upscale` from `source` into `destination`, a view of about
// twice its size. The launches cover one row more than the source.
void queueTwofoldUpscale(vContext& context, parallelsdk::xKernel& kernel,
                         const TwofoldUpscale& upscale,
                         const std::shared_ptr<parallelsdk::xImage>& source,
                         const parallelsdk::xImageArg& destination);

// queueTwofoldUpscale with kBicubicUpscale.
void queueBicubicUpscale(vContext& context, parallelsdk::xKernel& kernel,
                         const std::shared_ptr<parallelsdk::xImage>& source,
                         const parallelsdk::xImageArg& destination);

}  // namespace filter
