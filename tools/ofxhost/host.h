// Copyright Quorvane. All rights reserved.
// The host as plug-ins see it: its description, the OfxHost struct through which they
// fetch suites, and where their messages go.
//
// Suites offered: property, image effect, parameter, multi-thread and memory (version 1)
// and message (versions 1 and 2); any other suite or version is answered with null.
#pragma once

#include <string_view>

#include "ofx/api/core.h"
#include "tools/ofxhost/object_properties.h"
#include "tools/ofxhost/property_set.h"
#include "tools/ofxhost/trace.h"

namespace qv::ofxhost {

class Host {
 public:
  Host(const HostIdentity& identity, Trace& trace);
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  OfxHost* ofxHost() { return &_ofxHost; }
  Trace& trace() { return _trace; }

  // A message a plug-in posts: to stderr and to the trace.
  void message(std::string_view type, std::string_view text);

 private:
  PropertySet _props;
  Trace& _trace;
  OfxHost _ofxHost;
};

// OfxHost::fetchSuite.
const void* fetchSuite(OfxPropertySetHandle host, const char* name, int version);

}  // namespace qv::ofxhost
