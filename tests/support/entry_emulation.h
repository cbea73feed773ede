// Copyright Quorvane. All rights reserved.
// Runs a launch that the fake CUDA driver received on the host, the way the generated
// entry point of its key runs it on the GPU (compute/cuda/cuda_entry.h): the launch's
// parameter bytes read back as records by the catalogue row's signature, then the row's
// CPU body called once per thread of the grid with that thread's span. The fake driver's
// device memory is host memory, so the body works on the device's buffers directly and a
// queue run on the CUDA device can be compared with the same queue on the CPU device.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "compute/body_signature.h"
#include "compute/cuda/cuda_entry.h"
#include "compute/cuda/fake_driver/fake_driver.h"
#include "compute/kernel_param.h"

namespace qv::test {

template <class Record>
Record recordFrom(const std::vector<std::uint8_t>& bytes) {
  Record record{};
  std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof(Record)));
  return record;
}

inline parallelsdk::xKernelParam paramFrom(const parallelsdk::xBodyParam& param,
                                           const std::vector<std::uint8_t>& bytes) {
  using namespace parallelsdk;
  switch (param.tag) {
    case kParamInImage:
      return xKernelParam(std::in_place_index<kParamInImage>, recordFrom<TImageInfo>(bytes));
    case kParamOutImage:
      return xKernelParam(std::in_place_index<kParamOutImage>, recordFrom<TImageInfo>(bytes));
    case kParamInBuffer:
      return xKernelParam(std::in_place_index<kParamInBuffer>, recordFrom<TBufferInfo>(bytes));
    case kParamOutBuffer:
      return xKernelParam(std::in_place_index<kParamOutBuffer>, recordFrom<TBufferInfo>(bytes));
    default:
      return xKernelParam(std::in_place_index<kParamBytes>, bytes);
  }
}

template <class Row, std::size_t N>
void runEntryOnHost(const std::array<Row, N>& table, const FakeLaunch& launch) {
  const auto row = std::find_if(table.begin(), table.end(),
                                [&](const Row& r) { return r.key == launch.entry; });
  ASSERT_NE(row, table.end()) << launch.entry;
  const parallelsdk::xBodySignature& s = row->signature;
  ASSERT_EQ(launch.params.size(), s.count + 2u) << launch.entry;
  std::vector<parallelsdk::xKernelParam> params;
  for (std::uint32_t k = 0; k < s.count; ++k) {
    params.push_back(paramFrom(s.params[k], launch.params[k]));
  }
  const auto rows = recordFrom<std::uint32_t>(launch.params[s.count]);
  const auto columns = recordFrom<std::uint32_t>(launch.params[s.count + 1]);
  const parallelsdk::xParamRange range{params.data(), params.data() + params.size()};
  const std::uint32_t threads = launch.grid[0] * launch.block[0];
  for (std::uint32_t i = 0; i < threads; ++i) {
    parallelsdk::xRowSpan span;
    if (parallelsdk::cuda::entrySpan(s.span, i, rows, columns, span)) row->body(range, span);
  }
}

}  // namespace qv::test
