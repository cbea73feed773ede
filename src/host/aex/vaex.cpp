// Copyright Quorvane. All rights reserved.
#include "host/aex/vaex.h"

#include <utility>

#include "base/assertion.h"
#include "host/aex/registration.h"

namespace video {
namespace {

// Where the assertions of the host object report from, in every build.
constexpr const char* kSource = "aex";

}  // namespace

std::unique_ptr<pluginroot::vBase> makeAexBuildBinding(std::weak_ptr<pluginroot::vHost> host) {
  const qv::AexPluginBuild* build = qv::registeredAexPlugin();
  if (!QV_ASSERT_AT(build != nullptr, "No plug-in was registered", kSource, __LINE__)) return {};
  return build->makeBinding(std::move(host));
}

std::shared_ptr<vAEX> vAEX::make() {
  std::shared_ptr<vAEX> host(new vAEX);
  host->_base = makeAexBuildBinding(host);
  return host;
}

pluginroot::HostDescriptor vAEX::descriptor() const {
  QV_ASSERT_AT(_base != nullptr, "Must be created with make()", kSource, __LINE__);
  return {"AEPP", "Premiere Pro After Effects"};
}

pluginroot::vBase& vAEX::base() const {
  QV_ASSERT_AT(_base != nullptr, "Must be created with make()", kSource, __LINE__);
  return *_base;
}

}  // namespace video
