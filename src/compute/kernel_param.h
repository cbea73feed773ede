// Copyright Quorvane. All rights reserved.
// The CPU kernel body convention: what a body receives and how it takes its parameters.
//
// A body is called once per launch row with the chunk's parameter records and a row span.
// It takes its parameters in a fixed order through a ParamReader, each as one kind (input
// image, output image, input buffer, output buffer, or a value copied from a byte block),
// then closes the reader. A record of the wrong kind, a missing record or a surplus record
// is a programming error in building the call: it raises an assertion and the parameter
// takes its documented default, so the body runs on (over no rows) rather than crashing.
//
// Under nvcc the same bodies are compiled for the CUDA entry points, which receive their
// parameters by value (see compute/cuda/cuda_entry.h): there a record is a tag and the
// address of the entry's parameter, and the reader takes the same defaults without
// reporting, since device code has no assertion channel. The entries are generated from
// the catalogue's signatures, so their records always match what the body reads; the
// host tests check each signature against its body.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <variant>
#include <vector>

#include "compute/image_desc.h"

namespace parallelsdk {

// Tags, in alternative order: 0 input image, 1 output image, 2 input buffer, 3 output
// buffer, 4 byte block, 5 float, 6 32-bit integer.
enum xParamTag : std::size_t {
  kParamInImage = 0,
  kParamOutImage = 1,
  kParamInBuffer = 2,
  kParamOutBuffer = 3,
  kParamBytes = 4,
  kParamFloat = 5,
  kParamInt32 = 6,
};

#if defined(__CUDACC__)
struct xKernelParam {
  std::uint32_t tag = 0;         // xParamTag
  std::uint32_t bytes = 0;       // size of a byte block
  const void* payload = nullptr;
};
#else
using xKernelParam = std::variant<TImageInfo, TImageInfo, TBufferInfo, TBufferInfo,
                                  std::vector<std::uint8_t>, float, std::int32_t>;
#endif

struct xParamRange {
  const xKernelParam* first = nullptr;
  const xKernelParam* last = nullptr;
};

struct xRowSpan {
  std::int32_t row = 0;
  std::int32_t firstColumn = 0;
  std::int32_t endColumn = 0;
};

using xKernelBody = void (*)(xParamRange, xRowSpan);

// Location text of the convention's assertions, as every build reports it.
inline constexpr const char* kBodyConventionSource =
    "plugins\\filter\\PluginBase\\QvFilter2\\parallelsdk2\\cpu\\parallelsdk2.cpu";

#if defined(__CUDACC__)
class ParamReader {
 public:
  QV_HD explicit ParamReader(xParamRange range) : _cursor(range.first), _last(range.last) {}

  QV_HD TImageInfo inImage() { return take<TImageInfo>(kParamInImage); }
  QV_HD TImageInfo outImage() { return take<TImageInfo>(kParamOutImage); }
  QV_HD TBufferInfo inBuffer() { return take<TBufferInfo>(kParamInBuffer); }
  QV_HD TBufferInfo outBuffer() { return take<TBufferInfo>(kParamOutBuffer); }

  template <class T>
  QV_HD T value() {
    static_assert(std::is_trivially_copyable_v<T>);
    T out;
    std::memset(&out, 0, sizeof(T));
    const xKernelParam* record = next(kParamBytes);
    if (record && record->bytes == sizeof(T)) std::memcpy(&out, record->payload, sizeof(T));
    return out;
  }

  QV_HD void finish() {}

 private:
  template <class T>
  QV_HD T take(std::uint32_t tag) {
    const xKernelParam* record = next(tag);
    return record ? *static_cast<const T*>(record->payload) : T{};
  }
  // The record under the cursor when it has `tag`; a record of another tag is consumed.
  QV_HD const xKernelParam* next(std::uint32_t tag) {
    if (_cursor == _last) return nullptr;
    const xKernelParam* record = _cursor++;
    return record->tag == tag ? record : nullptr;
  }

  const xKernelParam* _cursor;
  const xKernelParam* _last;
};
#else
class ParamReader {
 public:
  explicit ParamReader(xParamRange range) : _cursor(range.first), _last(range.last) {}

  TImageInfo inImage() { return take<kParamInImage, TImageInfo>(); }
  TImageInfo outImage() { return take<kParamOutImage, TImageInfo>(); }
  TBufferInfo inBuffer() { return take<kParamInBuffer, TBufferInfo>(); }
  TBufferInfo outBuffer() { return take<kParamOutBuffer, TBufferInfo>(); }

  // A settings record or single number copied from a byte block of exactly its size; all
  // bytes zero when the block has another size.
  template <class T>
  T value() {
    static_assert(std::is_trivially_copyable_v<T>);
    T out;
    std::memset(&out, 0, sizeof(T));
    const auto* bytes = takeRecord<kParamBytes>(74);
    if (bytes && bytes->size() == sizeof(T)) std::memcpy(&out, bytes->data(), sizeof(T));
    return out;
  }

  // Ends the parameter list: records left over are reported and not read.
  void finish();

 private:
  template <std::size_t Tag, class T>
  T take() {
    const T* p = takeRecord<Tag>(66);
    return p ? *p : T{};
  }

  template <std::size_t Tag>
  const std::variant_alternative_t<Tag, xKernelParam>* takeRecord(int typeLine) {
    const std::variant_alternative_t<Tag, xKernelParam>* found = nullptr;
    if (reportIfAtEnd()) {
      reportWrongType(typeLine);
      return nullptr;
    }
    if (_cursor->index() == Tag) {
      found = &std::get<Tag>(*_cursor);
    } else {
      reportWrongType(typeLine);
    }
    ++_cursor;
    return found;
  }

  bool reportIfAtEnd();
  static void reportWrongType(int line);

  const xKernelParam* _cursor;
  const xKernelParam* _last;
};
#endif

}  // namespace parallelsdk
