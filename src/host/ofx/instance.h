// Copyright Quorvane. All rights reserved.
// The OpenFX effect instance: one use of the effect on a host's timeline, from its
// creation to its destruction.
//
// Construction links the host parameters, takes the instance's share of the process-wide
// start-up (startup.h) and applies the binding's initial control state; destruction frees
// the instance's processing contexts and CUDA devices and gives up its share, the last
// instance shutting the suite down. Every host call that needs the binding makes its own
// host object (instance_host.h). Renders (render_job.h) may run on several host threads
// at once; they share only the context pool and the device provider, each guarded by its
// own mutex.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/context_pool.h"
#include "host/device_provider.h"
#include "host/internal_data.h"
#include "host/ofx/params_instance.h"
#include "host/ofx/startup.h"
#include "ofx/support.h"

namespace qv {

class xImageFilter;

class MZPlugin : public ParamEffect {
 public:
  explicit MZPlugin(OfxImageEffectHandle handle);
  ~MZPlugin() override;

  // Re-reads the memory-cache preference and lets the binding create or drop its caches.
  void purgeCaches() override;
  // Throws kOfxStatErrUnsupported unless the output clip is 8-bit or float RGBA; the other
  // failures are those of render_job.h.
  void render(const OFX::RenderArguments& args) override;
  // Never: the effect does not let the host pass a frame through.
  bool isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& identityClip,
                  double& identityTime) override;
  // The source frames a render at args.time fetches (render_job.h).
  void getFramesNeeded(const OFX::FramesNeededArguments& args, OFX::FramesNeeded& frames) override;
  // Labels the Settings button "Settings" again, when the host has it.
  void beginEdit() override;
  // As purgeCaches, for every clip and every reason.
  void changedClip(const OFX::InstanceChangedArgs& args, const std::string& clipName) override;

 private:
  // The parameters at a time as the binding's record (none when they cannot be read), and
  // how many frames the binding needs with them.
  struct RenderParameters {
    std::unique_ptr<pluginroot::InternalData> data;
    std::int32_t frameCount;
  };
  RenderParameters parametersAt(double time);
  void setupAndProcess(xImageFilter& filter, const OFX::RenderArguments& args);
  // Sets the binding's memory-cache flag from the preference and calls its setupCaches.
  void setupCaches();

  OFX::Clip* _outputClip = nullptr;
  OFX::Clip* _sourceClip = nullptr;
  // The instance's own address; handed to every render job.
  std::uint64_t _instanceId = 0;
  std::shared_ptr<pluginroot::ContextPool> _pool;
  // The CUDA devices of this instance, one per GPU, for the renders on the CUDA path.
  std::shared_ptr<DeviceProvider> _deviceProvider;
  // Held from the start-up to the destruction.
  std::optional<PluginStartup> _startup;
};

}  // namespace qv
