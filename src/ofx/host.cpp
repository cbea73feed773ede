// Copyright Quorvane. All rights reserved.
#include "ofx/host.h"

#include <optional>

#include "ofx/exceptions.h"
#include "ofx/properties.h"

namespace OFX {
namespace {

// Holds the one host record of the binary and hands out its suites. setHost stores the host and
// clears the rest, loadHost then fills in the suites and the description, and the accessors read
// what it left. Calling a required accessor before the load throws, while the optional ones return
// null and leave the test to the caller. The record has no lock, so it must not be written while
// other threads read it.
struct HostState {
  OfxHost* host = nullptr;
  const OfxPropertySuiteV1* property = nullptr;
  const OfxImageEffectSuiteV1* imageEffect = nullptr;
  const OfxParameterSuiteV1* parameter = nullptr;
  const OfxMultiThreadSuiteV1* multiThread = nullptr;
  const OfxMessageSuiteV1* message = nullptr;
  std::optional<ImageEffectHostDescription> description;
};

HostState state;

// Dereferences the host, so it may run only after loadHost has checked the host and its
// fetchSuite. A suite the host lacks comes back as null, which is judged later by required or by
// the caller.
template <class Suite>
const Suite* fetch(const char* name, int version) {
  return static_cast<const Suite*>(state.host->fetchSuite(state.host->host, name, version));
}

template <class Suite>
const Suite& required(const Suite* suite, const char* name) {
  if (!suite) throw Exception::HostInadequate(std::string("the host gives no ") + name);
  return *suite;
}

ImageEffectHostDescription describeHost(const PropertySet& props) {
  ImageEffectHostDescription description;
  description.hostName = props.findString(kOfxPropName).value_or("");
  description.hostLabel = props.findString(kOfxPropLabel).value_or("");
  // The version is read element by element, so a host that gives only 18 and 5 is described as
  // 18.5.0.
  description.versionMajor = props.findInt(kOfxPropVersion, 0).value_or(0);
  description.versionMinor = props.findInt(kOfxPropVersion, 1).value_or(0);
  description.versionMicro = props.findInt(kOfxPropVersion, 2).value_or(0);
  description.versionLabel = props.findString(kOfxPropVersionLabel).value_or("");
  return description;
}

}  // namespace

// The pointer refers into the shared record, and the next setHost or loadHost ends its validity.
const ImageEffectHostDescription* getImageEffectHostDescription() {
  return state.description ? &*state.description : nullptr;
}

namespace Private {

void setHost(OfxHost* host) {
  state = HostState{};
  state.host = host;
}

void loadHost() {
  if (!state.host || !state.host->fetchSuite) throw Exception::HostInadequate("no host was set");
  // The host pointer is passed by value, so it survives the reset of the record it was read from.
  setHost(state.host);  // a reload starts from nothing
  state.property = fetch<OfxPropertySuiteV1>(kOfxPropertySuite, 1);
  state.imageEffect = fetch<OfxImageEffectSuiteV1>(kOfxImageEffectSuite, 1);
  state.parameter = fetch<OfxParameterSuiteV1>(kOfxParameterSuite, 1);
  state.multiThread = fetch<OfxMultiThreadSuiteV1>(kOfxMultiThreadSuite, 1);
  // Fetched before the required suites are checked, so that postMessage can already reach the user
  // when one of them is missing.
  state.message = fetch<OfxMessageSuiteV1>(kOfxMessageSuite, 1);
  required(state.property, kOfxPropertySuite);
  required(state.imageEffect, kOfxImageEffectSuite);
  required(state.parameter, kOfxParameterSuite);
  // Comes last because reading properties needs the property suite; if a check above throws, the
  // description stays empty.
  state.description = describeHost(PropertySet(state.host->host));
}

const OfxPropertySuiteV1& propertySuite() { return required(state.property, kOfxPropertySuite); }
const OfxImageEffectSuiteV1& imageEffectSuite() { return required(state.imageEffect, kOfxImageEffectSuite); }
const OfxParameterSuiteV1& parameterSuite() { return required(state.parameter, kOfxParameterSuite); }
const OfxMultiThreadSuiteV1* multiThreadSuite() { return state.multiThread; }
const OfxMessageSuiteV1* messageSuite() { return state.message; }

void postMessage(const void* handle, const char* messageType, const std::string& text) noexcept {
  if (!state.message || !state.message->message) return;
  // The text goes in as an argument of "%s", since a percent sign in it would otherwise be taken
  // as a format instruction.
  state.message->message(const_cast<void*>(handle), messageType, nullptr, "%s", text.c_str());
}

}  // namespace Private
}  // namespace OFX
