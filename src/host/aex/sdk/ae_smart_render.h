// Copyright Quorvane. All rights reserved.
// After Effects effect interface, part 3: the smart-render protocol.
//
// PF_Cmd_SMART_PRE_RENDER receives a PF_PreRenderExtra: the host's request, where the effect
// answers its output rectangles and the data it wants at render time, and the callback that
// checks out an input for a request. PF_Cmd_SMART_RENDER and PF_Cmd_SMART_RENDER_GPU receive
// a PF_SmartRenderExtra: that data back and the callbacks that hand over the input's pixels
// and the output world. Published layout; never change member order.
#ifndef QV_AEX_SDK_AE_SMART_RENDER_H
#define QV_AEX_SDK_AE_SMART_RENDER_H

#include "host/aex/sdk/ae_effect.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  PF_LRect rect;
  PF_Field field;
  PF_ChannelMask channel_mask;
  PF_Boolean preserve_rgb_of_zero_alpha;
  char unused[3];
  A_long reserved[4];
} PF_RenderRequest;

typedef struct {
  PF_RenderRequest output_request;
  A_short bitdepth;
  const void *gpu_data;
  PF_GPU_Framework what_gpu;
  A_u_long device_index;
} PF_PreRenderInput;

typedef void (*PF_DeletePreRenderDataFunc)(void *pre_render_data);

typedef struct {
  PF_LRect result_rect;
  PF_LRect max_result_rect;
  PF_Boolean solid;
  PF_Boolean reserved;
  PF_RenderOutputFlags flags;
  void *pre_render_data;
  PF_DeletePreRenderDataFunc delete_pre_render_data_func;
} PF_PreRenderOutput;

typedef struct {
  PF_LRect result_rect;
  PF_LRect max_result_rect;
  PF_RationalScale par;
  PF_Boolean solid;
  PF_Boolean reservedB[3];
  A_long ref_width;
  A_long ref_height;
  A_long reserved[6];
} PF_CheckoutResult;

typedef struct {
  PF_Err (*checkout_layer)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_idL,
                           const PF_RenderRequest *req, A_long what_time, A_long time_step, A_u_long time_scale,
                           PF_CheckoutResult *checkout_result);
  PF_Err (*GuidMixInPtr)(PF_ProgPtr effect_ref, A_u_long buf_sizeLu, const void *buf);
} PF_PreRenderCallbacks;

typedef struct {
  PF_PreRenderInput *input;
  PF_PreRenderOutput *output;
  PF_PreRenderCallbacks *cb;
} PF_PreRenderExtra;

typedef struct {
  PF_RenderRequest output_request;
  A_short bitdepth;
  void *pre_render_data;
  const void *gpu_data;
  PF_GPU_Framework what_gpu;
  A_u_long device_index;
} PF_SmartRenderInput;

typedef struct {
  PF_Err (*checkout_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL, PF_EffectWorld **pixels);
  PF_Err (*checkin_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL);
  PF_Err (*checkout_output)(PF_ProgPtr effect_ref, PF_EffectWorld **output);
} PF_SmartRenderCallbacks;

typedef struct {
  PF_SmartRenderInput *input;
  PF_SmartRenderCallbacks *cb;
} PF_SmartRenderExtra;

#ifdef __cplusplus
}
#endif

#endif
