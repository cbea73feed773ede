// Copyright Quorvane. All rights reserved.
#include "tools/prhost/premiere_host.h"

#include <fmt/format.h>

#include <memory>
#include <vector>

#include "host/aex/sdk/pr_suites.h"
#include "tools/prhost/gpu_suites.h"

namespace qv::prhost {
namespace {

// Builds a Premiere-style host on top of the After Effects one and runs single still pictures
// through an effect, on the CPU or the GPU. The CPU path wraps pixel frames as effect worlds, tags
// them with their format and issues the legacy render. The GPU path copies the CPU host's
// parameters into a filter node, creates an instance and renders through that. Both need the CPU
// host started first, since its parameter array comes from the effect's own setup.
prSuiteError appInfo(PrSDKAppInfoSelector selector, void* out) {
  return answerAppInfo(fourCharCode("PPro"), selector, out);
}

const PrSDKAppInfoSuite kAppInfoSuite{appInfo};

// The frame as an effect world: its size, its signed row bytes and its top row.
PF_EffectWorld worldOf(CpuFrame& frame) {
  // The world borrows the frame's pixels, so the frame must outlive it.
  PF_EffectWorld world{};
  world.data = static_cast<PF_PixelPtr>(frame.data());
  world.rowbytes = frame.rowBytes();
  world.width = frame.width();
  world.height = frame.height();
  world.extent_hint = PF_LRect{0, 0, frame.width(), frame.height()};
  world.pix_aspect_ratio = PF_RationalScale{1, 1};
  return world;
}

}  // namespace

aehost::HostOptions premiereOptions() {
  aehost::HostOptions options;
  options.applId = PF_APPL_ID_PREMIERE;
  return options;
}

PrParam premiereParam(const PF_ParamDef& def) {
  // Types without a case below keep this zeroed Int32, so every parameter still yields a value.
  PrParam param{};
  param.mType = kPrParamType_Int32;
  switch (def.param_type) {
    case PF_Param_SLIDER: param.mInt32 = def.u.sd.value; break;
    // Popup values count from 1 in the effect's definition, so a first choice of 1 becomes 0.
    case PF_Param_POPUP: param.mInt32 = def.u.pd.value - 1; break;
    case PF_Param_FIX_SLIDER:
      param.mType = kPrParamType_Float64;
      // The value is 16.16 fixed point: 98304 becomes 1.5. The floating divisor keeps the
      // fraction.
      param.mFloat64 = def.u.fd.value / 65536.0;
      break;
    case PF_Param_CHECKBOX:
      param.mType = kPrParamType_Bool;
      param.mBool = def.u.bd.value != 0;
      break;
    default: break;
  }
  return param;
}

PremiereHost::PremiereHost(const aehost::Module& module, aehost::HostOptions options) : _host(module, options) {
  // Served in the constructor, so the suite is already there when start() runs the effect's setup.
  _host.serveSuite(kPrSDKAppInfoSuite, kPrSDKAppInfoSuiteVersion, &kAppInfoSuite);
}

PF_Err PremiereHost::render(int frame, CpuFrame& input, CpuFrame& output) {
  PF_EffectWorld in = worldOf(input);
  PF_EffectWorld out = worldOf(output);
  // The worlds built above carry no pixel format, so the host is told each one before the effect
  // can ask.
  _host.setPremiereFormat(&in, input.format());
  _host.setPremiereFormat(&out, output.format());
  return _host.renderLegacy(frame, &in, &out);
}

void PremiereHost::shareParams(GpuFilterHost& gpu, csSDK_int32 nodeId) {
  // Starting at 1 skips the layer: a count of 4 fills node indices 0 to 2.
  for (int index = 1; index < _host.paramCount(); ++index) {
    gpu.setParam(nodeId, index - 1, premiereParam(_host.param(index)));
  }
}

std::optional<png::RgbaImage> renderOnCpu(PremiereHost& host, const png::RgbaImage& picture, PrPixelFormat format,
                                          bool bottomUp, std::string& error) {
  CpuFrame input = toCpuFrame(picture, format, bottomUp);
  // Same format, size and row order as the input.
  CpuFrame output(format, picture.width, picture.height, bottomUp);
  const PF_Err err = host.render(0, input, output);
  if (err != PF_Err_NONE) {
    error = fmt::format("PF_Cmd_RENDER answered {}", err);
    return std::nullopt;
  }
  return toPicture(output);
}

std::optional<png::RgbaImage> renderOnGpu(PremiereHost& host, GpuFilterHost& gpu, const png::RgbaImage& picture,
                                          int frame, std::string& error) {
  // 24 of these make 254,016,000,000 ticks, one second; frame 2 starts at 21,168,000,000.
  constexpr PrTime kTicksPerFrame = 10'584'000'000;  // 24 frames a second
  constexpr csSDK_int32 kNode = 1;
  prSuiteError result = gpu.startup();
  if (result != suiteError_NoError) {
    error = fmt::format("the GPU filter entry answered {:#x}", static_cast<csSDK_uint32>(result));
    return std::nullopt;
  }
  host.shareParams(gpu, kNode);
  // Parameters and this property are set before createInstance, so the instance can read them
  // while it is being created.
  gpu.setProperty(kNode, kVideoSegmentProperty_Effect_RuntimeInstanceID, "1");
  std::unique_ptr<PrGPUFilterInstance> instance = gpu.createInstance(0, kNode, result);
  if (result != suiteError_NoError) {
    error = fmt::format("CreateInstance answered {:#x}", static_cast<csSDK_uint32>(result));
    return std::nullopt;
  }
  const PrGPUFilterRenderParams params = renderParams(frame * kTicksPerFrame, kTicksPerFrame, picture.width,
                                                      picture.height);
  const std::vector<std::byte> bytes = toGpuBytes(picture);
  // Premiere hands the render's own frame first, then the frames it depends on.
  std::vector<std::unique_ptr<GpuFrame>> frames;
  // Only the number of dependencies matters, as each frame holds the same picture: two
  // dependencies give three inputs.
  const std::size_t count = 1 + gpu.frameDependencies(*instance, params).size();
  std::vector<GpuFrame*> inputs;
  for (std::size_t i = 0; i < count; ++i) {
    frames.push_back(std::make_unique<GpuFrame>(gpu.device(), PrPixelFormat_GPU_BGRA_4444_32f, picture.width,
                                                picture.height));
    frames.back()->write(bytes);
    // The inputs are borrowed pointers; the frames vector owns the GPU frames and keeps them alive
    // through the render.
    inputs.push_back(frames.back().get());
  }
  GpuFrame output(gpu.device(), PrPixelFormat_GPU_BGRA_4444_32f, picture.width, picture.height);
  result = gpu.render(*instance, params, inputs, output);
  // Disposed before the result is checked, so a failed render releases its instance too.
  gpu.disposeInstance(*instance);
  if (result != suiteError_NoError) {
    error = fmt::format("the GPU render answered {:#x}", static_cast<csSDK_uint32>(result));
    return std::nullopt;
  }
  return fromGpuBytes(output.read(), picture.width, picture.height);
}

}  // namespace qv::prhost
