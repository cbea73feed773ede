// Copyright Quorvane. All rights reserved.
// The inArgs property sets of the actions the host sends.
#pragma once

#include <string>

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

}  // namespace qv::ofxhost
