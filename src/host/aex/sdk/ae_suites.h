// Copyright Quorvane. All rights reserved.
// After Effects effect interface, part 4: the host's function suites.
//
// A suite is a table of functions the host serves by name and version through SPBasicSuite
// (PF_InData::pica_basicP): AcquireSuite hands out the table, ReleaseSuite gives it back. Each
// table below holds its published slots in order, up to the last one the adapter calls; a
// host's table may be longer, never shorter. The names and versions are the published strings.
#ifndef QV_AEX_SDK_AE_SUITES_H
#define QV_AEX_SDK_AE_SUITES_H

#include <stddef.h>

#include "host/aex/sdk/ae_effect.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The suite broker. */
typedef A_long SPErr;
// Zero means success, as with PF_Err_NONE, but broker results have their own type, SPErr.
enum { kSPNoError = 0 };

// Calls go through a slot's position, not its name, so removing or reordering even an uncalled
// member would send later calls to the wrong host function. The same holds for every suite table
// below.
struct SPBasicSuite {
  // The table comes back untyped. The caller casts it to the struct declared for exactly this name
  // and version, and the compiler cannot notice a mismatch.
  SPErr (*AcquireSuite)(const char *name, A_long version, const void **suite);
  // Takes the name and version again instead of the table pointer, so whoever acquires a suite has
  // to keep both until the release.
  SPErr (*ReleaseSuite)(const char *name, A_long version);
  A_Boolean (*IsEqual)(const char *token1, const char *token2);
  // Memory from here goes back through FreeBlock of the same broker, not through free or delete.
  SPErr (*AllocateBlock)(size_t size, void **block);
  SPErr (*FreeBlock)(void *block);
  SPErr (*ReallocateBlock)(void *block, size_t newSize, void **newblock);
  SPErr (*Undefined)(void);
};

/* Premiere pixel formats as the pixel-format suite takes them; their values are declared
   with the Premiere side of the interface. */
enum PrPixelFormat : A_u_long;

#define kPFPixelFormatSuite "PF Pixel Format Suite"
#define kPFPixelFormatSuiteVersion1 1
// PremiereRender uses this table to learn the format of its output world. PrPixelFormat is
// declared above with a fixed underlying type, which is enough to pass it by value or by pointer
// without knowing its enumerators.
typedef struct {
  PF_Err (*AddSupportedPixelFormat)(PF_ProgPtr effect_ref, PrPixelFormat pixelFormat);
  PF_Err (*ClearSupportedPixelFormats)(PF_ProgPtr effect_ref);
  PF_Err (*NewWorldOfPixelFormat)(PF_ProgPtr effect_ref, A_u_long width, A_u_long height, PF_WorldFlags flags,
                                  PrPixelFormat pixelFormat, PF_EffectWorld *world);
  PF_Err (*DisposeWorld)(PF_ProgPtr effect_ref, PF_EffectWorld *world);
  // Unlike the slots before it, this one takes no effect_ref: the world alone identifies what is
  // asked.
  PF_Err (*GetPixelFormat)(PF_EffectWorld *inWorld, PrPixelFormat *pixelFormat);
} PF_PixelFormatSuite1;

#define kPFCacheOnLoadSuite "PF Cache On Load Suite"
#define kPFCacheOnLoadSuiteVersion1 1
typedef struct {
  // Plain long, not A_long: its width differs between 64-bit Windows and 64-bit macOS, so the two
  // types are not interchangeable in this signature.
  PF_Err (*PF_SetNoCacheOnLoad)(PF_ProgPtr effect_ref, long effectAvailable);
} PF_CacheOnLoadSuite1;

#define kPFEffectUISuite "PF Effect UI Suite"
#define kPFEffectUISuiteVersion1 1
typedef struct {
  PF_Err (*PF_SetOptionsButtonName)(PF_ProgPtr effect_ref, const A_char *nameZ);
} PF_EffectUISuite1;

#define kPFParamUtilsSuite "PF Param Utils Suite"
#define kPFParamUtilsSuiteVersion3 3
typedef struct {
  PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, PF_ParamIndex param_index, const PF_ParamDef *defP);
} PF_ParamUtilsSuite3;

#define kPFHandleSuite "PF Handle Suite"
#define kPFHandleSuiteVersion1 1
// The same four signatures, in the same order, as the host_ handle slots of PF_UtilCallbacks, but
// without host_get_handle_size. The pointer that locking returns is meant for use only until the
// matching unlock.
typedef struct {
  PF_Handle (*host_new_handle)(A_HandleSize size);
  void *(*host_lock_handle)(PF_Handle pf_handle);
  void (*host_unlock_handle)(PF_Handle pf_handle);
  void (*host_dispose_handle)(PF_Handle pf_handle);
} PF_HandleSuite1;

#define kPFWorldSuite "PF World Suite"
#define kPFWorldSuiteVersion2 2
// Formats here are PF_PixelFormat values, whereas PF_PixelFormatSuite1 takes PrPixelFormat; a
// value of one must not be passed as the other. PF_NewWorld fills a PF_EffectWorld the caller
// provides, and PF_DisposeWorld releases what it allocated.
typedef struct {
  PF_Err (*PF_NewWorld)(PF_ProgPtr effect_ref, A_long widthL, A_long heightL, PF_Boolean clear_pixB,
                        PF_PixelFormat pixel_format, PF_EffectWorld *worldP);
  PF_Err (*PF_DisposeWorld)(PF_ProgPtr effect_ref, PF_EffectWorld *worldP);
  PF_Err (*PF_GetPixelFormat)(const PF_EffectWorld *worldP, PF_PixelFormat *pixel_formatP);
} PF_WorldSuite2;

/* What a host tells of one of its GPU devices. */
typedef struct {
  // Decides what the untyped pointers below really are, so it has to be read before any of them is
  // cast.
  PF_GPU_Framework device_framework;
  PF_Boolean compatibleB;
  void *platformPV;
  void *devicePV;
  void *contextPV;
  void *command_queuePV;
  void *offscreen_opengl_contextPV;
  void *offscreen_opengl_devicePV;
} PF_GPUDeviceInfo;

#define kPFGPUDeviceSuite "PF GPU Device Suite"
#define kPFGPUDeviceSuiteVersion1 1
// Devices are addressed by index, from 0 up to one less than the count: with a count of 2 the
// valid indices are 0 and 1. Memory is returned through the free call of its own kind, with the
// index it was allocated for.
typedef struct {
  PF_Err (*GetDeviceCount)(PF_ProgPtr effect_ref, A_u_long *device_countP);
  PF_Err (*GetDeviceInfo)(PF_ProgPtr effect_ref, A_u_long device_index, PF_GPUDeviceInfo *device_infoP);
  // Each successful acquire needs a release with the same device_index, on error paths too.
  PF_Err (*AcquireExclusiveDeviceAccess)(PF_ProgPtr effect_ref, A_u_long device_index);
  PF_Err (*ReleaseExclusiveDeviceAccess)(PF_ProgPtr effect_ref, A_u_long device_index);
  PF_Err (*AllocateDeviceMemory)(PF_ProgPtr effect_ref, A_u_long device_index, size_t size, void **memPP);
  PF_Err (*FreeDeviceMemory)(PF_ProgPtr effect_ref, A_u_long device_index, void *memP);
  PF_Err (*PurgeDeviceMemory)(PF_ProgPtr effect_ref, A_u_long device_index, size_t size, size_t *bytes_purgedP0);
  PF_Err (*AllocateHostMemory)(PF_ProgPtr effect_ref, A_u_long device_index, size_t size, void **memPP);
  PF_Err (*FreeHostMemory)(PF_ProgPtr effect_ref, A_u_long device_index, void *memP);
  PF_Err (*PurgeHostMemory)(PF_ProgPtr effect_ref, A_u_long device_index, size_t bytes_to_purge,
                            size_t *bytes_purgedP0);
  // Hands back a pointer to a world the host creates, unlike PF_NewWorld, which fills the caller's
  // struct; it is returned through DisposeGPUWorld.
  PF_Err (*CreateGPUWorld)(PF_ProgPtr effect_ref, A_u_long device_index, A_long width, A_long height,
                           PF_RationalScale pixel_aspect_ratio, PF_Field field_type, PF_PixelFormat pixel_format,
                           PF_Boolean clear_pixB, PF_EffectWorld **worldPP);
  PF_Err (*DisposeGPUWorld)(PF_ProgPtr effect_ref, PF_EffectWorld *worldP);
  // The pixel address of a GPU world is obtained here rather than from PF_LayerDef::data, and it
  // is device memory, not something the CPU can simply dereference.
  PF_Err (*GetGPUWorldData)(PF_ProgPtr effect_ref, PF_EffectWorld *worldP, void **pixPP);
  PF_Err (*GetGPUWorldSize)(PF_ProgPtr effect_ref, PF_EffectWorld *worldP, size_t *device_memoryP);
} PF_GPUDeviceSuite1;

#define kPFEffectSequenceDataSuite "PF Effect Sequence Data Suite"
#define kPFEffectSequenceDataSuiteVersion1 1
typedef struct {
  // Gives a PF_ConstHandle, for reading only, where PF_InData::sequence_data is a plain PF_Handle.
  PF_Err (*PF_GetConstSequenceData)(PF_ProgPtr effect_ref, PF_ConstHandle *sequence_data);
} PF_EffectSequenceDataSuite1;

#define kPFAppSuite "PF AE App Suite"
#define kPFAppSuiteVersion6 6
// Five opaque entries keep PF_IsRenderEngine in the sixth slot, at byte 5 * 8 = 40 with 64-bit
// pointers. An opaque entry holds a place only; its declared type is not the function's real
// signature, so it needs a proper declaration before it can be called.
typedef struct {
  PF_OpaqueCallback PF_AppGetBgColor;
  PF_OpaqueCallback PF_AppGetColor;
  PF_OpaqueCallback PF_GetPersonalInfo;
  PF_OpaqueCallback PF_GetFontStyleSheet;
  PF_OpaqueCallback PF_SetCursor;
  PF_Err (*PF_IsRenderEngine)(PF_Boolean *render_enginePB);
} PFAppSuite6;

#define kAEGPUtilitySuite "AEGP Utility Suite"
#define kAEGPUtilitySuiteVersion7 7
typedef struct {
  PF_OpaqueCallback AEGP_ReportInfo;
  PF_OpaqueCallback AEGP_ReportInfoUnicode;
  PF_OpaqueCallback AEGP_GetDriverPluginInitFuncVersion;
  PF_OpaqueCallback AEGP_GetDriverImplementationVersion;
  PF_OpaqueCallback AEGP_StartQuietErrors;
  PF_OpaqueCallback AEGP_EndQuietErrors;
  PF_OpaqueCallback AEGP_GetLastErrorMessage;
  PF_OpaqueCallback AEGP_StartUndoGroup;
  PF_OpaqueCallback AEGP_EndUndoGroup;
  // The plugin_id it fills in is what AEGP_GetNewEffectForEffect and
  // AEGP_GetNewEffectStreamByIndex take as their first argument, so registration comes before
  // either.
  A_Err (*AEGP_RegisterWithAEGP)(AEGP_GlobalRefcon global_refcon, const A_char *plugin_name,
                                 AEGP_PluginID *plugin_id);
} AEGP_UtilitySuite7;

#define kAEGPPFInterfaceSuite "AEGP PF Interface Suite"
#define kAEGPPFInterfaceSuiteVersion1 1
typedef struct {
  A_Err (*AEGP_GetEffectLayer)(PF_ProgPtr effect_ref, AEGP_LayerH *layerPH);
  // Converts the effect_ref of a command into the AEGP_EffectRefH that the stream suite works
  // with. The caller owns the result and gives it back through AEGP_DisposeEffect.
  A_Err (*AEGP_GetNewEffectForEffect)(AEGP_PluginID aegp_plugin_id, PF_ProgPtr effect_ref,
                                      AEGP_EffectRefH *effectPH);
} AEGP_PFInterfaceSuite1;

#define kAEGPStreamSuite "AEGP Stream Suite"
#define kAEGPStreamSuiteVersion6 6
typedef struct {
  PF_OpaqueCallback AEGP_IsStreamLegal;
  PF_OpaqueCallback AEGP_CanVaryOverTime;
  PF_OpaqueCallback AEGP_GetValidInterpolations;
  PF_OpaqueCallback AEGP_GetNewLayerStream;
  PF_OpaqueCallback AEGP_GetEffectNumParamStreams;
  // The new stream belongs to the caller, who returns it through AEGP_DisposeStream below, also
  // when a later step fails. Index 0 is the input layer, so the effect's own parameters start at
  // 1.
  A_Err (*AEGP_GetNewEffectStreamByIndex)(AEGP_PluginID aegp_plugin_id, AEGP_EffectRefH effect_refH,
                                          PF_ParamIndex param_index, AEGP_StreamRefH *streamPH);
  PF_OpaqueCallback AEGP_GetNewMaskStream;
  A_Err (*AEGP_DisposeStream)(AEGP_StreamRefH streamH);
} AEGP_StreamSuite6;

#define kAEGPDynamicStreamSuite "AEGP Dynamic Stream Suite"
#define kAEGPDynamicStreamSuiteVersion2 2
typedef struct {
  PF_OpaqueCallback AEGP_GetNewStreamRefForLayer;
  PF_OpaqueCallback AEGP_GetNewStreamRefForMask;
  PF_OpaqueCallback AEGP_GetStreamDepth;
  PF_OpaqueCallback AEGP_GetStreamGroupingType;
  PF_OpaqueCallback AEGP_GetNumStreamsInGroup;
  PF_OpaqueCallback AEGP_GetDynamicStreamFlags;
  // Changes one flag per call: setB chooses between setting and clearing it, and undoableB whether
  // the user can undo the change. The stream can come from AEGP_GetNewEffectStreamByIndex.
  A_Err (*AEGP_SetDynamicStreamFlag)(AEGP_StreamRefH streamH, AEGP_DynStreamFlags one_flag, A_Boolean undoableB,
                                     A_Boolean setB);
} AEGP_DynamicStreamSuite2;

#define kAEGPEffectSuite "AEGP Effect Suite"
#define kAEGPEffectSuiteVersion2 2
typedef struct {
  PF_OpaqueCallback AEGP_GetLayerNumEffects;
  PF_OpaqueCallback AEGP_GetLayerEffectByIndex;
  PF_OpaqueCallback AEGP_GetInstalledKeyFromLayerEffect;
  PF_OpaqueCallback AEGP_GetEffectParamUnionByIndex;
  PF_OpaqueCallback AEGP_GetEffectFlags;
  PF_OpaqueCallback AEGP_SetEffectFlags;
  PF_OpaqueCallback AEGP_ReorderEffect;
  PF_OpaqueCallback AEGP_EffectCallGeneric;
  // Ends the use of a reference from AEGP_GetNewEffectForEffect; it disposes of the reference, not
  // of the effect on the layer.
  A_Err (*AEGP_DisposeEffect)(AEGP_EffectRefH effectH);
} AEGP_EffectSuite2;

#ifdef __cplusplus
}
#endif

#endif
