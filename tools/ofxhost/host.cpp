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

// Sets up a host, sends plug-in messages and breaches to stderr and the trace, and answers suite
// requests by name and version. The OfxHost struct links a plug-in to all this: it carries the
// host's property handle and fetchSuite.
std::ostream& operator<<(std::ostream& out, HostMode mode) {
  return out << (mode == HostMode::strict ? "strict" : "lenient");
}

Host::Host(const HostIdentity& identity, Trace& trace, HostMode mode)
    : _props(hostProperties(identity)), _trace(trace), _mode(mode), _ofxHost{_props.handle(), fetchSuite} {
  // Done in the body, once the members are built, because the watch can call breach, which uses
  // the counter and the trace.
  if (strict()) setPropertyWatch(this);
}

Host::~Host() {
  // Leaves no pointer to a destroyed host behind.
  if (strict()) setPropertyWatch(nullptr);
}

void Host::message(std::string_view type, std::string_view text) {
  std::cerr << "ofxhost: " << type << ": " << text << '\n';
  _trace.write(fmt::format("message {} {}", type, text));
}

void Host::breach(const std::string& what) {
  ++_breaches;
  std::cerr << "ofxhost: the plug-in breaks the standard: " << what << '\n';
  _trace.write(fmt::format("breach {}", what));
}

// The host handle goes unused, so the answer depends on name and version alone; both message
// versions share one table.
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
