// Copyright Quorvane. All rights reserved.
// The maker of the noise effect's binding that both Mutenza6 composition roots (OpenFX and
// After Effects) register.
#pragma once

#include <memory>
#include <utility>

#include "effects/noise/noise_binding.h"

inline std::unique_ptr<pluginroot::vBase> makeNoiseBinding(std::weak_ptr<pluginroot::vHost> host) {
  return std::make_unique<pluginroot::mzBase>(std::move(host));
}
