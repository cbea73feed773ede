// Copyright Quorvane. All rights reserved.
// The OpenFX host object: what every host call of an effect instance makes to reach the
// build's effect binding.
//
// Each call that needs the binding makes its own pair with make() and drops it when it
// returns; nothing is cached between calls (the binding's long-lived state is its own
// process-wide storage). The binding's class is the build's: its maker arrives with the
// plug-in's registration (registration.h).
#pragma once

#include <memory>

#include "host/binding.h"
#include "host/host_object.h"

namespace video {

// A new binding of the registered build's class (mzBase, vlBase or hxBase) whose host
// object is `host`; `host` is empty for the temporaries of the render paths and the
// shutdown. With every flag byte 0; null only when no plug-in was registered, which an
// assertion reports.
std::unique_ptr<pluginroot::vBase> makeBuildBinding(std::weak_ptr<pluginroot::vHost> host);

class vOFX : public pluginroot::vHost {
 public:
  // A new host object with a new binding that refers back to it.
  static std::shared_ptr<vOFX> make();

  // {"OFX", "DaVinci Resolve VEGAS Pro"}.
  pluginroot::HostDescriptor descriptor() const override;

  pluginroot::vBase& base() const;

 private:
  vOFX() = default;

  std::unique_ptr<pluginroot::vBase> _base;
};

}  // namespace video
