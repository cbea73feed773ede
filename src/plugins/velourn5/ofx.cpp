// Copyright Quorvane. All rights reserved.
// The Velourn5 OpenFX plug-in's composition root: the skin effect's binding behind the
// OpenFX adapter, under the skin product's identity, with the skin build's kernels and the
// digests of the models this build embeds. The host's first enumeration is the plug-in's
// entry point; it registers all of it with the layers below in one call.
#include "host/ofx/registration.h"
#include "kernels/skin/skin_catalogue.h"
#include "plugins/velourn5/binding_maker.h"
#include "ui/app_dialogs/toolkit_dialogs.h"

namespace {

const qv::OfxPluginBuild kVelourn5{qv::kSkinPlugin, qv::app::kSkinProduct,
                                   vl::kernels::skinCatalogue(), &makeSkinBinding,
                                   &qv::ui::MakeToolkitApplicationDialogs};

}  // namespace

void OFX::Plugin::getPluginIDs(PluginFactoryArray& ids) {
  ids.push_back(&qv::registerOfxPlugin(kVelourn5));
}
