// Copyright Quorvane. All rights reserved.
// The exported entry points of an After Effects build, for its composition root:
//
//   QV_AEX_ENTRY_POINTS(kMutenza6)
//
// at namespace scope defines EffectMain, PluginDataEntryFunction2 and xGPUFilterEntry with
// default visibility, the only symbols the library exports; `build` is the root's
// AexPluginBuild constant.
#pragma once

#include "host/aex/entry.h"

#define QV_AEX_ENTRY_POINTS(build)                                                                  \
  extern "C" [[gnu::visibility("default")]] PF_Err EffectMain(                                      \
      PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],                  \
      PF_LayerDef* output, void* extra) {                                                           \
    return qv::aexEffectMain(build, cmd, in_data, out_data, params, output, extra);                 \
  }                                                                                                 \
  extern "C" [[gnu::visibility("default")]] PF_Err PluginDataEntryFunction2(                        \
      PF_PluginDataPtr inPtr, PF_PluginDataCB2 inPluginDataCallBackPtr,                             \
      SPBasicSuite* /*inSPBasicSuitePtr*/, const char* /*inHostName*/,                              \
      const char* /*inHostVersion*/) {                                                              \
    return qv::aexPluginDataEntry(build, inPtr, inPluginDataCallBackPtr);                           \
  }                                                                                                 \
  extern "C" [[gnu::visibility("default")]] prSuiteError xGPUFilterEntry(                           \
      csSDK_uint32 inHostInterfaceVersion, csSDK_int32* ioIndex, prBool inStartup,                  \
      piSuitesPtr piSuites, PrGPUFilter* outFilter, PrGPUFilterInfo* outFilterInfo) {               \
    return qv::aexGPUFilterEntry(build, inHostInterfaceVersion, ioIndex, inStartup, piSuites,       \
                                 outFilter, outFilterInfo);                                         \
  }
