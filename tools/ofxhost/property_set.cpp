// Copyright Quorvane. All rights reserved.
// Typed property sets and the property suite over them.
#include "tools/ofxhost/property_set.h"

#include <atomic>
#include <utility>

#include <fmt/format.h>

#include "base/assertion.h"
#include "tools/ofxhost/host_names.h"

namespace qv::ofxhost {
namespace {

// What a getter hands out for one stored element, and what a setter stores.
int exported(int v) { return v; }
double exported(double v) { return v; }
void* exported(void* v) { return v; }
// Hands out the stored string's own buffer, not a copy, so the pointer holds only until that value
// is written, reset or destroyed. The const_cast is there because the suite's getters take char**;
// the plug-in must not write through it.
char* exported(const std::string& v) { return const_cast<char*>(v.c_str()); }

int imported(int v) { return v; }
double imported(double v) { return v; }
void* imported(void* v) { return v; }
// Copies the text, so the plug-in may free its own afterwards. A null must be caught by missing
// first, since std::string cannot be built from one.
std::string imported(const char* v) { return v; }

// Tells whether a value is unusable because it is null. This general form says no for numbers and
// also for void*, where null is a proper value, as in the default of kOfxPropInstanceData.
template <class T>
bool missing(T) {
  return false;
}
// Chosen over the template for strings, which have no null form in the store.
bool missing(const char* v) { return v == nullptr; }

// Shared by all property sets and not owned, so a watch must be taken out with a null before it is
// destroyed.
std::atomic<PropertyWatch*> gWatch{nullptr};

// The names must stand in the order of the alternatives of PropValues, because the variant's index
// picks one.
const char* typeName(const PropValues& values) {
  constexpr const char* kNames[] = {"int", "double", "string", "pointer"};
  return kNames[values.index()];
}

// Gets the name of a type without a value at hand by wrapping an empty vector in the variant and
// asking for its index.
template <class Vec>
const char* typeName() {
  return typeName(PropValues(Vec{}));
}

// A fault of a write: the status that refuses it and what is wrong. Faults only a strict
// host refuses let the write go ahead when nobody watches.
struct Fault {
  OfxStatus status;
  std::string what;
  bool strictOnly = false;
};

}  // namespace

// Installing a watch also makes the host strict: refusal then rejects writes it would otherwise
// let pass. Null goes back to the lenient behaviour.
void setPropertyWatch(PropertyWatch* watch) { gWatch = watch; }

// Names the set in a breach message by its type and, if it has one, its name: a clip descriptor
// for "Source" gives the text of kOfxTypeClip followed by "Source". An effect descriptor has no
// kOfxPropName and is called by its type alone.
std::string PropertySet::describe() const {
  const auto type = _properties.find(std::string_view(kOfxPropType));
  const Strings* typeText = type == _properties.end() ? nullptr : std::get_if<Strings>(&type->second.values);
  if (typeText == nullptr || typeText->empty()) return "a set without a type";
  const auto name = _properties.find(std::string_view(kOfxPropName));
  const Strings* nameText = name == _properties.end() ? nullptr : std::get_if<Strings>(&name->second.values);
  return nameText == nullptr || nameText->empty() ? typeText->front()
                                                  : fmt::format("{} {}", typeText->front(), nameText->front());
}

// Decides whether a plug-in's write may go ahead; no value means yes. `list` separates setN, which
// replaces the values from index 0, from set, which writes one. The strict-only faults come last
// for a reason: they may be waved through, and if one were found first, it would hide an unknown
// name, a wrong type or an overrun that setOne and setMany rely on being stopped here.
template <class Vec>
std::optional<OfxStatus> PropertySet::refusal(const char* name, int index, int count, bool list) const {
  const std::optional<Fault> fault = [&]() -> std::optional<Fault> {
    if (name == nullptr) return Fault{kOfxStatErrUnknown, "a write names no property"};
    const auto it = _properties.find(std::string_view(name));
    if (it == _properties.end()) return Fault{kOfxStatErrUnknown, fmt::format("{} has no such property", name)};
    const Property& p = it->second;
    if (!std::holds_alternative<Vec>(p.values)) {
      return Fault{kOfxStatErrValue,
                   fmt::format("{} holds {}, written as {}", name, typeName(p.values), typeName<Vec>())};
    }
    const int size = static_cast<int>(std::get<Vec>(p.values).size());
    if (index < 0 || count < 0) return Fault{kOfxStatErrBadIndex, fmt::format("{} written at a negative index", name)};
    // For a property of two values, index 1 with count 1 reaches 2 and passes, while index 2
    // reaches 3 and is refused. Variable properties skip this because they grow.
    if (!p.variable && index + count > size) {
      return Fault{kOfxStatErrBadIndex, fmt::format("{} holds {} values, written up to {}", name, size, index + count)};
    }
    if (_readOnly) return Fault{kOfxStatErrValue, fmt::format("{} is the plug-in's only to read", name), true};
    // A list shorter than a fixed property is within bounds but incomplete. Without a watch it
    // goes ahead and replaces only the first `count` values, leaving the rest.
    if (!p.variable && list && count != size) {
      return Fault{kOfxStatErrBadIndex, fmt::format("{} holds {} values, written with {}", name, size, count), true};
    }
    // An index equal to the size appends and is fine. With 3 values, index 5 would leave 3 and 4
    // unwritten; unwatched, setOne's resize fills them with empty or zero elements.
    if (p.variable && index > size) {
      return Fault{kOfxStatErrBadIndex,
                   fmt::format("{} written at {} past its {} values, leaving a gap", name, index, size), true};
    }
    return std::nullopt;
  }();
  if (!fault) return std::nullopt;
  // Read once into a local, so that the report and the strictness test below agree even if another
  // thread changes the watch in between.
  PropertyWatch* const watch = gWatch;
  // Every fault found above is reported, also those that are refused without a watch.
  if (watch != nullptr) watch->breach(fmt::format("{}: {}", describe(), fault->what));
  if (fault->strictOnly && watch == nullptr) return std::nullopt;
  return fault->status;
}

// The number of defaults fixes the dimension. Defining a name again replaces its values and its
// defaults together, and the read-only flag is not consulted.
void PropertySet::define(std::string name, PropValues defaults) {
  _properties[std::move(name)] = Property{defaults, defaults, false};
}

// The count may differ from the defaults from then on: setMany takes over the length of its list,
// and setOne can append.
void PropertySet::defineVariable(std::string name, PropValues defaults) {
  _properties[std::move(name)] = Property{defaults, defaults, true};
}

// Finds a property and checks its type without converting. An unknown or null name gives
// kOfxStatErrUnknown, another type kOfxStatErrValue. On success `*status` is not touched, so
// callers start it at kOfxStatOK.
template <class Vec>
const Vec* PropertySet::typed(const char* name, OfxStatus* status) const {
  if (name == nullptr) {
    *status = kOfxStatErrUnknown;
    return nullptr;
  }
  const auto it = _properties.find(std::string_view(name));
  if (it == _properties.end()) {
    *status = kOfxStatErrUnknown;
    return nullptr;
  }
  const Vec* values = std::get_if<Vec>(&it->second.values);
  if (values == nullptr) *status = kOfxStatErrValue;
  return values;
}

template <class Vec>
Vec* PropertySet::typed(const char* name, OfxStatus* status, bool* variable) {
  // Reuses the const lookup; casting the const away below is valid because this set itself is not
  // const.
  const Vec* values = std::as_const(*this).typed<Vec>(name, status);
  if (values == nullptr) return nullptr;
  *variable = _properties.find(std::string_view(name))->second.variable;
  return const_cast<Vec*>(values);
}

// Reads one element. `*value` is written only on success, and for strings it receives a pointer
// into this set, not a copy.
template <class Vec, class T>
OfxStatus PropertySet::getOne(const char* name, int index, T* value) const {
  OfxStatus status = kOfxStatOK;
  const Vec* values = typed<Vec>(name, &status);
  if (values == nullptr) return status;
  if (value == nullptr) return kOfxStatErrValue;
  if (index < 0 || index >= static_cast<int>(values->size())) return kOfxStatErrBadIndex;
  *value = exported((*values)[index]);
  return kOfxStatOK;
}

// Once refusal has let the write through, the name is known and the type matches, so the lookup
// below cannot come back null.
template <class Vec, class T>
OfxStatus PropertySet::setOne(const char* name, int index, T value) {
  if (const std::optional<OfxStatus> refused = refusal<Vec>(name, index, 1, false)) return *refused;
  OfxStatus status = kOfxStatOK;
  bool variable = false;
  Vec* values = typed<Vec>(name, &status, &variable);
  // Tested before the resize, so that a refused null string does not leave a new empty element
  // behind.
  if (missing(value)) return kOfxStatErrValue;
  const int size = static_cast<int>(values->size());
  // Only a variable property gets here with an index at or past its size. Writing index 3 of 3
  // values makes it 4 long.
  if (index >= size) values->resize(index + 1);
  (*values)[index] = imported(value);
  return kOfxStatOK;
}

// Reads the first `count` values; asking for fewer than there are is allowed, for more is not. A
// null array is accepted only with a count of zero.
template <class Vec, class T>
OfxStatus PropertySet::getMany(const char* name, int count, T* values) const {
  OfxStatus status = kOfxStatOK;
  const Vec* stored = typed<Vec>(name, &status);
  if (stored == nullptr) return status;
  if (count < 0 || count > static_cast<int>(stored->size())) return kOfxStatErrBadIndex;
  if (values == nullptr && count > 0) return kOfxStatErrValue;
  for (int i = 0; i < count; ++i) values[i] = exported((*stored)[i]);
  return kOfxStatOK;
}

// Replaces values from index 0 on. All entries are checked before the first is stored, so a null
// string in the middle of a list leaves the property as it was.
template <class Vec, class T>
OfxStatus PropertySet::setMany(const char* name, int count, const T* values) {
  if (const std::optional<OfxStatus> refused = refusal<Vec>(name, 0, count, true)) return *refused;
  OfxStatus status = kOfxStatOK;
  bool variable = false;
  Vec* stored = typed<Vec>(name, &status, &variable);
  if (values == nullptr && count > 0) return kOfxStatErrValue;
  for (int i = 0; i < count; ++i) {
    if (missing(values[i])) return kOfxStatErrValue;
  }
  // Shrinks as well as grows: a list of two written over five values leaves two, and a count of
  // zero empties the property. Fixed properties keep their length.
  if (variable) stored->resize(count);
  for (int i = 0; i < count; ++i) (*stored)[i] = imported(values[i]);
  return kOfxStatOK;
}

// The overloads from here on only pair the C type of the argument with the vector that stores it;
// a property stored as another type answers kOfxStatErrValue.
OfxStatus PropertySet::get(const char* name, int index, int* value) const {
  return getOne<Ints>(name, index, value);
}
OfxStatus PropertySet::get(const char* name, int index, double* value) const {
  return getOne<Doubles>(name, index, value);
}
OfxStatus PropertySet::get(const char* name, int index, char** value) const {
  return getOne<Strings>(name, index, value);
}
OfxStatus PropertySet::get(const char* name, int index, void** value) const {
  return getOne<Pointers>(name, index, value);
}
OfxStatus PropertySet::set(const char* name, int index, int value) {
  return setOne<Ints>(name, index, value);
}
OfxStatus PropertySet::set(const char* name, int index, double value) {
  return setOne<Doubles>(name, index, value);
}
OfxStatus PropertySet::set(const char* name, int index, const char* value) {
  return setOne<Strings>(name, index, value);
}
OfxStatus PropertySet::set(const char* name, int index, void* value) {
  return setOne<Pointers>(name, index, value);
}
OfxStatus PropertySet::getN(const char* name, int count, int* values) const {
  return getMany<Ints>(name, count, values);
}
OfxStatus PropertySet::getN(const char* name, int count, double* values) const {
  return getMany<Doubles>(name, count, values);
}
OfxStatus PropertySet::getN(const char* name, int count, char** values) const {
  return getMany<Strings>(name, count, values);
}
OfxStatus PropertySet::getN(const char* name, int count, void** values) const {
  return getMany<Pointers>(name, count, values);
}
OfxStatus PropertySet::setN(const char* name, int count, const int* values) {
  return setMany<Ints>(name, count, values);
}
OfxStatus PropertySet::setN(const char* name, int count, const double* values) {
  return setMany<Doubles>(name, count, values);
}
OfxStatus PropertySet::setN(const char* name, int count, const char* const* values) {
  return setMany<Strings>(name, count, values);
}
OfxStatus PropertySet::setN(const char* name, int count, void* const* values) {
  return setMany<Pointers>(name, count, values);
}

// Gives the present number of values, whatever their type. For a variable property it changes with
// writes, so a plug-in should ask again before it calls getN.
OfxStatus PropertySet::dimension(const char* name, int* count) const {
  if (name == nullptr) return kOfxStatErrUnknown;
  const auto it = _properties.find(std::string_view(name));
  if (it == _properties.end()) return kOfxStatErrUnknown;
  if (count == nullptr) return kOfxStatErrValue;
  *count = static_cast<int>(
      std::visit([](const auto& values) { return values.size(); }, it->second.values));
  return kOfxStatOK;
}

// Brings back the defaults given to define, and with them the original count, so a variable
// property that has grown shrinks again. Pointers handed out for its strings no longer hold
// afterwards.
OfxStatus PropertySet::reset(const char* name) {
  if (name == nullptr) return kOfxStatErrUnknown;
  const auto it = _properties.find(std::string_view(name));
  if (it == _properties.end()) return kOfxStatErrUnknown;
  it->second.values = it->second.defaults;
  return kOfxStatOK;
}

// The lookup for the host's own reads, where an unknown name or a wrong type is a programming
// error and so an assertion, not a status. The static empty vector gives the failing case
// something that outlives the call to refer to.
template <class Vec>
const Vec& PropertySet::hostTyped(std::string_view name) const {
  static const Vec none;
  const auto it = _properties.find(name);
  const Vec* values = it == _properties.end() ? nullptr : std::get_if<Vec>(&it->second.values);
  if (!QV_ASSERT(values != nullptr, "Host read of an undefined property")) return none;
  return *values;
}

// An index past the end gives 0, which also covers the empty vector from a failed hostTyped. Only
// the upper end is tested, so the index must not be negative.
int PropertySet::intValue(std::string_view name, int index) const {
  const Ints& values = hostTyped<Ints>(name);
  return index < static_cast<int>(values.size()) ? values[index] : 0;
}

double PropertySet::doubleValue(std::string_view name, int index) const {
  const Doubles& values = hostTyped<Doubles>(name);
  return index < static_cast<int>(values.size()) ? values[index] : 0.0;
}

// Returns a reference into the set, so it must not be kept across a write to the same property.
const Strings& PropertySet::strings(std::string_view name) const { return hostTyped<Strings>(name); }

// The host's way to change a value: it goes past refusal, so neither the read-only flag nor the
// watch applies. The type must match, but the count is not compared. The defaults stay, so a later
// reset returns to what define gave.
void PropertySet::assign(std::string_view name, PropValues values) {
  const auto it = _properties.find(name);
  if (!QV_ASSERT(it != _properties.end(), "Host write of an undefined property")) return;
  if (!QV_ASSERT(it->second.values.index() == values.index(), "Host write of another type")) return;
  it->second.values = std::move(values);
}

// The suite: every call first turns the handle back into a set.
namespace {

// Stands between the C functions and the set: a handle that does not resolve ends in
// kOfxStatErrBadHandle, otherwise the status of `call` is passed on.
template <class Call>
OfxStatus onSet(OfxPropertySetHandle handle, Call call) {
  PropertySet* set = PropertySet::fromHandle(handle);
  if (set == nullptr) return kOfxStatErrBadHandle;
  return call(*set);
}

// Here and in the functions below, the static type of `value` selects the overload and with it the
// storage type. An int property written through propSetDouble is therefore refused, not converted.
OfxStatus propSetPointer(OfxPropertySetHandle h, const char* name, int index, void* value) {
  return onSet(h, [&](PropertySet& s) { return s.set(name, index, value); });
}
OfxStatus propSetString(OfxPropertySetHandle h, const char* name, int index, const char* value) {
  return onSet(h, [&](PropertySet& s) { return s.set(name, index, value); });
}
OfxStatus propSetDouble(OfxPropertySetHandle h, const char* name, int index, double value) {
  return onSet(h, [&](PropertySet& s) { return s.set(name, index, value); });
}
OfxStatus propSetInt(OfxPropertySetHandle h, const char* name, int index, int value) {
  return onSet(h, [&](PropertySet& s) { return s.set(name, index, value); });
}
OfxStatus propSetPointerN(OfxPropertySetHandle h, const char* name, int count, void* const* values) {
  return onSet(h, [&](PropertySet& s) { return s.setN(name, count, values); });
}
OfxStatus propSetStringN(OfxPropertySetHandle h, const char* name, int count,
                         const char* const* values) {
  return onSet(h, [&](PropertySet& s) { return s.setN(name, count, values); });
}
OfxStatus propSetDoubleN(OfxPropertySetHandle h, const char* name, int count, const double* values) {
  return onSet(h, [&](PropertySet& s) { return s.setN(name, count, values); });
}
OfxStatus propSetIntN(OfxPropertySetHandle h, const char* name, int count, const int* values) {
  return onSet(h, [&](PropertySet& s) { return s.setN(name, count, values); });
}
OfxStatus propGetPointer(OfxPropertySetHandle h, const char* name, int index, void** value) {
  return onSet(h, [&](PropertySet& s) { return s.get(name, index, value); });
}
// The string handed out still belongs to the set; the plug-in must neither free it nor keep it
// past the next write to the property.
OfxStatus propGetString(OfxPropertySetHandle h, const char* name, int index, char** value) {
  return onSet(h, [&](PropertySet& s) { return s.get(name, index, value); });
}
OfxStatus propGetDouble(OfxPropertySetHandle h, const char* name, int index, double* value) {
  return onSet(h, [&](PropertySet& s) { return s.get(name, index, value); });
}
OfxStatus propGetInt(OfxPropertySetHandle h, const char* name, int index, int* value) {
  return onSet(h, [&](PropertySet& s) { return s.get(name, index, value); });
}
OfxStatus propGetPointerN(OfxPropertySetHandle h, const char* name, int count, void** values) {
  return onSet(h, [&](PropertySet& s) { return s.getN(name, count, values); });
}
OfxStatus propGetStringN(OfxPropertySetHandle h, const char* name, int count, char** values) {
  return onSet(h, [&](PropertySet& s) { return s.getN(name, count, values); });
}
OfxStatus propGetDoubleN(OfxPropertySetHandle h, const char* name, int count, double* values) {
  return onSet(h, [&](PropertySet& s) { return s.getN(name, count, values); });
}
OfxStatus propGetIntN(OfxPropertySetHandle h, const char* name, int count, int* values) {
  return onSet(h, [&](PropertySet& s) { return s.getN(name, count, values); });
}
OfxStatus propReset(OfxPropertySetHandle h, const char* name) {
  return onSet(h, [&](PropertySet& s) { return s.reset(name); });
}
OfxStatus propGetDimension(OfxPropertySetHandle h, const char* name, int* count) {
  return onSet(h, [&](PropertySet& s) { return s.dimension(name, count); });
}

}  // namespace

// The order must be that of OfxPropertySuiteV1. The compiler cannot help everywhere: each single
// getter has the same signature as its N form, so swapping propGetInt and propGetIntN would
// compile and treat an index as a count.
const OfxPropertySuiteV1& propertySuite() {
  static const OfxPropertySuiteV1 suite = {
      propSetPointer,  propSetString,  propSetDouble,  propSetInt,      propSetPointerN,
      propSetStringN,  propSetDoubleN, propSetIntN,    propGetPointer,  propGetString,
      propGetDouble,   propGetInt,     propGetPointerN, propGetStringN, propGetDoubleN,
      propGetIntN,     propReset,      propGetDimension,
  };
  return suite;
}

}  // namespace qv::ofxhost
