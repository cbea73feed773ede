// Copyright Quorvane. All rights reserved.
// The maker of the skin effect's binding that both Velourn5 composition roots (OpenFX and
// After Effects) register, with the digests of the models this build embeds.
#pragma once

#include <memory>
#include <utility>

#include "effects/skin/skin_binding.h"

// Generated beside the models when this build embeds them; a build without the models has
// no digests to check, and its binding passes every frame through.
#if __has_include("skin_model_digests.h")
#include "skin_model_digests.h"
inline constexpr model::ModelDigests kEmbeddedModels{model::kFaceModelDigest, model::kFeaturesModelDigest,
                                                     model::kPersonModelDigest};
#else
inline constexpr model::ModelDigests kEmbeddedModels{};
#endif

inline std::unique_ptr<pluginroot::vBase> makeSkinBinding(std::weak_ptr<pluginroot::vHost> host) {
  return std::make_unique<pluginroot::vlBase>(std::move(host), kEmbeddedModels);
}
