// Copyright Quorvane. All rights reserved.
#include "host/aex/registration.h"

#include <atomic>
#include <string_view>

#include "compute/registry.h"

namespace qv {
namespace {

std::atomic<const AexPluginBuild*> gBuild{nullptr};

// The host families these builds serve: After Effects and Premiere Pro.
constexpr std::string_view kAexHostCodes[] = {"AEX", "PPR"};

bool registerOnce(const AexPluginBuild& build) {
  parallelsdk::registerCatalogue(build.catalogue);
  app::registerProduct(build.product);
  app::registerDialogsMaker(build.makeDialogs);
  app::registerSupportedHostCodes(kAexHostCodes);
  // No host family until global set-up has seen the host.
  app::setHostFamily(-1);
  gBuild.store(&build);
  return true;
}

}  // namespace

void registerAexPlugin(const AexPluginBuild& build) {
  [[maybe_unused]] static const bool registered = registerOnce(build);
}

const AexPluginBuild* registeredAexPlugin() { return gBuild.load(); }

PF_Err describeToHost(const AexEffectInfo& effect, PF_PluginDataPtr inPtr,
                      PF_PluginDataCB2 inPluginDataCallBackPtr) {
  if (inPluginDataCallBackPtr == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  const auto text = [](const char* value) { return reinterpret_cast<const A_u_char*>(value); };
  return inPluginDataCallBackPtr(inPtr, text(effect.name), text(effect.matchName), text(effect.category),
                                 text(kAexEntryPointName), static_cast<A_long>(kAexEffectKind), kAexApiMajor,
                                 kAexApiMinor, kAexReservedInfo, text(effect.supportUrl));
}

}  // namespace qv
