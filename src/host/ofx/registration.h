// Copyright Quorvane. All rights reserved.
// What an OpenFX plug-in's composition root (src/plugins/<product>/ofx.cpp) hands to the
// layers below, in one call at its entry point: the plug-in's identity, its product, its
// kernel catalogue and the maker of its effect binding. Nothing below the composition root
// is chosen at link time; everything that varies between deliverables arrives here.
#pragma once

#include <span>

#include "app/video_application.h"
#include "compute/catalogue.h"
#include "host/binding.h"
#include "host/ofx/description.h"
#include "ofx/plugin_factory.h"

namespace qv {

struct OfxPluginBuild {
  OfxPluginIdentity plugin;
  app::ProductIdentity product;
  std::span<const parallelsdk::xCatalogueEntry> catalogue;
  pluginroot::BindingMaker makeBinding;
  // The dialogs the application opens (the About and Settings dialog and those it leads
  // to); null for none.
  app::DialogsMaker makeDialogs = nullptr;
};

// Registers `build` with the compute layer (its catalogue), the application layer (its
// product) and this adapter (identity and binding maker), and returns the plug-in's one
// factory. The first call registers and makes the factory, once even when hosts enumerate
// from several threads; later calls return that factory and register nothing. `build` is
// a constant of the composition root and must outlive the module.
OFX::PluginFactory& registerOfxPlugin(const OfxPluginBuild& build);

// The registered build; null before the first registration.
const OfxPluginBuild* registeredOfxPlugin();

}  // namespace qv
