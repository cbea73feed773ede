// Copyright Quorvane. All rights reserved.
// The Mutenza6 OpenFX plug-in's composition root: the noise effect's binding behind the
// OpenFX adapter, under the noise product's identity, with the noise build's kernels.
// The host's first enumeration is the plug-in's entry point; it registers all of it with
// the layers below in one call.
#include "kernels/noise/noise_catalogue.h"
#include "host/ofx/registration.h"
#include "plugins/mutenza6/binding_maker.h"
#include "ui/app_dialogs/toolkit_dialogs.h"

namespace {

const qv::OfxPluginBuild kMutenza6{qv::kNoisePlugin, qv::app::kNoiseProduct,
                                   mz::kernels::noiseCatalogue(), &makeNoiseBinding,
                                   &qv::ui::MakeToolkitApplicationDialogs};

}  // namespace

void OFX::Plugin::getPluginIDs(PluginFactoryArray& ids) {
  ids.push_back(&qv::registerOfxPlugin(kMutenza6));
}
