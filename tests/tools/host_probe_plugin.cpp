// Copyright Quorvane. All rights reserved.
// HostProbe: a plug-in written straight on the OpenFX C API that misbehaves on purpose,
// so the host's tests can see how the host copes. Filter context, RGBA 8-bit and float,
// one integer parameter "mode" choosing what a render does:
//   0  fetches the source far before, far after and between frames, releases every
//      image, and posts the message "rendered frame <t>"; the output stays as delivered
//   1  fetches the source and keeps it
//   2  throws out of the render action
#include <stdexcept>
#include <string_view>

#include "ofx/api/ofx.h"

namespace {

OfxHost* gHost = nullptr;
const OfxPropertySuiteV1* gProps = nullptr;
const OfxImageEffectSuiteV1* gEffects = nullptr;
const OfxParameterSuiteV1* gParams = nullptr;
const OfxMessageSuiteV1* gMessages = nullptr;

void setHost(OfxHost* host) {
  gHost = host;
  gProps = static_cast<const OfxPropertySuiteV1*>(host->fetchSuite(host->host, kOfxPropertySuite, 1));
  gEffects = static_cast<const OfxImageEffectSuiteV1*>(host->fetchSuite(host->host, kOfxImageEffectSuite, 1));
  gParams = static_cast<const OfxParameterSuiteV1*>(host->fetchSuite(host->host, kOfxParameterSuite, 1));
  gMessages = static_cast<const OfxMessageSuiteV1*>(host->fetchSuite(host->host, kOfxMessageSuite, 1));
}

OfxStatus describe(OfxImageEffectHandle effect) {
  OfxPropertySetHandle props = nullptr;
  gEffects->getPropertySet(effect, &props);
  gProps->propSetString(props, kOfxImageEffectPropSupportedContexts, 0, kOfxImageEffectContextFilter);
  gProps->propSetString(props, kOfxImageEffectPropSupportedPixelDepths, 0, kOfxBitDepthByte);
  gProps->propSetString(props, kOfxImageEffectPropSupportedPixelDepths, 1, kOfxBitDepthFloat);
  return kOfxStatOK;
}

OfxStatus describeInContext(OfxImageEffectHandle effect) {
  for (const char* name : {"Source", "Output"}) {
    OfxPropertySetHandle clip = nullptr;
    gEffects->clipDefine(effect, name, &clip);
    gProps->propSetString(clip, kOfxImageEffectPropSupportedComponents, 0, kOfxImageComponentRGBA);
  }
  OfxParamSetHandle params = nullptr;
  gEffects->getParamSet(effect, &params);
  return gParams->paramDefine(params, kOfxParamTypeInteger, "mode", nullptr);
}

OfxStatus render(OfxImageEffectHandle effect, OfxPropertySetHandle args) {
  double time = 0;
  gProps->propGetDouble(args, kOfxPropTime, 0, &time);
  OfxParamSetHandle params = nullptr;
  OfxParamHandle mode = nullptr;
  int value = 0;
  gEffects->getParamSet(effect, &params);
  gParams->paramGetHandle(params, "mode", &mode, nullptr);
  gParams->paramGetValueAtTime(mode, time, &value);
  if (value == 2) throw std::runtime_error("probe render failure");

  OfxImageClipHandle source = nullptr;
  gEffects->clipGetHandle(effect, "Source", &source, nullptr);
  OfxPropertySetHandle image = nullptr;
  if (value == 1) return gEffects->clipGetImage(source, time, nullptr, &image);
  for (double at : {time - 10, time + 10, time + 0.4}) {
    if (gEffects->clipGetImage(source, at, nullptr, &image) != kOfxStatOK) return kOfxStatFailed;
    gEffects->clipReleaseImage(image);
  }
  gMessages->message(effect, kOfxMessageMessage, "probe", "rendered frame %g", time);
  return kOfxStatOK;
}

OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs, OfxPropertySetHandle) {
  const std::string_view a(action);
  auto* effect = static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
  if (a == kOfxActionDescribe) return describe(effect);
  if (a == kOfxImageEffectActionDescribeInContext) return describeInContext(effect);
  if (a == kOfxImageEffectActionRender) return render(effect, inArgs);
  if (a == kOfxActionLoad || a == kOfxActionCreateInstance || a == kOfxActionDestroyInstance) return kOfxStatOK;
  return kOfxStatReplyDefault;
}

OfxPlugin gPlugin = {kOfxImageEffectPluginApi, 1, "com.quorvane.hostprobe", 1, 0, setHost, mainEntry};

}  // namespace

extern "C" __attribute__((visibility("default"))) int OfxGetNumberOfPlugins() { return 1; }
extern "C" __attribute__((visibility("default"))) OfxPlugin* OfxGetPlugin(int nth) {
  return nth == 0 ? &gPlugin : nullptr;
}
