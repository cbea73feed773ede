// Copyright Quorvane. All rights reserved.
#include "host/ofx/instance_host.h"

#include "base/assertion.h"

namespace video {
namespace {

// Where the assertions of the host object report from, in every build.
constexpr const char* kSource = "Product\\Plugin\\ofx";

}  // namespace

std::shared_ptr<vOFX> vOFX::make() {
  std::shared_ptr<vOFX> host(new vOFX);
  host->_base = makeBuildBinding(host);
  return host;
}

pluginroot::HostDescriptor vOFX::descriptor() const {
  QV_ASSERT_AT(_base != nullptr, "Must be created with make()", kSource, __LINE__);
  return {"OFX", "DaVinci Resolve VEGAS Pro"};
}

pluginroot::vBase& vOFX::base() const {
  QV_ASSERT_AT(_base != nullptr, "Must be created with make()", kSource, __LINE__);
  return *_base;
}

}  // namespace video
