// Copyright Quorvane. All rights reserved.
// The host object and the suite lookup.
#include "tools/ofxhost/host.h"

#include <iostream>
#include <string>

#include <fmt/format.h>

#include "ofx/api/ofx.h"
#include "tools/ofxhost/effect.h"
#include "tools/ofxhost/param_set.h"
#include "tools/ofxhost/suites.h"

namespace qv::ofxhost {

Host::Host(const HostIdentity& identity, Trace& trace)
    : _props(hostProperties(identity)), _trace(trace), _ofxHost{_props.handle(), fetchSuite} {}

void Host::message(std::string_view type, std::string_view text) {
  std::cerr << "ofxhost: " << type << ": " << text << '\n';
  _trace.write(fmt::format("message {} {}", type, text));
}

const void* fetchSuite(OfxPropertySetHandle, const char* name, int version) {
  if (name == nullptr) return nullptr;
  const std::string_view suite(name);
  if (version == 1) {
    if (suite == kOfxPropertySuite) return &propertySuite();
    if (suite == kOfxImageEffectSuite) return &imageEffectSuite();
    if (suite == kOfxParameterSuite) return &parameterSuite();
    if (suite == kOfxMultiThreadSuite) return &multiThreadSuite();
    if (suite == kOfxMemorySuite) return &memorySuite();
  }
  if (suite == kOfxMessageSuite && (version == 1 || version == 2)) return &messageSuite();
  return nullptr;
}

}  // namespace qv::ofxhost
