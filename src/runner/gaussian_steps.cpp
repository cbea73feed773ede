// Copyright Quorvane. All rights reserved.
#include "runner/gaussian_steps.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "compute/cpu_device.h"
#include "compute/cpu_kernel.h"
#include "compute/image.h"
#include "kernels/iir_gauss_coefficients.h"
#include "kernels/kernel_names.h"
#include "runner/images.h"

namespace filter {

using namespace parallelsdk;

namespace {

// Queues the three passes of a separable recursive Gaussian and the two stages of a twofold
// enlargement. queueGaussianBlur picks a lane count, and queuePasses then takes a scratch view,
// derives the strip and row batching from the kind of queue, builds the settings block and hands
// the lot to queueGaussianPasses. Strip width and rows per call go both into the settings and into
// the launch sizes, so the two uses must stay in step. The calls are appended in the order in
// which they depend on each other through the scratch image.
constexpr std::string_view kGaussianPrefix = "process_gaussianPixel";
constexpr std::string_view kHorizontalPass = "_H";
constexpr std::string_view kDownPass = "_V_down";
constexpr std::string_view kUpPass = "_V_up";

// The coefficients are fitted for a quarter sigma of 0.5 and more; below that the pole
// parameter keeps its value at 0.5.
constexpr double kSigmaScale = 0.25;
constexpr double kLeastScaledSigma = 0.5;

constexpr std::int32_t kLeastCpuStrip = 16;
constexpr std::uint32_t kStripsPerThread = 32;

// The Gaussian's scratch format. The enlargement's scratch rows run a little past the
// destination's; four spare rows cover them.
constexpr std::int32_t kGaussianScratchFormat = 0x100;
constexpr std::int32_t kUpscaleExtraRows = 4;
constexpr std::int32_t kScratchNumber = 0;

// The suffix comes before the pass: "YccY" with "_V_down" gives
// "process_gaussianPixelYccY_V_down".
std::string passName(std::string_view nameSuffix, std::string_view pass) {
  return std::string(kGaussianPrefix).append(nameSuffix).append(pass);
}

}  // namespace

template <int Lanes>
GaussianBlock<Lanes> gaussianSettings(double sigma, std::int32_t amount, std::int32_t strip) {
  // Sigma 1.2 scales to 0.3 and is raised to 0.5; from sigma 2 upwards the floor no longer acts.
  const double scaled = sigma * kSigmaScale;
  const parallelsdk::kernels::IirGaussCoefficients c = parallelsdk::kernels::iirGaussCoefficients(
      scaled < kLeastScaledSigma ? kLeastScaledSigma : scaled);
  // Value-initialised because the whole block later goes to the kernels as raw bytes, including
  // fields that are not set here.
  GaussianBlock<Lanes> settings{};
  for (int lane = 0; lane < Lanes; ++lane) parallelsdk::kernels::setLane(settings, lane, c);
  settings.sharpenAmount = amount;
  settings.bandWidth = strip;
  return settings;
}

// The template's body is in this source file, so other sources can link just these lane counts; a
// further count needs its own line here.
template GaussianBlock<1> gaussianSettings<1>(double, std::int32_t, std::int32_t);
template GaussianBlock<4> gaussianSettings<4>(double, std::int32_t, std::int32_t);

std::int32_t cpuGaussianStrip(std::int32_t width, std::uint32_t threads) {
  // Clamped before the cast, since a negative width would turn into billions of unsigned columns.
  const auto columns = static_cast<std::uint32_t>(std::max(width, 0));
  // One thread counts as two. A width of 3840 on 2 threads gives 3840 / 64 = 60 columns, which
  // rounds to a strip of 64.
  const std::uint32_t perStrip = columns / (std::max(threads, 2u) * kStripsPerThread);
  // Narrow views stop here, because the logarithm of 0 has no integer value.
  if (perStrip == 0) return kLeastCpuStrip;
  // Adding 0.5 before truncating rounds the exponent, not the width: 45 columns give 32, 46 give
  // 64.
  const auto k = static_cast<std::int32_t>(std::log2(static_cast<double>(perStrip)) + 0.5);
  return std::max(kLeastCpuStrip, std::int32_t{1} << k);
}

namespace {

// The CPU device of a CPU queue; null for other queues.
std::shared_ptr<xCPUDevice> cpuDeviceOf(const xKernel& kernel) {
  // An expired device also yields null, so such a queue gets the non-CPU strip and row values.
  // Both helpers below decide through this function and so agree on what a CPU queue is.
  if (dynamic_cast<const xCPUKernel*>(&kernel) == nullptr) return nullptr;
  return std::dynamic_pointer_cast<xCPUDevice>(kernel.device().lock());
}

}  // namespace

std::int32_t gaussianStrip(const xKernel& kernel, std::int32_t width) {
  const auto device = cpuDeviceOf(kernel);
  return device ? cpuGaussianStrip(width, device->threads()) : 1;
}

std::int32_t gaussianRowsPerCall(const xKernel& kernel) {
  return cpuDeviceOf(kernel) ? kCpuGaussianRows : 0;
}

// Summed at 64 bits so that a width near the 32-bit limit cannot overflow. 1921 columns in strips
// of 64 give 31 items, the last one a single column wide; no columns give 0. The strip must be
// positive.
std::int32_t gaussianStripCount(std::int32_t width, std::int32_t strip) {
  const std::int64_t columns = std::max(width, 0);
  return static_cast<std::int32_t>((columns + strip - 1) / strip);
}

namespace {

template <int Lanes>
void queuePasses(vContext& context, std::string_view nameSuffix, xKernel& kernel,
                 const xImageArg& view, double sigma, std::int32_t amount) {
  const std::int32_t width = view.desc.width;
  // The scratch pixel size follows Lanes, as the settings block does; both must match the kernels
  // that the suffix names.
  const xImageArg scratch = context.tempView(
      kScratchNumber,
      contiguousDesc(width, view.desc.height,
                     static_cast<std::int32_t>(sizeof(parallelsdk::kernels::Samples<Lanes>)),
                     kGaussianScratchFormat));
  const std::int32_t strip = gaussianStrip(kernel, width);
  GaussianBlock<Lanes> settings = gaussianSettings<Lanes>(sigma, amount, strip);
  const std::int32_t rowsPerCall = gaussianRowsPerCall(kernel);
  // The horizontal kernel takes its batch size from this field, while its launch count is divided
  // by the same number; different values would leave rows out or run past the end.
  settings.reserved[0] = rowsPerCall;
  const std::int32_t strips = gaussianStripCount(width, strip);

  // The pass names travel as string views into these strings, so they have to outlive the call
  // below.
  const std::string across = passName(nameSuffix, kHorizontalPass);
  const std::string down = passName(nameSuffix, kDownPass);
  const std::string up = passName(nameSuffix, kUpPass);
  queueGaussianPasses(kernel, {across, down, up}, view, scratch, view,
                      std::span(reinterpret_cast<const std::uint8_t*>(&settings), sizeof settings),
                      strips, rowsPerCall);
}

}  // namespace

void queueGaussianBlur(vContext& context, const GaussianFamily& family, xKernel& kernel,
                       const xImageArg& view, double sigma, std::int32_t amount) {
  // A lane count other than 4 is treated as 1.
  if (family.lanes == 4) {
    queuePasses<4>(context, family.nameSuffix, kernel, view, sigma, amount);
  } else {
    queuePasses<1>(context, family.nameSuffix, kernel, view, sigma, amount);
  }
}

void queueGaussianPasses(xKernel& kernel, const GaussianPassNames& names,
                         const xImageArg& source, const xImageArg& scratch,
                         const xImageArg& destination, std::span<const std::uint8_t> settings,
                         std::int32_t strips, std::int32_t rowsPerCall) {
  xKernelCall& across =
      kernel.call(names.across).argView(source, true).argView(scratch, false).argBytes(settings);
  // 1080 rows at 16 per call make 68 calls, the last with 8 rows left; a rowsPerCall of 0 divides
  // by 1 and gives 1080.
  across.rows = gaussianStripCount(source.desc.height, std::max(rowsPerCall, 1));
  across.columns = 1;
  // Works on the scratch in place, so it has to follow the pass that fills it and precede the one
  // that reads its result.
  xKernelCall& down = kernel.call(names.down).argView(scratch, false).argBytes(settings);
  down.rows = strips;
  down.columns = 1;
  // The source is bound again because sharpening needs the unblurred pixel; when source and
  // destination are the same image, this is the pass that overwrites it.
  xKernelCall& up = kernel.call(names.up)
                        .argView(source, true)
                        .argView(scratch, false)
                        .argView(destination, false)
                        .argBytes(settings);
  up.rows = strips;
  up.columns = 1;
}

void queueTwofoldUpscale(vContext& context, xKernel& kernel, const TwofoldUpscale& upscale,
                         const std::shared_ptr<xImage>& source, const xImageArg& destination) {
  // A null source is not dereferenced: an empty description stands in for its size, and the null
  // image is still handed to the first stage.
  const xImageDesc sourceDesc = source ? source->desc() : xImageDesc{};
  const xImageArg scratch = context.tempView(
      kScratchNumber,
      contiguousDesc(destination.desc.width, destination.desc.height + kUpscaleExtraRows,
                  upscale.scratchPixelBytes, upscale.scratchFormat));

  xKernelCall& first = kernel.call(upscale.firstStage)
                           .argImage(source, true)
                           .argView(destination, false)
                           .argView(scratch, false);
  first.rows = sourceDesc.height + 1;
  first.columns = sourceDesc.width;
  xKernelCall& second =
      kernel.call(upscale.secondStage).argView(scratch, true).argView(destination, false);
  // The stages share a row count but not a width: 960 x 540 into 1920 x 1080 launches 541 rows of
  // 960 items, then 541 rows of 1920.
  second.rows = sourceDesc.height + 1;
  second.columns = destination.desc.width;
}

void queueBicubicUpscale(vContext& context, xKernel& kernel, const std::shared_ptr<xImage>& source,
                         const xImageArg& destination) {
  queueTwofoldUpscale(context, kernel, kBicubicUpscale, source, destination);
}

}  // namespace filter
