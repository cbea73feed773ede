// Copyright Quorvane. All rights reserved.
// HostProbe: a plug-in written straight on the OpenFX C API that misbehaves on purpose,
// so the host's tests can see how the host copes. Filter context, RGBA 8-bit and float,
// temporal access on the effect and its Source clip, one integer parameter "mode" choosing
// what a render does (and what it answers when asked for the frames it needs):
//   0  fetches the source far before, far after and between frames, releases every
//      image, and posts the message "rendered frame <t>"; the output stays as delivered
//   1  fetches the source and keeps it
//   2  throws out of the render action
//   3  writes its render arguments' time and a value past the end of its instance's list
//      of pixel depths, both of which the standard forbids
//   4  needs frames t-1 to t+1, fetches t-2 to t+2 and posts the message
//      "fetched <time>:<ok|null|stale> ..." (stale: no image, but the handle not cleared)
//   5  answers the frames needed with three values, which are not pairs of frames
#include <stdexcept>
#include <string>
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
  gProps->propSetInt(props, kOfxImageEffectPropTemporalClipAccess, 0, 1);
  return kOfxStatOK;
}

OfxStatus describeInContext(OfxImageEffectHandle effect) {
  for (const char* name : {"Source", "Output"}) {
    OfxPropertySetHandle clip = nullptr;
    gEffects->clipDefine(effect, name, &clip);
    gProps->propSetString(clip, kOfxImageEffectPropSupportedComponents, 0, kOfxImageComponentRGBA);
    if (std::string_view(name) == "Source") gProps->propSetInt(clip, kOfxImageEffectPropTemporalClipAccess, 0, 1);
  }
  OfxParamSetHandle params = nullptr;
  gEffects->getParamSet(effect, &params);
  return gParams->paramDefine(params, kOfxParamTypeInteger, "mode", nullptr);
}

int modeAt(OfxImageEffectHandle effect, double time) {
  OfxParamSetHandle params = nullptr;
  OfxParamHandle mode = nullptr;
  int value = 0;
  gEffects->getParamSet(effect, &params);
  gParams->paramGetHandle(params, "mode", &mode, nullptr);
  gParams->paramGetValueAtTime(mode, time, &value);
  return value;
}

OfxStatus framesNeeded(OfxImageEffectHandle effect, OfxPropertySetHandle args, OfxPropertySetHandle out) {
  double time = 0;
  gProps->propGetDouble(args, kOfxPropTime, 0, &time);
  const int mode = modeAt(effect, time);
  const double window[] = {time - 1, time + 1, time};
  if (mode == 4) return gProps->propSetDoubleN(out, "OfxImageClipPropFrameRange_Source", 2, window);
  if (mode == 5) return gProps->propSetDoubleN(out, "OfxImageClipPropFrameRange_Source", 3, window);
  return kOfxStatReplyDefault;
}

// Mode 4's fetches and the message saying what came of each.
OfxStatus fetchAround(OfxImageEffectHandle effect, OfxImageClipHandle source, double time) {
  static int notAnImage = 0;
  std::string text = "fetched";
  for (double at = time - 2; at <= time + 2; ++at) {
    auto* image = reinterpret_cast<OfxPropertySetHandle>(&notAnImage);
    const OfxStatus status = gEffects->clipGetImage(source, at, nullptr, &image);
    text += " " + std::to_string(static_cast<int>(at)) + ":";
    if (status == kOfxStatOK) {
      text += "ok";
      gEffects->clipReleaseImage(image);
    } else {
      text += image == nullptr ? "null" : "stale";
    }
  }
  gMessages->message(effect, kOfxMessageMessage, "probe", "%s", text.c_str());
  return kOfxStatOK;
}

OfxStatus render(OfxImageEffectHandle effect, OfxPropertySetHandle args) {
  double time = 0;
  gProps->propGetDouble(args, kOfxPropTime, 0, &time);
  const int value = modeAt(effect, time);
  if (value == 2) throw std::runtime_error("probe render failure");
  if (value == 3) {
    OfxPropertySetHandle props = nullptr;
    gEffects->getPropertySet(effect, &props);
    gProps->propSetDouble(args, kOfxPropTime, 0, time + 1);
    gProps->propSetString(props, kOfxImageEffectPropSupportedPixelDepths, 5, kOfxBitDepthByte);
    return kOfxStatOK;
  }
  if (value == 5) return kOfxStatOK;

  OfxImageClipHandle source = nullptr;
  gEffects->clipGetHandle(effect, "Source", &source, nullptr);
  if (value == 4) return fetchAround(effect, source, time);
  OfxPropertySetHandle image = nullptr;
  if (value == 1) return gEffects->clipGetImage(source, time, nullptr, &image);
  for (double at : {time - 10, time + 10, time + 0.4}) {
    if (gEffects->clipGetImage(source, at, nullptr, &image) != kOfxStatOK) return kOfxStatFailed;
    gEffects->clipReleaseImage(image);
  }
  gMessages->message(effect, kOfxMessageMessage, "probe", "rendered frame %g", time);
  return kOfxStatOK;
}

OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs) {
  const std::string_view a(action);
  auto* effect = static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
  if (a == kOfxActionDescribe) return describe(effect);
  if (a == kOfxImageEffectActionDescribeInContext) return describeInContext(effect);
  if (a == kOfxImageEffectActionGetFramesNeeded) return framesNeeded(effect, inArgs, outArgs);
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
