// Copyright Quorvane. All rights reserved.
#include "ofx/properties.h"

#include "ofx/api/property.h"
#include "ofx/exceptions.h"
#include "ofx/host.h"

namespace OFX {
namespace {

// Forwards each typed property access to the host's property suite and turns the returned status
// into an exception or an empty optional. Setters, plain getters and the dimension and reset calls
// treat every failure as an error. The find operations first pass the status through isAbsent, and
// only what remains goes to throwIfFailed. The suite is looked up at each call, so the view keeps
// no state beyond its handle.
const OfxPropertySuiteV1& suite() { return Private::propertySuite(); }

// True for an answer that only says the host does not have the property (or that index).
bool isAbsent(OfxStatus status) { return status == kOfxStatErrUnknown || status == kOfxStatErrBadIndex; }

}  // namespace

void PropertySet::setString(const char* name, const std::string& value, int index) {
  // The suite takes the index before the value, the reverse of this method's own parameter order.
  throwIfFailed(suite().propSetString(_handle, name, index, value.c_str()), "propSetString", name);
}

void PropertySet::setInt(const char* name, int value, int index) {
  throwIfFailed(suite().propSetInt(_handle, name, index, value), "propSetInt", name);
}

void PropertySet::setDouble(const char* name, double value, int index) {
  throwIfFailed(suite().propSetDouble(_handle, name, index, value), "propSetDouble", name);
}

void PropertySet::setPointer(const char* name, void* value, int index) {
  throwIfFailed(suite().propSetPointer(_handle, name, index, value), "propSetPointer", name);
}

std::string PropertySet::getString(const char* name, int index) const {
  char* value = nullptr;
  throwIfFailed(suite().propGetString(_handle, name, index, &value), "propGetString", name);
  // The characters belong to the host; returning a std::string copies them, so the result does not
  // depend on the host's buffer. A null pointer becomes an empty string, because building a
  // std::string from null is undefined.
  return value ? value : "";
}

int PropertySet::getInt(const char* name, int index) const {
  int value = 0;
  throwIfFailed(suite().propGetInt(_handle, name, index, &value), "propGetInt", name);
  return value;
}

double PropertySet::getDouble(const char* name, int index) const {
  double value = 0;
  throwIfFailed(suite().propGetDouble(_handle, name, index, &value), "propGetDouble", name);
  return value;
}

void* PropertySet::getPointer(const char* name, int index) const {
  void* value = nullptr;
  throwIfFailed(suite().propGetPointer(_handle, name, index, &value), "propGetPointer", name);
  return value;
}

int PropertySet::getDimension(const char* name) const {
  int count = 0;
  // Counts the values held under the name, which is one more than the last valid index; the append
  // operations on list properties rely on this.
  throwIfFailed(suite().propGetDimension(_handle, name, &count), "propGetDimension", name);
  return count;
}

void PropertySet::reset(const char* name) { throwIfFailed(suite().propReset(_handle, name), "propReset", name); }

std::optional<std::string> PropertySet::findString(const char* name, int index) const {
  char* value = nullptr;
  const OfxStatus status = suite().propGetString(_handle, name, index, &value);
  // Must come before throwIfFailed, which would turn a merely missing property into an exception.
  if (isAbsent(status)) return std::nullopt;
  throwIfFailed(status, "propGetString", name);
  // A property that exists but holds null gives an empty string, not nullopt, so callers can tell
  // it from an absent one.
  return std::string(value ? value : "");
}

std::optional<int> PropertySet::findInt(const char* name, int index) const {
  int value = 0;
  const OfxStatus status = suite().propGetInt(_handle, name, index, &value);
  // Absence is kept apart from the value 0: a host that reports 0 gives an optional holding 0.
  if (isAbsent(status)) return std::nullopt;
  throwIfFailed(status, "propGetInt", name);
  return value;
}

std::optional<void*> PropertySet::findPointer(const char* name, int index) const {
  void* value = nullptr;
  const OfxStatus status = suite().propGetPointer(_handle, name, index, &value);
  if (isAbsent(status)) return std::nullopt;
  throwIfFailed(status, "propGetPointer", name);
  // The optional can hold a null pointer when the host has the property but set it to null, so
  // callers need to check both the optional and the pointer inside.
  return value;
}

}  // namespace OFX
