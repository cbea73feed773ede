// Copyright Quorvane. All rights reserved.
// The plug-ins the support-layer tests link in: a probe whose every action runs a hook
// the test sets, and a quiet second plug-in that only describes itself.
//
// Probe: "com.quorvane.test.probe" 2.5; quiet: "com.quorvane.test.quiet" 1.0. Empty hooks
// do nothing (isIdentity answers false, no frames are named needed).
#pragma once

#include <functional>
#include <string>

#include "ofx/support.h"

namespace qv::test::ofx {

class ProbeEffect : public OFX::ImageEffect {
 public:
  explicit ProbeEffect(OfxImageEffectHandle handle);
  ~ProbeEffect() override;

  void purgeCaches() override;
  void render(const OFX::RenderArguments& args) override;
  bool isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& clip, double& time) override;
  void getFramesNeeded(const OFX::FramesNeededArguments& args, OFX::FramesNeeded& frames) override;
  void beginEdit() override;
  void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override;
  void changedClip(const OFX::InstanceChangedArgs& args, const std::string& name) override;
};

struct ProbeHooks {
  std::function<void()> load;
  std::function<void(OFX::ImageEffectDescriptor&)> describe;
  std::function<void(OFX::ImageEffectDescriptor&, OFX::ContextEnum)> describeInContext;
  std::function<void(ProbeEffect&)> construct;
  std::function<void(ProbeEffect&)> purgeCaches;
  std::function<void(ProbeEffect&, const OFX::RenderArguments&)> render;
  std::function<bool(ProbeEffect&, OFX::Clip*&, double&)> isIdentity;
  std::function<void(ProbeEffect&, const OFX::FramesNeededArguments&, OFX::FramesNeeded&)> framesNeeded;
  std::function<void(ProbeEffect&)> beginEdit;
  std::function<void(ProbeEffect&, const OFX::InstanceChangedArgs&, const std::string&)> changedParam;
  std::function<void(ProbeEffect&, const OFX::InstanceChangedArgs&, const std::string&)> changedClip;
  int destroyed = 0;
};

// The hooks of the probe; tests reset them in their fixture.
ProbeHooks& probe();

inline constexpr const char* kProbeId = "com.quorvane.test.probe";
inline constexpr const char* kQuietId = "com.quorvane.test.quiet";

}  // namespace qv::test::ofx
