// Copyright Quorvane. All rights reserved.
// The Halvix3 After Effects plug-in's composition root: the grain effect's binding behind
// the After Effects adapter, under the grain product's identity and the grain effect's
// registration, with the grain build's kernels. Each of the three entry points registers
// all of it before it serves the host.
#include "host/aex/entry_points.h"
#include "kernels/grain/grain_catalogue.h"
#include "plugins/halvix3/binding_maker.h"
#include "ui/app_dialogs/toolkit_dialogs.h"

namespace {

const qv::AexPluginBuild kHalvix3{qv::kGrainAexEffect, qv::app::kGrainProduct,
                                  hx::kernels::grainCatalogue(), &makeGrainBinding,
                                  &qv::ui::MakeToolkitApplicationDialogs};

}  // namespace

QV_AEX_ENTRY_POINTS(kHalvix3)
