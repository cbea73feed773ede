// Copyright Quorvane. All rights reserved.
#include "host/ofx/instance_host.h"

#include <utility>

#include "base/assertion.h"
#include "host/ofx/registration.h"

namespace video {
namespace {

// Where the assertions of the host object report from, in every build.
constexpr const char* kSource = "Product\\Plugin\\ofx";

}  // namespace

std::unique_ptr<pluginroot::vBase> makeBuildBinding(std::weak_ptr<pluginroot::vHost> host) {
  const qv::OfxPluginBuild* build = qv::registeredOfxPlugin();
  if (!QV_ASSERT_AT(build != nullptr, "No plug-in was registered", kSource, __LINE__)) return {};
  return build->makeBinding(std::move(host));
}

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
