// Copyright Quorvane. All rights reserved.
#include "host/aex/smart_render.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/cuda/cuda_driver_api.h"
#include "host/aex/adapter_state.h"
#include "host/aex/host_opencl_device.h"
#include "host/aex/render_job.h"
#include "host/aex/sdk/ae_suites.h"
#include "host/aex/shared_context_pool.h"
#include "host/aex/suites.h"
#include "host/aex/vaex.h"
#include "host/device_provider.h"
#include "host/job_frames.h"
#include "runner/images.h"
#include "util/logger.h"

namespace video {
namespace {

using helper::Logger;
using pluginroot::ProcessJob;

// The CPU device of a render: half the hardware threads, the other half stays the host's.
constexpr std::int32_t kCpuDeviceMode = 2;
// The input layer's parameter index and the smart-render check-out id it was asked under.
constexpr PF_ParamIndex kInputLayer = 0;
constexpr A_long kInputCheckout = 0;
// Bytes per pixel of PF_PixelFormat_GPU_BGRA128: four floats.
constexpr std::int32_t kGpuPixelSize = 16;

bool isEmpty(const PF_LRect& r) { return r.left >= r.right || r.top >= r.bottom; }

// `into` grows to cover `other`; an empty rectangle gives way to the other one.
void unite(PF_LRect& into, const PF_LRect& other) {
  if (isEmpty(other)) return;
  if (isEmpty(into)) {
    into = other;
    return;
  }
  into.left = std::min(into.left, other.left);
  into.top = std::min(into.top, other.top);
  into.right = std::max(into.right, other.right);
  into.bottom = std::max(into.bottom, other.bottom);
}

// The world formats a smart render accepts, with the size of their pixels.
struct WorldFormat {
  PF_PixelFormat format;
  std::int32_t bitsPerPixel;
  const char* name;
  bool lineWithTime;  // the float formats' debug lines carry the current time
};

constexpr WorldFormat kWorldFormats[] = {
    {PF_PixelFormat_ARGB128, 128, "PF_PixelFormat_ARGB128", true},
    {PF_PixelFormat_ARGB64, 64, "PF_PixelFormat_ARGB64", false},
    {PF_PixelFormat_GPU_BGRA128, 128, "PF_PixelFormat_GPU_BGRA128", true},
    {PF_PixelFormat_ARGB32, 32, "PF_PixelFormat_ARGB32", false},
};

const WorldFormat* findWorldFormat(PF_PixelFormat format) {
  const auto found = std::find_if(std::begin(kWorldFormats), std::end(kWorldFormats),
                                  [&](const WorldFormat& f) { return f.format == format; });
  return found == std::end(kWorldFormats) ? nullptr : found;
}

void printWorldLine(const PF_InData& in_data, const PF_EffectWorld& output, const WorldFormat& format) {
  const std::string size =
      fmt::format("{}x{}x{}x{}", output.width, output.height, format.bitsPerPixel, output.rowbytes);
  Logger::DebugPrint(format.lineWithTime
                         ? fmt::format("+++++++ AE WxHxBppxRowBytes {}-{} {}", in_data.current_time, size, format.name)
                         : fmt::format("+++++++ AE WxHxBppxRowBytes {} {}", size, format.name));
}

// The descriptor code of a CPU world: 16-bit pixels have their own, 8-bit and float pixels
// share ARGB and differ in their size.
std::int32_t cpuFormatCode(std::int32_t bitsPerPixel) {
  return bitsPerPixel == 64 ? parallelsdk::kFormatARGB15 : parallelsdk::kFormatARGB;
}

// The sequence number a sequence set-up stored, from the render's sequence data or, when the
// host passes none to a render thread, from the host's read-only copy; 0 without either.
PF_Err sequenceNumber(PF_InData* in_data, PF_OutData* out_data, std::uint64_t& number) {
  number = 0;
  const void* const* handle = in_data->sequence_data;
  if (handle == nullptr) {
    const ScopedSuite<PF_EffectSequenceDataSuite1> suite(in_data, kPFEffectSequenceDataSuite,
                                                         kPFEffectSequenceDataSuiteVersion1, out_data);
    if (suite.error() != PF_Err_NONE) return suite.error();
    PF_ConstHandle constHandle = nullptr;
    if (const PF_Err err = suite->PF_GetConstSequenceData(in_data->effect_ref, &constHandle)) return err;
    handle = constHandle;
  }
  if (handle != nullptr && *handle != nullptr) number = static_cast<const AexSequenceData*>(*handle)->sequenceNumber;
  return PF_Err_NONE;
}

// The neighbour frames of a CPU render, checked out from the host and checked in again when
// the render is done.
class NeighbourFrames {
 public:
  explicit NeighbourFrames(PF_InData& in_data) : _in(in_data) {}
  NeighbourFrames(const NeighbourFrames&) = delete;
  NeighbourFrames& operator=(const NeighbourFrames&) = delete;
  ~NeighbourFrames() {
    for (PF_ParamDef& layer : _checkedOut) _in.inter.checkin_param(_in.effect_ref, &layer);
  }

  // The pixels of every time of `times` after the first (the current one, whose pixels are
  // the input's), each fetched at its time held to the clip's frames. The current frame stands
  // in for a neighbour that clamps to it, that the host cannot hand over or whose geometry
  // is not the input's, and for every neighbour after the first failed fetch.
  std::map<std::int64_t, PF_PixelPtr> fetch(const std::vector<std::int64_t>& times, const PF_EffectWorld& input) {
    const std::int64_t current = times.front();
    std::map<std::int64_t, PF_PixelPtr> pixels{{current, input.data}};
    std::vector<std::int64_t> neighbours(times.begin() + 1, times.end());
    std::sort(neighbours.begin(), neighbours.end());
    const std::int64_t last = std::max<std::int64_t>(0, std::int64_t{_in.total_time} - _in.time_step);
    for (const std::int64_t time : neighbours) {
      const std::int64_t at = std::clamp<std::int64_t>(time, 0, last);
      pixels[time] = at == current || _firstError != PF_Err_NONE ? input.data : fetchAt(static_cast<A_long>(at), input);
    }
    return pixels;
  }

  // The first fetch's error; none when every fetch succeeded.
  PF_Err firstError() const { return _firstError; }

 private:
  PF_PixelPtr fetchAt(A_long time, const PF_EffectWorld& input) {
    PF_ParamDef& layer = _checkedOut.emplace_back();
    _firstError = _in.inter.checkout_param(_in.effect_ref, kInputLayer, time, _in.time_step, _in.time_scale, &layer);
    if (_firstError != PF_Err_NONE) {
      _checkedOut.pop_back();
      return input.data;
    }
    const PF_LayerDef& frame = layer.u.ld;
    const bool fits = frame.data != nullptr && frame.width == input.width && frame.height == input.height &&
                      frame.rowbytes == input.rowbytes;
    return fits ? frame.data : input.data;
  }

  PF_InData& _in;
  std::deque<PF_ParamDef> _checkedOut;  // stable addresses: the host gets back what it filled
  PF_Err _firstError = PF_Err_NONE;
};

// The host's GPU device wrapped for one render, with the memory kind of its frames.
struct HostGpuDevice {
  std::shared_ptr<parallelsdk::xDevice> device;
  std::uint64_t poolKey = 0;
  std::int32_t memoryKind = pluginroot::kMemoryDevice;
};

// An OpenCL device over the host's objects; the binding runs no kernels on it, so its frames
// are copied to host memory and rendered on a CPU device, with the CPU's contexts. Otherwise
// a CUDA device in the host's context, numbered by the device the host's device handle points
// at (the render's device index when there is none); one that cannot run the kernels still
// moves the bytes.
HostGpuDevice hostGpuDevice(PF_GPU_Framework framework, const PF_GPUDeviceInfo& info, A_u_long deviceIndex) {
  if (framework == PF_GPU_Framework_OPENCL) {
    return {makeHostOpenClDevice(info.platformPV, info.devicePV, info.contextPV, info.command_queuePV),
            pluginroot::kCpuPoolKey, pluginroot::kMemoryDeviceToHost};
  }
  const std::int32_t ordinal =
      info.devicePV != nullptr ? *static_cast<const CUdevice*>(info.devicePV) : static_cast<std::int32_t>(deviceIndex);
  HostGpuDevice gpu{makeCudaDevice(ordinal, info.contextPV), pluginroot::cudaPoolKey(ordinal, 0)};
  if (!gpu.device->isValid()) gpu.memoryKind = pluginroot::kMemoryDeviceToHost;
  return gpu;
}

PF_Err failGpu(PF_Err err) {
  Logger::DebugPrint("+++++++ SmartRenderGPU Error");
  return err;
}

// The smart render once the input is checked out.
PF_Err renderCheckedOut(PF_InData* in_data, PF_OutData* out_data, PF_SmartRenderExtra* extra, bool gpu,
                        PF_EffectWorld* input, PF_Err err) {
  PF_PixelFormat format = PF_PixelFormat_INVALID;
  if (err == PF_Err_NONE && input == nullptr) err = PF_Err_UNRECOGNIZED_PARAM_TYPE;
  if (err == PF_Err_NONE) {
    const ScopedSuite<PF_WorldSuite2> worlds(in_data, kPFWorldSuite, kPFWorldSuiteVersion2, out_data);
    err = worlds.error();
    if (err == PF_Err_NONE) err = worlds->PF_GetPixelFormat(input, &format);
  }
  PF_EffectWorld* output = nullptr;
  if (err == PF_Err_NONE) err = extra->cb->checkout_output(in_data->effect_ref, &output);
  if (output == nullptr) return err != PF_Err_NONE ? err : PF_Err_UNRECOGNIZED_PARAM_TYPE;
  if (err != PF_Err_NONE) return err;
  const WorldFormat* world = findWorldFormat(format);
  if (world == nullptr) {
    Logger::DebugPrint("+++++++ AE WxHxBppxRowBytes default");
    // Nothing is rendered: the host must not take the output it holds for the effect's.
    return PF_Err_UNRECOGNIZED_PARAM_TYPE;
  }
  printWorldLine(*in_data, *output, *world);
  Logger::DebugPrint(gpu ? "+++++++ AE work on GPU" : "+++++++ AE work on CPU");
  const void* record = extra->input->pre_render_data;
  return gpu ? SmartRenderGPU(in_data, out_data, format, input, output, extra, record, world->bitsPerPixel)
             : SmartRenderCPU(in_data, out_data, input, output, extra, record, world->bitsPerPixel);
}

}  // namespace

void releasePreRenderData(void* data) {
  if (data == nullptr) return;
  makeAexBuildBinding({})->releaseRecord(data);
}

PF_Err PreRender(PF_InData* in_data, PF_OutData* /*out_data*/, PF_PreRenderExtra* extra) {
  if (in_data == nullptr || extra == nullptr || extra->input == nullptr || extra->output == nullptr ||
      extra->cb == nullptr) {
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  PF_PreRenderOutput& output = *extra->output;
  output.flags |= PF_RenderOutputFlag_GPU_RENDER_POSSIBLE;
  const std::unique_ptr<pluginroot::InternalData> data = vAEX::make()->_readParamsAtTime(in_data);
  if (!data) return PF_Err_OUT_OF_MEMORY;
  // The host owns the record from here on and frees it through the deletion function.
  output.pre_render_data = std::exchange(data->record, nullptr);
  output.delete_pre_render_data_func = releasePreRenderData;
  PF_CheckoutResult checkout{};
  const PF_Err err =
      extra->cb->checkout_layer(in_data->effect_ref, kInputLayer, kInputCheckout, &extra->input->output_request,
                                in_data->current_time, in_data->time_step, in_data->time_scale, &checkout);
  if (err != PF_Err_NONE) return err;
  unite(output.result_rect, checkout.result_rect);
  unite(output.max_result_rect, checkout.max_result_rect);
  return PF_Err_NONE;
}

PF_Err SmartRender(PF_InData* in_data, PF_OutData* out_data, PF_SmartRenderExtra* extra, bool gpu) {
  if (in_data == nullptr || extra == nullptr || extra->input == nullptr || extra->cb == nullptr ||
      extra->input->pre_render_data == nullptr) {
    Logger::DebugPrint("+++++++ AE WxHxBppxRowBytes PF_Err_INTERNAL_STRUCT_DAMAGED");
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  PF_EffectWorld* input = nullptr;
  const PF_Err checkout = extra->cb->checkout_layer_pixels(in_data->effect_ref, kInputCheckout, &input);
  const PF_Err err = renderCheckedOut(in_data, out_data, extra, gpu, input, checkout);
  const PF_Err checkin = extra->cb->checkin_layer_pixels(in_data->effect_ref, kInputCheckout);
  return err != PF_Err_NONE ? err : checkin;
}

PF_Err SmartRenderCPU(PF_InData* in_data, PF_OutData* out_data, PF_EffectWorld* input, PF_EffectWorld* output,
                      PF_SmartRenderExtra* /*extra*/, const void* record, std::int32_t bitsPerPixel) {
  const std::shared_ptr<parallelsdk::xDevice> device = filter::makeCpuDevice(kCpuDeviceMode);
  const std::shared_ptr<vAEX> host = vAEX::make();
  pluginroot::vBase& binding = host->base();
  std::uint64_t sequence = 0;
  if (const PF_Err err = sequenceNumber(in_data, out_data, sequence)) return err;

  const std::int32_t frameCount = binding.temporalFrameCount(record);
  const std::vector<std::int64_t> times =
      pluginroot::jobFrameTimes<std::int64_t>(in_data->current_time, in_data->time_step, frameCount);
  NeighbourFrames neighbours(*in_data);
  const std::map<std::int64_t, PF_PixelPtr> pixels = neighbours.fetch(times, *input);

  const std::int32_t format = cpuFormatCode(bitsPerPixel);
  ProcessJob job;
  // The processing contexts (pyramids, the previous frames' state) outlive the render in the
  // shared pool, as on every other path, so consecutive frames do not rebuild them.
  job.usePool = true;
  job.pool = getSharedContextPool(false);
  job.poolKey = pluginroot::kCpuPoolKey;
  job.device = device;
  for (const std::int64_t time : times) job.frames.push_back({time, pixels.at(time)});
  job.outputPixels = output->data;
  job.sourceDesc = worldDesc(*input, bitsPerPixel / 8, format);
  job.outputDesc = worldDesc(*output, bitsPerPixel / 8, format);
  job.instanceId = sequence;
  job.auxValue = in_data->time_step;
  job.memoryKind = pluginroot::kMemoryHost;
  job.deviceMemory = true;
  if (!processJob(binding, job, renderExtents(in_data->downsample_y), record)) {
    return PF_Err_UNRECOGNIZED_PARAM_TYPE;
  }
  return neighbours.firstError();
}

PF_Err SmartRenderGPU(PF_InData* in_data, PF_OutData* out_data, PF_PixelFormat format, PF_EffectWorld* input,
                      PF_EffectWorld* output, PF_SmartRenderExtra* extra, const void* record,
                      std::int32_t /*bitsPerPixel*/) {
  if (format != PF_PixelFormat_GPU_BGRA128) return failGpu(PF_Err_UNRECOGNIZED_PARAM_TYPE);
  const PF_SmartRenderInput& request = *extra->input;
  PF_GPUDeviceInfo info{};
  void* inputData = nullptr;
  void* outputData = nullptr;
  {
    const ScopedSuite<PF_GPUDeviceSuite1> gpu(in_data, kPFGPUDeviceSuite, kPFGPUDeviceSuiteVersion1, out_data);
    PF_Err err = gpu.error();
    std::size_t inputSize = 0;
    std::size_t outputSize = 0;
    if (err == PF_Err_NONE) err = gpu->GetDeviceInfo(in_data->effect_ref, request.device_index, &info);
    if (err == PF_Err_NONE) err = gpu->GetGPUWorldData(in_data->effect_ref, input, &inputData);
    if (err == PF_Err_NONE) err = gpu->GetGPUWorldSize(in_data->effect_ref, input, &inputSize);
    if (err == PF_Err_NONE) err = gpu->GetGPUWorldData(in_data->effect_ref, output, &outputData);
    if (err == PF_Err_NONE) err = gpu->GetGPUWorldSize(in_data->effect_ref, output, &outputSize);
    if (err != PF_Err_NONE) return failGpu(err);
  }
  if (inputData == nullptr || outputData == nullptr) return failGpu(PF_Err_UNRECOGNIZED_PARAM_TYPE);

  const HostGpuDevice gpu = hostGpuDevice(request.what_gpu, info, request.device_index);
  ProcessJob job;
  job.usePool = true;
  job.pool = getSharedContextPool(false);
  job.poolKey = gpu.poolKey;
  job.device = gpu.device;
  job.frames.push_back({in_data->current_time, inputData});
  job.outputPixels = outputData;
  job.sourceDesc = worldDesc(*input, kGpuPixelSize, parallelsdk::kFormatBGRA);
  job.outputDesc = worldDesc(*output, kGpuPixelSize, parallelsdk::kFormatBGRA);
  job.instanceId = 0;
  job.auxValue = in_data->time_step;
  job.memoryKind = gpu.memoryKind;
  job.deviceMemory = true;
  const std::shared_ptr<vAEX> host = vAEX::make();
  if (!processJob(host->base(), job, renderExtents(in_data->downsample_y), record)) {
    return failGpu(PF_Err_UNRECOGNIZED_PARAM_TYPE);
  }
  return PF_Err_NONE;
}

}  // namespace video
