// Copyright Quorvane. All rights reserved.
// The --describe listing: every property of a described effect, of each of its clips and
// of each of its parameters, in the order they were defined (properties by name).
//
//   effect com.example.plugin 1.0
//     OfxPropLabel = "Example"
//   clip Source
//     OfxImageEffectPropSupportedComponents = "OfxImageComponentRGBA"
//   param CODE_1 OfxParamTypeInteger
//     OfxParamPropDefault = 5
//
// Strings are quoted (with \" and \\ escapes), lists separated by ", ", pointers shown
// as null or an address.
#pragma once

#include <ostream>

#include "ofx/api/core.h"
#include "tools/ofxhost/effect.h"

namespace qv::ofxhost {

void printDescription(const OfxPlugin& plugin, const Effect& descriptor, std::ostream& out);

}  // namespace qv::ofxhost
