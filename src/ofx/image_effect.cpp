// Copyright Quorvane. All rights reserved.
#include "ofx/image_effect.h"

#include <fmt/format.h>

#include <utility>

#include "ofx/api/gpu_render.h"
#include "ofx/api/image_effect.h"
#include "ofx/api/param.h"
#include "ofx/exceptions.h"
#include "ofx/host.h"

namespace OFX {
namespace {

// Carries effects from description to running instance on top of the host's suites. A descriptor
// writes properties and defines clips and parameters on the host's handle, and an instance later
// looks up the same names and wraps the handles it gets. Host calls go through throwIfFailed, so a
// failure leaves as an exception; only paramExists turns one into an answer. Both classes own the
// wrappers they make and return plain pointers, which stay valid as long as the descriptor or
// instance lives.
OfxPropertySetHandle effectProperties(OfxImageEffectHandle handle) {
  OfxPropertySetHandle props = nullptr;
  throwIfFailed(Private::imageEffectSuite().getPropertySet(handle, &props), "getPropertySet", "image effect");
  return props;
}

OfxParamSetHandle effectParams(OfxImageEffectHandle handle) {
  OfxParamSetHandle params = nullptr;
  throwIfFailed(Private::imageEffectSuite().getParamSet(handle, &params), "getParamSet", "image effect");
  return params;
}

const char* truthText(bool value) { return value ? "true" : "false"; }

// The result of one lookup, with the status kept beside the handles so the caller chooses between
// an answer and an exception. The handles are to be used only when status is kOfxStatOK.
struct ParamLookup {
  OfxParamHandle handle = nullptr;
  OfxPropertySetHandle props = nullptr;
  OfxStatus status = kOfxStatOK;
};

ParamLookup lookUpParam(OfxParamSetHandle paramSet, const std::string& name) {
  ParamLookup found;
  found.status = Private::parameterSuite().paramGetHandle(paramSet, name.c_str(), &found.handle, &found.props);
  return found;
}

// Needs a successful lookup, since it reads the type from the property set found there. A host
// type outside the table comes back as eParamTypeNone, which matches none of the fetch functions.
ParamTypeEnum typeOf(const ParamLookup& found) {
  return paramTypeFromString(PropertySet(found.props).getString(kOfxParamPropType));
}

Exception::TypeRequest typeMismatch(const std::string& name, ParamTypeEnum held, ParamTypeEnum wanted) {
  // toString throws for eParamTypeNone, which would replace the type error with a kOfxStatErrValue
  // that does not name the parameter.
  const char* heldName = held == ParamTypeEnum::eParamTypeNone ? "a type of no use here" : toString(held);
  return Exception::TypeRequest(fmt::format("parameter '{}' is of {}, not {}", name, heldName, toString(wanted)));
}

}  // namespace

// Either host call may throw here, in which case no descriptor comes into being.
ImageEffectDescriptor::ImageEffectDescriptor(OfxImageEffectHandle handle)
    : _handle(handle), _props(effectProperties(handle)), _paramSet(effectParams(handle)) {}

void ImageEffectDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                      const std::string& longLabel) {
  _props.setString(kOfxPropLabel, label);
  _props.setString(kOfxPropShortLabel, shortLabel);
  _props.setString(kOfxPropLongLabel, longLabel);
}

void ImageEffectDescriptor::setPluginGrouping(const std::string& grouping) {
  _props.setString(kOfxImageEffectPluginPropGrouping, grouping);
}

void ImageEffectDescriptor::setPluginDescription(const std::string& description) {
  _props.setString(kOfxPropPluginDescription, description);
}

// The current dimension is the index one past the last value, so each call adds instead of
// replacing: the first context goes to index 0, the second to index 1. Adding the same value twice
// lists it twice.
void ImageEffectDescriptor::appendString(const char* property, const char* value) {
  _props.setString(property, value, _props.getDimension(property));
}

void ImageEffectDescriptor::addSupportedContext(ContextEnum context) {
  appendString(kOfxImageEffectPropSupportedContexts, toString(context));
}

void ImageEffectDescriptor::addSupportedBitDepth(BitDepthEnum depth) {
  appendString(kOfxImageEffectPropSupportedPixelDepths, toString(depth));
}

void ImageEffectDescriptor::setSingleInstance(bool single) {
  _props.setBool(kOfxImageEffectPluginPropSingleInstance, single);
}
void ImageEffectDescriptor::setHostFrameThreading(bool hostThreading) {
  _props.setBool(kOfxImageEffectPluginPropHostFrameThreading, hostThreading);
}
void ImageEffectDescriptor::setSupportsMultiResolution(bool multiResolution) {
  _props.setBool(kOfxImageEffectPropSupportsMultiResolution, multiResolution);
}
void ImageEffectDescriptor::setSupportsTiles(bool tiles) { _props.setBool(kOfxImageEffectPropSupportsTiles, tiles); }
void ImageEffectDescriptor::setTemporalClipAccess(bool temporal) {
  _props.setBool(kOfxImageEffectPropTemporalClipAccess, temporal);
}
void ImageEffectDescriptor::setRenderTwiceAlways(bool twice) {
  _props.setBool(kOfxImageEffectPluginPropFieldRenderTwiceAlways, twice);
}
void ImageEffectDescriptor::setSupportsMultipleClipPARs(bool multiplePARs) {
  _props.setBool(kOfxImageEffectPropSupportsMultipleClipPARs, multiplePARs);
}

// This property and the three after it are strings in the OpenFX API, unlike the integer flags
// above, hence truthText in place of setBool.
void ImageEffectDescriptor::setSupportsOpenCLRender(bool supported) {
  _props.setString(kOfxImageEffectPropOpenCLRenderSupported, truthText(supported));
}
void ImageEffectDescriptor::setSupportsCudaRender(bool supported) {
  _props.setString(kOfxImageEffectPropCudaRenderSupported, truthText(supported));
}
void ImageEffectDescriptor::setSupportsCudaStream(bool supported) {
  _props.setString(kOfxImageEffectPropCudaStreamSupported, truthText(supported));
}
void ImageEffectDescriptor::setNoSpatialAwareness(bool none) {
  _props.setString(kOfxImageEffectPropNoSpatialAwareness, truthText(none));
}

// The host is asked first, so a refused name leaves nothing in _clips. The vector holds pointers,
// so descriptors returned earlier stay where they are when it grows.
ClipDescriptor* ImageEffectDescriptor::defineClip(const std::string& name) {
  OfxPropertySetHandle props = nullptr;
  throwIfFailed(Private::imageEffectSuite().clipDefine(_handle, name.c_str(), &props), "clipDefine", name);
  return _clips.emplace_back(std::make_unique<ClipDescriptor>(name, props)).get();
}

// Shared by the typed define functions, which must pair each descriptor class with its own type:
// the host creates what `type` names, while the caller sets properties through Descriptor, and the
// compiler does not check that the two agree.
template <class Descriptor>
Descriptor* ImageEffectDescriptor::defineParam(const std::string& name, ParamTypeEnum type) {
  OfxPropertySetHandle props = nullptr;
  throwIfFailed(Private::parameterSuite().paramDefine(_paramSet, toString(type), name.c_str(), &props),
                "paramDefine", name);
  auto descriptor = std::make_unique<Descriptor>(name, props);
  // Taken before the move, which leaves `descriptor` null.
  Descriptor* result = descriptor.get();
  _params.push_back(std::move(descriptor));
  return result;
}

IntParamDescriptor* ImageEffectDescriptor::defineIntParam(const std::string& name) {
  return defineParam<IntParamDescriptor>(name, ParamTypeEnum::eParamTypeInteger);
}
DoubleParamDescriptor* ImageEffectDescriptor::defineDoubleParam(const std::string& name) {
  return defineParam<DoubleParamDescriptor>(name, ParamTypeEnum::eParamTypeDouble);
}
BooleanParamDescriptor* ImageEffectDescriptor::defineBooleanParam(const std::string& name) {
  return defineParam<BooleanParamDescriptor>(name, ParamTypeEnum::eParamTypeBoolean);
}
ChoiceParamDescriptor* ImageEffectDescriptor::defineChoiceParam(const std::string& name) {
  return defineParam<ChoiceParamDescriptor>(name, ParamTypeEnum::eParamTypeChoice);
}
GroupParamDescriptor* ImageEffectDescriptor::defineGroupParam(const std::string& name) {
  return defineParam<GroupParamDescriptor>(name, ParamTypeEnum::eParamTypeGroup);
}
// Pages exist only in the description; the instance has no function to fetch one.
PageParamDescriptor* ImageEffectDescriptor::definePageParam(const std::string& name) {
  return defineParam<PageParamDescriptor>(name, ParamTypeEnum::eParamTypePage);
}
PushButtonParamDescriptor* ImageEffectDescriptor::definePushButtonParam(const std::string& name) {
  return defineParam<PushButtonParamDescriptor>(name, ParamTypeEnum::eParamTypePushButton);
}

// _context is read through _props, so _props has to stay declared before it in the class, as
// members are initialised in that order. A context not in the table throws kOfxStatErrUnsupported,
// and no instance is made.
ImageEffect::ImageEffect(OfxImageEffectHandle handle)
    : _handle(handle),
      _props(effectProperties(handle)),
      _paramSet(effectParams(handle)),
      _context(contextFromString(_props.getString(kOfxImageEffectPropContext))) {}

// Releases the fetched Clip and Param objects, so pointers kept from the fetch functions must not
// be used after this.
ImageEffect::~ImageEffect() = default;

Clip* ImageEffect::fetchClip(const std::string& name) {
  // Held across the host call as well, so two threads asking for the same new name get one object.
  // The mutex is not recursive and also guards the parameters: code running under it must not call
  // another fetch function.
  const std::lock_guard lock(_fetchMutex);
  // Inserts an empty entry for a new name, so a null pointer here means the clip has not been
  // fetched yet.
  auto& clip = _clips[name];
  if (!clip) {
    OfxImageClipHandle handle = nullptr;
    OfxPropertySetHandle props = nullptr;
    const OfxStatus status = Private::imageEffectSuite().clipGetHandle(_handle, name.c_str(), &handle, &props);
    if (status != kOfxStatOK) {
      // Takes the empty entry out again, so names the host refuses do not collect in the map. The
      // `clip` reference is dead from here on; the next line throws because the status is known to
      // be a failure.
      _clips.erase(name);
      throwIfFailed(status, "clipGetHandle", name);
    }
    clip = std::make_unique<Clip>(name, handle, props);
  }
  return clip.get();
}

// Any failing status counts as "does not exist", not just an unknown name. It asks the host on
// every call and leaves the cache alone, so it takes no lock.
bool ImageEffect::paramExists(const std::string& name) const {
  return lookUpParam(_paramSet, name).status == kOfxStatOK;
}

ParamTypeEnum ImageEffect::getParamType(const std::string& name) const {
  const ParamLookup found = lookUpParam(_paramSet, name);
  throwIfFailed(found.status, "paramGetHandle", name);
  return typeOf(found);
}

// Finds the parameter in the cache or asks the host, and accepts it only if its type is `type`. P
// has to be the class for that type, because the cast of a cached entry relies on the type check
// alone.
template <class P>
P* ImageEffect::fetchParam(const std::string& name, ParamTypeEnum type) {
  const std::lock_guard lock(_fetchMutex);
  if (auto cached = _params.find(name); cached != _params.end()) {
    // A name first fetched as an integer and then as a double ends here, without another call to
    // the host.
    if (cached->second->getType() != type) throw typeMismatch(name, cached->second->getType(), type);
    return static_cast<P*>(cached->second.get());
  }
  const ParamLookup found = lookUpParam(_paramSet, name);
  throwIfFailed(found.status, "paramGetHandle", name);
  const ParamTypeEnum hostType = typeOf(found);
  // Checked before anything is stored, so a request for the wrong type leaves no entry and a later
  // one for the right type still succeeds.
  if (hostType != type) throw typeMismatch(name, hostType, type);
  auto param = std::make_unique<P>(name, found.handle, found.props);
  P* result = param.get();
  _params.emplace(name, std::move(param));
  return result;
}

IntParam* ImageEffect::fetchIntParam(const std::string& name) {
  return fetchParam<IntParam>(name, ParamTypeEnum::eParamTypeInteger);
}
DoubleParam* ImageEffect::fetchDoubleParam(const std::string& name) {
  return fetchParam<DoubleParam>(name, ParamTypeEnum::eParamTypeDouble);
}
BooleanParam* ImageEffect::fetchBooleanParam(const std::string& name) {
  return fetchParam<BooleanParam>(name, ParamTypeEnum::eParamTypeBoolean);
}
ChoiceParam* ImageEffect::fetchChoiceParam(const std::string& name) {
  return fetchParam<ChoiceParam>(name, ParamTypeEnum::eParamTypeChoice);
}
GroupParam* ImageEffect::fetchGroupParam(const std::string& name) {
  return fetchParam<GroupParam>(name, ParamTypeEnum::eParamTypeGroup);
}
PushButtonParam* ImageEffect::fetchPushButtonParam(const std::string& name) {
  return fetchParam<PushButtonParam>(name, ParamTypeEnum::eParamTypePushButton);
}

// Leaves both output arguments untouched; the false answer alone tells the dispatcher that the
// effect has to render.
bool ImageEffect::isIdentity(const IsIdentityArguments&, Clip*&, double&) { return false; }
// Adds no ranges, which the dispatcher passes on as the default reply.
void ImageEffect::getFramesNeeded(const FramesNeededArguments&, FramesNeeded&) {}
void ImageEffect::changedParam(const InstanceChangedArgs&, const std::string&) {}
void ImageEffect::changedClip(const InstanceChangedArgs&, const std::string&) {}

}  // namespace OFX
