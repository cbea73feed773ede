// Copyright Quorvane. All rights reserved.
// The host object: what a host adapter creates to reach the effect binding, and the
// description of the host family it answers.
#pragma once

#include <string>

namespace pluginroot {

struct HostDescriptor {
  std::string code;  // short code of the host family, such as "OFX"
  std::string name;  // display text
};

class vHost {
 public:
  virtual ~vHost() = default;
  virtual HostDescriptor descriptor() const = 0;
};

}  // namespace pluginroot
