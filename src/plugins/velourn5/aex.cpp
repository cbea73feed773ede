// Copyright Quorvane. All rights reserved.
// The Velourn5 After Effects plug-in's composition root: the skin effect's binding behind
// the After Effects adapter, under the skin product's identity and the skin effect's
// registration, with the skin build's kernels and the digests of the models this build
// embeds. Each of the three entry points registers all of it before it serves the host.
#include "host/aex/entry_points.h"
#include "kernels/skin/skin_catalogue.h"
#include "plugins/velourn5/binding_maker.h"
#include "ui/app_dialogs/toolkit_dialogs.h"

namespace {

const qv::AexPluginBuild kVelourn5{qv::kSkinAexEffect, qv::app::kSkinProduct,
                                   vl::kernels::skinCatalogue(), &makeSkinBinding,
                                   &qv::ui::MakeToolkitApplicationDialogs};

}  // namespace

QV_AEX_ENTRY_POINTS(kVelourn5)
