// Copyright Quorvane. All rights reserved.
// GPU rendering: what a plug-in offers (string properties "false" / "true" on its
// descriptor) and what the host enables for one render (integer flags and queue or
// stream pointers in the render arguments).
#ifndef QV_OFX_API_GPU_RENDER_H
#define QV_OFX_API_GPU_RENDER_H

/* Plug-in descriptor, string "false" or "true". */
#define kOfxImageEffectPropOpenCLRenderSupported "OfxImageEffectPropOpenCLRenderSupported"
#define kOfxImageEffectPropCudaRenderSupported "OfxImageEffectPropCudaRenderSupported"
#define kOfxImageEffectPropCudaStreamSupported "OfxImageEffectPropCudaStreamSupported"
#define kOfxImageEffectPropMetalRenderSupported "OfxImageEffectPropMetalRenderSupported"
/* "true": the effect is purely per pixel and may run where the host builds colour LUTs. */
#define kOfxImageEffectPropNoSpatialAwareness "OfxImageEffectPropNoSpatialAwareness"

/* Render arguments: enabled flags (int) and the host's queue or stream (pointer). */
#define kOfxImageEffectPropOpenCLEnabled "OfxImageEffectPropOpenCLEnabled"
#define kOfxImageEffectPropOpenCLCommandQueue "OfxImageEffectPropOpenCLCommandQueue"
#define kOfxImageEffectPropCudaEnabled "OfxImageEffectPropCudaEnabled"
#define kOfxImageEffectPropCudaStream "OfxImageEffectPropCudaStream"
#define kOfxImageEffectPropMetalEnabled "OfxImageEffectPropMetalEnabled"
#define kOfxImageEffectPropMetalCommandQueue "OfxImageEffectPropMetalCommandQueue"

#endif
