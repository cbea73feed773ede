// Copyright Quorvane. All rights reserved.
#include "host/aex/premiere_render.h"

#include <fmt/format.h>

#include <cstdint>
#include <memory>

#include "compute/cpu_device.h"
#include "host/aex/premiere_formats.h"
#include "host/aex/render_job.h"
#include "host/aex/sdk/ae_suites.h"
#include "host/aex/sdk/pr_types.h"
#include "host/aex/shared_context_pool.h"
#include "host/aex/suites.h"
#include "host/aex/vaex.h"
#include "runner/images.h"
#include "util/logger.h"

namespace video {
namespace {

using helper::Logger;

// The CPU device of a render: half the hardware threads, the other half stays the host's.
constexpr std::int32_t kCpuDeviceMode = 2;

// One Premiere image as the job addresses it: a world with negative row bytes holds its rows
// bottom-up, so it is described from its first row in memory, with a positive pitch.
struct PremiereImage {
  // Lowest address of the image, whichever way its rows run; stays null when the world has no
  // data.
  PF_PixelPtr pixels = nullptr;
  parallelsdk::xImageDesc desc;
};

// The host's data pointer addresses the top row, which with negative row bytes lies highest in
// memory. With height 1080 and rowbytes -7680, the pointer moves by 1079 * -7680 = -8286720 bytes
// to the bottom row, pitch becomes 7680 and bottomUp 1.
PremiereImage premiereImage(const PF_LayerDef& world, const PremiereFormat& format) {
  PremiereImage image{world.data, worldDesc(world, format.bytesPerPixel, format.code)};
  image.desc.storageRows = world.height;
  if (world.rowbytes < 0) {
    image.desc.bottomUp = 1;
    // worldDesc has copied the negative row bytes into pitch, so the magnitude replaces them here.
    image.desc.pitch = -world.rowbytes;
    if (image.pixels != nullptr && world.height > 0) {
      // The step is counted in bytes, hence the cast: arithmetic on PF_PixelPtr would advance by
      // whole four-byte pixels. The 64-bit factor keeps the product of a large image from
      // overflowing.
      image.pixels = reinterpret_cast<PF_PixelPtr>(reinterpret_cast<std::uint8_t*>(image.pixels) +
                                                   std::int64_t{world.height - 1} * world.rowbytes);
    }
  }
  return image;
}

}  // namespace

PF_Err PremiereRender(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output) {
  // Null in_data also ends here, before appl_id is read, and counts as nothing to do rather than
  // as an error.
  if (in_data == nullptr || in_data->appl_id != PF_APPL_ID_PREMIERE) return PF_Err_NONE;
  if (params == nullptr || params[0] == nullptr || output == nullptr) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  PrPixelFormat pixelFormat{};
  {
    // The braces end the lifetime of `formats` before rendering starts; only pixelFormat leaves
    // the block.
    const ScopedSuite<PF_PixelFormatSuite1> formats(in_data, kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1,
                                                    out_data);
    if (formats.error() != PF_Err_NONE) return formats.error();
    if (const PF_Err err = formats->GetPixelFormat(output, &pixelFormat)) return err;
  }
  // Only the output world is asked for its format, and the entry found describes the input as
  // well.
  const PremiereFormat* format = findPremiereFormat(kPremiereCpuFormats, pixelFormat);
  // Built before the format is checked, so an unknown format is logged too, with 0 bits per pixel;
  // an entry of 16 bytes shows as 128.
  const std::string size = fmt::format("{}x{}x{}x{}", output->width, output->height,
                                       format != nullptr ? format->bytesPerPixel * 8 : 0, output->rowbytes);
  if (format == nullptr) {
    Logger::DebugPrint(fmt::format("+++++++ PrPro CPU WxHxBppxRowBytes {} default", size));
    return PF_Err_UNRECOGNIZED_PARAM_TYPE;
  }
  Logger::DebugPrint(fmt::format("+++++++ PrPro CPU WxHxBppxRowBytes {} {}", size, format->name));

  const PremiereImage source = premiereImage(params[0]->u.ld, *format);
  const PremiereImage target = premiereImage(*output, *format);
  const std::shared_ptr<parallelsdk::xDevice> device = filter::makeCpuDevice(kCpuDeviceMode);
  const std::shared_ptr<vAEX> host = vAEX::make();
  const std::unique_ptr<pluginroot::InternalData> data = host->_readParamsFromArray(in_data, params);

  pluginroot::ProcessJob job;
  job.usePool = true;
  job.pool = getSharedContextPool(false);
  job.poolKey = pluginroot::kCpuPoolKey;
  job.device = device;
  // The job carries bare pointers into the host's worlds, so it is good only during this command.
  job.frames.push_back({in_data->current_time, source.pixels});
  job.outputPixels = target.pixels;
  job.sourceDesc = source.desc;
  job.outputDesc = target.desc;
  job.instanceId = 0;
  job.auxValue = in_data->time_step;
  job.memoryKind = pluginroot::kMemoryHost;
  job.deviceMemory = true;
  // A null `data` stops at the && before its record is read. Missing parameters, a null record and
  // a failed process all end in the same error code. The scale comes from the vertical
  // downsampling alone.
  const bool processed =
      data && processJob(host->base(), job, renderExtents(in_data->downsample_y), data->record);
  return processed ? PF_Err_NONE : PF_Err_UNRECOGNIZED_PARAM_TYPE;
}

}  // namespace video
