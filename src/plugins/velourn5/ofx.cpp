// Copyright Quorvane. All rights reserved.
// The Velourn5 OpenFX plug-in's composition root: the skin effect's binding behind the
// OpenFX adapter, under the skin product's identity, with the skin build's kernels and the
// digests of the models this build embeds. The host's first enumeration is the plug-in's
// entry point; it registers all of it with the layers below in one call.
#include <memory>
#include <utility>

#include "effects/skin/skin_binding.h"
#include "host/ofx/registration.h"
#include "kernels/skin/skin_catalogue.h"

// Generated beside the models when this build embeds them; a build without the models has
// no digests to check, and its binding passes every frame through.
#if __has_include("skin_model_digests.h")
#include "skin_model_digests.h"
constexpr model::ModelDigests kEmbeddedModels{model::kFaceModelDigest, model::kFeaturesModelDigest,
                                              model::kPersonModelDigest};
#else
constexpr model::ModelDigests kEmbeddedModels{};
#endif

namespace {

std::unique_ptr<pluginroot::vBase> makeSkinBinding(std::weak_ptr<pluginroot::vHost> host) {
  return std::make_unique<pluginroot::vlBase>(std::move(host), kEmbeddedModels);
}

const qv::OfxPluginBuild kVelourn5{qv::kSkinPlugin, qv::app::kSkinProduct,
                                   vl::kernels::skinCatalogue(), &makeSkinBinding};

}  // namespace

void OFX::Plugin::getPluginIDs(PluginFactoryArray& ids) {
  ids.push_back(&qv::registerOfxPlugin(kVelourn5));
}
