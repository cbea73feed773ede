// Copyright Quorvane. All rights reserved.
#include "ofx/enums.h"

#include <fmt/format.h>

#include <utility>

#include "ofx/api/core.h"
#include "ofx/api/image_effect.h"
#include "ofx/api/param.h"
#include "ofx/exceptions.h"

namespace OFX {
namespace {

// Translates between the layer's enumerations and the OpenFX API's strings through constant tables
// of pairs. The public functions hand a table to nameOf, which throws for a value without a row,
// or to valueOf, which answers null, so each reading function decides for itself what an unknown
// string becomes. Row order carries no meaning, since both searches go row by row until one
// matches. An enumerator added to the header needs a row here too, or toString throws for it and
// its string reads back as unknown.
template <class E>
using Names = std::pair<E, const char*>;

const Names<ContextEnum> contexts[] = {
    {ContextEnum::eContextGenerator, kOfxImageEffectContextGenerator},
    {ContextEnum::eContextFilter, kOfxImageEffectContextFilter},
    {ContextEnum::eContextTransition, kOfxImageEffectContextTransition},
    {ContextEnum::eContextPaint, kOfxImageEffectContextPaint},
    {ContextEnum::eContextGeneral, kOfxImageEffectContextGeneral},
    {ContextEnum::eContextRetimer, kOfxImageEffectContextRetimer},
};

// eBitDepthCustom has no row because it stands for whatever string is not listed, so there is no
// single name to give the host.
const Names<BitDepthEnum> depths[] = {
    {BitDepthEnum::eBitDepthNone, kOfxBitDepthNone},
    {BitDepthEnum::eBitDepthUByte, kOfxBitDepthByte},
    {BitDepthEnum::eBitDepthUShort, kOfxBitDepthShort},
    {BitDepthEnum::eBitDepthHalf, kOfxBitDepthHalf},
    {BitDepthEnum::eBitDepthFloat, kOfxBitDepthFloat},
};

const Names<PixelComponentEnum> components[] = {
    {PixelComponentEnum::ePixelComponentNone, kOfxImageComponentNone},
    {PixelComponentEnum::ePixelComponentRGBA, kOfxImageComponentRGBA},
    {PixelComponentEnum::ePixelComponentRGB, kOfxImageComponentRGB},
    {PixelComponentEnum::ePixelComponentAlpha, kOfxImageComponentAlpha},
};

// eParamTypeNone has no row, so asking for its name throws; code that may hold it has to test for
// it first, as typeMismatch in image_effect.cpp does.
const Names<ParamTypeEnum> paramTypes[] = {
    {ParamTypeEnum::eParamTypeInteger, kOfxParamTypeInteger},
    {ParamTypeEnum::eParamTypeDouble, kOfxParamTypeDouble},
    {ParamTypeEnum::eParamTypeBoolean, kOfxParamTypeBoolean},
    {ParamTypeEnum::eParamTypeChoice, kOfxParamTypeChoice},
    {ParamTypeEnum::eParamTypeGroup, kOfxParamTypeGroup},
    {ParamTypeEnum::eParamTypePage, kOfxParamTypePage},
    {ParamTypeEnum::eParamTypePushButton, kOfxParamTypePushButton},
};

// Used in one direction only: reasons are read from the host and have no toString.
const Names<InstanceChangeReason> reasons[] = {
    {InstanceChangeReason::eChangeUserEdit, kOfxChangeUserEdited},
    {InstanceChangeReason::eChangePluginEdit, kOfxChangePluginEdited},
    {InstanceChangeReason::eChangeTime, kOfxChangeTime},
};

template <class E, std::size_t N>
const char* nameOf(const Names<E> (&table)[N], E value, const char* what) {
  for (const auto& [entry, name] : table) {
    if (entry == value) return name;
  }
  // The number is the enumerator's position: eBitDepthCustom, the sixth, gives "pixel depth 5 has
  // no OpenFX name".
  throw Exception::Suite(kOfxStatErrValue, fmt::format("{} {} has no OpenFX name", what, static_cast<int>(value)));
}

// Answers with a pointer into the table, or null, because None is itself a listed depth and
// component and could not also mean "not found". The tables are static, so the pointer stays
// valid.
template <class E, std::size_t N>
const E* valueOf(const Names<E> (&table)[N], const std::string& text) {
  for (const auto& entry : table) {
    // Compares the characters, not the addresses, so a string built by the host matches the
    // constant.
    if (text == entry.second) return &entry.first;
  }
  return nullptr;
}

}  // namespace

const char* toString(ContextEnum context) { return nameOf(contexts, context, "context"); }
const char* toString(BitDepthEnum depth) { return nameOf(depths, depth, "pixel depth"); }
const char* toString(PixelComponentEnum value) { return nameOf(components, value, "components"); }
const char* toString(ParamTypeEnum type) { return nameOf(paramTypes, type, "parameter type"); }

ContextEnum contextFromString(const std::string& text) {
  if (const auto* value = valueOf(contexts, text)) return *value;
  throw Exception::Suite(kOfxStatErrUnsupported, fmt::format("unknown context '{}'", text));
}

BitDepthEnum bitDepthFromString(const std::string& text) {
  const auto* value = valueOf(depths, text);
  return value ? *value : BitDepthEnum::eBitDepthCustom;
}

PixelComponentEnum pixelComponentsFromString(const std::string& text) {
  const auto* value = valueOf(components, text);
  return value ? *value : PixelComponentEnum::ePixelComponentCustom;
}

ParamTypeEnum paramTypeFromString(const std::string& text) {
  const auto* value = valueOf(paramTypes, text);
  return value ? *value : ParamTypeEnum::eParamTypeNone;
}

InstanceChangeReason changeReasonFromString(const std::string& text) {
  if (const auto* value = valueOf(reasons, text)) return *value;
  throw Exception::Suite(kOfxStatErrValue, fmt::format("unknown change reason '{}'", text));
}

}  // namespace OFX
