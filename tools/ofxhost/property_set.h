// Copyright Quorvane. All rights reserved.
// The host's typed property sets: the objects behind every OfxPropertySetHandle.
//
// The host declares each property of a set once, with its type (int, double, string or
// pointer), its dimension and its default values; a plug-in can then read and write only
// those, as the OpenFX standard fixes the properties of every object. The suite-side
// calls answer with the standard status codes and never fail in any other way: an
// unknown name is kOfxStatErrUnknown, a value of another type kOfxStatErrValue, an index
// outside the dimension kOfxStatErrBadIndex. Fixed-dimension properties keep their size;
// variable ones (lists such as supported contexts or choice options) grow when a plug-in
// writes one past their end and shrink back to their defaults on reset. A string handed
// out stays valid until that property is written again.
//
// A set is not locked: the host writes its sets only between actions, and plug-ins read
// them from several threads during a render.
//
// A strict host (host.h) watches every write a plug-in makes: each one the standard does
// not allow is reported to the watch, with the property, its set and what is wrong, and
// refused. Beyond the refusals above that means a write to a set that is the plug-in's
// only to read (the host's description, clip instances, images, action arguments), a
// fixed-dimension property written with another number of values than it holds, and a
// list written past its end, which would leave values no one wrote.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ofx/api/property.h"
#include "tools/ofxhost/handle.h"

namespace qv::ofxhost {

using Ints = std::vector<int>;
using Doubles = std::vector<double>;
using Strings = std::vector<std::string>;
using Pointers = std::vector<void*>;
using PropValues = std::variant<Ints, Doubles, Strings, Pointers>;

// Hears of the writes a plug-in makes that break the standard.
class PropertyWatch {
 public:
  virtual ~PropertyWatch() = default;
  // `what` names the property, its set and the fault. May come from any thread.
  virtual void breach(const std::string& what) = 0;
};

// The one watch of the process (the property suite is the process's), or none.
void setPropertyWatch(PropertyWatch* watch);

class PropertySet : public Tagged<HandleKind::PropertySet> {
 public:
  struct Property {
    PropValues values;
    PropValues defaults;
    bool variable = false;
  };

  // Declares a property whose dimension is the number of defaults.
  void define(std::string name, PropValues defaults);
  // Declares a list property; it starts as (and resets to) its defaults.
  void defineVariable(std::string name, PropValues defaults = Strings{});
  // Makes every property of the set the plug-in's only to read.
  void makeReadOnly() { _readOnly = true; }

  // Suite-side access; the string getters hand out pointers into the set.
  OfxStatus get(const char* name, int index, int* value) const;
  OfxStatus get(const char* name, int index, double* value) const;
  OfxStatus get(const char* name, int index, char** value) const;
  OfxStatus get(const char* name, int index, void** value) const;
  OfxStatus set(const char* name, int index, int value);
  OfxStatus set(const char* name, int index, double value);
  OfxStatus set(const char* name, int index, const char* value);
  OfxStatus set(const char* name, int index, void* value);
  OfxStatus getN(const char* name, int count, int* values) const;
  OfxStatus getN(const char* name, int count, double* values) const;
  OfxStatus getN(const char* name, int count, char** values) const;
  OfxStatus getN(const char* name, int count, void** values) const;
  OfxStatus setN(const char* name, int count, const int* values);
  OfxStatus setN(const char* name, int count, const double* values);
  OfxStatus setN(const char* name, int count, const char* const* values);
  OfxStatus setN(const char* name, int count, void* const* values);
  OfxStatus dimension(const char* name, int* count) const;
  OfxStatus reset(const char* name);

  // Host-side access to properties the host itself defined. Reading one that does not
  // exist, or with another type, is a host programming error: it asserts and gives the
  // type's zero value (or an empty list).
  int intValue(std::string_view name, int index = 0) const;
  double doubleValue(std::string_view name, int index = 0) const;
  const Strings& strings(std::string_view name) const;
  // Replaces the values of a defined property, keeping its type.
  void assign(std::string_view name, PropValues values);

  const std::map<std::string, Property, std::less<>>& properties() const { return _properties; }

  OfxPropertySetHandle handle() { return handleAs<OfxPropertySetHandle>(); }
  static PropertySet* fromHandle(OfxPropertySetHandle handle) {
    return Tagged::fromHandle<PropertySet>(handle);
  }

 private:
  template <class Vec>
  const Vec* typed(const char* name, OfxStatus* status) const;
  template <class Vec>
  Vec* typed(const char* name, OfxStatus* status, bool* variable);
  template <class Vec>
  const Vec& hostTyped(std::string_view name) const;
  // The status refusing a plug-in's write of `count` values of type Vec from `index` on
  // (`list`: a whole-list write), after telling the watch; none for a write to go ahead.
  template <class Vec>
  std::optional<OfxStatus> refusal(const char* name, int index, int count, bool list) const;
  std::string describe() const;
  template <class Vec, class T>
  OfxStatus getOne(const char* name, int index, T* value) const;
  template <class Vec, class T>
  OfxStatus setOne(const char* name, int index, T value);
  template <class Vec, class T>
  OfxStatus getMany(const char* name, int count, T* values) const;
  template <class Vec, class T>
  OfxStatus setMany(const char* name, int count, const T* values);

  std::map<std::string, Property, std::less<>> _properties;
  bool _readOnly = false;
};

// The table of property-suite functions the host hands out.
const OfxPropertySuiteV1& propertySuite();

}  // namespace qv::ofxhost
