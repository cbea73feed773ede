// Copyright Quorvane. All rights reserved.
// A fake CUDA driver for the tests: a shared object exporting the driver entry points the
// compute layer calls, which the binding loads through QV_CUDA_DRIVER_LIBRARY.
//
// Device memory is host memory (the fake's allocations), contexts are plain addresses and
// modules keep the PTX text they were loaded from, so an entry point exists exactly when
// the text has it. Every call is recorded in the process-wide FakeDriver below, which
// lives in a library of its own (linked by the tests and by the fake driver), so the
// record outlives each load of the driver library; the tests set its behaviour there too.
// A launch copies its parameters with the sizes the module's text gives them and, when a
// test installs onLaunch, runs it, so a test can run the launched grid on the host.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compute/cuda/cuda_driver_api.h"

namespace qv::test {

struct FakeLaunch {
  std::string entry;
  unsigned int grid[3] = {};
  unsigned int block[3] = {};
  unsigned int sharedBytes = 0;
  CUstream stream = nullptr;
  bool extra = false;  // the extra options were given
  CUcontext context = nullptr;
  std::vector<std::vector<std::uint8_t>> params;
};

struct FakeDriver {
  // Behaviour.
  int deviceCount = 1;
  int computeMajor = 7;
  int computeMinor = 5;
  std::string deviceName = "Fake GPU";
  int driverVersion = 12040;
  CUdevice contextDevice = 0;        // what cuCtxGetDevice answers
  std::map<std::string, CUresult> failing;  // entry point -> result it answers instead
  std::function<void(const FakeLaunch&)> onLaunch;

  // Record.
  int loads = 0;    // times the driver library was loaded
  int unloads = 0;  // and unloaded
  std::vector<std::string> calls;  // entry points in call order
  std::vector<std::string> moduleTexts;  // texts given to cuModuleLoadDataEx
  std::vector<CUcontext> moduleContexts;  // the context current at each module load
  std::vector<FakeLaunch> launches;
  std::vector<CUcontext> unloadContexts;  // the context current at each cuModuleUnload
  std::map<CUdeviceptr, std::uint64_t> allocations;  // live allocations and their sizes
  std::vector<CUdeviceptr> freed;
  CUcontext current = nullptr;

  // Times an entry point was called.
  int count(std::string_view entry) const;
  // The behaviour's defaults and an empty record; the load counts stay.
  void reset();
};

// The one record of the process.
FakeDriver& fakeDriver();

// The primary context the fake hands out for a device ordinal.
CUcontext fakePrimaryContext(CUdevice device);

}  // namespace qv::test
