// Copyright Quorvane. All rights reserved.
// The property store through the property suite, as plug-ins reach it.
#include "tools/ofxhost/property_set.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/ofxhost/host_names.h"
#include "tools/ofxhost/param_set.h"

namespace qv::ofxhost {
namespace {

// Exercises the property store through the plug-in suite's function table and checks the results
// with PropertySet's own accessors. Each test builds its own set from sampleSet(), takes its
// handle and passes that handle to suite(). The first tests run with no watch installed, so a
// refusal shows as a status code alone. The watched tests install a CollectingWatch, which is
// shared state outside the set: while it is there, more writes are refused and each breach arrives
// as text. One watch must be gone before another is made.
const OfxPropertySuiteV1& suite() { return propertySuite(); }

// One property per value type, plus a list of variable length. Int has two values, so index 2 is
// the first one out of range, and the values given here are the ones propReset brings back.
PropertySet sampleSet() {
  PropertySet p;
  p.define("Int", Ints{1, 2});
  p.define("Double", Doubles{0.5});
  p.define("String", Strings{"a"});
  p.define("Pointer", Pointers{nullptr});
  p.defineVariable("List", Strings{"x"});
  return p;
}

// The calls run while the table is being filled, from top to bottom, and the loop below compares
// stored statuses. The read of three Ints passes the address of a single int, so the count has to
// be refused before anything is copied; copying the two existing values first would already write
// past i.
TEST(PropertySuite, WrongTypeUnknownNameAndBadIndexGiveStandardCodes) {
  PropertySet set = sampleSet();
  const OfxPropertySetHandle h = set.handle();
  int i = 0;
  double d = 0;
  char* s = nullptr;
  void* p = nullptr;
  const struct {
    const char* what;
    OfxStatus status;
    OfxStatus expected;
  } cases[] = {
      {"int read of a string", suite().propGetInt(h, "String", 0, &i), kOfxStatErrValue},
      {"double read of an int", suite().propGetDouble(h, "Int", 0, &d), kOfxStatErrValue},
      {"string read of a pointer", suite().propGetString(h, "Pointer", 0, &s), kOfxStatErrValue},
      {"pointer read of a double", suite().propGetPointer(h, "Double", 0, &p), kOfxStatErrValue},
      {"int write of a double", suite().propSetInt(h, "Double", 0, 3), kOfxStatErrValue},
      {"string write of an int", suite().propSetString(h, "Int", 0, "3"), kOfxStatErrValue},
      {"double list write of an int", suite().propSetDoubleN(h, "Int", 1, &d), kOfxStatErrValue},
      {"null string", suite().propSetString(h, "String", 0, nullptr), kOfxStatErrValue},
      {"null destination", suite().propGetInt(h, "Int", 0, nullptr), kOfxStatErrValue},
      {"unknown read", suite().propGetInt(h, "Nope", 0, &i), kOfxStatErrUnknown},
      {"unknown write", suite().propSetInt(h, "Nope", 0, 1), kOfxStatErrUnknown},
      {"unknown reset", suite().propReset(h, "Nope"), kOfxStatErrUnknown},
      {"unknown dimension", suite().propGetDimension(h, "Nope", &i), kOfxStatErrUnknown},
      {"null name", suite().propGetInt(h, nullptr, 0, &i), kOfxStatErrUnknown},
      {"read past the end", suite().propGetInt(h, "Int", 2, &i), kOfxStatErrBadIndex},
      {"negative index", suite().propGetInt(h, "Int", -1, &i), kOfxStatErrBadIndex},
      {"write past a fixed end", suite().propSetInt(h, "Int", 2, 1), kOfxStatErrBadIndex},
      {"list read longer than the values", suite().propGetIntN(h, "Int", 3, &i), kOfxStatErrBadIndex},
      {"null handle", suite().propGetInt(nullptr, "Int", 0, &i), kOfxStatErrBadHandle},
  };
  for (const auto& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;
  // Nothing was changed by the refused calls.
  EXPECT_EQ(set.intValue("Int", 0), 1);
  // Both values of Int are checked because the refused writes aimed at different places: index 2,
  // just past the end, and the whole property as doubles.
  EXPECT_EQ(set.intValue("Int", 1), 2);
  EXPECT_EQ(set.doubleValue("Double"), 0.5);
  EXPECT_EQ(set.strings("String"), (Strings{"a"}));
}

TEST(PropertySuite, AHandleOfAnotherKindIsABadHandle) {
  ParamSet params(false);
  // The cast changes only the type the compiler sees, so the suite has to recognise the wrong kind
  // of object at run time. The answer must be a bad handle and not an unknown name, for a read as
  // well as for a write.
  auto* notASet = reinterpret_cast<OfxPropertySetHandle>(params.handle());
  int i = 0;
  EXPECT_EQ(suite().propGetInt(notASet, kOfxPropName, 0, &i), kOfxStatErrBadHandle);
  EXPECT_EQ(suite().propSetString(notASet, kOfxPropName, 0, "x"), kOfxStatErrBadHandle);
}

TEST(PropertySuite, ValuesRoundTripInEveryType) {
  PropertySet set = sampleSet();
  const OfxPropertySetHandle h = set.handle();
  int marker = 0;
  const int ints[] = {7, 8};
  ASSERT_EQ(suite().propSetIntN(h, "Int", 2, ints), kOfxStatOK);
  // -2.25 has an exact binary form, so the comparison below can ask for equality without a
  // tolerance.
  ASSERT_EQ(suite().propSetDouble(h, "Double", 0, -2.25), kOfxStatOK);
  ASSERT_EQ(suite().propSetString(h, "String", 0, "text"), kOfxStatOK);
  // Only the address of marker matters: the same pointer has to come back, and nothing reads
  // through it.
  ASSERT_EQ(suite().propSetPointer(h, "Pointer", 0, &marker), kOfxStatOK);
  int i[2] = {};
  double d = 0;
  char* s = nullptr;
  void* p = nullptr;
  ASSERT_EQ(suite().propGetIntN(h, "Int", 2, i), kOfxStatOK);
  ASSERT_EQ(suite().propGetDouble(h, "Double", 0, &d), kOfxStatOK);
  // The string is returned as a pointer, not copied into a buffer of the caller's. The test
  // compares the text and frees nothing.
  ASSERT_EQ(suite().propGetString(h, "String", 0, &s), kOfxStatOK);
  ASSERT_EQ(suite().propGetPointer(h, "Pointer", 0, &p), kOfxStatOK);
  EXPECT_EQ(i[0], 7);
  EXPECT_EQ(i[1], 8);
  EXPECT_EQ(d, -2.25);
  EXPECT_STREQ(s, "text");
  EXPECT_EQ(p, &marker);
}

TEST(PropertySuite, ListsGrowShrinkAndResetWhileFixedDimensionsStay) {
  PropertySet set = sampleSet();
  const OfxPropertySetHandle h = set.handle();
  int count = 0;
  // List starts as {"x"}, so writing index 1 appends. Writing index 3 to the two values then skips
  // index 2, which is filled with an empty string, giving four values. This holds with no watch
  // installed; under a watch such a gap is refused.
  ASSERT_EQ(suite().propSetString(h, "List", 1, "y"), kOfxStatOK);
  ASSERT_EQ(suite().propSetString(h, "List", 3, "w"), kOfxStatOK);
  ASSERT_EQ(suite().propGetDimension(h, "List", &count), kOfxStatOK);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(set.strings("List"), (Strings{"x", "y", "", "w"}));

  const char* two[] = {"p", "q"};
  // Writing a whole list also sets its length, here from four values down to two, so no old tail
  // remains.
  ASSERT_EQ(suite().propSetStringN(h, "List", 2, two), kOfxStatOK);
  EXPECT_EQ(set.strings("List"), (Strings{"p", "q"}));
  ASSERT_EQ(suite().propReset(h, "List"), kOfxStatOK);
  EXPECT_EQ(set.strings("List"), (Strings{"x"}));
  // A count of zero empties the list, and the null array is acceptable because there is nothing to
  // read from it. This differs from a reset, which returns to {"x"}.
  ASSERT_EQ(suite().propSetStringN(h, "List", 0, nullptr), kOfxStatOK);
  EXPECT_TRUE(set.strings("List").empty());

  // A fixed property takes a shorter list but keeps its dimension.
  const int one = 5;
  ASSERT_EQ(suite().propSetIntN(h, "Int", 1, &one), kOfxStatOK);
  ASSERT_EQ(suite().propGetDimension(h, "Int", &count), kOfxStatOK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(set.intValue("Int", 0), 5);
  // The short write changed only the first value: {1, 2} became {5, 2}. The reset below brings the
  // first one back to 1.
  EXPECT_EQ(set.intValue("Int", 1), 2);
  ASSERT_EQ(suite().propReset(h, "Int"), kOfxStatOK);
  EXPECT_EQ(set.intValue("Int", 0), 1);
}

// The watch of a strict host, collecting what it hears, for the life of one test.
class CollectingWatch : public PropertyWatch {
 public:
  // Installation is tied to the object's lifetime. The destructor installs null and does not put
  // back an earlier watch, so two of these must not overlap.
  CollectingWatch() { setPropertyWatch(this); }
  ~CollectingWatch() override { setPropertyWatch(nullptr); }
  void breach(const std::string& what) override { breaches.push_back(what); }
  std::vector<std::string> breaches;
};

TEST(WatchedPropertySuite, EveryWriteTheStandardForbidsIsReportedAndRefused) {
  PropertySet set = sampleSet();
  // Type and name are defined here because the breach texts begin with them, as in "OfxTypeClip
  // Source". The read-only set gets neither, and its text says "a set without a type" instead.
  set.define(kOfxPropType, Strings{"OfxTypeClip"});
  set.define(kOfxPropName, Strings{"Source"});
  PropertySet readOnly = sampleSet();
  readOnly.makeReadOnly();
  const OfxPropertySetHandle h = set.handle();
  const int one = 5;
  // Serves two cases: with a count of 2 only 7 and 8 are written, and with a count of 3 the array
  // is one longer than Int.
  const int three[] = {7, 8, 9};
  const char* const list[] = {"p", "q", "r"};
  // The sound writes first: what the refused ones would have changed is theirs to keep.
  const struct {
    const char* what;
    // The call is stored and not made here, so that it runs later, under the watch of its own
    // round.
    std::function<OfxStatus()> write;
    OfxStatus expected;
    // The texts count values, not indices: a write at index 2 reaches a third value and reads
    // "written up to 3", the same as a list write of three. A gap is named by its index, 5,
    // against the current 4 values.
    const char* breach;  // what the watch hears; none for a sound write
  } cases[] = {
      {"a whole fixed dimension", [&] { return suite().propSetIntN(h, "Int", 2, three); }, kOfxStatOK, nullptr},
      {"a list in another length", [&] { return suite().propSetStringN(h, "List", 3, list); }, kOfxStatOK,
       nullptr},
      {"one past a list's end", [&] { return suite().propSetString(h, "List", 3, "s"); }, kOfxStatOK, nullptr},
      {"unknown name", [&] { return suite().propSetInt(h, "Nope", 0, 1); }, kOfxStatErrUnknown,
       "OfxTypeClip Source: Nope has no such property"},
      {"another type", [&] { return suite().propSetString(h, "Int", 0, "3"); }, kOfxStatErrValue,
       "OfxTypeClip Source: Int holds int, written as string"},
      {"past a fixed end", [&] { return suite().propSetInt(h, "Int", 2, 1); }, kOfxStatErrBadIndex,
       "OfxTypeClip Source: Int holds 2 values, written up to 3"},
      {"part of a fixed dimension", [&] { return suite().propSetIntN(h, "Int", 1, &one); }, kOfxStatErrBadIndex,
       "OfxTypeClip Source: Int holds 2 values, written with 1"},
      {"more than a fixed dimension", [&] { return suite().propSetIntN(h, "Int", 3, three); }, kOfxStatErrBadIndex,
       "OfxTypeClip Source: Int holds 2 values, written up to 3"},
      {"a gap in a list", [&] { return suite().propSetString(h, "List", 5, "z"); }, kOfxStatErrBadIndex,
       "OfxTypeClip Source: List written at 5 past its 4 values, leaving a gap"},
      {"a read-only set", [&] { return suite().propSetDouble(readOnly.handle(), "Double", 0, 1.0); },
       kOfxStatErrValue, "a set without a type: Double is the plug-in's only to read"},
  };
  // The rounds share one set, so their order matters. List goes from {"x"} to {"p", "q", "r"} and
  // then gains "s" at index 3. Only then does it have the four values that the gap case names in
  // its text.
  for (const auto& c : cases) {
    // A new watch in each round starts with no breaches, so what it holds afterwards comes from
    // this one call.
    CollectingWatch watch;
    EXPECT_EQ(c.write(), c.expected) << c.what;
    // The whole vector is compared, so a second report of the same write would fail too, as would
    // a report of a sound write.
    EXPECT_EQ(watch.breaches, c.breach ? std::vector<std::string>{c.breach} : std::vector<std::string>{}) << c.what;
  }
  // Int still holds 7 and 8 from the first round; had the partial write been stored before its
  // refusal, the first value would be 5.
  EXPECT_EQ(set.intValue("Int", 0), 7);
  EXPECT_EQ(set.intValue("Int", 1), 8);
  EXPECT_EQ(set.strings("List"), (Strings{"p", "q", "r", "s"}));
  EXPECT_EQ(readOnly.doubleValue("Double"), 0.5);
}

// With no watch, the read-only mark does not stop a write: Double really changes to 1.0, and a
// write at index 2 of a one-value list is accepted despite the gap. An unknown name is still
// refused, as there is no property to hold the value.
TEST(WatchedPropertySuite, WithoutAWatchOnlyWhatCannotBeStoredIsRefused) {
  PropertySet readOnly = sampleSet();
  readOnly.makeReadOnly();
  EXPECT_EQ(suite().propSetDouble(readOnly.handle(), "Double", 0, 1.0), kOfxStatOK);
  EXPECT_EQ(readOnly.doubleValue("Double"), 1.0);
  EXPECT_EQ(suite().propSetString(readOnly.handle(), "List", 2, "z"), kOfxStatOK);
  EXPECT_EQ(suite().propSetInt(readOnly.handle(), "Nope", 0, 1), kOfxStatErrUnknown);
}

}  // namespace
}  // namespace qv::ofxhost
