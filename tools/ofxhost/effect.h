// Copyright Quorvane. All rights reserved.
// Image-effect descriptors and instances: the objects behind OfxImageEffectHandle, each
// with its properties, parameter set and clips.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ofx/api/image_effect.h"
#include "tools/ofxhost/clip.h"
#include "tools/ofxhost/handle.h"
#include "tools/ofxhost/object_properties.h"
#include "tools/ofxhost/param_set.h"
#include "tools/ofxhost/property_set.h"

namespace qv::ofxhost {

class Host;

class Effect : public Tagged<HandleKind::Effect> {
 public:
  Effect(Host& host, PropertySet props, bool instance);
  ~Effect();
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  Host& host() { return *_host; }
  bool isInstance() const { return _params->isInstance(); }
  PropertySet& props() { return _props; }
  const PropertySet& props() const { return _props; }
  ParamSet& params() { return *_params; }
  const ParamSet& params() const { return *_params; }
  const std::vector<std::unique_ptr<Clip>>& clips() const { return _clips; }
  Clip* clip(std::string_view name);

  // clipDefine: kOfxStatErrBadHandle on an instance, kOfxStatErrExists for a second
  // clip of one name.
  OfxStatus defineClip(const char* name, Clip** clip);

  // A descriptor for describing in a context: these properties, no clips, no parameters.
  std::unique_ptr<Effect> contextDescriptor();
  // An instance of this (context) descriptor: its properties with the instance's, its
  // clips (only the Filter context's Source and Output connected), its parameters at
  // their defaults.
  std::unique_ptr<Effect> instantiate(const Project& project);

  OfxImageEffectHandle handle() { return handleAs<OfxImageEffectHandle>(); }
  static Effect* fromHandle(const void* handle) { return Tagged::fromHandle<Effect>(handle); }

 private:
  Host* _host;
  PropertySet _props;
  std::unique_ptr<ParamSet> _params;
  std::vector<std::unique_ptr<Clip>> _clips;
};

// The table of image-effect-suite functions the host hands out.
const OfxImageEffectSuiteV1& imageEffectSuite();

}  // namespace qv::ofxhost
