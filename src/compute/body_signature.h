// Copyright Quorvane. All rights reserved.
// What a kernel body takes, as data: its parameter kinds in reading order (with the byte
// size of each settings block) and how it uses its row span.
//
// Every catalogue row carries its body's signature. The CUDA entry point of the row is
// generated from it (one by-value parameter per kind, then rows and columns; see
// compute/cuda/cuda_entry.h), and the host tests run every body over records made from
// its signature, so a signature that does not match the body's reading order fails there
// rather than on a GPU.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compute/image_desc.h"
#include "compute/kernel_param.h"

namespace parallelsdk {

// How a body reads its span, which decides what one device thread hands it.
enum class xSpanUse : std::uint8_t {
  // Visits the columns of its span: one thread per (row, column).
  perPixel,
  // Treats its images as flat arrays and handles element row x columns + column for the
  // columns of its span: one thread per element.
  perElement,
  // Ignores the columns (a whole row, a band of columns or one table entry per call):
  // one thread per row, given the whole launch width as the CPU row loop gives it.
  perRow,
};

struct xBodyParam {
  std::uint32_t tag = 0;    // xParamTag of the record the body reads
  std::uint32_t bytes = 0;  // size of the record (of the block, for settings)
};

// The most parameters a body takes (the skin compose kernels take 13).
inline constexpr std::size_t kMaxBodyParams = 16;

struct xBodySignature {
  xSpanUse span = xSpanUse::perPixel;
  std::uint32_t count = 0;
  xBodyParam params[kMaxBodyParams] = {};
};

inline constexpr xBodyParam kInImage{kParamInImage, sizeof(TImageInfo)};
inline constexpr xBodyParam kOutImage{kParamOutImage, sizeof(TImageInfo)};
inline constexpr xBodyParam kInBuffer{kParamInBuffer, sizeof(TBufferInfo)};
inline constexpr xBodyParam kOutBuffer{kParamOutBuffer, sizeof(TBufferInfo)};
// A settings record or single number read with ParamReader::value<T>.
template <class T>
inline constexpr xBodyParam kBlock{kParamBytes, sizeof(T)};

template <class... Params>
constexpr xBodySignature bodySignature(xSpanUse span, Params... params) {
  static_assert(sizeof...(Params) <= kMaxBodyParams);
  return xBodySignature{span, static_cast<std::uint32_t>(sizeof...(Params)), {params...}};
}

template <class... Params>
constexpr xBodySignature pixelBody(Params... params) {
  return bodySignature(xSpanUse::perPixel, params...);
}
template <class... Params>
constexpr xBodySignature elementBody(Params... params) {
  return bodySignature(xSpanUse::perElement, params...);
}
template <class... Params>
constexpr xBodySignature rowBody(Params... params) {
  return bodySignature(xSpanUse::perRow, params...);
}

}  // namespace parallelsdk
