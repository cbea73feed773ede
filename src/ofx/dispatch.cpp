// Copyright Quorvane. All rights reserved.
#include "ofx/dispatch.h"

#include <fmt/format.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "ofx/api/gpu_render.h"
#include "ofx/api/image_effect.h"
#include "ofx/api/message.h"
#include "ofx/exceptions.h"
#include "ofx/host.h"
#include "ofx/image_effect.h"
#include "ofx/log.h"
#include "ofx/plugin_factory.h"
#include "ofx/properties.h"

namespace OFX::Private {
namespace {

// The plug-in entry point receives the handle as const void *, while the suites want a mutable
// handle type, so the const has to be cast away.
OfxImageEffectHandle effectHandle(const void* handle) {
  return static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
}

PropertySet effectProperties(const void* handle) {
  OfxPropertySetHandle props = nullptr;
  throwIfFailed(imageEffectSuite().getPropertySet(effectHandle(handle), &props), "getPropertySet", "image effect");
  return PropertySet(props);
}

// The instance lives in the effect's kOfxPropInstanceData property, put there by createInstance. A
// missing property and a stored null both end as kOfxStatErrBadHandle. The cast from void * is
// valid only because exactly an ImageEffect * was stored, not a pointer to a derived class.
ImageEffect& instanceOf(const void* handle) {
  auto* effect = static_cast<ImageEffect*>(effectProperties(handle).findPointer(kOfxPropInstanceData).value_or(nullptr));
  if (!effect) throw Exception::Suite(kOfxStatErrBadHandle, "no effect instance behind this handle");
  return *effect;
}

RenderArguments renderArguments(const PropertySet& in) {
  RenderArguments args;
  args.time = in.getDouble(kOfxPropTime);
  args.renderWindow = {in.getInt(kOfxImageEffectPropRenderWindow, 0), in.getInt(kOfxImageEffectPropRenderWindow, 1),
                       in.getInt(kOfxImageEffectPropRenderWindow, 2), in.getInt(kOfxImageEffectPropRenderWindow, 3)};
  // Hosts without GPU rendering do not set these at all.
  args.isEnabledOpenCLRender = in.findInt(kOfxImageEffectPropOpenCLEnabled).value_or(0) != 0;
  // The find calls give an empty optional for an absent property, so a missing flag counts as 0
  // and reads as disabled, where the get calls above treat the property as required.
  args.isEnabledCudaRender = in.findInt(kOfxImageEffectPropCudaEnabled).value_or(0) != 0;
  args.isEnabledMetalRender = in.findInt(kOfxImageEffectPropMetalEnabled).value_or(0) != 0;
  // Queue and stream pointers are read whatever the flags say, so a render must test the matching
  // flag and not rely on the pointer alone.
  args.pOpenCLCmdQ = in.findPointer(kOfxImageEffectPropOpenCLCommandQueue).value_or(nullptr);
  args.pCudaStream = in.findPointer(kOfxImageEffectPropCudaStream).value_or(nullptr);
  args.pMetalCmdQ = in.findPointer(kOfxImageEffectPropMetalCommandQueue).value_or(nullptr);
  return args;
}

// The descriptor is a short-lived wrapper. What the factory sets through it has to land in the
// host's property sets, because the wrapper is gone when the action returns.
OfxStatus describe(PluginFactory& factory, const void* handle) {
  ImageEffectDescriptor descriptor(effectHandle(handle));
  factory.describe(descriptor);
  return kOfxStatOK;
}

// The context comes from the action's arguments here, whereas createInstance reads it from the
// effect's own properties.
OfxStatus describeInContext(PluginFactory& factory, const void* handle, const PropertySet& in) {
  const ContextEnum context = contextFromString(in.getString(kOfxImageEffectPropContext));
  ImageEffectDescriptor descriptor(effectHandle(handle));
  factory.describeInContext(descriptor, context);
  return kOfxStatOK;
}

OfxStatus createInstance(PluginFactory& factory, const void* handle) {
  PropertySet props = effectProperties(handle);
  const ContextEnum context = contextFromString(props.getString(kOfxImageEffectPropContext));
  std::unique_ptr<ImageEffect> effect = factory.createInstance(effectHandle(handle), context);
  if (!effect) throw Exception::Suite(kOfxStatFailed, "the factory made no instance");
  // The pointer is stored while the unique_ptr still owns the effect. If setPointer throws, the
  // effect is deleted; releasing first would leak it. After release() the host's property holds
  // the only reference, until destroyInstance takes it back.
  props.setPointer(kOfxPropInstanceData, effect.get());
  effect.release();
  return kOfxStatOK;
}

OfxStatus destroyInstance(const void* handle) {
  // Takes back the ownership that createInstance gave up. The effect is deleted on leaving the
  // function, after the property has been cleared, so later lookups find null and not a dangling
  // pointer.
  std::unique_ptr<ImageEffect> effect(&instanceOf(handle));
  effectProperties(handle).setPointer(kOfxPropInstanceData, nullptr);
  return kOfxStatOK;
}

OfxStatus isIdentity(ImageEffect& effect, const PropertySet& in, PropertySet out) {
  IsIdentityArguments args;
  args.time = in.getDouble(kOfxPropTime);
  Clip* clip = nullptr;
  // Starts at the requested time, so an effect that passes a clip through unchanged only has to
  // name the clip. A retiming effect asked for frame 10 can set 5 to show that frame instead.
  double time = args.time;
  if (!effect.isIdentity(args, clip, time)) return kOfxStatReplyDefault;
  if (!clip) throw Exception::Suite(kOfxStatErrValue, "isIdentity named no clip");
  out.setString(kOfxPropName, clip->getName());
  out.setDouble(kOfxPropTime, time);
  return kOfxStatOK;
}

// The answer goes into one property per clip, the standard's prefix followed by the clip's
// name, holding two values (first and last frame) per range.
constexpr std::string_view kFrameRangePrefix = "OfxImageClipPropFrameRange_";

// Ranges are flattened into consecutive doubles. For a clip with ranges 9 to 9 and 11 to 12, index
// runs from 0 to 3 and the property holds 9, 9, 11, 12. The index restarts for each clip, and a
// clip with an empty list writes nothing.
OfxStatus framesNeeded(ImageEffect& effect, const PropertySet& in, PropertySet out) {
  FramesNeededArguments args;
  args.time = in.getDouble(kOfxPropTime);
  FramesNeeded frames;
  effect.getFramesNeeded(args, frames);
  // An effect that fills in nothing leaves the choice of frames to the host.
  if (frames.empty()) return kOfxStatReplyDefault;
  for (const auto& [clip, ranges] : frames) {
    const std::string name = std::string(kFrameRangePrefix) + clip;
    int index = 0;
    for (const OfxRangeD& range : ranges) {
      out.setDouble(name.c_str(), range.min, index++);
      out.setDouble(name.c_str(), range.max, index++);
    }
  }
  return kOfxStatOK;
}

// All four arguments are read before the type is looked at, so they are needed even for a type
// that ends in kOfxStatReplyDefault.
OfxStatus instanceChanged(ImageEffect& effect, const PropertySet& in) {
  const std::string type = in.getString(kOfxPropType);
  const std::string name = in.getString(kOfxPropName);
  InstanceChangedArgs args;
  args.reason = changeReasonFromString(in.getString(kOfxPropChangeReason));
  args.time = in.getDouble(kOfxPropTime);
  if (type == kOfxTypeParameter) {
    effect.changedParam(args, name);
  } else if (type == kOfxTypeClip) {
    effect.changedClip(args, name);
  } else {
    return kOfxStatReplyDefault;
  }
  return kOfxStatOK;
}

// Action names are C strings from the host, so their text is compared, not their addresses.
bool is(const char* action, const char* name) { return std::strcmp(action, name) == 0; }

// Picks the handler by name. Handlers signal failure by throwing, and dispatchAction turns that
// into a status. The input set is wrapped before the action is known, but only branches that take
// arguments read from it.
OfxStatus runAction(PluginFactory& factory, const char* action, const void* handle, OfxPropertySetHandle inArgs,
                    OfxPropertySetHandle outArgs) {
  const PropertySet in(inArgs);
  if (is(action, kOfxActionLoad)) {
    // The host is loaded before the factory, so that factory.load() can already use host services.
    loadHost();
    factory.load();
    return kOfxStatOK;
  }
  if (is(action, kOfxActionUnload)) {
    factory.unload();
    return kOfxStatOK;
  }
  if (is(action, kOfxActionDescribe)) return describe(factory, handle);
  if (is(action, kOfxImageEffectActionDescribeInContext)) return describeInContext(factory, handle, in);
  if (is(action, kOfxActionCreateInstance)) return createInstance(factory, handle);
  if (is(action, kOfxActionDestroyInstance)) return destroyInstance(handle);
  if (is(action, kOfxImageEffectActionRender)) {
    instanceOf(handle).render(renderArguments(in));
    return kOfxStatOK;
  }
  if (is(action, kOfxImageEffectActionIsIdentity)) return isIdentity(instanceOf(handle), in, PropertySet(outArgs));
  if (is(action, kOfxImageEffectActionGetFramesNeeded)) {
    return framesNeeded(instanceOf(handle), in, PropertySet(outArgs));
  }
  if (is(action, kOfxActionPurgeCaches)) {
    instanceOf(handle).purgeCaches();
    return kOfxStatOK;
  }
  if (is(action, kOfxActionBeginInstanceEdit)) {
    instanceOf(handle).beginEdit();
    return kOfxStatOK;
  }
  if (is(action, kOfxActionInstanceChanged)) return instanceChanged(instanceOf(handle), in);
  // Tells the host that the action is not handled here and that its default behaviour applies.
  return kOfxStatReplyDefault;
}

// Runs inside the catch blocks of a noexcept function, so nothing may escape from it. The line
// goes to the local log before the host's, so a throw from postMessage does not lose it.
void report(PluginFactory& factory, const char* action, const void* handle, OfxStatus status,
            const char* what) noexcept {
  try {
    const std::string line = fmt::format("{} {}: {} ({})", factory.getID(), action, statusName(status), what);
    Log::print(line);
    postMessage(handle, kOfxMessageLog, line);
  } catch (...) {
    // Out of memory while reporting: the status still reaches the host.
  }
}

}  // namespace

// The boundary to the C host, which cannot receive C++ exceptions: whatever a handler throws
// becomes a status and a log line.
OfxStatus dispatchAction(PluginFactory& factory, const char* action, const void* handle, OfxPropertySetHandle inArgs,
                         OfxPropertySetHandle outArgs) noexcept {
  // Checked before anything else because strcmp must not be given a null pointer.
  if (!action) return kOfxStatErrUnknown;
  // The status for exceptions without a more exact code; the last two handlers report it
  // unchanged.
  OfxStatus status = kOfxStatFailed;
  try {
    return runAction(factory, action, handle, inArgs, outArgs);
  } catch (const Exception::Suite& e) {
    status = e.status();
    report(factory, action, handle, status, e.what());
  } catch (const Exception::HostInadequate& e) {
    status = kOfxStatErrMissingHostFeature;
    // bad_alloc derives from std::exception, so its handler has to come before the general one, or
    // running out of memory would be reported as kOfxStatFailed.
    report(factory, action, handle, status, e.what());
  } catch (const std::bad_alloc& e) {
    status = kOfxStatErrMemory;
    report(factory, action, handle, status, e.what());
  } catch (const std::exception& e) {
    report(factory, action, handle, status, e.what());
  } catch (...) {
    report(factory, action, handle, status, "unknown exception");
  }
  return status;
}

}  // namespace OFX::Private
