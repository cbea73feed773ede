// Copyright Quorvane. All rights reserved.
// The Halvix3 OpenFX plug-in's composition root: the grain effect's binding behind the
// OpenFX adapter, under the grain product's identity, with the grain build's kernels.
// The host's first enumeration is the plug-in's entry point; it registers all of it with
// the layers below in one call.
#include "host/ofx/registration.h"
#include "kernels/grain/grain_catalogue.h"
#include "plugins/halvix3/binding_maker.h"
#include "ui/app_dialogs/toolkit_dialogs.h"

namespace {

const qv::OfxPluginBuild kHalvix3{qv::kGrainPlugin, qv::app::kGrainProduct,
                                  hx::kernels::grainCatalogue(), &makeGrainBinding,
                                  &qv::ui::MakeToolkitApplicationDialogs};

}  // namespace

void OFX::Plugin::getPluginIDs(PluginFactoryArray& ids) {
  ids.push_back(&qv::registerOfxPlugin(kHalvix3));
}
