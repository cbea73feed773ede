// Copyright Quorvane. All rights reserved.
// Standard OpenFX names that only a host needs: the properties a host puts on its own
// description, on instances, clips, images and parameters, and on action arguments,
// beyond those the plug-ins use (ofx/api/). The string values are the standard's.
#pragma once

#include "ofx/api/ofx.h"

// Host description.
#define kOfxImageEffectHostPropIsBackground "OfxImageEffectHostPropIsBackground"
#define kOfxImageEffectPropSupportsOverlays "OfxImageEffectPropSupportsOverlays"
// The value has no "Supports" in it, unlike the macro's name; respelling it to match would name a
// property plug-ins don't know.
#define kOfxImageEffectPropSupportsMultipleClipDepths "OfxImageEffectPropMultipleClipDepths"
#define kOfxImageEffectPropSetableFrameRate "OfxImageEffectPropSetableFrameRate"
#define kOfxImageEffectPropSetableFielding "OfxImageEffectPropSetableFielding"
#define kOfxParamHostPropSupportsCustomInteract "OfxParamHostPropSupportsCustomInteract"
#define kOfxParamHostPropSupportsStringAnimation "OfxParamHostPropSupportsStringAnimation"
#define kOfxParamHostPropSupportsChoiceAnimation "OfxParamHostPropSupportsChoiceAnimation"
#define kOfxParamHostPropSupportsBooleanAnimation "OfxParamHostPropSupportsBooleanAnimation"
#define kOfxParamHostPropSupportsCustomAnimation "OfxParamHostPropSupportsCustomAnimation"
// A host without a limit sets -1 here.
#define kOfxParamHostPropMaxParameters "OfxParamHostPropMaxParameters"
#define kOfxParamHostPropMaxPages "OfxParamHostPropMaxPages"
// Two integers: rows, then columns.
#define kOfxParamHostPropPageRowColumnCount "OfxParamHostPropPageRowColumnCount"

// Effect descriptors and instances.
#define kOfxImageEffectPluginPropOverlayInteractV1 "OfxImageEffectPluginPropOverlayInteractV1"
// Names the parameters whose change makes the host ask for the clip preferences again.
#define kOfxImageEffectPropClipPreferencesSlaveParam "OfxImageEffectPropClipPreferencesSlaveParam"
#define kOfxImageEffectPropOpenGLRenderSupported "OfxImageEffectPropOpenGLRenderSupported"
#define kOfxImageEffectInstancePropSequentialRender "OfxImageEffectInstancePropSequentialRender"
// A value for the render thread safety property, not a property: instances may render at the same
// time, but each one runs a single render at once.
#define kOfxImageEffectRenderInstanceSafe "OfxImageEffectRenderInstanceSafe"
// Size, offset and extent are in canonical coordinates. A 1920x800 picture centred in a 1920x1080
// project has size 1920x800, offset 0,140 and extent 1920x1080.
#define kOfxImageEffectPropProjectSize "OfxImageEffectPropProjectSize"
#define kOfxImageEffectPropProjectOffset "OfxImageEffectPropProjectOffset"
#define kOfxImageEffectPropProjectExtent "OfxImageEffectPropProjectExtent"
#define kOfxImageEffectPropProjectPixelAspectRatio "OfxImageEffectPropProjectPixelAspectRatio"
// Counted in frames, not seconds.
#define kOfxImageEffectInstancePropEffectDuration "OfxImageEffectInstancePropEffectDuration"
#define kOfxImageEffectPropFrameRate "OfxImageEffectPropFrameRate"

// Clips and images.
#define kOfxImageEffectSimpleSourceClipName "Source"
// Clips are found by name, so a filter has to define its clips with exactly these spellings.
#define kOfxImageEffectOutputClipName "Output"
#define kOfxImageClipPropFieldExtraction "OfxImageClipPropFieldExtraction"
// A value of the field extraction property: the lines of one field are doubled to fill the full
// height. The string lacks the "Image" of the macro's name.
#define kOfxImageFieldDoubled "OfxFieldDoubled"
#define kOfxImageClipPropFieldOrder "OfxImageClipPropFieldOrder"
// "Unmapped" properties describe the clip as it was before the host converted it to what the clip
// preferences ask for.
#define kOfxImageClipPropUnmappedPixelDepth "OfxImageClipPropUnmappedPixelDepth"
#define kOfxImageClipPropUnmappedComponents "OfxImageClipPropUnmappedComponents"
// Tells whether the clip can give different images at times between whole frames.
#define kOfxImageClipPropContinuousSamples "OfxImageClipPropContinuousSamples"
#define kOfxImageEffectPropUnmappedFrameRange "OfxImageEffectPropUnmappedFrameRange"
#define kOfxImageEffectPropUnmappedFrameRate "OfxImageEffectPropUnmappedFrameRate"
#define kOfxImageEffectPropPreMultiplication "OfxImageEffectPropPreMultiplication"
// The value adds "Alpha" and has a small p in "premultiplied", so it can't be worked out from the
// macro's name.
#define kOfxImageUnPreMultiplied "OfxImageAlphaUnPremultiplied"
#define kOfxImagePropPixelAspectRatio "OfxImagePropPixelAspectRatio"
#define kOfxImagePropRegionOfDefinition "OfxImagePropRegionOfDefinition"
#define kOfxImagePropField "OfxImagePropField"
// Lets a plug-in recognise an image it has already seen, so different pixels need a different
// identifier.
#define kOfxImagePropUniqueIdentifier "OfxImagePropUniqueIdentifier"

// Parameters.
// Standard parameter types this host knows but does not offer.
#define kOfxParamTypeRGBA "OfxParamTypeRGBA"
#define kOfxParamTypeRGB "OfxParamTypeRGB"
#define kOfxParamTypeDouble2D "OfxParamTypeDouble2D"
#define kOfxParamTypeInteger2D "OfxParamTypeInteger2D"
#define kOfxParamTypeDouble3D "OfxParamTypeDouble3D"
#define kOfxParamTypeInteger3D "OfxParamTypeInteger3D"
#define kOfxParamTypeString "OfxParamTypeString"
#define kOfxParamTypeCustom "OfxParamTypeCustom"
#define kOfxParamTypeBytes "OfxParamTypeBytes"
#define kOfxParamTypeParametric "OfxParamTypeParametric"
// A plug-in sets this when its private data is ahead of its parameters, so that the host has it
// synced before saving or copying them.
#define kOfxPropParamSetNeedsSyncing "OfxPropParamSetNeedsSyncing"
#define kOfxParamPropDataPtr "OfxParamPropDataPtr"
#define kOfxParamPropIsAnimating "OfxParamPropIsAnimating"
#define kOfxParamPropIsAutoKeying "OfxParamPropIsAutoKeying"
// The spelling "Persistant" belongs to the standard's string; correcting it would break the match
// with plug-ins.
#define kOfxParamPropPersistant "OfxParamPropPersistant"
#define kOfxParamPropEvaluateOnChange "OfxParamPropEvaluateOnChange"
#define kOfxParamPropPluginMayWrite "OfxParamPropPluginMayWrite"
#define kOfxParamPropCanUndo "OfxParamPropCanUndo"
#define kOfxParamPropCacheInvalidation "OfxParamPropCacheInvalidation"
// A value for the cache invalidation property above, not a property itself.
#define kOfxParamInvalidateValueChange "OfxParamInvalidateValueChange"
#define kOfxParamPropIncrement "OfxParamPropIncrement"
#define kOfxParamPropDigits "OfxParamPropDigits"
#define kOfxParamPropDoubleType "OfxParamPropDoubleType"
// Marks a number with no special meaning, as opposed to an angle, a scale or a position.
#define kOfxParamDoubleTypePlain "OfxParamDoubleTypePlain"

// Render arguments.
#define kOfxImageEffectPropFrameStep "OfxImageEffectPropFrameStep"
// Says whether the host is rendering in sequence now; kOfxImageEffectInstancePropSequentialRender
// is the effect's side, stating that it needs this.
#define kOfxImageEffectPropSequentialRenderStatus "OfxImageEffectPropSequentialRenderStatus"
#define kOfxImageEffectPropInteractiveRenderStatus "OfxImageEffectPropInteractiveRenderStatus"
// When set, the effect may trade quality for speed.
#define kOfxImageEffectPropRenderQualityDraft "OfxImageEffectPropRenderQualityDraft"
