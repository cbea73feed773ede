// Copyright Quorvane. All rights reserved.
// After Effects' smart render: the pre-render that reads the parameters and asks for the
// input, and the render that hands the input, the output and, for a temporal setting, the
// neighbour frames to the effect binding, on the CPU or on the host's GPU.
//
// The parameter record read at pre-render travels to the render as the host's pre-render
// data and is freed by the host through releasePreRenderData. Renders may run on several
// host threads at once: each has its own device, job and binding; only the shared context
// pool is common, and it guards itself. Errors are the host's PF_Err codes; nothing throws.
#pragma once

#include <cstdint>

#include "host/aex/sdk/ae_effect.h"
#include "host/aex/sdk/ae_smart_render.h"

namespace video {

// PF_Cmd_SMART_PRE_RENDER.
PF_Err PreRender(PF_InData* in_data, PF_OutData* out_data, PF_PreRenderExtra* extra);

// PF_Cmd_SMART_RENDER (gpu false) and PF_Cmd_SMART_RENDER_GPU (gpu true). The input layer is
// checked in again on every way out.
PF_Err SmartRender(PF_InData* in_data, PF_OutData* out_data, PF_SmartRenderExtra* extra, bool gpu);

// The CPU render of `output` from `input` and the neighbour frames the record's temporal
// setting needs, fetched around the current time and held to the clip.
PF_Err SmartRenderCPU(PF_InData* in_data, PF_OutData* out_data, PF_EffectWorld* input, PF_EffectWorld* output,
                      PF_SmartRenderExtra* extra, const void* record, std::int32_t bitsPerPixel);

// The GPU render of a PF_PixelFormat_GPU_BGRA128 frame in the host's CUDA or OpenCL memory.
PF_Err SmartRenderGPU(PF_InData* in_data, PF_OutData* out_data, PF_PixelFormat format, PF_EffectWorld* input,
                      PF_EffectWorld* output, PF_SmartRenderExtra* extra, const void* record,
                      std::int32_t bitsPerPixel);

// The host's deletion function of the pre-render data: gives the record back to the binding.
void releasePreRenderData(void* data);

}  // namespace video
