// Copyright Quorvane. All rights reserved.
// Calls CPU kernel bodies directly, without a device: images live in std::vectors laid
// out as the compute layer lays out its own (rows 16-byte aligned), parameter records are
// built from them, from vectors as buffers and from settings records, and a body is called
// once per launch row with the span {row, 0, columns}, as the row loop calls it.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "compute/image_desc.h"
#include "compute/kernel_param.h"

namespace qv::test {

// Bytes no body writes: a pixel still made of them was left alone.
inline constexpr std::uint8_t kUntouched = 0xCD;

// A top-down image of its own storage, rows 16-byte aligned.
inline parallelsdk::xImageDesc laidOutDesc(std::int32_t width, std::int32_t height,
                                           std::int32_t pixelSize, std::int32_t format) {
  parallelsdk::xImageDesc desc;
  desc.width = width;
  desc.height = height;
  desc.pixelSize = pixelSize;
  desc.pitch = parallelsdk::laidOutPitch(width, pixelSize);
  desc.storageRows = height;
  desc.format = format;
  return desc;
}

template <class Pixel>
class HostImage {
 public:
  HostImage(std::int32_t width, std::int32_t height, std::int32_t format = 0)
      : _desc(laidOutDesc(width, height, static_cast<std::int32_t>(sizeof(Pixel)), format)) {
    _bytes.assign(static_cast<std::size_t>(_desc.pitch) * static_cast<std::size_t>(height),
                  kUntouched);
  }

  std::int32_t width() const { return _desc.width; }
  std::int32_t height() const { return _desc.height; }
  const parallelsdk::xImageDesc& desc() const { return _desc; }

  Pixel& at(std::int32_t r, std::int32_t c) { return rowStart(r)[c]; }
  const Pixel& at(std::int32_t r, std::int32_t c) const {
    return const_cast<HostImage*>(this)->rowStart(r)[c];
  }
  void fill(const Pixel& p) {
    for (std::int32_t r = 0; r < height(); ++r) {
      for (std::int32_t c = 0; c < width(); ++c) at(r, c) = p;
    }
  }
  // True while no byte of pixel (r, c) was written.
  bool untouched(std::int32_t r, std::int32_t c) const {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&at(r, c));
    for (std::size_t i = 0; i < sizeof(Pixel); ++i) {
      if (bytes[i] != kUntouched) return false;
    }
    return true;
  }

  parallelsdk::TImageInfo info() const {
    parallelsdk::TImageInfo info;
    info.data = reinterpret_cast<std::uint64_t>(_bytes.data());
    info.allocatedRows = _desc.height;
    info.desc = _desc;
    return info;
  }

 private:
  Pixel* rowStart(std::int32_t r) {
    return reinterpret_cast<Pixel*>(_bytes.data() + static_cast<std::size_t>(_desc.pitch) * r);
  }

  parallelsdk::xImageDesc _desc;
  std::vector<std::uint8_t> _bytes;
};

template <class Pixel>
parallelsdk::xKernelParam inImage(const HostImage<Pixel>& image) {
  return parallelsdk::xKernelParam(std::in_place_index<parallelsdk::kParamInImage>, image.info());
}

template <class Pixel>
parallelsdk::xKernelParam outImage(const HostImage<Pixel>& image) {
  return parallelsdk::xKernelParam(std::in_place_index<parallelsdk::kParamOutImage>,
                                   image.info());
}

// The elements of a vector as the buffer a body reads (inBuffer) or writes (outBuffer).
template <class T>
parallelsdk::xKernelParam inBuffer(const std::vector<T>& elements) {
  parallelsdk::TBufferInfo info;
  info.data = reinterpret_cast<std::uint64_t>(elements.data());
  info.size = static_cast<std::int32_t>(elements.size() * sizeof(T));
  return parallelsdk::xKernelParam(std::in_place_index<parallelsdk::kParamInBuffer>, info);
}

template <class T>
parallelsdk::xKernelParam outBuffer(std::vector<T>& elements) {
  parallelsdk::xKernelParam param = inBuffer(elements);
  return parallelsdk::xKernelParam(std::in_place_index<parallelsdk::kParamOutBuffer>,
                                   std::get<parallelsdk::kParamInBuffer>(param));
}

// A settings record (or any plain value) as the byte block a body reads it from.
template <class T>
parallelsdk::xKernelParam bytesParam(const T& record) {
  std::vector<std::uint8_t> bytes(sizeof(T));
  std::memcpy(bytes.data(), &record, sizeof(T));
  return parallelsdk::xKernelParam(std::in_place_index<parallelsdk::kParamBytes>, std::move(bytes));
}

// A read-only buffer over `bytes` bytes of `data` (the vector may hold more).
template <class T>
parallelsdk::xKernelParam bufferParam(const std::vector<T>& data, std::size_t bytes) {
  parallelsdk::TBufferInfo info;
  info.data = reinterpret_cast<std::uint64_t>(data.data());
  info.size = static_cast<std::int32_t>(bytes);
  return parallelsdk::xKernelParam(std::in_place_index<parallelsdk::kParamInBuffer>, info);
}
template <class T>
parallelsdk::xKernelParam bufferParam(const std::vector<T>& data) {
  return bufferParam(data, data.size() * sizeof(T));
}
inline parallelsdk::xKernelParam noBuffer() {
  return parallelsdk::xKernelParam(std::in_place_index<parallelsdk::kParamInBuffer>,
                                   parallelsdk::TBufferInfo{});
}

inline void runBody(parallelsdk::xKernelBody body,
                    const std::vector<parallelsdk::xKernelParam>& params, std::int32_t rows,
                    std::int32_t columns) {
  const parallelsdk::xParamRange range{params.data(), params.data() + params.size()};
  for (std::int32_t row = 0; row < rows; ++row) body(range, parallelsdk::xRowSpan{row, 0, columns});
}

}  // namespace qv::test
