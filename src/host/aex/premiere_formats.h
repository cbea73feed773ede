// Copyright Quorvane. All rights reserved.
// The Premiere pixel formats the plug-in renders, with the bytes of one pixel and the
// descriptor code the job gives the binding: BGRA and VUYA, 8-bit and float, in host memory,
// and half and float BGRA in a GPU device's memory.
#pragma once

#include <cstdint>
#include <span>

#include "compute/image_desc.h"
#include "host/aex/sdk/pr_types.h"

namespace video {

struct PremiereFormat {
  PrPixelFormat format;
  std::int32_t bytesPerPixel;
  std::int32_t code;
  const char* name;
};

inline constexpr PremiereFormat kPremiereCpuFormats[] = {
    {PrPixelFormat_BGRA_4444_32f, 16, parallelsdk::kFormatBGRA, "PrPixelFormat_BGRA_4444_32f"},
    {PrPixelFormat_BGRA_4444_8u, 4, parallelsdk::kFormatBGRA, "PrPixelFormat_BGRA_4444_8u"},
    {PrPixelFormat_VUYA_4444_32f, 16, parallelsdk::kFormatVUYA, "PrPixelFormat_VUYA_4444_32f"},
    {PrPixelFormat_VUYA_4444_8u, 4, parallelsdk::kFormatVUYA, "PrPixelFormat_VUYA_4444_8u"},
};

inline constexpr PremiereFormat kPremiereGpuFormats[] = {
    {PrPixelFormat_GPU_BGRA_4444_16f, 8, parallelsdk::kFormatBGRAHalf, "PrPixelFormat_GPU_BGRA_4444_16f"},
    {PrPixelFormat_GPU_BGRA_4444_32f, 16, parallelsdk::kFormatBGRA, "PrPixelFormat_GPU_BGRA_4444_32f"},
};

// The entry of `formats` for `format`; null when it holds none.
inline const PremiereFormat* findPremiereFormat(std::span<const PremiereFormat> formats, PrPixelFormat format) {
  for (const PremiereFormat& f : formats) {
    if (f.format == format) return &f;
  }
  return nullptr;
}

}  // namespace video
