// Copyright Quorvane. All rights reserved.
// The Mutenza6 OpenFX plug-in: the OpenFX adapter with the noise binding, under the noise
// effect's identity, with the noise build's kernel catalogue as the module's.
#include <memory>
#include <span>
#include <utility>

#include "compute/catalogue.h"
#include "effects/noise/noise_binding.h"
#include "host/ofx/description.h"
#include "host/ofx/instance_host.h"
#include "kernels/noise/noise_catalogue.h"

std::unique_ptr<pluginroot::vBase> video::makeBuildBinding(std::weak_ptr<pluginroot::vHost> host) {
  return std::make_unique<pluginroot::mzBase>(std::move(host));
}

const qv::OfxPluginIdentity& qv::thisPlugin() { return qv::kNoisePlugin; }

std::span<const parallelsdk::xCatalogueEntry> parallelsdk::moduleCatalogue() {
  return mz::kernels::noiseCatalogue();
}
