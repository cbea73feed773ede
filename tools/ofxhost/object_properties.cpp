// Copyright Quorvane. All rights reserved.
// The property layouts of the host's objects. Defaults are the standard's where it gives
// one; what the host reports about itself describes this host: Filter context only,
// RGBA in 8-bit or float, full frames, random access to source frames, no GPU, no
// overlays, no animation.
#include "tools/ofxhost/object_properties.h"

#include <cfloat>
#include <climits>

#include <fmt/format.h>

#include "tools/ofxhost/host_names.h"

namespace qv::ofxhost {
namespace {

// All three labels start out as the same text but are stored separately, so a plug-in that later
// sets only kOfxPropLabel leaves the short and long forms at this one.
void defineLabels(PropertySet& p, const std::string& label) {
  p.define(kOfxPropLabel, Strings{label});
  p.define(kOfxPropShortLabel, Strings{label});
  p.define(kOfxPropLongLabel, Strings{label});
}

// The GPU render extension: a descriptor says what it can do, the host what it offers.
void defineGpuSupport(PropertySet& p) {
  // These properties hold strings, not 0 or 1, and PropertySet does not convert: a plug-in that
  // reads one as an int gets kOfxStatErrValue. OpenGL support is not in the list, so both callers
  // define it themselves.
  for (const char* name : {kOfxImageEffectPropOpenCLRenderSupported, kOfxImageEffectPropCudaRenderSupported,
                           kOfxImageEffectPropCudaStreamSupported, kOfxImageEffectPropMetalRenderSupported}) {
    p.define(name, Strings{"false"});
  }
}

// Adds what only parameters with a value carry: integer, double, boolean and choice. Groups, pages
// and push buttons go without, so a plug-in that writes kOfxParamPropAnimates on one of them gets
// kOfxStatErrUnknown.
void defineValueParam(PropertySet& p) {
  p.define(kOfxParamPropAnimates, Ints{1});
  p.define(kOfxParamPropIsAnimating, Ints{0});
  p.define(kOfxParamPropIsAutoKeying, Ints{0});
  p.define(kOfxParamPropPersistant, Ints{1});
  p.define(kOfxParamPropEvaluateOnChange, Ints{1});
  p.define(kOfxParamPropPluginMayWrite, Ints{0});
  p.define(kOfxParamPropCanUndo, Ints{1});
  p.define(kOfxParamPropCacheInvalidation, Strings{kOfxParamInvalidateValueChange});
}

// The arguments share one vector type, which fixes the type of all five properties. Param::set
// clamps to kOfxParamPropMin and kOfxParamPropMax only; the display range merely starts out equal
// to them and does not follow when a plug-in narrows the hard range.
template <class Values>
void defineRange(PropertySet& p, Values defaultValue, Values low, Values high) {
  p.define(kOfxParamPropDefault, defaultValue);
  p.define(kOfxParamPropMin, low);
  p.define(kOfxParamPropMax, high);
  p.define(kOfxParamPropDisplayMin, low);
  p.define(kOfxParamPropDisplayMax, high);
}

}  // namespace

// Combines the given identity with fixed answers about what the host can do. The set ends up
// read-only, so a plug-in that writes to it while a PropertyWatch is installed is refused.
PropertySet hostProperties(const HostIdentity& identity) {
  PropertySet p;
  p.define(kOfxPropType, Strings{kOfxTypeImageEffectHost});
  p.define(kOfxPropName, Strings{identity.name});
  p.define(kOfxPropLabel, Strings{identity.label});
  // The parentheses copy the vector, so the property has as many values as the version has parts.
  // With the default identity that is {1, 0, 0}, and the label on the next line becomes "1.0.0".
  p.define(kOfxPropVersion, Ints(identity.version));
  p.define(kOfxPropVersionLabel, Strings{fmt::format("{}", fmt::join(identity.version, "."))});
  p.define(kOfxPropAPIVersion, Ints{1, 4});
  p.define(kOfxPropHostOSHandle, Pointers{nullptr});
  p.define(kOfxImageEffectHostPropIsBackground, Ints{1});
  p.define(kOfxImageEffectPropTemporalClipAccess, Ints{1});
  p.define(kOfxImageEffectPropSupportedComponents, Strings{kOfxImageComponentRGBA});
  p.define(kOfxImageEffectPropSupportedContexts, Strings{kOfxImageEffectContextFilter});
  p.define(kOfxImageEffectPropSupportedPixelDepths, Strings{kOfxBitDepthByte, kOfxBitDepthFloat});
  // What the host does not do.
  for (const char* name :
       {kOfxImageEffectPropSupportsOverlays, kOfxImageEffectPropSupportsMultiResolution,
        kOfxImageEffectPropSupportsTiles, kOfxImageEffectPropSupportsMultipleClipDepths,
        kOfxImageEffectPropSupportsMultipleClipPARs, kOfxImageEffectPropSetableFrameRate,
        kOfxImageEffectPropSetableFielding, kOfxImageEffectInstancePropSequentialRender,
        kOfxImageEffectPropRenderQualityDraft, kOfxParamHostPropSupportsCustomInteract,
        kOfxParamHostPropSupportsStringAnimation, kOfxParamHostPropSupportsChoiceAnimation,
        kOfxParamHostPropSupportsBooleanAnimation, kOfxParamHostPropSupportsCustomAnimation,
        kOfxParamHostPropMaxPages}) {
    p.define(name, Ints{0});
  }
  p.define(kOfxParamHostPropMaxParameters, Ints{-1});  // no limit
  p.define(kOfxParamHostPropPageRowColumnCount, Ints{0, 0});
  p.define(kOfxImageEffectPropOpenGLRenderSupported, Strings{"false"});
  defineGpuSupport(p);
  p.makeReadOnly();
  return p;
}

// The set stays writable because the plug-in describes itself by overwriting these values. They
// speak for the plug-in, not for the host: multi-resolution and tiles start at 1 here although
// hostProperties answers 0 for both.
PropertySet effectDescriptorProperties(const std::string& binaryPath) {
  PropertySet p;
  p.define(kOfxPropType, Strings{kOfxTypeImageEffect});
  defineLabels(p, "");
  // A version may have any number of parts, so the property starts empty and takes the length of
  // the list written to it; a fixed one would refuse a list longer than its defaults.
  p.defineVariable(kOfxPropVersion, Ints{});
  p.define(kOfxPropVersionLabel, Strings{""});
  p.define(kOfxPropPluginDescription, Strings{""});
  p.define(kOfxPluginPropFilePath, Strings{binaryPath});
  p.defineVariable(kOfxImageEffectPropSupportedContexts);
  p.defineVariable(kOfxImageEffectPropSupportedPixelDepths);
  p.define(kOfxImageEffectPluginPropGrouping, Strings{""});
  p.define(kOfxImageEffectPluginPropSingleInstance, Ints{0});
  p.define(kOfxImageEffectPluginRenderThreadSafety, Strings{kOfxImageEffectRenderInstanceSafe});
  p.define(kOfxImageEffectPluginPropHostFrameThreading, Ints{1});
  p.define(kOfxImageEffectPluginPropOverlayInteractV1, Pointers{nullptr});
  p.define(kOfxImageEffectPropSupportsMultiResolution, Ints{1});
  p.define(kOfxImageEffectPropSupportsTiles, Ints{1});
  p.define(kOfxImageEffectPropTemporalClipAccess, Ints{0});
  p.define(kOfxImageEffectPluginPropFieldRenderTwiceAlways, Ints{1});
  p.define(kOfxImageEffectPropSupportsMultipleClipDepths, Ints{0});
  p.define(kOfxImageEffectPropSupportsMultipleClipPARs, Ints{0});
  p.defineVariable(kOfxImageEffectPropClipPreferencesSlaveParam);
  p.define(kOfxImageEffectInstancePropSequentialRender, Ints{0});
  p.define(kOfxImageEffectPropOpenGLRenderSupported, Strings{"false"});
  defineGpuSupport(p);
  p.define(kOfxImageEffectPropNoSpatialAwareness, Strings{"false"});
  return p;
}

// Keeps whatever the plug-in wrote while describing, apart from the type. The set is left
// writable, since kOfxPropInstanceData starts out null for the plug-in to store its own pointer
// in.
void makeEffectInstanceProperties(PropertySet& p, const Project& project) {
  // The type is already there from the descriptor, so assign replaces it, and assign asserts that
  // the property exists. The others are new to the set and need define.
  p.assign(kOfxPropType, Strings{kOfxTypeImageEffectInstance});
  p.define(kOfxImageEffectPropContext, Strings{kOfxImageEffectContextFilter});
  p.define(kOfxPropInstanceData, Pointers{nullptr});
  p.define(kOfxPropIsInteractive, Ints{0});
  // Size and extent agree because the offset is zero: a 1920 by 1080 project gives {1920.0,
  // 1080.0} for both.
  p.define(kOfxImageEffectPropProjectSize, Doubles{double(project.width), double(project.height)});
  p.define(kOfxImageEffectPropProjectOffset, Doubles{0.0, 0.0});
  p.define(kOfxImageEffectPropProjectExtent, Doubles{double(project.width), double(project.height)});
  p.define(kOfxImageEffectPropProjectPixelAspectRatio, Doubles{1.0});
  p.define(kOfxImageEffectInstancePropEffectDuration, Doubles{double(project.frames.count())});
  p.define(kOfxImageEffectPropFrameRate, Doubles{kFrameRate});
}

// The clip's name doubles as its labels until the plug-in sets others. The set stays writable so
// that the plug-in can declare its supported components and flags.
PropertySet clipDescriptorProperties(const std::string& name) {
  PropertySet p;
  p.define(kOfxPropType, Strings{kOfxTypeClip});
  p.define(kOfxPropName, Strings{name});
  defineLabels(p, name);
  p.defineVariable(kOfxImageEffectPropSupportedComponents);
  p.define(kOfxImageEffectPropTemporalClipAccess, Ints{0});
  p.define(kOfxImageClipPropOptional, Ints{0});
  p.define(kOfxImageClipPropFieldExtraction, Strings{kOfxImageFieldDoubled});
  p.define(kOfxImageClipPropIsMask, Ints{0});
  p.define(kOfxImageEffectPropSupportsTiles, Ints{1});
  return p;
}

// The type and name are not set here, so `props` must already carry them, as a set from
// clipDescriptorProperties does.
void makeClipInstanceProperties(PropertySet& p, const Project& project, bool connected) {
  // Both ends belong to the range: frames 1 to 10 give {1.0, 10.0}.
  const Doubles range{double(project.frames.first), double(project.frames.last)};
  p.define(kOfxImageEffectPropPixelDepth, Strings{depthName(project.depth)});
  p.define(kOfxImageEffectPropComponents, Strings{kOfxImageComponentRGBA});
  // The unmapped depth and components repeat the mapped ones above, which tells the plug-in that
  // nothing is converted between the source and the clip.
  p.define(kOfxImageClipPropUnmappedPixelDepth, Strings{depthName(project.depth)});
  p.define(kOfxImageClipPropUnmappedComponents, Strings{kOfxImageComponentRGBA});
  p.define(kOfxImageEffectPropPreMultiplication, Strings{kOfxImageUnPreMultiplied});
  p.define(kOfxImagePropPixelAspectRatio, Doubles{1.0});
  p.define(kOfxImageEffectPropFrameRate, Doubles{kFrameRate});
  p.define(kOfxImageEffectPropFrameRange, range);
  p.define(kOfxImageClipPropFieldOrder, Strings{kOfxImageFieldNone});
  p.define(kOfxImageClipPropConnected, Ints{connected ? 1 : 0});
  p.define(kOfxImageEffectPropUnmappedFrameRange, range);
  p.define(kOfxImageEffectPropUnmappedFrameRate, Doubles{kFrameRate});
  p.define(kOfxImageClipPropContinuousSamples, Ints{0});
  p.makeReadOnly();
}

// Describes one whole frame at full scale. Only the address of the bytes is stored, so `pixels`
// must outlive the returned set and must not reallocate its storage meanwhile.
PropertySet imageProperties(const FrameBuffer& pixels, const std::string& uniqueId) {
  // An OFX rectangle is x1, y1, x2, y2 with the upper ends exclusive, so a 1920 by 1080 buffer
  // gives {0, 0, 1920, 1080}.
  const Ints bounds{0, 0, pixels.width, pixels.height};
  PropertySet p;
  p.define(kOfxPropType, Strings{kOfxTypeImage});
  p.define(kOfxImageEffectPropPixelDepth, Strings{depthName(pixels.depth)});
  p.define(kOfxImageEffectPropComponents, Strings{kOfxImageComponentRGBA});
  p.define(kOfxImageEffectPropPreMultiplication, Strings{kOfxImageUnPreMultiplied});
  p.define(kOfxImageEffectPropRenderScale, Doubles{1.0, 1.0});
  p.define(kOfxImagePropPixelAspectRatio, Doubles{1.0});
  // The property holds a plain void*, so the const has to go. Making the set read-only covers the
  // property, not the memory behind it: a plug-in can still write pixels through this pointer, as
  // it must for an output image.
  p.define(kOfxImagePropData, Pointers{const_cast<std::uint8_t*>(pixels.bytes.data())});
  p.define(kOfxImagePropBounds, bounds);
  p.define(kOfxImagePropRegionOfDefinition, bounds);
  p.define(kOfxImagePropRowBytes, Ints{pixels.rowBytes()});
  p.define(kOfxImagePropField, Strings{kOfxImageFieldNone});
  p.define(kOfxImagePropUniqueIdentifier, Strings{uniqueId});
  p.makeReadOnly();
  return p;
}

// Starts with the properties common to all types, then adds those of the given one.
// ParamSet::define turns an empty result into a status; ParamSet::instantiate later copies the set
// and changes its type to kOfxTypeParameterInstance.
std::optional<PropertySet> paramDescriptorProperties(const std::string& type, const std::string& name) {
  PropertySet p;
  p.define(kOfxPropType, Strings{kOfxTypeParameter});
  p.define(kOfxPropName, Strings{name});
  defineLabels(p, name);
  p.define(kOfxParamPropType, Strings{type});
  p.define(kOfxParamPropScriptName, Strings{name});
  p.define(kOfxParamPropHint, Strings{""});
  p.define(kOfxParamPropParent, Strings{""});
  p.define(kOfxParamPropSecret, Ints{0});
  p.define(kOfxParamPropEnabled, Ints{1});
  p.define(kOfxParamPropDataPtr, Pointers{nullptr});
  if (type == kOfxParamTypeInteger) {
    defineValueParam(p);
    defineRange(p, Ints{0}, Ints{INT_MIN}, Ints{INT_MAX});
  } else if (type == kOfxParamTypeDouble) {
    defineValueParam(p);
    // The lowest double is -DBL_MAX; DBL_MIN would be the smallest positive normal number and
    // would shut out zero and everything negative.
    defineRange(p, Doubles{0.0}, Doubles{-DBL_MAX}, Doubles{DBL_MAX});
    p.define(kOfxParamPropIncrement, Doubles{1.0});
    p.define(kOfxParamPropDigits, Ints{2});
    p.define(kOfxParamPropDoubleType, Strings{kOfxParamDoubleTypePlain});
  } else if (type == kOfxParamTypeBoolean) {
    defineValueParam(p);
    p.define(kOfxParamPropDefault, Ints{0});
  } else if (type == kOfxParamTypeChoice) {
    defineValueParam(p);
    p.define(kOfxParamPropDefault, Ints{0});
    // The order of the options gives their indices. Param::set counts them on each call and
    // refuses every value while there are none.
    p.defineVariable(kOfxParamPropChoiceOption);
  } else if (type == kOfxParamTypeGroup) {
    p.define(kOfxParamPropGroupOpen, Ints{1});
  } else if (type == kOfxParamTypePage) {
    p.defineVariable(kOfxParamPropPageChild);
  } else if (type != kOfxParamTypePushButton) {
    // A push button gets by with the common properties alone; any other type ends here, standard
    // or not, and the caller tells the two apart.
    return std::nullopt;
  }
  return p;
}

// Carries no kOfxPropType, so PropertySet::describe calls it "a set without a type" in messages.
PropertySet paramSetProperties() {
  PropertySet p;
  p.define(kOfxPropParamSetNeedsSyncing, Ints{0});
  return p;
}

}  // namespace qv::ofxhost
