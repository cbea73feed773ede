// Copyright Quorvane. All rights reserved.
// Premiere Pro plug-in API: the legacy callback set (piSuites) every Premiere plug-in is
// handed, through whose utility functions it reaches the SP basic suite and from there
// every other suite.
//
// Our own declarations from the public Premiere Pro SDK documentation; names and member
// order are the published ones. Only the utility functions are spelt out, up to the basic
// suite's getter; the other function sets stay opaque. The SP basic suite itself is the
// After Effects declarations' (ae_*.h).
#ifndef QV_HOST_AEX_SDK_PR_PLUG_SUITES_H
#define QV_HOST_AEX_SDK_PR_PLUG_SUITES_H

#include "host/aex/sdk/pr_types.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SPBasicSuite;

typedef struct PlugMemoryFuncs* PlugMemoryFuncsPtr;
typedef struct PlugWindowFuncs* PlugWindowFuncsPtr;
typedef struct PlugppixFuncs* PlugppixFuncsPtr;
typedef struct PlugTimelineFuncs* PlugTimelineFuncsPtr;

#pragma pack(push, 1)

typedef struct PlugUtilFuncs {
  PrSDKUncalledFunction getSerialNumber;
  PrSDKUncalledFunction getFileTimebase;
  PrSDKUncalledFunction getFileVideo;
  PrSDKUncalledFunction getFileVideoBounds;
  struct SPBasicSuite* (*getSPBasicSuite)(void);
} PlugUtilFuncs, *PlugUtilFuncsPtr;

typedef struct piSuites {
  int piInterfaceVer;
  PlugMemoryFuncsPtr memFuncs;
  PlugWindowFuncsPtr windFuncs;
  PlugppixFuncsPtr ppixFuncs;
  PlugUtilFuncsPtr utilFuncs;
  PlugTimelineFuncsPtr timelineFuncs;
} piSuites, *piSuitesPtr;

#pragma pack(pop)

#ifdef __cplusplus
}
#endif

#endif
