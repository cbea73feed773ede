// Copyright Quorvane. All rights reserved.
// The multi-threaded CPU device.
//
// Device memory is host memory, so buffers are plain host allocations and read, write and
// copy are all one copy. The device owns no threads: its thread count is how many of the
// launcher's pooled workers an execution of its kernel queue may use (see cpu_kernel.h).
// The device also holds the module's kernel map, the row loops the CPU queues run by
// internal name; every construction makes sure the map is filled from the module's
// catalogue (see registry.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "compute/device.h"
#include "compute/kernel_param.h"

namespace parallelsdk {

class xCPUDevice final : public xDevice {
 public:
  // What the row loops learn about the executing queue: its cancel byte (null when it has
  // none). A byte of 1 means stop; any other value means go on.
  struct KernelInfo {
    const std::atomic<std::uint8_t>* cancel = nullptr;
  };

  // A row loop runs one chunk of a launch: params, rowBegin, rowEnd, launch size (rows,
  // columns), the queue's KernelInfo.
  using RowLoop = void (*)(std::span<const xKernelParam>, std::int32_t, std::int32_t,
                           std::pair<std::uint32_t, std::uint32_t>, const KernelInfo&);

  // Mode 0: usable processors - 1 workers; 1: everything on the calling thread; 2: half the
  // usable processors; any other value: one worker thread. The usable processors are those
  // the process may keep busy when the device is made (cpu_cores.h).
  explicit xCPUDevice(std::int32_t mode);

  // The worker count of a mode with that many usable processors; never 0.
  static std::uint32_t threadCountFor(std::int32_t mode, std::uint32_t processors);

  std::uint32_t threads() const { return _threads; }
  std::int32_t mode() const { return _mode; }

  bool isParallel() const override { return _mode != 1; }
  bool isHostMemory() const override { return true; }
  bool isValid() const override { return _threads != 0; }
  std::unique_ptr<xKernel> createKernel() override;
  std::unique_ptr<xBuffer> wrapBuffer(void* pointer, std::uint64_t size) override;
  std::unique_ptr<xBuffer> wrapHostBuffer(void* pointer, std::uint64_t size,
                                          bool flag) override;
  std::unique_ptr<xBuffer> createBuffer(std::uint64_t size) override;
  std::unique_ptr<xBuffer> createBuffer(const void* source, std::uint64_t size) override;
  bool copy(void* destination, const void* source, std::uint64_t size) override;
  bool read(const void* source, void* destination, std::uint64_t size) override;
  bool write(const void* source, void* destination, std::uint64_t size) override;

  // Fills the module's kernel map and declared names from its catalogue once; later calls
  // find the map filled and do nothing.
  static void buildKernelMap();

  // Internal name ("func_N") to row loop. Filled once under the mutex, read without locks.
  static std::unordered_map<std::string, RowLoop> _kernelMap;

 private:
  // Stores the row loop under `name`, replacing an entry already there.
  static void _addKernel(std::string_view name, RowLoop loop);

  static std::mutex _kernelMapMutex;

  std::uint32_t _threads;
  std::int32_t _mode;
};

}  // namespace parallelsdk
