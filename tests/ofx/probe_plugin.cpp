// Copyright Quorvane. All rights reserved.
#include "ofx/probe_plugin.h"

#include <memory>

namespace qv::test::ofx {
namespace {

// Forwards the probe's actions to callbacks in one shared set of hooks, which a test fills before
// it triggers an action. An empty hook is skipped; isIdentity has to return an answer, so it tests
// its hook itself. Hooks are looked up at the moment of the action, so a replaced one counts from
// the next action on. The second factory sets labels and creates no effect.
template <class Hook, class... Args>
void run(const Hook& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

class ProbeFactory : public OFX::PluginFactoryHelper<ProbeFactory> {
 public:
  ProbeFactory() : PluginFactoryHelper(kProbeId, 2, 5) {}
  void load() override { run(probe().load); }
  void describe(OFX::ImageEffectDescriptor& desc) override { run(probe().describe, desc); }
  void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override {
    run(probe().describeInContext, desc, context);
  }
  std::unique_ptr<OFX::ImageEffect> createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
    // The construct hook gets a fully built effect. If the hook throws, the unique_ptr destroys
    // the effect and the destroyed count still goes up.
    auto effect = std::make_unique<ProbeEffect>(handle);
    run(probe().construct, *effect);
    return effect;
  }
};

class QuietFactory : public OFX::PluginFactoryHelper<QuietFactory> {
 public:
  QuietFactory() : PluginFactoryHelper(kQuietId, 1, 0) {}
  void describe(OFX::ImageEffectDescriptor& desc) override { desc.setLabels("Quiet", "Quiet", "Quiet"); }
  void describeInContext(OFX::ImageEffectDescriptor&, OFX::ContextEnum) override {}
  std::unique_ptr<OFX::ImageEffect> createInstance(OfxImageEffectHandle, OFX::ContextEnum) override { return nullptr; }
};

}  // namespace

ProbeHooks& probe() {
  // Built on first use, so it is ready whichever caller comes first. Assigning a fresh ProbeHooks
  // clears the destroyed count along with the hooks.
  static ProbeHooks hooks;
  return hooks;
}

ProbeEffect::ProbeEffect(OfxImageEffectHandle handle) : OFX::ImageEffect(handle) {}
ProbeEffect::~ProbeEffect() { ++probe().destroyed; }
void ProbeEffect::purgeCaches() { run(probe().purgeCaches, *this); }
void ProbeEffect::render(const OFX::RenderArguments& args) { run(probe().render, *this, args); }
bool ProbeEffect::isIdentity(const OFX::IsIdentityArguments&, OFX::Clip*& clip, double& time) {
  // With an empty hook the answer is false, and clip and time keep the values the caller gave
  // them.
  return probe().isIdentity && probe().isIdentity(*this, clip, time);
}
void ProbeEffect::getFramesNeeded(const OFX::FramesNeededArguments& args, OFX::FramesNeeded& frames) {
  run(probe().framesNeeded, *this, args, frames);
}
void ProbeEffect::beginEdit() { run(probe().beginEdit, *this); }
void ProbeEffect::changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) {
  run(probe().changedParam, *this, args, name);
}
void ProbeEffect::changedClip(const OFX::InstanceChangedArgs& args, const std::string& name) {
  run(probe().changedClip, *this, args, name);
}

}  // namespace qv::test::ofx

void OFX::Plugin::getPluginIDs(PluginFactoryArray& ids) {
  static qv::test::ofx::ProbeFactory probe;
  static qv::test::ofx::QuietFactory quiet;
  // The order of the pushes is the order of the plug-ins: probe first, then quiet.
  ids.push_back(&probe);
  ids.push_back(&quiet);
}
