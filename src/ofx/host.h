// Copyright Quorvane. All rights reserved.
// The host this binary runs in: its suites and its description.
//
// A host hands the binary its OfxHost through setHost before any action and the suites
// are fetched on the load action; the property, image-effect and parameter suites are
// required, the multi-thread and message suites optional. The suites are written only in
// setHost and load, which the host runs before any instance exists, so render threads
// read them without a lock.
#pragma once

#include <string>

#include "ofx/api/core.h"
#include "ofx/api/image_effect.h"
#include "ofx/api/message.h"
#include "ofx/api/multi_thread.h"
#include "ofx/api/param.h"
#include "ofx/api/property.h"

namespace OFX {

// What the host says about itself (kOfxPropName, kOfxPropLabel, kOfxPropVersion,
// kOfxPropVersionLabel); numbers and texts the host does not give are 0 and empty.
struct ImageEffectHostDescription {
  std::string hostName;
  std::string hostLabel;
  int versionMajor = 0;
  int versionMinor = 0;
  int versionMicro = 0;
  std::string versionLabel;
};

// The description of the loaded host; null before the first load action.
const ImageEffectHostDescription* getImageEffectHostDescription();

namespace Private {

// Remembers the host and forgets the suites and description of any earlier one.
void setHost(OfxHost* host);

// Fetches the suites and reads the host description; throws Exception::HostInadequate
// when there is no host or it lacks a required suite.
void loadHost();

// The required suites; throw Exception::HostInadequate before a successful load.
const OfxPropertySuiteV1& propertySuite();
const OfxImageEffectSuiteV1& imageEffectSuite();
const OfxParameterSuiteV1& parameterSuite();

// The optional suites; null when the host has none.
const OfxMultiThreadSuiteV1* multiThreadSuite();
const OfxMessageSuiteV1* messageSuite();

// Posts one message through the host's message suite when it has one; never throws.
void postMessage(const void* handle, const char* messageType, const std::string& text) noexcept;

}  // namespace Private
}  // namespace OFX
