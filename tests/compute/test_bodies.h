// Copyright Quorvane. All rights reserved.
// Small kernel bodies this test executable registers in its catalogue. Each one makes
// one launcher property visible in its output.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <thread>

#include "compute/catalogue.h"
#include "compute/kernel_param.h"
#include "compute/pyramid.h"

namespace parallelsdk::test {

inline constexpr const char* kWriteRow = "process_testWriteRow";
inline constexpr const char* kFlipRows = "process_testFlipRows";
inline constexpr const char* kCountRows = "process_testCountRows";
inline constexpr const char* kStamp = "process_testStamp";
inline constexpr const char* kThreadId = "process_testThreadId";
inline constexpr const char* kEveryKind = "process_testEveryKind";
inline constexpr const char* kUnsigned = "process_testUnsigned";

// (output image of 32-bit pixels): every pixel of the span holds its row index.
inline void writeRowBody(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo out = reader.outImage();
  reader.finish();
  auto* row = out.row<std::uint32_t>(span.row);
  for (std::int32_t c = span.firstColumn; c < span.endColumn; ++c) {
    row[c] = static_cast<std::uint32_t>(span.row);
  }
}

// (input image, output image, 32-bit pixels): output row r is input row height - 1 - r,
// so every row depends on a row that another worker may have written.
inline void flipRowsBody(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo in = reader.inImage();
  const TImageInfo out = reader.outImage();
  reader.finish();
  const auto* source = in.row<std::uint32_t>(in.desc.height - 1 - span.row);
  auto* target = out.row<std::uint32_t>(span.row);
  std::copy(source + span.firstColumn, source + span.endColumn, target + span.firstColumn);
}

// (output buffer of 32-bit counters): counter[row] += 1.
inline void countRowsBody(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TBufferInfo counters = reader.outBuffer();
  reader.finish();
  if (span.row < counters.size / 4) counters.as<std::int32_t>()[span.row] += 1;
}

// A body of flat elements (output buffer of 32-bit counters): counter[m] += 1 for every
// element m = row x columns + column of its span.
inline void countElementsBody(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TBufferInfo counters = reader.outBuffer();
  reader.finish();
  const auto first =
      static_cast<std::uint32_t>(span.row) * static_cast<std::uint32_t>(span.endColumn);
  for (std::int32_t c = span.firstColumn; c < span.endColumn; ++c) {
    const std::uint32_t m = first + static_cast<std::uint32_t>(c);
    if (m < static_cast<std::uint32_t>(counters.size / 4)) counters.as<std::int32_t>()[m] += 1;
  }
}

// (output buffer log, 32-bit value id), launched with one row: appends id to the log,
// whose first element counts the entries, so the log shows the order calls ran in.
inline void stampBody(xParamRange params, xRowSpan) {
  ParamReader reader(params);
  const TBufferInfo log = reader.outBuffer();
  const auto id = reader.value<std::int32_t>();
  reader.finish();
  auto* entries = log.as<std::int32_t>();
  const std::int32_t n = entries[0];
  if (n + 1 < log.size / 4) entries[1 + n] = id;
  entries[0] = n + 1;
}

// (output buffer of 64-bit values): value[row] = hash of the id of the running thread.
inline void threadIdBody(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TBufferInfo ids = reader.outBuffer();
  reader.finish();
  if (span.row < ids.size / 8) {
    ids.as<std::uint64_t>()[span.row] = std::hash<std::thread::id>{}(std::this_thread::get_id());
  }
}

// (input image, output image, 64-bit pixels): nearest-neighbour halving, pixel (r, c) of
// the output is pixel (2r, 2c) of the input, clamped to the input's last row and column.
inline void halveBody(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo in = reader.inImage();
  const TImageInfo out = reader.outImage();
  reader.finish();
  const auto* source = in.row<std::uint64_t>(std::min(2 * span.row, in.desc.height - 1));
  auto* target = out.row<std::uint64_t>(span.row);
  for (std::int32_t c = span.firstColumn; c < span.endColumn; ++c) {
    target[c] = source[std::min(2 * c, in.desc.width - 1)];
  }
}

// The settings block of the every-kind entry: 12 bytes.
struct xEveryKindSettings {
  std::int32_t a;
  float b;
  std::int32_t c;
};

// An entry taking one parameter of every kind the launcher passes (input image, output
// buffer, settings block, 32-bit integer, float), for the CUDA launch-layout tests; its
// parameters are only looked at as the fake driver receives them, so its body reads none.
inline void everyKindBody(xParamRange, xRowSpan) {}

inline constexpr xBodySignature kWriteRowSignature = pixelBody(kOutImage);
inline constexpr xBodySignature kFlipRowsSignature = pixelBody(kInImage, kOutImage);
inline constexpr xBodySignature kOneBufferSignature = pixelBody(kOutBuffer);
inline constexpr xBodySignature kStampSignature =
    pixelBody(kOutBuffer, kBlock<std::int32_t>);
inline constexpr xBodySignature kHalveSignature = pixelBody(kInImage, kOutImage);
inline constexpr xBodySignature kEveryKindSignature =
    pixelBody(kInImage, kOutBuffer, kBlock<xEveryKindSettings>,
              xBodyParam{kParamInt32, sizeof(std::int32_t)}, xBodyParam{kParamFloat, sizeof(float)});

// The compute test executable's catalogue: the bodies above under keys of their own, and a
// stand-in for the twofold reduction the pyramids queue.
inline constexpr std::array kCatalogue = {
    kernelEntry<writeRowBody>("func_0", kWriteRow, &kWriteRowSignature),
    kernelEntry<flipRowsBody>("func_1", kFlipRows, &kFlipRowsSignature),
    kernelEntry<countRowsBody>("func_2", kCountRows, &kOneBufferSignature),
    kernelEntry<stampBody>("func_3", kStamp, &kStampSignature),
    kernelEntry<threadIdBody>("func_4", kThreadId, &kOneBufferSignature),
    kernelEntry<halveBody>("func_5", kScaleDownKernel, &kHalveSignature),
    kernelEntry<everyKindBody>("func_6", kEveryKind, &kEveryKindSignature),
    // The row writer once more, in an entry that declares no signature.
    kernelEntry<writeRowBody>("func_7", kUnsigned),
};

}  // namespace parallelsdk::test
