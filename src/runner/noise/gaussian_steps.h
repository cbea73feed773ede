// Copyright Quorvane. All rights reserved.
// Two queueing steps of the noise smoothing recursion: a separable recursive Gaussian
// blur of an image in place, and a 2x bicubic upscale of a coarser pyramid level into a
// view of a temporary image.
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
#include <string_view>

#include "compute/kernel.h"
#include "kernels/iir_gauss_pixels.h"
#include "runner/context.h"

namespace mz {

// The settings block of the three Gaussian passes: the Young - van Vliet feedbacks and
// gain, the sharpening amount and the columns one vertical work item covers.
using GaussianSettings = parallelsdk::kernels::IirGaussSettings;

// The kernel family that blurs the signed luma of a YCC image and keeps its chroma, with
// the bytes per pixel of its one-channel float scratch.
inline constexpr std::string_view kGaussianLumaSuffix = "YccY";
inline constexpr std::int32_t kGaussianLumaPixelBytes = 4;

// The block for `sigma`. The coefficients are those of the recursive Gaussian for a
// quarter of sigma, never less than 0.5, so a small sigma still blurs a little rather
// than fading into the identity. amount 0 is a plain blur; above 0 the last pass writes
// unblurred + (unblurred - blurred) x amount / 192.
GaussianSettings gaussianSettings(double sigma, std::int32_t amount, std::int32_t strip);

// Columns per vertical work item on a CPU queue of `threads` workers for a view `width`
// wide: a power of two of at least 16 giving about 32 strips per worker, so a worker walks
// its strip row by row through contiguous memory.
std::int32_t cpuGaussianStrip(std::int32_t width, std::uint32_t threads);

// The strip for `kernel`: cpuGaussianStrip on a CPU queue of a CPU device; 1 elsewhere,
// where every column is a work item of its own.
std::int32_t gaussianStrip(const parallelsdk::xKernel& kernel, std::int32_t width);

// Work items of the vertical passes: ceil(width / strip).
std::int32_t gaussianStripCount(std::int32_t width, std::int32_t strip);

// Queues the three passes of the family `nameSuffix` ("process_gaussianPixel" + suffix +
// "_H", "_V_down", "_V_up") over the image seen through `view`, writing it in place;
// `pixelBytes` is the family's scratch pixel size.
void queueGaussianBlur(filter::vContext& context, std::string_view nameSuffix,
                       parallelsdk::xKernel& kernel, const parallelsdk::xImageArg& view,
                       std::int32_t pixelBytes, double sigma, std::int32_t amount);

// Queues the two stages of the 2x bicubic enlargement of `source` into `destination`, a
// view of about twice its size. The launches cover one row more than the source.
void queueBicubicUpscale(filter::vContext& context, parallelsdk::xKernel& kernel,
                         const std::shared_ptr<parallelsdk::xImage>& source,
                         const parallelsdk::xImageArg& destination);

}  // namespace mz
