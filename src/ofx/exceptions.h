// Copyright Quorvane. All rights reserved.
// The exceptions of the OpenFX support layer and the status codes they become.
//
// Inside the support layer and the effects built on it, a failed host call is an
// exception; at the entry point every exception becomes an OpenFX status code (see
// dispatch.h), so none ever reaches the host:
//   Exception::Suite          the status the host returned (or the one the plug-in chose)
//   Exception::HostInadequate kOfxStatErrMissingHostFeature
//   std::bad_alloc            kOfxStatErrMemory
//   anything else             kOfxStatFailed (a parameter fetched as the wrong type among them)
#pragma once

#include <stdexcept>
#include <string>

#include "ofx/api/core.h"

namespace OFX {

// The name of a status code ("kOfxStatErrUnknown"), or its number for codes of no name.
std::string statusName(OfxStatus status);

namespace Exception {

// A host call that failed, or a status the plug-in reports on purpose.
class Suite : public std::runtime_error {
 public:
  explicit Suite(OfxStatus status, const std::string& what = {});
  OfxStatus status() const { return _status; }

 private:
  OfxStatus _status;
};

// The host lacks a suite or feature this plug-in cannot work without.
class HostInadequate : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A parameter was fetched as another type than the host holds it as.
class TypeRequest : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace Exception

// Throws Exception::Suite naming `call` and `subject` unless `status` is kOfxStatOK.
void throwIfFailed(OfxStatus status, const char* call, const std::string& subject);

}  // namespace OFX
