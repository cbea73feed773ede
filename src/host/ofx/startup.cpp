// Copyright Quorvane. All rights reserved.
#include "host/ofx/startup.h"

#include <atomic>
#include <mutex>

#include "app/preferences.h"
#include "app/video_application.h"
#include "compute/cuda/cuda_module.h"
#include "host/ofx/host_identity.h"
#include "host/ofx/instance_host.h"
#include "platform/module/module_base.h"
#include "util/logger.h"

namespace qv {
namespace {

// The OpenFX hosts' family (its host code is "DVC").
constexpr std::int32_t kOfxHostFamily = 3;

std::mutex gLifecycleMutex;
std::atomic<std::int32_t> gInstanceCount{0};

// The start of the start-up sequence: what holds no process-wide state to undo.
HostInfo identifyHost() {
  platform::initModuleBase(nullptr);
  // A missing driver only disables the CUDA path.
  acquireCudaBinding();
  HostInfo host = HostInfo::identify();
  app::setRenderEngineHost(0);
  app::setHostFamily(kOfxHostFamily);
  return host;
}

// The rest of the sequence, once the instance holds the application object.
void startBinding(const HostInfo& host, CVideoApplication& application) {
  const std::shared_ptr<video::vOFX> hostObject = video::vOFX::make();
  pluginroot::vBase& binding = hostObject->base();
  binding.memoryCache = app::isMemoryCacheEnabled();
  binding.start({host.code, app::getBuildString()});
  helper::Logger::trace("endstartup", 0);

  helper::Logger::clean_log_folder(false);
  if (app::isDataCollectionAccepted()) {
    application.startDataCollectionUpload(helper::Logger::collect_files(), binding.productCode());
  }
}

// One instance's end; the last one deletes the application object (which stops its
// upload) and finishes the binding, which waits for every running render.
void endInstance() {
  const bool last = --gInstanceCount == 0;
  app::releaseApplication();
  if (!last) return;
  // The binding's finish drops its process-wide state, the CUDA driver binding with it.
  video::makeBuildBinding({})->finish([] {});
}

}  // namespace

bool acquireCudaBinding() { return parallelsdk::xCUDAModule::acquire(); }

bool cudaRenderAvailable() {
  // The PTX text is this module's resource, found through the stored module handle.
  platform::initModuleBase(nullptr);
  acquireCudaBinding();
  const std::shared_ptr<parallelsdk::xCUDAModule> binding = parallelsdk::xCUDAModule::current();
  return binding && binding->hasDriver() && !binding->ptx().empty();
}

PluginStartup::PluginStartup() {
  std::lock_guard lock(gLifecycleMutex);
  const HostInfo host = identifyHost();
  helper::Logger::trace("beginapp", 0);
  // Creates the application only when none exists; an existing one keeps its host.
  CVideoApplication& application = app::acquireApplication(host.forApplication());
  ++gInstanceCount;
  helper::Logger::trace("endapp", 0);
  try {
    startBinding(host, application);
  } catch (...) {
    endInstance();
    throw;
  }
}

PluginStartup::~PluginStartup() {
  std::lock_guard lock(gLifecycleMutex);
  endInstance();
}

std::int32_t PluginStartup::instanceCount() { return gInstanceCount.load(); }

}  // namespace qv
