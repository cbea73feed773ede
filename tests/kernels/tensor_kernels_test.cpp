// Copyright Quorvane. All rights reserved.
#include "kernels/tensor_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernels/resample_kernels.h"
#include "kernels/resample_pixels.h"
#include "kernels/ycc_codec.h"
#include "resample_test_support.h"

namespace parallelsdk::kernels {
namespace {

using qv::test::ChainSize;
using qv::test::Filter;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::kChainSizes;
using qv::test::Plane;
using qv::test::runBody;

// A tensor of three planes, laid out one after the other in one image's storage.
class Tensor {
 public:
  // storageRows as the descriptor carries it; 0 as the compute layer leaves it.
  Tensor(int width, int height, int storageRows)
      : _height(height), _image(width, 3 * height), _info(_image.info()) {
    _info.desc.height = height;
    _info.desc.storageRows = storageRows;
  }
  xKernelParam param() const { return xKernelParam(std::in_place_index<kParamOutImage>, _info); }
  float at(int plane, int r, int c) const { return _image.at(plane * _height + r, c); }
  int width() const { return _image.width(); }
  int height() const { return _height; }

 private:
  int _height;
  HostImage<float> _image;
  TImageInfo _info;
};

std::array<float, 3> pixelOf(const Tensor& t, int r, int c) {
  return {t.at(0, r, c), t.at(1, r, c), t.at(2, r, c)};
}

// The normalisations as written down: symmetric around zero, and ImageNet's statistics.
double symmetric(double v, int) {
  return std::clamp((v / 65536.0 - 127.0 / 255.0) * 2.0, -1.0, 1.0);
}
double imageNet(double v, int plane) {
  constexpr double mean[3] = {0.485, 0.456, 0.406};
  constexpr double deviation[3] = {0.229, 0.224, 0.225};
  return (v / 65535.0 - mean[plane]) / deviation[plane];
}

struct TensorKernel {
  const char* name;
  xKernelBody body;
  Filter down;
  double (*normalise)(double, int);
};
const TensorKernel kTensorKernels[] = {
    {"linear, symmetric", yccToTensorLinearKernel, Filter::kLinear, symmetric},
    {"area, symmetric", yccToTensorAreaKernel, Filter::kArea, symmetric},
    {"linear, ImageNet", yccToTensorImageNetKernel, Filter::kLinear, imageNet},
    {"linear, ImageNet (B)", yccToTensorImageNetBKernel, Filter::kLinear, imageNet},
    {"area, ImageNet", yccToTensorImageNetAreaKernel, Filter::kArea, imageNet},
    {"area, ImageNet (B)", yccToTensorImageNetAreaBKernel, Filter::kArea, imageNet},
};

// The tensor value of filtered Y, Cr, Cb words: decoded as YCC and normalised.
std::array<double, 3> expectedPixel(const TensorKernel& kernel, std::int32_t y, std::int32_t cr,
                                    std::int32_t cb) {
  const Rgb16 rgb = decodeYcc(packYcc(y, cr, cb, 0));
  return {kernel.normalise(rgb.r, 0), kernel.normalise(rgb.g, 1), kernel.normalise(rgb.b, 2)};
}

// One intermediate pixel through every tensor kernel at an unchanged height.
TEST(YccToTensor, WorkedValues) {
  struct Case {
    const char* what;
    Float4 value;
    std::array<float, 3> symmetric;  // what the symmetric kernels write
    std::array<float, 3> imageNet;   // what the ImageNet kernels write
  };
  const Case cases[] = {
      {"white luma, no chroma: 65535 in every channel",
       {{43983, 0, 0, 0}},
       {1, 1, 1},
       {2.2489083f, 2.4285715f, 2.64f}},
      {"black: 0 is not -1 in the symmetric range",
       {{0, 0, 0, 0}},
       {-0.99607843f, -0.99607843f, -0.99607843f},
       {-2.117904f, -2.0357144f, -1.8044444f}},
      {"negative luma decodes to black",
       {{-20000, 0, 0, 0}},
       {-0.99607843f, -0.99607843f, -0.99607843f},
       {-2.117904f, -2.0357144f, -1.8044444f}},
  };
  for (const Case& c : cases) {
    HostImage<Float4> source(1, 1);
    source.at(0, 0) = c.value;
    for (const TensorKernel& kernel : kTensorKernels) {
      Tensor tensor(1, 1, 1);
      runBody(kernel.body, {inImage(source), tensor.param()}, 1, 1);
      const auto& want = kernel.normalise == symmetric ? c.symmetric : c.imageNet;
      for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(tensor.at(k, 0, 0), want[k])
            << c.what << ", " << kernel.name << ", plane " << k;
      }
    }
  }
}

// At an unchanged height linear filtering reads row r and truncates; area filtering gives
// row r weight 1 and rounds.
TEST(YccToTensor, SameHeightTruncatesOrRounds) {
  HostImage<Float4> source(1, 3);
  for (int r = 0; r < 3; ++r)
    source.at(r, 0) = Float4{{1000.0f * r + 17177.6f, 300.5f, -200.5f, 0}};
  for (const TensorKernel& kernel : kTensorKernels) {
    Tensor tensor(1, 3, 3);
    runBody(kernel.body, {inImage(source), tensor.param()}, 3, 1);
    for (int r = 0; r < 3; ++r) {
      const bool area = kernel.down == Filter::kArea;
      // trunc(-200.5 + 0.5) is -200, as truncation of -200.5 is.
      const auto want =
          expectedPixel(kernel, 1000 * r + (area ? 17178 : 17177), area ? 301 : 300, -200);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(tensor.at(k, r, 0), want[k], 1e-6)
            << kernel.name << ", row " << r << ", plane " << k;
      }
    }
  }
}

// Enlarging, the last tensor row lies between the last source row and itself: that row.
TEST(YccToTensor, LastRowOfAnEnlargementIsTheLastSourceRow) {
  HostImage<Float4> source(1, 2);
  source.at(0, 0) = Float4{{0, 0, 0, 0}};
  source.at(1, 0) = Float4{{30001, -1234, 4321, 0}};
  for (const TensorKernel& kernel : kTensorKernels) {
    if (kernel.down != Filter::kLinear) continue;
    Tensor tensor(1, 5, 5);
    runBody(kernel.body, {inImage(source), tensor.param()}, 5, 1);
    const auto want = expectedPixel(kernel, 30001, -1234, 4321);
    for (int k = 0; k < 3; ++k)
      EXPECT_FLOAT_EQ(tensor.at(k, 4, 0), static_cast<float>(want[k])) << kernel.name;
  }
}

// The planes follow each other at pitch x storage rows; a descriptor without storage rows
// (as images the compute layer lays out have) spaces them by the height instead of
// writing all three onto the first.
TEST(YccToTensor, PlanesFollowTheStorageRows) {
  HostImage<Float4> source(2, 2);
  source.fill(Float4{{13108, 22392, -7547, 0}});  // red
  for (const int storageRows : {2, 0}) {
    Tensor tensor(2, 2, storageRows);
    runBody(yccToTensorImageNetKernel, {inImage(source), tensor.param()}, 2, 2);
    const auto want = expectedPixel(kTensorKernels[2], 13108, 22392, -7547);
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 2; ++c) {
        for (int k = 0; k < 3; ++k) {
          EXPECT_NEAR(tensor.at(k, r, c), want[k], 1e-6)
              << "storage rows " << storageRows << ", plane " << k;
        }
      }
    }
  }
}

// A YCC image through a pass across and a tensor kernel.
Tensor tensorOf(const HostImage<YccPixel>& source, const qv::test::Pass& across,
                const TensorKernel& kernel, const ChainSize& size) {
  HostImage<Float4> between(size.width, size.sourceHeight);
  runBody(across.body, {inImage(source), outImage(between)}, size.sourceHeight, size.width);
  Tensor tensor(size.width, size.height, size.height);
  runBody(kernel.body, {inImage(between), tensor.param()}, size.height, size.width);
  return tensor;
}

std::string chainName(const qv::test::Pass& across, const TensorKernel& kernel,
                      const ChainSize& size) {
  return std::string(qv::test::filterName(across.filter)) + " across, " + kernel.name + ", " +
         qv::test::sizeName(size);
}

// Against the reference filters, the decoding and the normalisation written down in the
// test.
TEST(YccToTensor, ChainsMatchTheReference) {
  auto random = qv::test::testRandom();
  for (const ChainSize& size : kChainSizes) {
    const auto source = qv::test::randomYccImage(size.sourceWidth, size.sourceHeight, random);
    for (const qv::test::Pass& across : qv::test::kYccAcrossPasses) {
      for (const TensorKernel& kernel : kTensorKernels) {
        const Tensor tensor = tensorOf(source.image, across, kernel, size);
        std::array<Plane, 3> down;
        for (int k = 0; k < 3; ++k) {
          down[k] = qv::test::referenceDown(
              qv::test::referenceAcross(source.planes[k], size.width, across.filter), size.height,
              kernel.down);
        }
        for (int r = 0; r < size.height; ++r) {
          for (int c = 0; c < size.width; ++c) {
            std::int32_t words[3];
            if (!qv::test::referenceWords(down, r, c, kernel.down, words)) continue;
            const auto want = expectedPixel(kernel, words[0], words[1], words[2]);
            for (int k = 0; k < 3; ++k) {
              EXPECT_NEAR(tensor.at(k, r, c), want[k], 1e-5)
                  << chainName(across, kernel, size) << ", pixel " << r << "," << c << " plane "
                  << k;
            }
          }
        }
      }
    }
  }
}

// A flat image gives a flat tensor: the decoding of its pixel, negative words taken one
// step toward zero by the area rounding.
TEST(YccToTensor, ConstantImageGivesAConstantTensor) {
  const YccPixel pixels[] = {packYcc(43983, 7, 7, 0), packYcc(0, 0, 0, 0),
                             packYcc(13108, 22392, -7547, 0), packYcc(5015, -3632, 22479, 0),
                             packYcc(21992, 4, 4, 0)};
  for (const ChainSize& size : kChainSizes) {
    for (const YccPixel& pixel : pixels) {
      HostImage<YccPixel> source(size.sourceWidth, size.sourceHeight);
      source.fill(pixel);
      for (const qv::test::Pass& across : qv::test::kYccAcrossPasses) {
        for (const TensorKernel& kernel : kTensorKernels) {
          const Tensor tensor = tensorOf(source, across, kernel, size);
          const auto stored = [&](std::int32_t v) {
            return qv::test::storedConstant(v, kernel.down);
          };
          const auto want =
              expectedPixel(kernel, stored(signedLuma(pixel)), stored(pixel.cr), stored(pixel.cb));
          for (int r = 0; r < size.height; ++r) {
            for (int c = 0; c < size.width; ++c) {
              for (int k = 0; k < 3; ++k) {
                ASSERT_NEAR(tensor.at(k, r, c), want[k], 1e-6)
                    << chainName(across, kernel, size) << ", luma " << signedLuma(pixel)
                    << ", pixel " << r << "," << c << ", plane " << k;
              }
            }
          }
        }
      }
    }
  }
}

// The B kernels are the same computation under keys of their own.
TEST(YccToTensor, SecondRegistrationsAgree) {
  auto random = qv::test::testRandom();
  HostImage<Float4> source(9, 11);
  for (int r = 0; r < source.height(); ++r) {
    for (int c = 0; c < source.width(); ++c) {
      source.at(r, c) = Float4{{float(random() % 43984), float(int(random() % 44952) - 22472),
                                float(int(random() % 44952) - 22472), 0}};
    }
  }
  const std::array<std::array<xKernelBody, 2>, 2> pairs{
      {{yccToTensorImageNetKernel, yccToTensorImageNetBKernel},
       {yccToTensorImageNetAreaKernel, yccToTensorImageNetAreaBKernel}}};
  for (const auto& pair : pairs) {
    Tensor first(9, 4, 4);
    Tensor second(9, 4, 4);
    runBody(pair[0], {inImage(source), first.param()}, 4, 9);
    runBody(pair[1], {inImage(source), second.param()}, 4, 9);
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 9; ++c)
        ASSERT_EQ(pixelOf(first, r, c), pixelOf(second, r, c)) << r << "," << c;
    }
  }
}

}  // namespace
}  // namespace parallelsdk::kernels
