// Copyright Quorvane. All rights reserved.
// The host as plug-ins see it: its description, the OfxHost struct through which they
// fetch suites, and where their messages go.
//
// Suites offered: property, image effect, parameter, multi-thread and memory (version 1)
// and message (versions 1 and 2); any other suite or version is answered with null.
//
// A host is lenient or strict. A lenient host gives a plug-in whatever it asks for that it
// can: any source frame (the nearest one within the clip), and every property write that
// fits the property. A strict host behaves as the strictest real hosts do: it serves a
// clip only at the render's time, and at the frames the effect's answer to the
// frames-needed action names when both the effect and the clip declare temporal access,
// within the clip's frames; elsewhere it hands over no image. It also checks every
// property a plug-in writes against the standard (property_set.h): each breach is reported
// on stderr and in the trace, refused, and fails the action it happened in. One strict host
// at a time per process: the property suite it watches is the process's.
#pragma once

#include <atomic>
#include <ostream>
#include <string>
#include <string_view>

#include "ofx/api/core.h"
#include "tools/ofxhost/object_properties.h"
#include "tools/ofxhost/property_set.h"
#include "tools/ofxhost/trace.h"

namespace qv::ofxhost {

enum class HostMode { lenient, strict };
// "lenient" or "strict".
std::ostream& operator<<(std::ostream& out, HostMode mode);

class Host : private PropertyWatch {
 public:
  Host(const HostIdentity& identity, Trace& trace, HostMode mode = HostMode::lenient);
  ~Host() override;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  OfxHost* ofxHost() { return &_ofxHost; }
  Trace& trace() { return _trace; }
  bool strict() const { return _mode == HostMode::strict; }

  // A message a plug-in posts: to stderr and to the trace.
  void message(std::string_view type, std::string_view text);

  // A breach of the standard by the plug-in: to stderr and to the trace as
  // "breach <what>", counted.
  void breach(const std::string& what) override;
  // Breaches so far.
  int breaches() const { return _breaches; }

 private:
  PropertySet _props;
  Trace& _trace;
  HostMode _mode;
  std::atomic<int> _breaches{0};
  OfxHost _ofxHost;
};

// OfxHost::fetchSuite.
const void* fetchSuite(OfxPropertySetHandle host, const char* name, int version);

}  // namespace qv::ofxhost
