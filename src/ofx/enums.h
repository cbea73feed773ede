// Copyright Quorvane. All rights reserved.
// The OpenFX names the support layer works with, as enumerations, and their host strings.
//
// Each enumeration converts through one table both ways. A string the host sends that is
// not in the table becomes the enumeration's Custom (depths, components) or None (parameter
// types) value, so the caller decides what an unexpected value means; only a context must
// be known (describing or creating an effect in an unknown context is refused).
#pragma once

#include <string>

namespace OFX {

enum class ContextEnum { eContextGenerator, eContextFilter, eContextTransition, eContextPaint, eContextGeneral, eContextRetimer };

enum class BitDepthEnum { eBitDepthNone, eBitDepthUByte, eBitDepthUShort, eBitDepthHalf, eBitDepthFloat, eBitDepthCustom };

enum class PixelComponentEnum { ePixelComponentNone, ePixelComponentRGBA, ePixelComponentRGB, ePixelComponentAlpha, ePixelComponentCustom };

enum class ParamTypeEnum {
  eParamTypeNone,  // a type this layer does not handle
  eParamTypeInteger,
  eParamTypeDouble,
  eParamTypeBoolean,
  eParamTypeChoice,
  eParamTypeGroup,
  eParamTypePage,
  eParamTypePushButton,
};

enum class InstanceChangeReason { eChangeUserEdit, eChangePluginEdit, eChangeTime };

const char* toString(ContextEnum context);
const char* toString(BitDepthEnum depth);          // none for eBitDepthCustom: throws
const char* toString(PixelComponentEnum components);  // none for ePixelComponentCustom: throws
const char* toString(ParamTypeEnum type);          // none for eParamTypeNone: throws

// Throws Exception::Suite(kOfxStatErrUnsupported) for a context not in the table.
ContextEnum contextFromString(const std::string& text);
BitDepthEnum bitDepthFromString(const std::string& text);
PixelComponentEnum pixelComponentsFromString(const std::string& text);
ParamTypeEnum paramTypeFromString(const std::string& text);
// Throws Exception::Suite(kOfxStatErrValue) for a reason not in the table.
InstanceChangeReason changeReasonFromString(const std::string& text);

}  // namespace OFX
