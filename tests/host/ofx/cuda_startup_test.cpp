// Copyright Quorvane. All rights reserved.
// The adapter's share of the CUDA driver binding: whether CUDA rendering is available
// (driver and PTX both needed), and the binding acquired by an instance's start and
// released by the last instance's end.
#include <gtest/gtest.h>

#include "compute/cuda/cuda_module.h"
#include "compute/cuda/fake_driver/fake_binding.h"
#include "host/ofx/adapter_session.h"
#include "host/ofx/startup.h"

namespace qv::test {
namespace {

using parallelsdk::xCUDAModule;

// The driver library is chosen before the plug-in is described.
class CudaStartupTest : public FakeHostTest {
 protected:
  explicit CudaStartupTest(const char* library) : _library(library) {}

  DriverLibrary _library;
};

class WithoutDriverTest : public CudaStartupTest {
 protected:
  WithoutDriverTest() : CudaStartupTest("/nonexistent/libcuda.so.1") {}
};

class WithFakeDriverTest : public CudaStartupTest {
 protected:
  WithFakeDriverTest() : CudaStartupTest(QV_FAKE_CUDA_DRIVER) {}
};

TEST_F(WithoutDriverTest, CudaIsNotAvailable) {
  EXPECT_FALSE(acquireCudaBinding());
  EXPECT_FALSE(cudaRenderAvailable());
}

// This module carries no PTX module, so a driver alone does not make CUDA available.
TEST_F(WithFakeDriverTest, ADriverWithoutPtxDoesNotMakeCudaAvailable) {
  EXPECT_FALSE(cudaRenderAvailable());
  ASSERT_TRUE(xCUDAModule::current());
  EXPECT_TRUE(xCUDAModule::current()->hasDriver());
}

TEST_F(WithFakeDriverTest, AnInstancesStartAcquiresTheBindingAndTheLastEndReleasesIt) {
  xCUDAModule::release();
  const std::unique_ptr<ofx::FakeEffect> first = makeInstance();
  const std::unique_ptr<ofx::FakeEffect> second = makeInstance();
  ASSERT_EQ(call(kOfxActionCreateInstance, *first), kOfxStatOK);
  ASSERT_TRUE(xCUDAModule::current());
  EXPECT_TRUE(xCUDAModule::current()->hasDriver());
  ASSERT_EQ(call(kOfxActionCreateInstance, *second), kOfxStatOK);
  call(kOfxActionDestroyInstance, *first);
  EXPECT_TRUE(xCUDAModule::current());
  call(kOfxActionDestroyInstance, *second);
  EXPECT_FALSE(xCUDAModule::current());
}

}  // namespace
}  // namespace qv::test
