// Copyright Quorvane. All rights reserved.
// After Effects effect interface, part 2: the structs of one command and the entry point.
//
// Every command reaches the effect as EffectMain(cmd, in_data, out_data, params, output, extra):
// PF_InData carries the host's state and its callbacks, PF_OutData what the effect answers,
// params[0] the input layer followed by the effect's own parameters, output the world to fill.
// Member order and widths are the published layout and must never change; members the
// adapter never reads keep their place with their published names.
#ifndef QV_AEX_SDK_AE_EFFECT_H
#define QV_AEX_SDK_AE_EFFECT_H

#include "host/aex/sdk/ae_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SPBasicSuite SPBasicSuite;

/* Geometry. Rectangles span left <= x < right, top <= y < bottom. */
typedef struct {
  A_long left, top, right, bottom;
} PF_LRect;
typedef PF_LRect PF_Rect;
typedef PF_Rect PF_UnionableRect;

typedef struct {
  A_long h, v;
} PF_Point;

typedef struct {
  A_long num;
  A_u_long den;
} PF_RationalScale;

typedef struct {
  A_short major;
  A_short minor;
} PF_SpecVersion;

/* Pixels: channels in memory order alpha, red, green, blue. */
typedef struct {
  A_u_char alpha, red, green, blue;
} PF_Pixel;
typedef PF_Pixel PF_Pixel8;
typedef PF_Pixel PF_UnionablePixel;

typedef struct {
  A_u_short alpha, red, green, blue;
} PF_Pixel16;

typedef struct {
  PF_FpShort alpha, red, green, blue;
} PF_PixelFloat, PF_Pixel32;

typedef PF_Pixel *PF_PixelPtr;

/* An image the host owns: rowbytes apart rows of width pixels. */
typedef struct PF_LayerDef {
  void *reserved0;
  void *reserved1;
  PF_WorldFlags world_flags;
  PF_PixelPtr data;
  A_long rowbytes;
  A_long width;
  A_long height;
  PF_UnionableRect extent_hint;
  void *platform_ref;
  A_long reserved_long1;
  void *reserved_long4;
  PF_RationalScale pix_aspect_ratio;
  void *reserved_long2;
  A_long origin_x;
  A_long origin_y;
  A_long reserved_long3;
  A_long dephault;
} PF_LayerDef;
typedef PF_LayerDef PF_EffectWorld;

/* Sound of the audio commands (the adapter has none; kept for the layout). */
typedef A_short PF_SoundChannels;
typedef A_short PF_SoundFormat;
typedef A_short PF_SoundSampleSize;
typedef struct {
  PF_FpLong rateF;
  PF_SoundChannels num_channels;
  PF_SoundFormat format;
  PF_SoundSampleSize sample_size;
} PF_SoundFormatInfo;
typedef struct {
  PF_SoundFormatInfo fi;
  A_long num_samples;
  void *dataP;
} PF_SoundWorld;

/* Parameter definitions by kind. */
typedef struct {
  PF_ParamValue value;
  A_char value_str[PF_MAX_EFFECT_PARAM_NAME_LEN + 1];
  A_char value_desc[PF_MAX_EFFECT_PARAM_NAME_LEN + 1];
  PF_ParamValue valid_min, valid_max;
  PF_ParamValue slider_min, slider_max;
  PF_ParamValue dephault;
} PF_SliderDef;

typedef struct {
  PF_Fixed value;
  A_char value_str[PF_MAX_EFFECT_PARAM_NAME_LEN + 1];
  A_char value_desc[PF_MAX_EFFECT_PARAM_NAME_LEN + 1];
  PF_Fixed valid_min, valid_max;
  PF_Fixed slider_min, slider_max;
  PF_Fixed dephault;
  A_short precision;
  A_short display_flags;
} PF_FixedSliderDef;

typedef struct {
  PF_ParamValue value;
  PF_Boolean dephault;
  A_char reserved;
  A_short reserved1;
  union {
    const A_char *nameptr;
  } u;
} PF_CheckBoxDef;

/* names is one text with the choices separated by '|'. */
typedef struct {
  PF_ParamValue value;
  A_short num_choices;
  A_short dephault;
  union {
    const A_char *namesptr;
  } u;
} PF_PopupDef;

typedef struct {
  PF_ParamValue value;
  union {
    const A_char *namesptr;
  } u;
} PF_ButtonDef;

/* Group start and end carry no value of their own. */
typedef union {
  PF_LayerDef ld;
  PF_SliderDef sd;
  PF_FixedSliderDef fd;
  PF_CheckBoxDef bd;
  PF_PopupDef pd;
  PF_ButtonDef button_d;
} PF_ParamDefUnion;

typedef struct PF_ParamDef {
  union {
    A_long id;
    A_long change_flags;
  } uu;
  PF_ParamUIFlags ui_flags;
  A_short ui_width;
  A_short ui_height;
  PF_ParamType param_type;
  A_char name[PF_MAX_EFFECT_PARAM_NAME_LEN + 1];
  PF_ParamFlags flags;
  A_long unused;
  PF_ParamDefUnion u;
} PF_ParamDef, *PF_ParamDefPtr, **PF_ParamList;

/* The host's interaction callbacks; the slots after progress serve custom user interfaces and
   audio, which the adapter never calls. */
typedef struct _PF_CustomUIInfo PF_CustomUIInfo;
typedef struct {
  PF_Err (*checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time, A_long time_step,
                           A_u_long time_scale, PF_ParamDef *param);
  PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef *param);
  PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def);
  PF_Err (*abort)(PF_ProgPtr effect_ref);
  PF_Err (*progress)(PF_ProgPtr effect_ref, A_long current, A_long total);
  PF_Err (*register_ui)(PF_ProgPtr effect_ref, PF_CustomUIInfo *cust_info);
  PF_Err (*checkout_layer_audio)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long start_time, A_long duration,
                                 A_u_long time_scale, PF_FpLong rate, A_long bytes_per_sample, A_long num_channels,
                                 A_long fmt_signed, void **audio);
  PF_Err (*checkin_layer_audio)(PF_ProgPtr effect_ref, void *audio);
  PF_Err (*get_audio_data)(PF_ProgPtr effect_ref, void *audio, void **data0, A_long *num_samples0,
                           PF_FpLong *rate0, A_long *bytes_per_sample0, A_long *num_channels0, A_long *fmt_signed0);
  void *reserved_str[3];
  void *reserved[10];
} PF_InteractCallbacks;

/* Graphics and mathematical callbacks. The adapter calls the handle callbacks and
   get_platform_data; the slots before them keep their places as opaque entries. */
typedef void (*PF_OpaqueCallback)(void);
typedef struct {
  PF_OpaqueCallback atan, atan2, ceil, cos, exp, fabs, floor, fmod, hypot, log, log10, pow, sin, sqrt, tan,
      sprintf, strcpy, asin, acos;
  A_long ansi_procs[1];
} PF_ANSICallbacks;

typedef struct {
  PF_OpaqueCallback RGBtoHLS, HLStoRGB, RGBtoYIQ, YIQtoRGB, Luminance, Hue, Lightness, Saturation;
} PF_ColorCallbacks;

typedef struct _PF_UtilCallbacks {
  PF_OpaqueCallback begin_sampling;
  PF_OpaqueCallback subpixel_sample;
  PF_OpaqueCallback area_sample;
  void *get_batch_func_is_deprecated;
  PF_OpaqueCallback end_sampling;
  PF_OpaqueCallback composite_rect;
  PF_OpaqueCallback blend;
  PF_OpaqueCallback convolve;
  PF_OpaqueCallback copy;
  PF_OpaqueCallback fill;
  PF_OpaqueCallback gaussian_kernel;
  PF_OpaqueCallback iterate;
  PF_OpaqueCallback premultiply;
  PF_OpaqueCallback premultiply_color;
  PF_OpaqueCallback new_world;
  PF_OpaqueCallback dispose_world;
  PF_OpaqueCallback iterate_origin;
  PF_OpaqueCallback iterate_lut;
  PF_OpaqueCallback transfer_rect;
  PF_OpaqueCallback transform_world;
  PF_Handle (*host_new_handle)(A_HandleSize size);
  void *(*host_lock_handle)(PF_Handle pf_handle);
  void (*host_unlock_handle)(PF_Handle pf_handle);
  void (*host_dispose_handle)(PF_Handle pf_handle);
  PF_OpaqueCallback get_callback_addr;
  PF_OpaqueCallback app;
  PF_ANSICallbacks ansi;
  PF_ColorCallbacks colorCB;
  PF_Err (*get_platform_data)(PF_ProgPtr effect_ref, PF_PlatDataID which, void *data);
  A_HandleSize (*host_get_handle_size)(PF_Handle pf_handle);
} PF_UtilCallbacks;

typedef struct PF_InData {
  PF_InteractCallbacks inter;
  PF_UtilCallbacks *utils;
  PF_ProgPtr effect_ref;
  PF_Quality quality;
  PF_SpecVersion version;
  A_long serial_num;
  A_long appl_id;
  A_long num_params;
  A_long reserved;
  A_long what_cpu;
  A_long what_fpu;
  A_long current_time;
  A_long time_step;
  A_long total_time;
  A_long local_time_step;
  A_u_long time_scale;
  PF_Field field;
  PF_Fixed shutter_angle;
  A_long width;
  A_long height;
  PF_Rect extent_hint;
  A_long output_origin_x;
  A_long output_origin_y;
  PF_RationalScale downsample_x;
  PF_RationalScale downsample_y;
  PF_RationalScale pixel_aspect_ratio;
  PF_InFlags in_flags;
  PF_Handle global_data;
  PF_Handle sequence_data;
  PF_Handle frame_data;
  A_long start_sampL;
  A_long dur_sampL;
  A_long total_sampL;
  PF_SoundWorld src_snd;
  SPBasicSuite *pica_basicP;
  A_long pre_effect_source_origin_x;
  A_long pre_effect_source_origin_y;
  PF_Fixed shutter_phase;
} PF_InData;

typedef struct {
  A_u_long my_version;
  A_char name[PF_MAX_EFFECT_NAME_LEN + 1];
  PF_Handle global_data;
  A_long num_params;
  PF_Handle sequence_data;
  A_long flat_sdata_size;
  PF_Handle frame_data;
  A_long width;
  A_long height;
  PF_Point origin;
  PF_OutFlags out_flags;
  A_char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
  A_long start_sampL;
  A_long dur_sampL;
  PF_SoundWorld dest_snd;
  PF_OutFlags2 out_flags2;
} PF_OutData;

/* PF_Cmd_USER_CHANGED_PARAM's extra. */
typedef struct {
  PF_ParamIndex param_index;
} PF_UserChangedParamExtra;

/* The effect's entry point and the registration entry the host calls once per effect. */
typedef PF_Err (*PF_EffectMainFunc)(PF_Cmd cmd, PF_InData *in_data, PF_OutData *out_data, PF_ParamDef *params[],
                                    PF_LayerDef *output, void *extra);

typedef struct _PF_PluginData *PF_PluginDataPtr;
typedef PF_Err (*PF_PluginDataCB2)(PF_PluginDataPtr inPtr, const A_u_char *inNameZ, const A_u_char *inMatchNameZ,
                                   const A_u_char *inCategoryZ, const A_u_char *inEntryPointNameZ, A_long inKind,
                                   A_long inApiVersionMajor, A_long inApiVersionMinor, A_long inReservedInfo,
                                   const A_u_char *inSupportURLZ);
typedef PF_Err (*PF_PluginDataEntryFunction2Func)(PF_PluginDataPtr inPtr, PF_PluginDataCB2 inPluginDataCallBackPtr,
                                                  SPBasicSuite *inSPBasicSuitePtr, const char *inHostName,
                                                  const char *inHostVersion);

#ifdef __cplusplus
}
#endif

#endif
