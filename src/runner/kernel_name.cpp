// Copyright Quorvane. All rights reserved.
#include "runner/kernel_name.h"

namespace filter {
namespace {

using namespace parallelsdk;

// Returns views of string literals, so the result stays valid after the call.
std::string_view channelOrderWord(std::int32_t format) {
  switch (format) {
    case kFormatBGR: return "BGR";
    case kFormatARGB: return "ARGB";
    case kFormatRGBA: return "RGBA";
    case kFormatBGRA: return "BGRA";
    case kFormatVUYA: return "VUYA";
    default: return "RGB";
  }
}

// Counts on three or four equal channels: 6 bytes is 3 x 2 and 8 is 4 x 2, hence "16".
std::string_view depthWord(std::int32_t pixelSize) {
  switch (pixelSize) {
    case 3:
    case 4: return "8";
    case 6:
    case 8: return "16";
    default: return "32";
  }
}

}  // namespace

std::string pixelFormatSuffix(std::int32_t format, std::int32_t pixelSize) {
  switch (format) {
    // These three return before pixelSize is read; without its case, YCC at 8 bytes would become
    // "RGB16".
    case kFormatYCC: return "YCC";
    case kFormatARGB15: return "ARGB15";
    case kFormatBGRAHalf: return "BGRAHalf";
    default: return std::string(channelOrderWord(format)).append(depthWord(pixelSize));
  }
}

std::string kernelName(std::string_view base, const xImageDesc& desc) {
  // Joined with no separator, so base must bring its own trailing "_".
  return std::string(base).append(pixelFormatSuffix(desc.format, desc.pixelSize));
}

}  // namespace filter
