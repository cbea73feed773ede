// Copyright Quorvane. All rights reserved.
// What an After Effects build's composition root (src/plugins/<product>/aex.cpp) hands to
// the layers below, at each of its entry points: the effect's registration values, its
// product, its kernel catalogue and the maker of its effect binding. Nothing below the
// composition root is chosen at link time; everything that varies between deliverables
// arrives here.
#pragma once

#include <span>

#include "app/video_application.h"
#include "compute/catalogue.h"
#include "host/aex/effect_info.h"
#include "host/aex/sdk/ae_effect.h"
#include "host/binding.h"

namespace qv {

struct AexPluginBuild {
  AexEffectInfo effect;
  app::ProductIdentity product;
  std::span<const parallelsdk::xCatalogueEntry> catalogue;
  pluginroot::BindingMaker makeBinding;
  // The dialogs the application opens (the About and Settings dialog and those it leads
  // to); null for none.
  app::DialogsMaker makeDialogs = nullptr;
};

// Registers `build` with the compute layer (its catalogue), the application layer (its
// product and the host codes of these builds; the host family stays unknown until global
// set-up) and this adapter. Only the first call
// registers, once even when the host calls from several threads; `build` is a constant of
// the composition root and must outlive the module.
void registerAexPlugin(const AexPluginBuild& build);

// The registered build; null before the first registration.
const AexPluginBuild* registeredAexPlugin();

// Calls the host's registration callback once with the effect's registration values and
// returns its result; PF_Err_BAD_CALLBACK_PARAM without a callback.
PF_Err describeToHost(const AexEffectInfo& effect, PF_PluginDataPtr inPtr,
                      PF_PluginDataCB2 inPluginDataCallBackPtr);

}  // namespace qv
