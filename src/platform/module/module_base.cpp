// Copyright Quorvane. All rights reserved.
// Module handles from dladdr, and the per-shared-object store of the plug-in's handle.
#include "platform/module/module_base.h"

#include <dlfcn.h>

#include <atomic>

namespace qv::platform {
namespace {

std::atomic<ModuleHandle> storedModuleBase{nullptr};

}  // namespace

ModuleHandle moduleOf(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

void initModuleBase(ModuleHandle handle) {
  // The store itself is an address inside this module.
  storedModuleBase.store(handle != nullptr ? handle : moduleOf(&storedModuleBase));
}

ModuleHandle getModuleBase() { return storedModuleBase.load(); }

}  // namespace qv::platform
