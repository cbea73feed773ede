// Copyright Quorvane. All rights reserved.
// Public names of the shared conversion and twofold scaling kernels, as pipelines ask for
// them and as every build's catalogue declares them under its own keys.
//
// An input conversion is asked for as kYccFromPrefix followed by the source's format
// suffix (filter::pixelFormatSuffix). The second RGBA half-float entry of the host-format
// list has the same layout as the first and no suffix of its own, so it is declared as
// "RGBAHalf", which no image's format produces.
#pragma once

#include <string_view>

#include "compute/pyramid.h"

namespace parallelsdk::kernels {

inline constexpr std::string_view kYccFromPrefix = "process_YCC_from_";

inline constexpr std::string_view kFloatToRgb8Name = "process_RGB8_from_Float";
inline constexpr std::string_view kYccToRgb8Name = "process_RGB8_from_YCC";

// In host-format order.
inline constexpr std::string_view kYccFromVuya8Name = "process_YCC_from_VUYA8";
inline constexpr std::string_view kYccFromVuyaFloatName = "process_YCC_from_VUYA32";
inline constexpr std::string_view kYccFromBgra8Name = "process_YCC_from_BGRA8";
inline constexpr std::string_view kYccFromHalfName = "process_YCC_from_BGRAHalf";
inline constexpr std::string_view kYccFromBgraFloatName = "process_YCC_from_BGRA32";
inline constexpr std::string_view kYccFromRgba8Name = "process_YCC_from_RGBA8";
inline constexpr std::string_view kYccFromHalfBName = "process_YCC_from_RGBA16";
inline constexpr std::string_view kYccFromHalfCName = "process_YCC_from_RGBAHalf";
inline constexpr std::string_view kYccFromRgbaFloatName = "process_YCC_from_RGBA32";
inline constexpr std::string_view kYccFromArgb8Name = "process_YCC_from_ARGB8";
inline constexpr std::string_view kYccFromArgb15Name = "process_YCC_from_ARGB15";
inline constexpr std::string_view kYccFromArgbFloatName = "process_YCC_from_ARGB32";

// The two passes of the two-pass reduction, the one-pass reduction the pyramids queue,
// and the two stages of the enlargement.
inline constexpr std::string_view kYccRowSum3Name = "process_scaleDown2Average2x_stage1";
inline constexpr std::string_view kYccDownsample2Name = "process_scaleDown2Average2x_stage2";
inline constexpr std::string_view kYccBoxDown2Name = kScaleDownKernel;
inline constexpr std::string_view kYccUpsample2Stage1Name = "process_scaleUp2Bicubic_stage1";
inline constexpr std::string_view kYccUpsample2Stage2Name = "process_scaleUp2Bicubic_stage2";

}  // namespace parallelsdk::kernels
