// Copyright Quorvane. All rights reserved.
#include "host/binding_globals.h"

#include <mutex>

#include "app/log_machine.h"
#include "app/system_info.h"
#include "compute/cpu_device.h"
#include "compute/cuda/cuda_module.h"
#include "host/binding.h"
#include "util/logger.h"

namespace pluginroot {

bool BindingGlobals::start(const vBase& binding, const std::vector<std::string>& hostStrings,
                           const ManagerMaker& make) {
  const HostDescriptor host = binding.hostDescriptor();
  std::unique_lock lock(_mutex);
  if (_manager) return false;
  _manager = make();
  if (!_manager) return false;
  // Before any kernel call: a process that renders only on CUDA never makes a CPU device,
  // which would otherwise fill the registry, yet resolves every call's name through it.
  parallelsdk::xCPUDevice::buildKernelMap();
  if (!_manager->start(host.name)) {
    _manager->stop();
    _manager.reset();
    return false;
  }
  helper::Logger::write_header(binding.productCode() + host.code, hostStrings,
                               qv::app::toLogMachine(qv::app::getSystemInfo()));
  helper::Logger::log("start");
  return true;
}

void BindingGlobals::finish(const std::function<void()>& underLock) {
  helper::Logger::log("down");
  {
    std::unique_lock lock(_mutex);
    if (underLock) underLock();
    if (_manager) {
      _manager->stop();
      parallelsdk::xCUDAModule::release();
      _manager.reset();
    }
  }
  helper::Logger::log("done");
}

BindingGlobals::SharedHold BindingGlobals::holdShared() const {
  SharedHold hold{std::shared_lock(_mutex), nullptr};
  hold.manager = _manager;
  return hold;
}

}  // namespace pluginroot
