// Copyright Quorvane. All rights reserved.
// The property sets the host hands to its actions: inArgs, which are the plug-in's only to
// read, and the outArgs of the frames-needed action.
#pragma once

#include <string>
#include <vector>

#include "tools/ofxhost/frame_names.h"
#include "tools/ofxhost/property_set.h"

namespace qv::ofxhost {

PropertySet describeInContextArgs();
// kOfxActionBeginInstanceChanged and kOfxActionEndInstanceChanged.
PropertySet changeBracketArgs(const char* reason);
PropertySet paramChangedArgs(const std::string& name, const char* reason, double time);
// kOfxImageEffectActionBeginSequenceRender and kOfxImageEffectActionEndSequenceRender.
PropertySet sequenceRenderArgs(FrameRange frames);
// A full-frame render at scale 1, no field, sequential, on the CPU.
PropertySet renderArgs(double time, int width, int height);
PropertySet framesNeededArgs(double time);

// The property of the frames-needed answer for one input clip: the prefix followed by the
// clip's name, holding pairs of first and last frame.
std::string frameRangeProperty(const std::string& clip);
// One such property for each input clip, each holding the one range of `time` by default.
PropertySet framesNeededOutArgs(double time, const std::vector<std::string>& inputClips);

}  // namespace qv::ofxhost
