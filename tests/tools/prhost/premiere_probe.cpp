// Copyright Quorvane. All rights reserved.
// An effect module for testing the simulated Premiere host, built as PrProbe.aex: it uses
// the host the way a real effect does, with as little logic of its own as possible.
//
// EffectMain: GLOBAL_SETUP declares the four Premiere formats through the pixel-format
// suite; PARAMS_SETUP adds one fixed slider "Gain" (0..4, default 0.5). PF_Cmd_RENDER, in
// Premiere only, refuses an input whose row bytes differ from the output's and, in the
// output's format as the pixel-format suite reports it, writes the input with BGRA's colour
// channels or VUYA's luma times the gain, walking both images from their top rows.
//
// xGPUFilterEntry: startup answers one filter (an index above 0 is refused). An instance acquires the GPU
// device, PPix, memory manager and video segment suites and reads its device's info. Its
// dependencies are the frames one before and one after the render's time, the second
// asked without advancing the query index. A render reads parameter 0 (a gain, Float64)
// at the clip time and the node's runtime instance id, checks every frame's format and
// size through the PPix suite and writes to the output the mean of the input frames times
// the gain, plus the instance id in the first float, moving the pixels through the
// device's own queue.
#include <CL/cl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/aex/sdk/ae_effect.h"
#include "host/aex/sdk/ae_suites.h"
#include "host/aex/sdk/pr_gpu_filter.h"
#include "host/aex/sdk/pr_suites.h"

namespace {

struct Probe {
  SPBasicSuite* basic = nullptr;
  const PrSDKGPUDeviceSuite* device = nullptr;
  const PrSDKPPixSuite* ppix = nullptr;
  const PrSDKMemoryManagerSuite* memory = nullptr;
  const PrSDKVideoSegmentSuite* segments = nullptr;
  PrGPUDeviceInfo info{};
  csSDK_int32 node = 0;
};

template <class Suite>
bool acquire(SPBasicSuite* basic, const char* name, A_long version, const Suite*& suite) {
  const void* table = nullptr;
  if (basic->AcquireSuite(name, version, &table) != kSPNoError || !table) return false;
  suite = static_cast<const Suite*>(table);
  return true;
}

prSuiteError createInstance(PrGPUFilterInstance* instance) {
  auto* probe = new Probe;
  probe->basic = instance->piSuites->utilFuncs->getSPBasicSuite();
  probe->node = instance->inNodeID;
  const bool acquired =
      acquire(probe->basic, kPrSDKGPUDeviceSuite, kPrSDKGPUDeviceSuiteVersion, probe->device) &&
      acquire(probe->basic, kPrSDKPPixSuite, kPrSDKPPixSuiteVersion, probe->ppix) &&
      acquire(probe->basic, kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion, probe->memory) &&
      acquire(probe->basic, kPrSDKVideoSegmentSuite, kPrSDKVideoSegmentSuiteVersion, probe->segments);
  if (!acquired ||
      probe->device->GetDeviceInfo(kPrSDKGPUDeviceSuiteVersion, instance->inDeviceIndex, &probe->info) !=
          suiteError_NoError ||
      probe->info.outDeviceFramework != PrGPUDeviceFramework_OpenCL) {
    delete probe;
    return suiteError_Fail;
  }
  instance->ioPrivatePluginData = probe;
  return suiteError_NoError;
}

prSuiteError disposeInstance(PrGPUFilterInstance* instance) {
  delete static_cast<Probe*>(instance->ioPrivatePluginData);
  instance->ioPrivatePluginData = nullptr;
  return suiteError_NoError;
}

prSuiteError frameDependencies(PrGPUFilterInstance*, const PrGPUFilterRenderParams* params,
                               csSDK_int32* query, PrGPUFilterFrameDependency* dependency) {
  if (*query > 1) return suiteError_NoError;
  dependency->outDependencyType = PrGPUDependency_InputFrame;
  dependency->outSequenceTime =
      params->inSequenceTime + (*query == 0 ? -params->inRenderTicksPerFrame : params->inRenderTicksPerFrame);
  if (*query == 0) ++*query;
  return suiteError_NoError;
}

prSuiteError precompute(PrGPUFilterInstance*, const PrGPUFilterRenderParams*, csSDK_int32, PPixHand) {
  return suiteError_NotImplemented;
}

bool describe(const Probe& probe, PPixHand frame, size_t& size, cl_mem& memory) {
  PrPixelFormat format = PrPixelFormat_Invalid;
  prRect bounds{};
  csSDK_int32 rowBytes = 0;
  void* data = nullptr;
  if (probe.ppix->GetPixelFormat(frame, &format) != suiteError_NoError ||
      probe.ppix->GetBounds(frame, &bounds) != suiteError_NoError ||
      probe.ppix->GetRowBytes(frame, &rowBytes) != suiteError_NoError ||
      probe.device->GetGPUPPixData(frame, &data) != suiteError_NoError || !data ||
      format != PrPixelFormat_GPU_BGRA_4444_32f || rowBytes != (bounds.right - bounds.left) * 16) {
    return false;
  }
  size = static_cast<size_t>(rowBytes) * static_cast<size_t>(bounds.bottom - bounds.top);
  memory = static_cast<cl_mem>(data);
  return true;
}

prSuiteError render(PrGPUFilterInstance* instance, const PrGPUFilterRenderParams* params, const PPixHand* frames,
                    csSDK_size_t count, PPixHand* output) {
  const Probe& probe = *static_cast<Probe*>(instance->ioPrivatePluginData);
  auto queue = static_cast<cl_command_queue>(probe.info.outCommandQueueHandle);
  PrParam gain{};
  if (count == 0 ||
      probe.segments->GetParam(probe.node, 0, params->inClipTime, &gain) != suiteError_NoError ||
      gain.mType != kPrParamType_Float64) {
    return suiteError_Fail;
  }
  PrMemoryPtr idText = nullptr;
  if (probe.segments->GetNodeProperty(probe.node, kVideoSegmentProperty_Effect_RuntimeInstanceID, &idText) !=
      suiteError_NoError) {
    return suiteError_Fail;
  }
  const float id = static_cast<float>(std::atof(idText));
  probe.memory->PrDisposePtr(idText);

  size_t size = 0;
  cl_mem target = nullptr;
  if (!describe(probe, *output, size, target)) return suiteError_Fail;
  std::vector<float> sum(size / sizeof(float), 0.0f), pixels(sum.size());
  for (csSDK_size_t i = 0; i < count; ++i) {
    size_t inputSize = 0;
    cl_mem source = nullptr;
    if (!describe(probe, frames[i], inputSize, source) || inputSize != size ||
        clEnqueueReadBuffer(queue, source, CL_TRUE, 0, size, pixels.data(), 0, nullptr, nullptr) != CL_SUCCESS) {
      return suiteError_Fail;
    }
    for (size_t k = 0; k < sum.size(); ++k) sum[k] += pixels[k];
  }
  for (float& value : sum) value = static_cast<float>(value / count * gain.mFloat64);
  sum[0] = id;
  return clEnqueueWriteBuffer(queue, target, CL_TRUE, 0, size, sum.data(), 0, nullptr, nullptr) == CL_SUCCESS
             ? suiteError_NoError
             : suiteError_Fail;
}

PF_Err globalSetup(PF_InData* in) {
  const void* table = nullptr;
  if (in->pica_basicP->AcquireSuite(kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1, &table) != kSPNoError) {
    return A_Err_MISSING_SUITE;
  }
  const auto* formats = static_cast<const PF_PixelFormatSuite1*>(table);
  formats->ClearSupportedPixelFormats(in->effect_ref);
  for (PrPixelFormat format : {PrPixelFormat_BGRA_4444_8u, PrPixelFormat_BGRA_4444_32f, PrPixelFormat_VUYA_4444_8u,
                               PrPixelFormat_VUYA_4444_32f}) {
    formats->AddSupportedPixelFormat(in->effect_ref, format);
  }
  in->pica_basicP->ReleaseSuite(kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1);
  return PF_Err_NONE;
}

PF_Err paramsSetup(PF_InData* in, PF_OutData* out) {
  PF_ParamDef def{};
  def.param_type = PF_Param_FIX_SLIDER;
  def.uu.id = 1;
  std::strcpy(def.name, "Gain");
  def.u.fd.valid_max = def.u.fd.slider_max = 4 << 16;
  def.u.fd.value = def.u.fd.dephault = 1 << 15;
  out->num_params = 2;
  return in->inter.add_param(in->effect_ref, -1, &def);
}

// Channel k of a pixel times the gain: floats as they are, bytes rounded and clamped.
void scale(char* pixel, int k, bool isFloat, double gain) {
  if (isFloat) {
    float value;
    std::memcpy(&value, pixel + 4 * k, sizeof value);
    value = static_cast<float>(value * gain);
    std::memcpy(pixel + 4 * k, &value, sizeof value);
  } else {
    auto* byte = reinterpret_cast<unsigned char*>(pixel + k);
    *byte = static_cast<unsigned char>(std::clamp(std::lround(*byte * gain), 0L, 255L));
  }
}

PF_Err premiereRender(PF_InData* in, PF_ParamDef* params[], PF_LayerDef* output) {
  if (in->appl_id != PF_APPL_ID_PREMIERE) return PF_Err_NONE;
  const PF_LayerDef& input = params[0]->u.ld;
  const double gain = params[1]->u.fd.value / 65536.0;
  const void* table = nullptr;
  if (input.rowbytes != output->rowbytes ||
      in->pica_basicP->AcquireSuite(kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1, &table) != kSPNoError) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  PrPixelFormat format = PrPixelFormat_Invalid;
  static_cast<const PF_PixelFormatSuite1*>(table)->GetPixelFormat(output, &format);
  in->pica_basicP->ReleaseSuite(kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1);
  const bool isFloat = format == PrPixelFormat_BGRA_4444_32f || format == PrPixelFormat_VUYA_4444_32f;
  const bool vuya = format == PrPixelFormat_VUYA_4444_8u || format == PrPixelFormat_VUYA_4444_32f;
  if (!vuya && !isFloat && format != PrPixelFormat_BGRA_4444_8u) return PF_Err_BAD_CALLBACK_PARAM;
  const int pixelBytes = isFloat ? 16 : 4;
  for (A_long y = 0; y < output->height; ++y) {
    const char* from = reinterpret_cast<const char*>(input.data) + y * input.rowbytes;
    char* to = reinterpret_cast<char*>(output->data) + y * output->rowbytes;
    std::memcpy(to, from, static_cast<size_t>(output->width) * pixelBytes);
    for (A_long x = 0; x < output->width; ++x) {
      for (int k = vuya ? 2 : 0; k < 3; ++k) scale(to + x * pixelBytes, k, isFloat, gain);
    }
  }
  return PF_Err_NONE;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) PF_Err EffectMain(PF_Cmd cmd, PF_InData* in, PF_OutData* out,
                                                                    PF_ParamDef* params[], PF_LayerDef* output,
                                                                    void*) {
  switch (cmd) {
    case PF_Cmd_GLOBAL_SETUP: return globalSetup(in);
    case PF_Cmd_PARAMS_SETUP: return paramsSetup(in, out);
    case PF_Cmd_RENDER: return premiereRender(in, params, output);
    default: return PF_Err_NONE;
  }
}

extern "C" __attribute__((visibility("default"))) prSuiteError xGPUFilterEntry(
    csSDK_uint32, csSDK_int32* index, prBool startup, piSuitesPtr, PrGPUFilter* filter, PrGPUFilterInfo* info) {
  if (!startup) return suiteError_NoError;
  if (*index > 0) return suiteError_InvalidParms;
  *filter = PrGPUFilter{createInstance, disposeInstance, frameDependencies, precompute, render};
  info->outInterfaceVersion = 2;
  return suiteError_NoError;
}
