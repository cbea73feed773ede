// Copyright Quorvane. All rights reserved.
// The shared kernels' CUDA side: the PTX module this executable carries has one entry per
// catalogue key with the launcher's parameter layout, every signature matches what its
// body reads, and queues run through the CUDA launcher (on the fake driver, each launch
// run on the host as its entry point runs it) produce what the CPU device produces, for
// bodies of every span use.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/cuda/cuda_device.h"
#include "compute/cuda/cuda_module.h"
#include "compute/cuda/fake_driver/fake_binding.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "kernels/iir_gauss_coefficients.h"
#include "platform/module/module_base.h"
#include "support/assertion_capture.h"
#include "support/entry_emulation.h"
#include "support/kernel_harness.h"
#include "support/ptx_entries.h"
#include "support/shared_kernels.h"
#include "util/resources.h"

namespace parallelsdk::kernels::test {
namespace {

using qv::test::PtxParam;

std::string carriedPtx() {
  qv::platform::initModuleBase(nullptr);
  const qv::util::Bytes bytes = qv::util::LoadModuleResource({136, "", L"DIALOGEXT"});
  return std::string(bytes.begin(), bytes.end());
}

// How the launcher lays out a parameter of that kind (compute/cuda/cuda_kernel.h).
PtxParam launchLayout(const xBodyParam& param) {
  return PtxParam{param.tag == kParamBytes ? 4u : 8u, param.bytes, ".b8"};
}

TEST(PtxModule, HasOneEntryPerCatalogueKeyInTheLaunchersLayout) {
#if !defined(QV_CARRIES_PTX)
  GTEST_SKIP() << "built without nvcc: no PTX module";
#endif
  const std::string ptx = carriedPtx();
  ASSERT_FALSE(ptx.empty());
  EXPECT_NE(ptx.find(".target sm_75"), std::string::npos);
  EXPECT_NE(ptx.find(".address_size 64"), std::string::npos);
  const auto entries = qv::test::ptxEntries(ptx);
  EXPECT_EQ(entries.size(), kSharedKernels.size());
  const PtxParam launchSize{4, 4, ".u32"};
  for (const SharedKernel& k : kSharedKernels) {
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
TEST(SharedKernelSignatures, MatchWhatEachBodyReads) {
  for (const SharedKernel& k : kSharedKernels) {
    std::vector<xKernelParam> params;
    for (std::uint32_t p = 0; p < k.signature.count; ++p) {
      const xBodyParam& param = k.signature.params[p];
      params.push_back(qv::test::paramFrom(param, std::vector<std::uint8_t>(param.bytes, 0)));
    }
    qv::test::AssertionCapture capture;
    qv::test::runBody(k.body, params, 1, 1);
    EXPECT_TRUE(capture.reports().empty()) << k.key << ": " << capture.reports().front().message;
  }
}

// One run of a queue on one device: inputs filled with a fixed pattern, outputs read back.
class QueueRun {
 public:
  explicit QueueRun(xDevice& device) : _device(device), _queue(device.createKernel()) {}

  // An image holding pattern bytes that depend on `seed`.
  std::shared_ptr<xImage> input(const xImageDesc& desc, int seed) {
    std::shared_ptr<xImage> image = _device.createImage(desc);
    std::vector<std::uint8_t> bytes(storageBytes(desc, desc.height));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<std::uint8_t>(i * 37 + static_cast<std::size_t>(seed) * 11);
    }
    image->write(bytes.data(), bytes.size());
    _kept.push_back(image);
    return image;
  }
  // A zeroed image whose bytes the comparison reads.
  std::shared_ptr<xImage> output(const xImageDesc& desc) {
    std::shared_ptr<xImage> image = _device.createImage(desc);
    image->zero();
    _compared.push_back(image->storage());
    _kept.push_back(image);
    return image;
  }
  std::shared_ptr<xBuffer> outputBuffer(std::uint64_t size) {
    std::shared_ptr<xBuffer> buffer = _device.createBuffer(size);
    buffer->zero();
    _compared.push_back(buffer);
    return buffer;
  }
  xKernelCall& call(std::string_view name, std::int32_t rows, std::int32_t columns) {
    xKernelCall& queued = _queue->call(name);
    queued.rows = rows;
    queued.columns = columns;
    return queued;
  }
  bool execute() { return _queue->execute(); }

  std::vector<std::vector<std::uint8_t>> results() const {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& buffer : _compared) {
      const std::unique_ptr<xBuffer> host = buffer->keep();
      const auto* bytes = static_cast<const std::uint8_t*>(host ? host->data() : nullptr);
      out.emplace_back(bytes, bytes + (host ? host->size() : 0));
    }
    return out;
  }

 private:
  xDevice& _device;
  std::unique_ptr<xKernel> _queue;
  std::vector<std::shared_ptr<xImage>> _kept;
  std::vector<std::shared_ptr<xBuffer>> _compared;
};

xImageDesc laidOut(int width, int height, int pixelSize, int format = 0) {
  return qv::test::laidOutDesc(width, height, pixelSize, format);
}

IirGaussQuadSettings quadBlur(double sigma, std::int32_t bandWidth) {
  IirGaussQuadSettings s{};
  for (int lane = 0; lane < 4; ++lane) setLane(s, lane, iirGaussCoefficients(sigma));
  s.bandWidth = bandWidth;
  return s;
}

struct Scenario {
  const char* label;
  std::function<void(QueueRun&)> queue;
};

const Scenario kScenarios[] = {
    {"conversion, per pixel",
     [](QueueRun& r) {
       const auto source = r.input(laidOut(13, 7, 4, kFormatRGBA), 1);
       const auto target = r.output(laidOut(13, 7, 8, kFormatYCC));
       r.call(kYccFromRgba8Name, 7, 13).argImage(source, true).argImage(target, false);
     }},
    {"twofold reduction, per pixel",
     [](QueueRun& r) {
       const auto source = r.input(laidOut(14, 10, 8, kFormatYCC), 2);
       const auto target = r.output(laidOut(7, 5, 8, kFormatYCC));
       r.call(kYccBoxDown2Name, 5, 7).argImage(source, true).argImage(target, false);
     }},
    {"mask maximum, per element",
     [](QueueRun& r) {
       xKernelCall& call = r.call(kMaskMaxName, 4, 6);
       for (int k = 0; k < 5; ++k) call.argImage(r.input(laidOut(6, 4, 8), 10 + k), true);
       call.argImage(r.output(laidOut(6, 4, 8)), false).argBytes(MaskCount{3});
     }},
    {"byte gather, per element",
     [](QueueRun& r) {
       const auto image = r.input(laidOut(6, 3, 4), 3);
       r.call(kStridedGatherName, 3, 8)
           .argImage(image, true)
           .argBuffer(r.outputBuffer(24), false)
           .argBytes(GatherSettings{3});
     }},
    {"box blur, one row per call",
     [](QueueRun& r) {
       const auto source = r.input(laidOut(9, 5, 4), 4);
       const auto target = r.output(laidOut(5, 9, 4));
       r.call(kBoxBlurMask8Name, 5, 1)
           .argImage(source, true)
           .argImage(target, false)
           .argBytes(BoxBlurThresholdSettings{1.5f, 9, 0.0f});
     }},
    {"recursive Gaussian chain, rows then bands",
     [](QueueRun& r) {
       const auto source = r.input(laidOut(10, 6, 8, kFormatYCC), 5);
       const auto work = r.output(laidOut(10, 6, 16));
       const auto target = r.output(laidOut(10, 6, 8, kFormatYCC));
       const IirGaussQuadSettings s = quadBlur(2.0, 4);
       r.call(kIirGaussYccHName, 6, 1).argImage(source, true).argImage(work, false).argBytes(s);
       r.call(kIirGaussYccVDownName, 3, 1).argImage(work, false).argBytes(s);
       r.call(kIirGaussYccVUpName, 3, 1)
           .argImage(source, true)
           .argImage(work, false)
           .argImage(target, false)
           .argBytes(s);
     }},
};

class CudaEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::platform::initModuleBase(nullptr);
    xCPUDevice::buildKernelMap();
    ASSERT_TRUE(xCUDAModule::acquire());
    qv::test::fakeDriver().onLaunch = [](const qv::test::FakeLaunch& launch) {
      qv::test::runEntryOnHost(kSharedKernels, launch);
    };
#if !defined(QV_CARRIES_PTX)
    GTEST_SKIP() << "built without nvcc: no PTX module";
#endif
    _cuda = std::make_shared<xCUDADevice>(0, reinterpret_cast<CUcontext>(0x1000), "");
    ASSERT_TRUE(_cuda->isValid());
  }

  qv::test::DriverLibrary _library{QV_FAKE_CUDA_DRIVER};
  std::shared_ptr<xCUDADevice> _cuda;
};

TEST_F(CudaEntriesTest, TheModuleLoadedIsTheCarriedPtx) {
  ASSERT_EQ(qv::test::fakeDriver().moduleTexts.size(), 1u);
  EXPECT_EQ(qv::test::fakeDriver().moduleTexts[0], carriedPtx());
}

TEST_F(CudaEntriesTest, QueuesComputeWhatTheCpuDeviceComputes) {
  const auto cpu = std::make_shared<xCPUDevice>(1);
  for (const Scenario& s : kScenarios) {
    QueueRun onCpu(*cpu);
    QueueRun onCuda(*_cuda);
    s.queue(onCpu);
    s.queue(onCuda);
    EXPECT_TRUE(onCpu.execute()) << s.label;
    EXPECT_TRUE(onCuda.execute()) << s.label;
    EXPECT_EQ(onCuda.results(), onCpu.results()) << s.label;
  }
}

}  // namespace
}  // namespace parallelsdk::kernels::test
