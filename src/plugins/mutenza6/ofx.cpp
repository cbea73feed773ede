// Copyright Quorvane. All rights reserved.
// The Mutenza6 OpenFX plug-in's composition root: the noise effect's binding behind the
// OpenFX adapter, under the noise product's identity, with the noise build's kernels.
// The host's first enumeration is the plug-in's entry point; it registers all of it with
// the layers below in one call.
#include <memory>
#include <utility>

#include "kernels/noise/noise_catalogue.h"
#include "effects/noise/noise_binding.h"
#include "host/ofx/registration.h"

namespace {

std::unique_ptr<pluginroot::vBase> makeNoiseBinding(std::weak_ptr<pluginroot::vHost> host) {
  return std::make_unique<pluginroot::mzBase>(std::move(host));
}

const qv::OfxPluginBuild kMutenza6{qv::kNoisePlugin, qv::app::kNoiseProduct,
                                   mz::kernels::noiseCatalogue(), &makeNoiseBinding};

}  // namespace

void OFX::Plugin::getPluginIDs(PluginFactoryArray& ids) {
  ids.push_back(&qv::registerOfxPlugin(kMutenza6));
}
