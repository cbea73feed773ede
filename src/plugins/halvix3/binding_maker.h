// Copyright Quorvane. All rights reserved.
// The maker of the grain effect's binding that both Halvix3 composition roots (OpenFX and
// After Effects) register.
#pragma once

#include <memory>
#include <utility>

#include "effects/grain/grain_binding.h"

inline std::unique_ptr<pluginroot::vBase> makeGrainBinding(std::weak_ptr<pluginroot::vHost> host) {
  return std::make_unique<pluginroot::hxBase>(std::move(host));
}
