// Copyright Quorvane. All rights reserved.
// The image-effect API: its plug-in type, contexts, actions, properties, pixel depths and
// components, and the image-effect suite.
#ifndef QV_OFX_API_IMAGE_EFFECT_H
#define QV_OFX_API_IMAGE_EFFECT_H

#include "ofx/api/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* OfxPlugin::pluginApi and apiVersion of an image-effect plug-in. */
#define kOfxImageEffectPluginApi "OfxImageEffectPluginAPI"
// An integer, unlike the API name. It belongs in OfxPlugin::apiVersion and is separate from the
// version number asked for when a suite is fetched.
#define kOfxImageEffectPluginApiVersion 1

#define kOfxImageEffectSuite "OfxImageEffectSuite"

/* Image-effect status codes. */
#define kOfxStatErrImageFormat ((int)1000)

/* Contexts. */
#define kOfxImageEffectContextGenerator "OfxImageEffectContextGenerator"
#define kOfxImageEffectContextFilter "OfxImageEffectContextFilter"
#define kOfxImageEffectContextTransition "OfxImageEffectContextTransition"
#define kOfxImageEffectContextPaint "OfxImageEffectContextPaint"
#define kOfxImageEffectContextGeneral "OfxImageEffectContextGeneral"
#define kOfxImageEffectContextRetimer "OfxImageEffectContextRetimer"

/* Actions. */
#define kOfxImageEffectActionDescribeInContext "OfxImageEffectActionDescribeInContext"
// runAction in dispatch.cpp has no branch for this action, so it answers kOfxStatReplyDefault and
// the host falls back on its own region. The same holds for regions of interest, time domain, clip
// preferences and the two sequence render actions.
#define kOfxImageEffectActionGetRegionOfDefinition "OfxImageEffectActionGetRegionOfDefinition"
#define kOfxImageEffectActionGetRegionsOfInterest "OfxImageEffectActionGetRegionsOfInterest"
#define kOfxImageEffectActionGetTimeDomain "OfxImageEffectActionGetTimeDomain"
// The answer goes to outArgs under a property name built from each clip's name, so no single macro
// can stand for it.
#define kOfxImageEffectActionGetFramesNeeded "OfxImageEffectActionGetFramesNeeded"
#define kOfxImageEffectActionGetClipPreferences "OfxImageEffectActionGetClipPreferences"
// kOfxStatOK means the render can be skipped, with outArgs naming the clip and time to use
// instead. kOfxStatReplyDefault means the effect has to render.
#define kOfxImageEffectActionIsIdentity "OfxImageEffectActionIsIdentity"
#define kOfxImageEffectActionRender "OfxImageEffectActionRender"
#define kOfxImageEffectActionBeginSequenceRender "OfxImageEffectActionBeginSequenceRender"
#define kOfxImageEffectActionEndSequenceRender "OfxImageEffectActionEndSequenceRender"

/* Plug-in descriptor and instance properties. */
#define kOfxImageEffectPropContext "OfxImageEffectPropContext"
#define kOfxImageEffectPropSupportedContexts "OfxImageEffectPropSupportedContexts"
#define kOfxImageEffectPropSupportedPixelDepths "OfxImageEffectPropSupportedPixelDepths"
// Holds one string per accepted layout. ClipDescriptor::addSupportedComponent writes at the
// current dimension, so two calls on an empty property fill indices 0 and 1.
#define kOfxImageEffectPropSupportedComponents "OfxImageEffectPropSupportedComponents"
#define kOfxImageEffectPluginPropGrouping "OfxImageEffectPluginPropGrouping"
#define kOfxImageEffectPluginPropSingleInstance "OfxImageEffectPluginPropSingleInstance"
#define kOfxImageEffectPluginPropHostFrameThreading "OfxImageEffectPluginPropHostFrameThreading"
#define kOfxImageEffectPluginRenderThreadSafety "OfxImageEffectPluginRenderThreadSafety"
#define kOfxImageEffectPluginPropFieldRenderTwiceAlways "OfxImageEffectPluginPropFieldRenderTwiceAlways"
#define kOfxImageEffectPropSupportsMultiResolution "OfxImageEffectPropSupportsMultiResolution"
#define kOfxImageEffectPropSupportsTiles "OfxImageEffectPropSupportsTiles"
#define kOfxImageEffectPropTemporalClipAccess "OfxImageEffectPropTemporalClipAccess"
#define kOfxImageEffectPropSupportsMultipleClipPARs "OfxImageEffectPropSupportsMultipleClipPARs"

/* Clip properties. */
#define kOfxImageClipPropIsMask "OfxImageClipPropIsMask"
#define kOfxImageClipPropOptional "OfxImageClipPropOptional"
#define kOfxImageClipPropConnected "OfxImageClipPropConnected"
// Read from clips as well as images, each time as a string that bitDepthFromString turns into an
// enum.
#define kOfxImageEffectPropPixelDepth "OfxImageEffectPropPixelDepth"
#define kOfxImageEffectPropComponents "OfxImageEffectPropComponents"
#define kOfxImageEffectPropFrameRange "OfxImageEffectPropFrameRange"

/* Render arguments. */
#define kOfxImageEffectPropFieldToRender "OfxImageEffectPropFieldToRender"
// Four ints in the order x1, y1, x2, y2. The upper edges are exclusive, so 0, 0, 1920, 1080 covers
// 1920 by 1080 pixels.
#define kOfxImageEffectPropRenderWindow "OfxImageEffectPropRenderWindow"
// Two doubles, x then y. A proxy render at half size carries 0.5, 0.5.
#define kOfxImageEffectPropRenderScale "OfxImageEffectPropRenderScale"

/* Image properties (an image is a property set). */
#define kOfxImagePropData "OfxImagePropData"
#define kOfxImagePropBounds "OfxImagePropBounds"
// The step between row starts need not equal the pixel bytes in a row. An RGBA float image 100
// pixels wide has 100 * 4 * 4 = 1600 bytes of pixels per row, but padding can make the step
// larger.
#define kOfxImagePropRowBytes "OfxImagePropRowBytes"

/* Pixel depths. */
#define kOfxBitDepthNone "OfxBitDepthNone"
#define kOfxBitDepthByte "OfxBitDepthByte"
#define kOfxBitDepthShort "OfxBitDepthShort"
#define kOfxBitDepthHalf "OfxBitDepthHalf"
#define kOfxBitDepthFloat "OfxBitDepthFloat"

/* Components. */
#define kOfxImageComponentNone "OfxImageComponentNone"
#define kOfxImageComponentRGBA "OfxImageComponentRGBA"
#define kOfxImageComponentRGB "OfxImageComponentRGB"
#define kOfxImageComponentAlpha "OfxImageComponentAlpha"

/* Fields (kOfxImageEffectPropFieldToRender). */
#define kOfxImageFieldNone "OfxFieldNone"
// The string values lack the word Image that the macro names carry, so compare against the macros
// and do not retype their names as strings.
#define kOfxImageFieldBoth "OfxFieldBoth"
#define kOfxImageFieldLower "OfxFieldLower"
#define kOfxImageFieldUpper "OfxFieldUpper"

// The host fills this table and the plug-in calls through it, so member order and signatures are a
// binary contract. Moving or inserting a member would make calls land on the wrong function.
typedef struct OfxImageEffectSuiteV1 {
  OfxStatus (*getPropertySet)(OfxImageEffectHandle imageEffect, OfxPropertySetHandle *propHandle);
  OfxStatus (*getParamSet)(OfxImageEffectHandle imageEffect, OfxParamSetHandle *paramSet);
  OfxStatus (*clipDefine)(OfxImageEffectHandle imageEffect, const char *name, OfxPropertySetHandle *propertySet);
  OfxStatus (*clipGetHandle)(OfxImageEffectHandle imageEffect, const char *name, OfxImageClipHandle *clip,
                             OfxPropertySetHandle *propertySet);
  OfxStatus (*clipGetPropertySet)(OfxImageClipHandle clip, OfxPropertySetHandle *propHandle);
  // A null region leaves the area to the host, which is how Clip::fetchImage calls it. An image
  // obtained here has to go back through clipReleaseImage.
  OfxStatus (*clipGetImage)(OfxImageClipHandle clip, OfxTime time, const OfxRectD *region,
                            OfxPropertySetHandle *imageHandle);
  OfxStatus (*clipReleaseImage)(OfxPropertySetHandle imageHandle);
  OfxStatus (*clipGetRegionOfDefinition)(OfxImageClipHandle clip, OfxTime time, OfxRectD *bounds);
  // Returns a plain flag and not an OfxStatus: nonzero asks the effect to stop rendering early.
  int (*abort)(OfxImageEffectHandle imageEffect);
  // The handle is not an address. imageMemoryLock gives the pointer, which may be used only until
  // the matching imageMemoryUnlock.
  OfxStatus (*imageMemoryAlloc)(OfxImageEffectHandle instanceHandle, size_t nBytes,
                                OfxImageMemoryHandle *memoryHandle);
  OfxStatus (*imageMemoryFree)(OfxImageMemoryHandle memoryHandle);
  OfxStatus (*imageMemoryLock)(OfxImageMemoryHandle memoryHandle, void **returnedPtr);
  OfxStatus (*imageMemoryUnlock)(OfxImageMemoryHandle memoryHandle);
} OfxImageEffectSuiteV1;

#ifdef __cplusplus
}
#endif

#endif
