// Copyright Quorvane. All rights reserved.
#include "host/aex/aex_probe.h"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <utility>

namespace qv::test::aex {
namespace {

// Supplies a plugin build whose bindings write their global calls to one shared log, where a test
// can read the order of start, cache set-up and finish. Start and finish are logged first and then
// passed to the base class. This flag is process-wide, so a test that sets it must clear it again.
std::atomic<bool> gStartThrows{false};

class AexProbeBinding : public pluginroot::test::ProbeBinding {
 public:
  explicit AexProbeBinding(std::weak_ptr<pluginroot::vHost> host)
      : ProbeBinding(probeGlobals(), probeLog(), std::move(host)) {}

  void start(const std::vector<std::string>& hostStrings) override {
    // Throws before the log entry and the base start, so a failed start leaves no "start" event.
    if (gStartThrows) throw std::runtime_error("start failed");
    probeLog().add("start " + hostStrings.at(0) + " " + hostStrings.at(1) +
                   " memoryCache=" + (memoryCache ? "1" : "0"));
    ProbeBinding::start(hostStrings);
  }
  void finish(const std::function<void()>& underLock) override {
    probeLog().add("finish");
    ProbeBinding::finish(underLock);
  }
  // Only records the call and the flag's value; the base class is not called.
  void setupCaches() override { probeLog().add(std::string("setupCaches ") + (memoryCache ? "1" : "0")); }
};

std::unique_ptr<pluginroot::vBase> makeProbeBinding(std::weak_ptr<pluginroot::vHost> host) {
  return std::make_unique<AexProbeBinding>(std::move(host));
}

}  // namespace

pluginroot::test::ProbeLog& probeLog() {
  static pluginroot::test::ProbeLog log;
  return log;
}

pluginroot::BindingGlobals& probeGlobals() {
  static pluginroot::BindingGlobals globals;
  return globals;
}

void setStartThrows(bool throws) { gStartThrows = throws; }

const AexPluginBuild& probeBuild() {
  static const AexPluginBuild build{kNoiseAexEffect, app::kNoiseProduct, {}, &makeProbeBinding};
  return build;
}

}  // namespace qv::test::aex
