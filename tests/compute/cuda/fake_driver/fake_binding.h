// Copyright Quorvane. All rights reserved.
// Points the process-wide CUDA binding at a driver library for the life of the object:
// no binding and an empty fake record at the start and at the end, the library named in
// QV_CUDA_DRIVER_LIBRARY in between, so the next acquire loads it.
#pragma once

#include <cstdlib>

#include "compute/cuda/cuda_module.h"
#include "compute/cuda/fake_driver/fake_driver.h"

namespace qv::test {

class DriverLibrary {
 public:
  explicit DriverLibrary(const char* library) {
    parallelsdk::xCUDAModule::release();
    fakeDriver().reset();
    setenv(parallelsdk::xCUDAModule::kDriverVariable, library, 1);
  }
  ~DriverLibrary() {
    parallelsdk::xCUDAModule::release();
    unsetenv(parallelsdk::xCUDAModule::kDriverVariable);
    fakeDriver().reset();
  }
  DriverLibrary(const DriverLibrary&) = delete;
  DriverLibrary& operator=(const DriverLibrary&) = delete;
};

}  // namespace qv::test
