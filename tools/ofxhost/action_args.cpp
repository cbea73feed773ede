// Copyright Quorvane. All rights reserved.
// Action arguments.
#include "tools/ofxhost/action_args.h"

#include "tools/ofxhost/host_names.h"

namespace qv::ofxhost {
namespace {

// Builds the argument sets for the host's actions, each one a fresh property set returned by
// value. The in-argument sets are made read-only as their last step, after every property is
// defined, while the frames-needed out-arguments stay writable so that the plug-in can answer in
// them. The helper here adds the render scale and status shared by the sequence and the
// single-frame render, so that both tell the plug-in the same thing.
void defineRenderStatus(PropertySet& p) {
  p.define(kOfxImageEffectPropRenderScale, Doubles{1.0, 1.0});
  p.define(kOfxImageEffectPropSequentialRenderStatus, Ints{1});
  p.define(kOfxImageEffectPropInteractiveRenderStatus, Ints{0});
}

}  // namespace

PropertySet describeInContextArgs() {
  PropertySet p;
  p.define(kOfxImageEffectPropContext, Strings{kOfxImageEffectContextFilter});
  p.makeReadOnly();
  return p;
}

PropertySet changeBracketArgs(const char* reason) {
  PropertySet p;
  p.define(kOfxPropChangeReason, Strings{reason});
  p.makeReadOnly();
  return p;
}

PropertySet paramChangedArgs(const std::string& name, const char* reason, double time) {
  PropertySet p;
  p.define(kOfxPropType, Strings{kOfxTypeParameter});
  p.define(kOfxPropName, Strings{name});
  p.define(kOfxPropChangeReason, Strings{reason});
  p.define(kOfxPropTime, Doubles{time});
  p.define(kOfxImageEffectPropRenderScale, Doubles{1.0, 1.0});
  p.makeReadOnly();
  return p;
}

PropertySet sequenceRenderArgs(FrameRange frames) {
  PropertySet p;
  // Frames 1 to 10 become {1.0, 10.0}, walked in the step of one frame defined next.
  p.define(kOfxImageEffectPropFrameRange, Doubles{double(frames.first), double(frames.last)});
  p.define(kOfxImageEffectPropFrameStep, Doubles{1.0});
  p.define(kOfxPropIsInteractive, Ints{0});
  defineRenderStatus(p);
  p.makeReadOnly();
  return p;
}

PropertySet renderArgs(double time, int width, int height) {
  PropertySet p;
  p.define(kOfxPropTime, Doubles{time});
  p.define(kOfxImageEffectPropFieldToRender, Strings{kOfxImageFieldNone});
  // The window is x1, y1, x2, y2 with the far edges exclusive, so {0, 0, 1920, 1080} covers a
  // whole 1920 by 1080 frame.
  p.define(kOfxImageEffectPropRenderWindow, Ints{0, 0, width, height});
  p.define(kOfxImageEffectPropRenderQualityDraft, Ints{0});
  defineRenderStatus(p);
  // The GPU render extension's switches, all off: this host renders on the CPU.
  p.define(kOfxImageEffectPropOpenCLEnabled, Ints{0});
  p.define(kOfxImageEffectPropOpenCLCommandQueue, Pointers{nullptr});
  p.define(kOfxImageEffectPropCudaEnabled, Ints{0});
  p.define(kOfxImageEffectPropCudaStream, Pointers{nullptr});
  p.define(kOfxImageEffectPropMetalEnabled, Ints{0});
  p.define(kOfxImageEffectPropMetalCommandQueue, Pointers{nullptr});
  p.makeReadOnly();
  return p;
}

PropertySet framesNeededArgs(double time) {
  PropertySet p;
  p.define(kOfxPropTime, Doubles{time});
  p.makeReadOnly();
  return p;
}

std::string frameRangeProperty(const std::string& clip) { return "OfxImageClipPropFrameRange_" + clip; }

PropertySet framesNeededOutArgs(double time, const std::vector<std::string>& inputClips) {
  PropertySet p;
  // At time 5 a clip named Source gets OfxImageClipPropFrameRange_Source = {5, 5}, so an answer
  // left untouched asks for the current frame alone.
  for (const std::string& clip : inputClips) p.defineVariable(frameRangeProperty(clip), Doubles{time, time});
  return p;
}

}  // namespace qv::ofxhost
