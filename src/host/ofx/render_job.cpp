// Copyright Quorvane. All rights reserved.
#include "host/ofx/render_job.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "compute/cpu_device.h"
#include "compute/cuda/cuda_module.h"
#include "host/ofx/instance.h"
#include "host/ofx/instance_host.h"
#include "host/job_frames.h"
#include "host/ofx/params.h"
#include "host/render_flags.h"
#include "runner/runner.h"
#include "util/logger.h"

namespace qv {
namespace {

using OFX::BitDepthEnum;
using OFX::PixelComponentEnum;
using pluginroot::ProcessJob;

// One frame in the OpenFX host's time units.
constexpr double kFrameStep = 1;

// The job's frames around `time` (job_frames.h).
std::vector<double> jobFrameTimes(double time, std::int32_t frameCount) {
  return pluginroot::jobFrameTimes(time, kFrameStep, frameCount);
}

// The CPU path's device: half the hardware threads.
constexpr std::int32_t kCpuDeviceMode = 2;

bool isEmpty(const OfxRectI& r) { return r.x2 <= r.x1 || r.y2 <= r.y1; }

// Whether this process has a CUDA driver: without one, no image can be in CUDA memory.
bool cudaDriverLoaded() {
  const std::shared_ptr<parallelsdk::xCUDAModule> binding = parallelsdk::xCUDAModule::current();
  return binding && binding->hasDriver();
}

bool operator==(const OfxRectI& a, const OfxRectI& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

bool isSupportedDepth(BitDepthEnum depth) {
  return depth == BitDepthEnum::eBitDepthUByte || depth == BitDepthEnum::eBitDepthFloat;
}

// Four channels of one byte, or four of a four-byte float. Any depth but 8-bit gives 16, so
// isSupportedDepth has to have passed first.
std::int32_t pixelBytes(BitDepthEnum depth) { return depth == BitDepthEnum::eBitDepthUByte ? 4 : 16; }

// A render that fails says why in the log as well as to the host.
[[noreturn]] void refuse(OfxStatus status, const std::string& why) {
  helper::Logger::log(fmt::format("render failed: {}", why));
  throw OFX::Exception::Suite(status, why);
}

// With a range of 0..99, -2 becomes 0, 101 becomes 99 and 12.5 stays as it is.
double clampToRange(double time, const OfxRangeD& range) { return std::fmax(range.min, std::fmin(time, range.max)); }

// A neighbour the host does not hand over, by a null image or a failed fetch, is no
// failure of the render: the caller lets the current frame stand in for it.
std::unique_ptr<OFX::Image> fetchNeighbour(OFX::Clip& clip, double time) {
  try {
    return clip.fetchImage(time);
  } catch (const OFX::Exception::Suite&) {
    return nullptr;
  }
}

// The geometry every image of the render must have: the output's.
struct FrameShape {
  OfxRectI bounds;
  int rowBytes;
  BitDepthEnum depth;
  PixelComponentEnum components;
};

// The output image fixes the shape: 8-bit or float RGBA, bounds of the render window and
// rows that hold them.
FrameShape outputShape(const OFX::Image* output, const OfxRectI& window) {
  if (output == nullptr || output->getPixelData() == nullptr) refuse(kOfxStatFailed, "the host gave no output image");
  const FrameShape shape{output->getBounds(), output->getRowBytes(), output->getPixelDepth(),
                         output->getPixelComponents()};
  if (!isSupportedDepth(shape.depth) || shape.components != PixelComponentEnum::ePixelComponentRGBA) {
    refuse(kOfxStatErrUnsupported, "the output image is not 8-bit or float RGBA");
  }
  // The test is for equality, not containment: a window that covers part of a larger output image
  // is refused.
  if (!(shape.bounds == window)) refuse(kOfxStatErrValue, "the output image is not the render window's size");
  // Formed in 64 bits so that a wide window cannot overflow. 1920 float pixels need 1920 x 16 =
  // 30720 bytes; longer rows pass as padded, and a negative row length fails the test below.
  const std::int64_t rowPixels = static_cast<std::int64_t>(window.x2 - window.x1) * pixelBytes(shape.depth);
  if (shape.rowBytes < rowPixels) refuse(kOfxStatErrValue, "the output image's rows are shorter than its pixels");
  return shape;
}

// Every source frame is described with the output's descriptor, so it must match it.
void requireSourceShape(const OFX::Image& source, double time, const FrameShape& shape) {
  if (source.getPixelData() == nullptr) {
    refuse(kOfxStatFailed, fmt::format("the source image at {} has no pixels", time));
  }
  if (source.getPixelDepth() != shape.depth || source.getPixelComponents() != shape.components) {
    refuse(kOfxStatErrValue,
           fmt::format("the source image at {} differs in depth or components from the output", time));
  }
  // makeJob gives source and output one descriptor, pitch included, so a source of equal size but
  // other row padding would be read at the wrong offsets.
  if (!(source.getBounds() == shape.bounds) || source.getRowBytes() != shape.rowBytes) {
    refuse(kOfxStatErrValue, fmt::format("the source image at {} differs in size from the output", time));
  }
}

}  // namespace

void xImageFilter::processImagesCUDA() {
  if (!cudaDriverLoaded()) {
    multiThreadProcessImages(_renderWindow);
    return;
  }
  CUdevice ordinal = -1;
  CUcontext context = nullptr;
  // Without the current context nothing can reach the host's device memory, not even a
  // passthrough: the output was never written, which must not pass for a rendered frame.
  if (const CUresult r = parallelsdk::cudaCurrentContextDevice(&ordinal); r != parallelsdk::cuda::kCudaSuccess) {
    refuse(kOfxStatFailed, fmt::format("the CUDA driver cannot name the current context's device ({})", r));
  }
  if (const CUresult r = parallelsdk::cudaCurrentContext(&context); r != parallelsdk::cuda::kCudaSuccess) {
    refuse(kOfxStatFailed, fmt::format("the CUDA driver cannot name the current context ({})", r));
  }
  // These values stand when there is no current context: the job then runs with a null device and
  // the pool key of the ordinal.
  DeviceProvider::Provided provided{nullptr, pluginroot::cudaPoolKey(ordinal, 0)};
  bool usePool = true;
  if (context != nullptr) {
    if (const std::shared_ptr<DeviceProvider> provider = _deviceProvider.lock()) {
      provided = provider->getDevice(ordinal, context);
    }
    // The provider is held weakly and may be gone, or its device may be unusable. The device made
    // instead serves this one render, so the pool is turned off for it.
    if (!provided.device || !provided.device->isValid()) {
      provided.device = makeCudaDevice(ordinal, context);
      usePool = false;
    }
  }
  const std::shared_ptr<parallelsdk::xDevice>& device = provided.device;
  const auto start = std::chrono::steady_clock::now();
  ProcessJob job = makeJob(device);
  job.usePool = usePool;
  job.poolKey = provided.poolKey;
  // A device that exists but is invalid gets the device-to-host kind; a valid one, and no device
  // at all, get plain device memory.
  job.memoryKind = device && !device->isValid() ? pluginroot::kMemoryDeviceToHost
                                                : pluginroot::kMemoryDevice;
  runJob(job);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  helper::Logger::trace(fmt::format("TOTAL_DURATION: {}", elapsed.count()), 0);
}

// The window is ignored because makeJob describes the whole frame.
void xImageFilter::multiThreadProcessImages(OfxRectI /*window*/) {
  runJob(makeJob(std::make_shared<parallelsdk::xCPUDevice>(kCpuDeviceMode)));
}

ProcessJob xImageFilter::makeJob(std::shared_ptr<parallelsdk::xDevice> device) const {
  // at() throws when no image is filed under _time; setupAndProcess refuses the render before that
  // can happen.
  const OFX::Image& current = *_sources.at(_time);
  const OfxRectI bounds = current.getBounds();
  ProcessJob job;
  job.usePool = true;
  job.pool = _pool;
  job.poolKey = pluginroot::kCpuPoolKey;
  job.device = std::move(device);
  // The longest list of times is walked and those without an image are dropped, so the frame count
  // follows what setupAndProcess filed. The current time has to come first, since passThrough
  // takes frames.front() as the current frame. The lookup compares doubles exactly, so both sides
  // must get their times from jobFrameTimes.
  for (const double time : jobFrameTimes(_time, pluginroot::kMaxJobFrames)) {
    if (const auto found = _sources.find(time); found != _sources.end()) {
      // The frame number is cut toward zero: 12.9 gives 12 and -0.5 gives 0.
      job.frames.push_back({static_cast<std::int64_t>(std::trunc(time)), found->second->getPixelData()});
    }
  }
  job.outputPixels = _dstImg->getPixelData();
  parallelsdk::xImageDesc& desc = job.sourceDesc;
  desc.bottomUp = 1;
  desc.width = bounds.x2 - bounds.x1;
  desc.height = bounds.y2 - bounds.y1;
  desc.pitch = current.getRowBytes();
  desc.pixelSize = pixelBytes(_dstImg->getPixelDepth());
  desc.planes = 1;
  desc.storageRows = desc.height;
  desc.format = parallelsdk::kFormatRGBA;
  // Copied once the fields above are set. One layout can serve source and output because
  // requireSourceShape has compared them.
  job.outputDesc = desc;
  job.instanceId = _instanceId;
  job.auxValue = 1;
  // Host memory is the CPU path's kind; processImagesCUDA overwrites it, along with usePool and
  // the pool key, after makeJob returns.
  job.memoryKind = pluginroot::kMemoryHost;
  job.deviceMemory = true;
  return job;
}

void xImageFilter::runJob(const ProcessJob& job) {
  if (!_data) {
    passThrough(job, "reading the parameters");
    return;
  }
  // The binding is made for this job alone and freed on return, so the render flags have to be set
  // on it before ProcessData runs.
  const std::unique_ptr<pluginroot::vBase> binding = video::makeBuildBinding({});
  pluginroot::setRenderFlags(*binding);
  const pluginroot::RenderExtents extents{_renderWindow.y2 - _renderWindow.y1, job.sourceDesc.height};
  if (binding->ProcessData(job, extents, _data->record)) {
    _outcome = Outcome::processed;
    return;
  }
  passThrough(job, "ProcessData");
}

void xImageFilter::passThrough(const ProcessJob& job, const char* failure) {
  filter::FrameSource current;
  current.desc = job.sourceDesc;
  current.pixels = job.frames.front().pixels;
  current.deviceMemory = job.deviceMemory;
  filter::FrameSource output;
  output.desc = job.outputDesc;
  output.pixels = job.outputPixels;
  output.deviceMemory = job.deviceMemory;
  const bool delivered = filter::passSourceThrough(job.device, current, output, failure);
  // A frame passed through counts as rendered; render turns only the failed outcome into an error
  // for the host.
  _outcome = delivered ? Outcome::passedThrough : Outcome::failed;
}

MZPlugin::RenderParameters MZPlugin::parametersAt(double time) {
  const std::shared_ptr<video::vOFX> host = video::vOFX::make();
  // Without a record the frame count stays 1, and runJob later passes the current frame through.
  RenderParameters parameters{video::loadInternalData(host->base(), _valueGetter(time)), 1};
  if (parameters.data) parameters.frameCount = host->base().temporalFrameCount(parameters.data->record);
  return parameters;
}

void MZPlugin::getFramesNeeded(const OFX::FramesNeededArguments& args, OFX::FramesNeeded& frames) {
  // These are the same parametersAt and jobFrameTimes calls as in setupAndProcess. The two must
  // stay in step, or the host would be told of other frames than the render fetches.
  const std::vector<double> times = jobFrameTimes(args.time, parametersAt(args.time).frameCount);
  const auto [first, last] = std::minmax_element(times.begin(), times.end());
  // Exactly the frames a render fetches: its times held to the clip's frames.
  const OfxRangeD range = _sourceClip->getFrameRange();
  // With a clip of 0..99, times from 98 to 102 are announced as 98..99.
  frames[_sourceClip->getName()] = {{clampToRange(*first, range), clampToRange(*last, range)}};
}

void MZPlugin::render(const OFX::RenderArguments& args) {
  if (!isSupportedDepth(_outputClip->getPixelDepth()) ||
      _outputClip->getPixelComponents() != PixelComponentEnum::ePixelComponentRGBA) {
    refuse(kOfxStatErrUnsupported, "the output clip is not 8-bit or float RGBA");
  }
  xImageFilter filter(*this);
  setupAndProcess(filter, args);
  // The images were released when setupAndProcess returned, so the filter's pointers to them are
  // dead here and nothing beyond the outcome may be used.
  if (filter.outcome() == xImageFilter::Outcome::failed) {
    refuse(kOfxStatFailed, "the frame could neither be processed nor passed through");
  }
}

void MZPlugin::setupAndProcess(xImageFilter& filter, const OFX::RenderArguments& args) {
  // Nothing to render, and no image to check against the window.
  if (isEmpty(args.renderWindow)) return;
  const std::unique_ptr<OFX::Image> output = _outputClip->fetchImage(args.time);
  const FrameShape shape = outputShape(output.get(), args.renderWindow);

  RenderParameters parameters = parametersAt(args.time);
  // The record moves into the filter; frameCount is a plain number and remains readable below.
  filter._data = std::move(parameters.data);
  filter._pool = _pool;
  filter._deviceProvider = _deviceProvider;

  std::vector<double> times = jobFrameTimes(args.time, parameters.frameCount);
  std::sort(times.begin(), times.end());
  const OfxRangeD range = _sourceClip->getFrameRange();
  // Owns the source images for the render. The filter keeps raw pointers to them, so this has to
  // live until process() returns.
  std::vector<std::unique_ptr<OFX::Image>> fetched;
  for (const double time : times) {
    const double at = clampToRange(time, range);
    // A failed fetch of the current frame throws out of the render, while a neighbour's gives null
    // and is filled in below.
    fetched.push_back(time == args.time ? _sourceClip->fetchImage(at) : fetchNeighbour(*_sourceClip, at));
    if (fetched.back()) {
      requireSourceShape(*fetched.back(), time, shape);
      // Filed under the unclamped time, which is what makeJob looks up: with a clip ending at 99,
      // the key 101 holds the image of frame 99.
      filter._sources[time] = fetched.back().get();
    }
  }
  const auto current = filter._sources.find(args.time);
  if (current == filter._sources.end()) {
    refuse(kOfxStatFailed, fmt::format("the host gave no source image at {}", args.time));
  }
  // emplace leaves existing entries alone and fills the gaps with the current frame. If 11 failed
  // among 9, 10 and 11 in a render at 10, the key 11 now points to the image of 10.
  for (const double time : times) filter._sources.emplace(time, current->second);

  filter.setDstImg(output.get());
  filter._time = args.time;
  filter._instanceId = _instanceId;
  filter.setGPURenderArgs(args);
  filter.setRenderWindow(args.renderWindow);
  filter.process();
}

}  // namespace qv
