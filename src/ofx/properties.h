// Copyright Quorvane. All rights reserved.
// A typed view of one host property set through the host's property suite.
//
// Every get and set is one suite call; a status other than kOfxStatOK throws
// Exception::Suite naming the call and the property. The find operations are for
// properties a host may lack (GPU flags, version numbers): they answer nothing when the
// host reports the property unknown or the index out of range, and throw otherwise.
// The view owns nothing; the host keeps the set alive for as long as the object it
// belongs to lives.
#pragma once

#include <optional>
#include <string>

#include "ofx/api/core.h"

namespace OFX {

class PropertySet {
 public:
  PropertySet() = default;
  explicit PropertySet(OfxPropertySetHandle handle) : _handle(handle) {}

  OfxPropertySetHandle handle() const { return _handle; }

  void setString(const char* name, const std::string& value, int index = 0);
  void setInt(const char* name, int value, int index = 0);
  void setDouble(const char* name, double value, int index = 0);
  void setPointer(const char* name, void* value, int index = 0);
  // Boolean properties are integers 0 or 1.
  void setBool(const char* name, bool value, int index = 0) { setInt(name, value ? 1 : 0, index); }

  std::string getString(const char* name, int index = 0) const;
  int getInt(const char* name, int index = 0) const;
  double getDouble(const char* name, int index = 0) const;
  void* getPointer(const char* name, int index = 0) const;
  bool getBool(const char* name, int index = 0) const { return getInt(name, index) != 0; }
  int getDimension(const char* name) const;

  // Back to the property's default value (for a list such as the choice options: empty).
  void reset(const char* name);

  std::optional<std::string> findString(const char* name, int index = 0) const;
  std::optional<int> findInt(const char* name, int index = 0) const;
  std::optional<void*> findPointer(const char* name, int index = 0) const;

 private:
  OfxPropertySetHandle _handle = nullptr;
};

}  // namespace OFX
