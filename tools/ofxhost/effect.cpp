// Copyright Quorvane. All rights reserved.
// Effect descriptors and instances, and the image-effect suite over them.
#include "tools/ofxhost/effect.h"

#include <vector>

#include "tools/ofxhost/host_names.h"

namespace qv::ofxhost {

// Implements effect descriptors and instances, and the C function table through which plug-ins
// reach them. A descriptor gathers clips through defineClip, contextDescriptor starts another
// descriptor from its properties, and instantiate carries properties, parameters and clips over
// into an instance. The suite functions that work on an effect or a clip go through onEffect or
// onClip, which reject a bad handle in one place before the object is touched. Image memory stands
// apart, as heap blocks reached through handles of their own.
Effect::Effect(Host& host, PropertySet props, bool instance)
    : _host(&host), _props(std::move(props)), _params(std::make_unique<ParamSet>(instance)) {}

// Entries in the image register hold a plain pointer to their owner, so they have to go before the
// effect does.
Effect::~Effect() { releaseImagesOf(*this); }

Clip* Effect::clip(std::string_view name) {
  for (const auto& c : _clips) {
    if (c->name() == name) return c.get();
  }
  return nullptr;
}

OfxStatus Effect::defineClip(const char* name, Clip** clip) {
  // The set of clips is fixed once an instance exists; only a descriptor can gain one.
  if (isInstance()) return kOfxStatErrBadHandle;
  if (name == nullptr) return kOfxStatErrValue;
  if (this->clip(name) != nullptr) return kOfxStatErrExists;
  // Clips are held by pointer, so handles given out earlier stay valid when the vector grows.
  _clips.push_back(std::make_unique<Clip>(*this, name, clipDescriptorProperties(name)));
  if (clip != nullptr) *clip = _clips.back().get();
  return kOfxStatOK;
}

std::unique_ptr<Effect> Effect::contextDescriptor() {
  // Only the properties are copied: the new descriptor starts without clips and with an empty
  // parameter set of its own.
  return std::make_unique<Effect>(*_host, _props, false);
}

std::unique_ptr<Effect> Effect::instantiate(const Project& project) {
  auto instance = std::make_unique<Effect>(*_host, _props, true);
  makeEffectInstanceProperties(instance->_props, project);
  instance->_params = _params->instantiate();
  for (const auto& descriptor : _clips) {
    // The changes are made on a copy, so the descriptor keeps its properties for further
    // instances.
    PropertySet props = descriptor->props();
    // Only the clips with the standard source and output names count as connected; any other clip
    // the plug-in defined is set up as unconnected.
    const bool connected = descriptor->name() == kOfxImageEffectSimpleSourceClipName ||
                           descriptor->name() == kOfxImageEffectOutputClipName;
    makeClipInstanceProperties(props, project, connected);
    instance->_clips.push_back(std::make_unique<Clip>(*instance, descriptor->name(), std::move(props)));
  }
  return instance;
}

// Image memory the plug-in asks the host for.
namespace {

class ImageMemory : public Tagged<HandleKind::ImageMemory> {
 public:
  // The vector is sized once and filled with zeros, so the address of its bytes stays the same
  // until the block is freed.
  explicit ImageMemory(std::size_t size) : bytes(size) {}
  std::vector<std::uint8_t> bytes;
  // Locks not yet undone. They are only counted, as the bytes don't move.
  int locks = 0;

  static ImageMemory* fromHandle(OfxImageMemoryHandle handle) {
    return Tagged::fromHandle<ImageMemory>(handle);
  }
};

template <class Call>
OfxStatus onEffect(OfxImageEffectHandle handle, Call call) {
  Effect* effect = Effect::fromHandle(handle);
  if (effect == nullptr) return kOfxStatErrBadHandle;
  return call(*effect);
}

template <class Call>
OfxStatus onClip(OfxImageClipHandle handle, Call call) {
  Clip* clip = Clip::fromHandle(handle);
  if (clip == nullptr) return kOfxStatErrBadHandle;
  return call(*clip);
}

OfxStatus getPropertySet(OfxImageEffectHandle h, OfxPropertySetHandle* props) {
  return onEffect(h, [&](Effect& e) {
    if (props == nullptr) return kOfxStatErrValue;
    *props = e.props().handle();
    return kOfxStatOK;
  });
}

OfxStatus getParamSet(OfxImageEffectHandle h, OfxParamSetHandle* params) {
  return onEffect(h, [&](Effect& e) {
    if (params == nullptr) return kOfxStatErrValue;
    *params = e.params().handle();
    return kOfxStatOK;
  });
}

OfxStatus clipDefine(OfxImageEffectHandle h, const char* name, OfxPropertySetHandle* props) {
  return onEffect(h, [&](Effect& e) {
    Clip* clip = nullptr;
    const OfxStatus status = e.defineClip(name, &clip);
    // The status is tested first because clip is still null when defineClip refuses.
    if (status == kOfxStatOK && props != nullptr) *props = clip->props().handle();
    return status;
  });
}

OfxStatus clipGetHandle(OfxImageEffectHandle h, const char* name, OfxImageClipHandle* out,
                        OfxPropertySetHandle* props) {
  return onEffect(h, [&](Effect& e) {
    // A null name is answered as an unknown clip and never reaches the lookup, whose string_view
    // can't be built from null.
    Clip* clip = name != nullptr ? e.clip(name) : nullptr;
    if (clip == nullptr) return kOfxStatErrUnknown;
    if (out == nullptr) return kOfxStatErrValue;
    *out = clip->handle();
    if (props != nullptr) *props = clip->props().handle();
    return kOfxStatOK;
  });
}

OfxStatus clipGetPropertySet(OfxImageClipHandle h, OfxPropertySetHandle* props) {
  return onClip(h, [&](Clip& c) {
    if (props == nullptr) return kOfxStatErrValue;
    *props = c.props().handle();
    return kOfxStatOK;
  });
}

// Images cover the whole frame whatever region is asked for: the host renders full frames.
OfxStatus clipGetImage(OfxImageClipHandle h, OfxTime time, const OfxRectD*, OfxPropertySetHandle* image) {
  return onClip(h, [&](Clip& c) { return c.getImage(time, image); });
}

OfxStatus clipReleaseImage(OfxPropertySetHandle image) { return releaseImage(image); }

OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle h, OfxTime time, OfxRectD* bounds) {
  return onClip(h, [&](Clip& c) { return c.regionOfDefinition(time, bounds); });
}

// A command-line render is never interrupted.
int abortRender(OfxImageEffectHandle) { return 0; }

// The effect handle is not used, so a block is not tied to an instance and lives until
// imageMemoryFree.
OfxStatus imageMemoryAlloc(OfxImageEffectHandle, size_t size, OfxImageMemoryHandle* memory) {
  if (memory == nullptr) return kOfxStatErrValue;
  // The plug-in calls through a C table and expects a status, so a failed allocation is turned
  // into one here.
  try {
    *memory = (new ImageMemory(size))->handleAs<OfxImageMemoryHandle>();
  } catch (const std::bad_alloc&) {
    return kOfxStatErrMemory;
  }
  return kOfxStatOK;
}

OfxStatus imageMemoryFree(OfxImageMemoryHandle h) {
  ImageMemory* memory = ImageMemory::fromHandle(h);
  if (memory == nullptr) return kOfxStatErrBadHandle;
  // The lock count is not consulted, so pointers obtained from a lock end with the block.
  delete memory;
  return kOfxStatOK;
}

OfxStatus imageMemoryLock(OfxImageMemoryHandle h, void** data) {
  ImageMemory* memory = ImageMemory::fromHandle(h);
  if (memory == nullptr) return kOfxStatErrBadHandle;
  if (data == nullptr) return kOfxStatErrValue;
  ++memory->locks;
  *data = memory->bytes.data();
  return kOfxStatOK;
}

OfxStatus imageMemoryUnlock(OfxImageMemoryHandle h) {
  ImageMemory* memory = ImageMemory::fromHandle(h);
  // After one lock, a second unlock is refused, which keeps the count from dropping below zero.
  if (memory == nullptr || memory->locks == 0) return kOfxStatErrBadHandle;
  --memory->locks;
  return kOfxStatOK;
}

}  // namespace

const OfxImageEffectSuiteV1& imageEffectSuite() {
  // The initialiser is positional, so the functions must stand in the order of the suite's fields.
  // Being static, the table stays valid for as long as a plug-in may keep its address.
  static const OfxImageEffectSuiteV1 suite = {
      getPropertySet,   getParamSet,      clipDefine,      clipGetHandle,    clipGetPropertySet,
      clipGetImage,     clipReleaseImage, clipGetRegionOfDefinition, abortRender,
      imageMemoryAlloc, imageMemoryFree,  imageMemoryLock, imageMemoryUnlock,
  };
  return suite;
}

}  // namespace qv::ofxhost
