// Copyright Quorvane. All rights reserved.
// The CUDA driver binding: loading the driver library once per binding, the queries of
// the current context, missing drivers and entry points, and the modules' unloading.
#include "compute/cuda/cuda_module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "compute/cuda/cuda_device.h"
#include "compute/cuda/fake_driver/fake_binding.h"
#include "compute/cuda/fake_driver/fake_driver.h"
#include "compute/cuda/test_ptx.h"

namespace parallelsdk {
namespace {

using qv::test::DriverLibrary;
using qv::test::fakeDriver;

const auto kHostContext = reinterpret_cast<CUcontext>(0x1000);
const auto kOtherContext = reinterpret_cast<CUcontext>(0x2000);

TEST(CudaBinding, WithoutADriverLibraryAcquireFailsOnceAndForAll) {
  const DriverLibrary library("/nonexistent/libcuda.so.1");
  EXPECT_FALSE(xCUDAModule::acquire());
  const std::shared_ptr<xCUDAModule> first = xCUDAModule::current();
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->hasDriver());
  EXPECT_TRUE(first->ptx().empty());
  // A second acquire keeps the binding it has rather than trying the load again.
  EXPECT_FALSE(xCUDAModule::acquire());
  EXPECT_EQ(xCUDAModule::current(), first);

  auto context = reinterpret_cast<CUcontext>(0x5EED);
  CUdevice device = 77;
  EXPECT_EQ(cudaCurrentContext(&context), 0);
  EXPECT_EQ(cudaCurrentContextDevice(&device), 0);
  EXPECT_EQ(context, reinterpret_cast<CUcontext>(0x5EED));
  EXPECT_EQ(device, 77);
}

// Without the variable the binding looks for the system's driver by its name alone; on a
// machine without an NVIDIA driver (these test machines) acquire fails cleanly.
TEST(CudaBinding, LoadsTheSystemsDriverByItsName) {
  xCUDAModule::release();
  unsetenv(xCUDAModule::kDriverVariable);
  void* system = dlopen(xCUDAModule::kDriverLibrary, RTLD_NOW | RTLD_LOCAL);
  EXPECT_EQ(xCUDAModule::acquire(), system != nullptr);
  if (system != nullptr) dlclose(system);
  xCUDAModule::release();
}

TEST(CudaBinding, WithoutABindingTheContextQueriesAnswerSuccessUntouched) {
  xCUDAModule::release();
  CUcontext context = nullptr;
  EXPECT_EQ(cudaCurrentContext(&context), 0);
  EXPECT_EQ(context, nullptr);
}

TEST(CudaBinding, LoadsTheLibraryOncePerBinding) {
  const DriverLibrary library(QV_FAKE_CUDA_DRIVER);
  const int loads = fakeDriver().loads;
  const int unloads = fakeDriver().unloads;
  EXPECT_TRUE(xCUDAModule::acquire());
  const std::shared_ptr<xCUDAModule> first = xCUDAModule::current();
  EXPECT_TRUE(xCUDAModule::acquire());
  EXPECT_EQ(xCUDAModule::current(), first);
  EXPECT_EQ(fakeDriver().loads, loads + 1);

  xCUDAModule::release();
  EXPECT_FALSE(xCUDAModule::current());
  EXPECT_EQ(first.use_count(), 1);  // the test's reference keeps it: still loaded
  EXPECT_EQ(fakeDriver().unloads, unloads);
}

TEST(CudaBinding, ReleaseThenAcquireLoadsTheLibraryAgain) {
  const DriverLibrary library(QV_FAKE_CUDA_DRIVER);
  const int loads = fakeDriver().loads;
  const int unloads = fakeDriver().unloads;
  ASSERT_TRUE(xCUDAModule::acquire());
  xCUDAModule::release();
  EXPECT_EQ(fakeDriver().unloads, unloads + 1);
  // A binding whose module was never loaded unloads no module.
  EXPECT_EQ(fakeDriver().count("cuModuleUnload"), 0);
  ASSERT_TRUE(xCUDAModule::acquire());
  EXPECT_EQ(fakeDriver().loads, loads + 2);
}

TEST(CudaBinding, ContextQueriesGoThroughTheDriver) {
  const DriverLibrary library(QV_FAKE_CUDA_DRIVER);
  ASSERT_TRUE(xCUDAModule::acquire());
  fakeDriver().current = kHostContext;
  fakeDriver().contextDevice = 3;
  CUcontext context = nullptr;
  CUdevice device = -1;
  EXPECT_EQ(cudaCurrentContext(&context), 0);
  EXPECT_EQ(cudaCurrentContextDevice(&device), 0);
  EXPECT_EQ(context, kHostContext);
  EXPECT_EQ(device, 3);

  fakeDriver().failing["cuCtxGetDevice"] = 201;
  EXPECT_EQ(cudaCurrentContextDevice(&device), 201);
}

// A library that loads but exports none of the entry points: the binding has its driver,
// and every operation that needs an entry fails instead of calling it.
TEST(CudaBinding, MissingEntryPointsFailTheirOperations) {
  const DriverLibrary library(QV_FAKE_CUDA_RECORD);
  EXPECT_TRUE(xCUDAModule::acquire());
  CUcontext context = kHostContext;
  EXPECT_EQ(cudaCurrentContext(&context), cuda::kMissingEntry);
  EXPECT_EQ(context, kHostContext);
  const auto device = std::make_shared<xCUDADevice>(0, kHostContext, test::kTestPtx);
  EXPECT_FALSE(device->isValid());
  EXPECT_EQ(device->lastResult(), cuda::kMissingEntry);
}

// Each context's module is unloaded with that context current, and the thread gets back
// the context it had.
TEST(CudaBinding, UnloadsEveryContextsModuleInItsContext) {
  const DriverLibrary library(QV_FAKE_CUDA_DRIVER);
  ASSERT_TRUE(xCUDAModule::acquire());
  {
    const auto a = std::make_shared<xCUDADevice>(0, kHostContext, test::kTestPtx);
    const auto b = std::make_shared<xCUDADevice>(1, kOtherContext, test::kTestPtx);
    ASSERT_TRUE(a->isValid() && b->isValid());
  }
  const auto threadContext = reinterpret_cast<CUcontext>(0x3000);
  fakeDriver().current = threadContext;
  xCUDAModule::release();
  const std::vector<CUcontext>& unloaded = fakeDriver().unloadContexts;
  EXPECT_EQ(std::set<CUcontext>(unloaded.begin(), unloaded.end()),
            (std::set<CUcontext>{kHostContext, kOtherContext}));
  EXPECT_EQ(unloaded.size(), 2u);
  EXPECT_EQ(fakeDriver().current, threadContext);
}

}  // namespace
}  // namespace parallelsdk
