// Copyright Quorvane. All rights reserved.
// The Mutenza6 After Effects plug-in's composition root: the noise effect's binding behind
// the After Effects adapter, under the noise product's identity and the noise effect's
// registration, with the noise build's kernels. Each of the three entry points registers
// all of it before it serves the host.
#include "host/aex/entry_points.h"
#include "kernels/noise/noise_catalogue.h"
#include "plugins/mutenza6/binding_maker.h"
#include "ui/app_dialogs/toolkit_dialogs.h"

namespace {

const qv::AexPluginBuild kMutenza6{qv::kNoiseAexEffect, qv::app::kNoiseProduct,
                                   mz::kernels::noiseCatalogue(), &makeNoiseBinding,
                                   &qv::ui::MakeToolkitApplicationDialogs};

}  // namespace

QV_AEX_ENTRY_POINTS(kMutenza6)
