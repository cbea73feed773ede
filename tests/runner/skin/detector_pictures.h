// Copyright Quorvane. All rights reserved.
// Photographs in the detectors' input forms, for the tests on the real models: RGB
// pictures in [0, 1], resampled with a triangle filter widened when reducing (so a
// reduction averages, as a frame pyramid does), the face tensor as the skin run makes it
// (16-bit values, symmetric normalisation, zero bars), the ImageNet-normalised tensors of
// the feature and person models, and overlays written as PNG files.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runner/skin/detection_results.h"
#include "tools/png/png_io.h"

namespace model::test {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<float> rgb;  // row-major, three values per pixel

  Picture() = default;
  Picture(int w, int h, float grey = 0.0f) : width(w), height(h), rgb(std::size_t(3) * w * h, grey) {}
  float& at(int x, int y, int c) { return rgb[(std::size_t(y) * width + x) * 3 + c]; }
  float at(int x, int y, int c) const { return rgb[(std::size_t(y) * width + x) * 3 + c]; }
};

inline std::optional<Picture> loadPicture(const std::filesystem::path& path) {
  std::string error;
  const std::optional<qv::png::RgbaImage> png = qv::png::readPng(path, error);
  if (!png) return std::nullopt;
  Picture p(png->width, png->height);
  for (std::size_t i = 0; i < std::size_t(p.width) * p.height; ++i)
    for (int c = 0; c < 3; ++c) p.rgb[i * 3 + c] = png->pixels[i * 4 + c] / 255.0f;
  return p;
}

// Resampling weights of `out` samples over `in`: for each output sample, the first input
// index and its weights.
struct Taps {
  std::vector<int> first;
  std::vector<std::vector<double>> weights;
};

inline Taps taps(int in, int out) {
  const double scale = double(in) / out;
  const double support = std::max(1.0, scale);
  Taps t;
  for (int i = 0; i < out; ++i) {
    const double centre = (i + 0.5) * scale - 0.5;
    const int lo = std::max(0, int(std::floor(centre - support)) + 1);
    const int hi = std::min(in - 1, int(std::ceil(centre + support)) - 1);
    std::vector<double> w;
    double sum = 0;
    for (int k = lo; k <= hi; ++k) {
      w.push_back(std::max(0.0, 1.0 - std::abs(k - centre) / support));
      sum += w.back();
    }
    for (double& v : w) v /= sum;
    t.first.push_back(lo);
    t.weights.push_back(std::move(w));
  }
  return t;
}

inline Picture resized(const Picture& p, int w, int h) {
  const Taps tx = taps(p.width, w), ty = taps(p.height, h);
  Picture across(w, p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        double v = 0;
        for (std::size_t k = 0; k < tx.weights[x].size(); ++k) v += tx.weights[x][k] * p.at(tx.first[x] + int(k), y, c);
        across.at(x, y, c) = float(v);
      }
  Picture out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        double v = 0;
        for (std::size_t k = 0; k < ty.weights[y].size(); ++k) v += ty.weights[y][k] * across.at(x, ty.first[y] + int(k), c);
        out.at(x, y, c) = float(v);
      }
  return out;
}

inline Picture cropped(const Picture& p, const Rect& r) {
  Picture out(r.x1 - r.x0, r.y1 - r.y0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 3; ++c) out.at(x, y, c) = p.at(r.x0 + x, r.y0 + y, c);
  return out;
}

inline void paste(Picture& into, const Picture& p, int left, int top) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      for (int c = 0; c < 3; ++c) into.at(left + x, top + y, c) = p.at(x, y, c);
}

// Where a picture lies in a letterboxed model input, and at what scale.
struct Letterbox {
  int left = 0;
  int top = 0;
  double scale = 1;
  Rect picture;  // in the input's pixels
};

inline Letterbox letterbox(const Picture& p, int w, int h) {
  Letterbox box;
  box.scale = std::min(double(w) / p.width, double(h) / p.height);
  const int vw = int(p.width * box.scale), vh = int(p.height * box.scale);
  box.left = (w - vw) / 2;
  box.top = (h - vh) / 2;
  box.picture = {box.left, box.top, box.left + vw, box.top + vh};
  return box;
}

// A box of the input's pixels in the picture's pixels.
inline std::array<double, 4> inPicture(const Rect& r, const Letterbox& box) {
  return {(r.x0 - box.left) / box.scale, (r.y0 - box.top) / box.scale,
          (r.x1 - box.left) / box.scale, (r.y1 - box.top) / box.scale};
}

// The 640 x 480 face tensor of a picture, letterboxed.
inline std::vector<float> faceTensor(const Picture& p, Letterbox& box) {
  box = letterbox(p, 640, 480);
  const Picture v = resized(p, box.picture.x1 - box.left, box.picture.y1 - box.top);
  std::vector<float> t(3 * 640 * 480, 0.0f);
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x)
      for (int c = 0; c < 3; ++c) {
        const double sixteen = std::round(v.at(x, y, c) * 65535.0);
        const double value = std::clamp((sixteen / 65536 - 127.0 / 255) * 2, -1.0, 1.0);
        t[(std::size_t(c) * 480 + box.top + y) * 640 + box.left + x] = float(value);
      }
  return t;
}

// The ImageNet-normalised w x h tensor of a picture letterboxed into it (zero bars).
inline std::vector<float> imagenetTensor(const Picture& p, int w, int h, Letterbox& box) {
  constexpr std::array<double, 3> mean{0.485, 0.456, 0.406}, deviation{0.229, 0.224, 0.225};
  box = letterbox(p, w, h);
  const Picture v = resized(p, box.picture.x1 - box.left, box.picture.y1 - box.top);
  std::vector<float> t(std::size_t(3) * w * h, 0.0f);
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x)
      for (int c = 0; c < 3; ++c) {
        t[(std::size_t(c) * h + box.top + y) * w + box.left + x] =
            float((v.at(x, y, c) - mean[c]) / deviation[c]);
      }
  return t;
}

inline qv::png::RgbaImage rgbaOf(const Picture& p) {
  qv::png::RgbaImage image{p.width, p.height, std::vector<std::uint8_t>(std::size_t(4) * p.width * p.height, 255)};
  for (std::size_t i = 0; i < std::size_t(p.width) * p.height; ++i)
    for (int c = 0; c < 3; ++c)
      image.pixels[i * 4 + c] = std::uint8_t(std::clamp(p.rgb[i * 3 + c], 0.0f, 1.0f) * 255 + 0.5f);
  return image;
}

inline void drawBox(qv::png::RgbaImage& image, const Rect& r, std::array<std::uint8_t, 3> colour) {
  const auto put = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    for (int c = 0; c < 3; ++c) image.pixels[(std::size_t(y) * image.width + x) * 4 + c] = colour[c];
  };
  for (int t = 0; t < 2; ++t) {
    for (int x = r.x0; x < r.x1; ++x) put(x, r.y0 + t), put(x, r.y1 - 1 - t);
    for (int y = r.y0; y < r.y1; ++y) put(r.x0 + t, y), put(r.x1 - 1 - t, y);
  }
}

// The picture under a half-transparent colour per label (label 0 left as it is).
inline qv::png::RgbaImage labelOverlay(const Picture& p, const std::vector<std::uint8_t>& labels,
                                       const std::vector<std::array<std::uint8_t, 3>>& colours) {
  qv::png::RgbaImage image = rgbaOf(p);
  for (std::size_t i = 0; i < labels.size() && i < std::size_t(p.width) * p.height; ++i) {
    if (labels[i] == 0 || labels[i] >= colours.size()) continue;
    for (int c = 0; c < 3; ++c) {
      std::uint8_t& v = image.pixels[i * 4 + c];
      v = std::uint8_t((v + colours[labels[i]][c]) / 2);
    }
  }
  return image;
}

// The tensor's own picture back from an ImageNet-normalised tensor, for overlays.
inline Picture imagenetPicture(const std::vector<float>& t, int w, int h) {
  constexpr std::array<double, 3> mean{0.485, 0.456, 0.406}, deviation{0.229, 0.224, 0.225};
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        p.at(x, y, c) = float(t[(std::size_t(c) * h + y) * w + x] * deviation[c] + mean[c]);
  return p;
}

}  // namespace model::test
