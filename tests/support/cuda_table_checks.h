// Copyright Quorvane. All rights reserved.
// The checks every build's kernel table gets on its CUDA side, in the test executable that
// carries the table's PTX module (qv_cuda_ptx, defining QV_CARRIES_PTX) and links the fake
// CUDA driver (QV_FAKE_CUDA_DRIVER):
//   - the module has one entry per key, in the launcher's parameter layout for the row's
//     signature (expectEntriesOfTable);
//   - every signature matches what its body reads (expectSignaturesMatchBodies);
//   - queues run through the CUDA launcher compute what the CPU device computes: a test of
//     CudaTableTest<Table> runs the same QueueRun on both devices, each launch the fake
//     driver receives run on the host as the table's entry point runs it
//     (entry_emulation.h).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compute/body_signature.h"
#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/cuda/cuda_device.h"
#include "compute/cuda/cuda_module.h"
#include "compute/cuda/fake_driver/fake_binding.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "platform/module/module_base.h"
#include "support/assertion_capture.h"
#include "support/entry_emulation.h"
#include "support/kernel_harness.h"
#include "support/ptx_entries.h"
#include "util/resources.h"

namespace qv::test {

// The PTX module this executable carries as its "DIALOGEXT" 136 resource; empty without.
inline std::string carriedPtx() {
  qv::platform::initModuleBase(nullptr);
  const qv::util::Bytes bytes = qv::util::LoadModuleResource({136, "", L"DIALOGEXT"});
  return std::string(bytes.begin(), bytes.end());
}

// How the launcher lays out a parameter of that kind (compute/cuda/cuda_kernel.h): images
// as .align 8 .b8 [56], buffers as .align 8 .b8 [16], settings as .align 4 .b8 [size].
inline PtxParam launchLayout(const parallelsdk::xBodyParam& param) {
  return PtxParam{param.tag == parallelsdk::kParamBytes ? 4u : 8u, param.bytes, ".b8"};
}

// The module targets sm_75 with 64-bit addresses and has exactly one entry per row, whose
// parameters are the row's signature in the launcher's layout, then rows and columns.
template <class Row, std::size_t N>
void expectEntriesOfTable(const std::string& ptx, const std::array<Row, N>& table) {
  EXPECT_NE(ptx.find(".target sm_75"), std::string::npos);
  EXPECT_NE(ptx.find(".address_size 64"), std::string::npos);
  const auto entries = ptxEntries(ptx);
  EXPECT_EQ(entries.size(), N);
  const PtxParam launchSize{4, 4, ".u32"};
  for (const Row& k : table) {
    const auto found = entries.find(std::string(k.key));
    ASSERT_NE(found, entries.end()) << k.key;
    std::vector<PtxParam> expected;
    for (std::uint32_t p = 0; p < k.signature.count; ++p) {
      expected.push_back(launchLayout(k.signature.params[p]));
    }
    expected.push_back(launchSize);  // rows
    expected.push_back(launchSize);  // columns
    EXPECT_EQ(found->second, expected) << k.key;
  }
}

// Each body takes records made from its signature without a single report; its images
// have no rows, so nothing is touched.
template <class Row, std::size_t N>
void expectSignaturesMatchBodies(const std::array<Row, N>& table) {
  for (const Row& k : table) {
    std::vector<parallelsdk::xKernelParam> params;
    for (std::uint32_t p = 0; p < k.signature.count; ++p) {
      const parallelsdk::xBodyParam& param = k.signature.params[p];
      params.push_back(paramFrom(param, std::vector<std::uint8_t>(param.bytes, 0)));
    }
    AssertionCapture capture;
    runBody(k.body, params, 1, 1);
    EXPECT_TRUE(capture.reports().empty()) << k.key << ": " << capture.reports().front().message;
  }
}

// One run of a queue on one device: inputs filled with a fixed pattern, outputs read back.
class QueueRun {
 public:
  explicit QueueRun(parallelsdk::xDevice& device)
      : _device(device), _queue(device.createKernel()) {}

  // An image holding pattern bytes that depend on `seed`.
  std::shared_ptr<parallelsdk::xImage> input(const parallelsdk::xImageDesc& desc, int seed) {
    std::shared_ptr<parallelsdk::xImage> image = _device.createImage(desc);
    const std::vector<std::uint8_t> bytes =
        pattern(parallelsdk::storageBytes(desc, desc.height), seed);
    image->write(bytes.data(), bytes.size());
    _kept.push_back(image);
    return image;
  }
  // A zeroed image whose bytes the comparison reads.
  std::shared_ptr<parallelsdk::xImage> output(const parallelsdk::xImageDesc& desc) {
    std::shared_ptr<parallelsdk::xImage> image = _device.createImage(desc);
    image->zero();
    _compared.push_back(image->storage());
    _kept.push_back(image);
    return image;
  }
  // A buffer holding pattern bytes that depend on `seed`.
  std::shared_ptr<parallelsdk::xBuffer> inputBuffer(std::uint64_t size, int seed) {
    const std::vector<std::uint8_t> bytes = pattern(size, seed);
    std::shared_ptr<parallelsdk::xBuffer> buffer = _device.createBuffer(bytes.data(), size);
    _buffers.push_back(buffer);
    return buffer;
  }
  // A zeroed buffer whose bytes the comparison reads.
  std::shared_ptr<parallelsdk::xBuffer> outputBuffer(std::uint64_t size) {
    std::shared_ptr<parallelsdk::xBuffer> buffer = _device.createBuffer(size);
    buffer->zero();
    _compared.push_back(buffer);
    return buffer;
  }
  parallelsdk::xKernelCall& call(std::string_view name, std::int32_t rows,
                                 std::int32_t columns) {
    parallelsdk::xKernelCall& queued = _queue->call(name);
    queued.rows = rows;
    queued.columns = columns;
    return queued;
  }
  bool execute() { return _queue->execute(); }

  std::vector<std::vector<std::uint8_t>> results() const {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& buffer : _compared) {
      const std::unique_ptr<parallelsdk::xBuffer> host = buffer->keep();
      const auto* bytes = static_cast<const std::uint8_t*>(host ? host->data() : nullptr);
      out.emplace_back(bytes, bytes + (host ? host->size() : 0));
    }
    return out;
  }

 private:
  static std::vector<std::uint8_t> pattern(std::uint64_t size, int seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<std::uint8_t>(i * 37 + static_cast<std::size_t>(seed) * 11);
    }
    return bytes;
  }

  parallelsdk::xDevice& _device;
  std::unique_ptr<parallelsdk::xKernel> _queue;
  std::vector<std::shared_ptr<parallelsdk::xImage>> _kept;
  std::vector<std::shared_ptr<parallelsdk::xBuffer>> _buffers;
  std::vector<std::shared_ptr<parallelsdk::xBuffer>> _compared;
};

// A queue to run on both devices, named for the failure message.
struct QueueScenario {
  const char* label;
  std::function<void(QueueRun&)> queue;
};

// A CUDA device on the fake driver in a host context, with this executable's PTX module
// and the registry of its catalogue; skipped in builds without nvcc.
template <const auto& Table>
class CudaTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::platform::initModuleBase(nullptr);
    parallelsdk::xCPUDevice::buildKernelMap();
    ASSERT_TRUE(parallelsdk::xCUDAModule::acquire());
    fakeDriver().onLaunch = [](const FakeLaunch& launch) { runEntryOnHost(Table, launch); };
#if !defined(QV_CARRIES_PTX)
    GTEST_SKIP() << "built without nvcc: no PTX module";
#endif
    _cuda = std::make_shared<parallelsdk::xCUDADevice>(0, reinterpret_cast<CUcontext>(0x1000),
                                                       "");
    ASSERT_TRUE(_cuda->isValid());
  }

  // Every scenario gives the same output bytes on the CPU and the CUDA device.
  void expectBothDevicesAgree(std::span<const QueueScenario> scenarios) {
    const auto cpu = std::make_shared<parallelsdk::xCPUDevice>(1);
    for (const QueueScenario& s : scenarios) {
      QueueRun onCpu(*cpu);
      QueueRun onCuda(*_cuda);
      s.queue(onCpu);
      s.queue(onCuda);
      EXPECT_TRUE(onCpu.execute()) << s.label;
      EXPECT_TRUE(onCuda.execute()) << s.label;
      EXPECT_EQ(onCuda.results(), onCpu.results()) << s.label;
    }
  }

  DriverLibrary _library{QV_FAKE_CUDA_DRIVER};
  std::shared_ptr<parallelsdk::xCUDADevice> _cuda;
};

}  // namespace qv::test
