// Copyright Quorvane. All rights reserved.
#include "runner/kernel_name.h"

#include <gtest/gtest.h>

#include "compute/image_desc.h"
#include "kernels/kernel_names.h"

namespace filter {
namespace {

using namespace parallelsdk;

// Checks how a kernel's name is derived from an image: first the suffix chosen from format code
// and pixel size, then a base name with that suffix appended. Both tests walk tables of expected
// strings, and the second also compares against the shared kernel name constants, so a derived
// name that no longer matches its constant fails here.
TEST(PixelFormatSuffix, Table) {
  struct Case {
    std::int32_t format;
    std::int32_t pixelSize;
    const char* suffix;
  };
  // Where the size counts, 3 or 4 bytes give depth 8, 6 or 8 give 16, and the other sizes tried,
  // even 0 and -4, fall through to 32. So kFormatRGB with 5 bytes reads RGB32, not an error.
  const Case cases[] = {
      // The twelve host formats.
      {kFormatVUYA, 4, "VUYA8"},
      {kFormatVUYA, 16, "VUYA32"},
      {kFormatBGRA, 4, "BGRA8"},
      {kFormatBGRAHalf, 8, "BGRAHalf"},
      {kFormatBGRA, 16, "BGRA32"},
      {kFormatRGBA, 4, "RGBA8"},
      {kFormatRGBA, 8, "RGBA16"},
      {kFormatRGBA, 16, "RGBA32"},
      {kFormatARGB, 4, "ARGB8"},
      {kFormatARGB15, 8, "ARGB15"},
      {kFormatARGB, 16, "ARGB32"},
      // Codes that ignore the pixel size.
      {kFormatYCC, 8, "YCC"},
      {kFormatYCC, 16, "YCC"},
      {kFormatARGB15, 4, "ARGB15"},
      {kFormatBGRAHalf, 16, "BGRAHalf"},
      // Every depth boundary.
      {kFormatRGB, 3, "RGB8"},
      {kFormatBGR, 3, "BGR8"},
      {kFormatBGR, 6, "BGR16"},
      {kFormatRGB, 12, "RGB32"},
      {kFormatRGB, 5, "RGB32"},
      {kFormatRGB, 7, "RGB32"},
      {kFormatRGB, 0, "RGB32"},
      {kFormatRGB, -4, "RGB32"},
      // Codes without a channel-order word of their own read as RGB.
      {0, 4, "RGB8"},
      {32, 16, "RGB32"},
      {256, 4, "RGB8"},
      {kFormatVUYA | 1, 8, "RGB16"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pixelFormatSuffix(c.format, c.pixelSize), c.suffix)
        << "format " << c.format << ", " << c.pixelSize << " bytes";
  }
}

TEST(KernelName, BaseNameFollowedByTheImagesFormatSuffix) {
  struct Case {
    std::string_view base;
    std::int32_t format;
    std::int32_t pixelSize;
    std::string_view name;
  };
  using namespace parallelsdk::kernels;
  // The base brings its own trailing underscore, as no separator is added: "process_output_" with
  // kFormatYCC gives "process_output_YCC", and an empty base leaves the bare suffix.
  const Case cases[] = {
      {kYccFromPrefix, kFormatRGBA, 4, kYccFromRgba8Name},
      {kYccFromPrefix, kFormatRGBA, 16, kYccFromRgbaFloatName},
      {kYccFromPrefix, kFormatVUYA, 16, kYccFromVuyaFloatName},
      {kYccFromPrefix, kFormatBGRAHalf, 8, kYccFromHalfName},
      {kYccFromPrefix, kFormatARGB15, 8, kYccFromArgb15Name},
      {"process_apply3DLUT_", kFormatBGRA, 4, "process_apply3DLUT_BGRA8"},
      {"process_output_", kFormatYCC, 8, "process_output_YCC"},
      {"", kFormatARGB, 4, "ARGB8"},
  };
  for (const auto& c : cases) {
    // Only the format and pixel size are set; the expected name depends on nothing else in the
    // descriptor.
    xImageDesc desc;
    desc.format = c.format;
    desc.pixelSize = c.pixelSize;
    EXPECT_EQ(kernelName(c.base, desc), c.name) << c.base << ", format " << c.format;
  }
}

}  // namespace
}  // namespace filter
