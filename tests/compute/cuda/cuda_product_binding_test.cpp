// Copyright Quorvane. All rights reserved.
// The CUDA driver binding as the plug-ins carry it (qv_compute's own object, without the
// tests' override): a host's environment cannot make it load a library of its choice.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "compute/cuda/cuda_module.h"
#include "compute/cuda/fake_driver/fake_binding.h"
#include "compute/cuda/fake_driver/fake_driver.h"

namespace parallelsdk {
namespace {

TEST(CudaProductBinding, LoadsTheSystemsDriverWhateverTheEnvironmentNames) {
  const qv::test::DriverLibrary library(QV_FAKE_CUDA_DRIVER);
  const int loads = qv::test::fakeDriver().loads;
  void* system = dlopen(xCUDAModule::kDriverLibrary, RTLD_NOW | RTLD_LOCAL);
  EXPECT_EQ(xCUDAModule::acquire(), system != nullptr);
  EXPECT_EQ(qv::test::fakeDriver().loads, loads);
  if (system != nullptr) dlclose(system);
}

}  // namespace
}  // namespace parallelsdk
