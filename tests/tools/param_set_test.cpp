// Copyright Quorvane. All rights reserved.
// Parameter descriptors and instance values through the parameter suite.
#include "tools/ofxhost/param_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/ofxhost/host_names.h"

namespace qv::ofxhost {
namespace {

// The tests go through the same tables of C functions that a plug-in is given, and use the classes
// directly where they look at the host's side.
const OfxParameterSuiteV1& suite() { return parameterSuite(); }
const OfxPropertySuiteV1& props() { return propertySuite(); }

// One parameter of each type the host offers, with a range or options where they apply.
std::unique_ptr<ParamSet> describedSet() {
  auto set = std::make_unique<ParamSet>(false);
  const OfxParamSetHandle h = set->handle();
  // Reused throughout: each definition that passes &p points it at the new parameter's properties,
  // so the property calls below a definition belong to that parameter.
  OfxPropertySetHandle p = nullptr;
  EXPECT_EQ(suite().paramDefine(h, kOfxParamTypeInteger, "int", &p), kOfxStatOK);
  // The third argument is the index within the property and the last one the value: default 2 in a
  // range of -3 to 3. Later tests depend on these numbers and on those of the double.
  props().propSetInt(p, kOfxParamPropDefault, 0, 2);
  props().propSetInt(p, kOfxParamPropMin, 0, -3);
  props().propSetInt(p, kOfxParamPropMax, 0, 3);
  EXPECT_EQ(suite().paramDefine(h, kOfxParamTypeDouble, "double", &p), kOfxStatOK);
  props().propSetDouble(p, kOfxParamPropDefault, 0, 1.5);
  props().propSetDouble(p, kOfxParamPropMin, 0, 0.0);
  props().propSetDouble(p, kOfxParamPropMax, 0, 4.0);
  EXPECT_EQ(suite().paramDefine(h, kOfxParamTypeBoolean, "bool", &p), kOfxStatOK);
  EXPECT_EQ(suite().paramDefine(h, kOfxParamTypeChoice, "choice", &p), kOfxStatOK);
  // A choice's value is the index of its option, so these two lines make 0 mean Keep and 1 mean
  // Opaque, and 2 is out of range.
  props().propSetString(p, kOfxParamPropChoiceOption, 0, "Keep");
  props().propSetString(p, kOfxParamPropChoiceOption, 1, "Opaque");
  // A caller that does not want the properties may pass null.
  EXPECT_EQ(suite().paramDefine(h, kOfxParamTypeGroup, "group", nullptr), kOfxStatOK);
  EXPECT_EQ(suite().paramDefine(h, kOfxParamTypePage, "page", nullptr), kOfxStatOK);
  EXPECT_EQ(suite().paramDefine(h, kOfxParamTypePushButton, "button", nullptr), kOfxStatOK);
  return set;
}

// Works on descriptor sets and instances alike. An unknown name is recorded as a failure and gives
// a null handle, which the suite answers with a bad-handle status.
OfxParamHandle handleOf(ParamSet& set, const char* name) {
  OfxParamHandle param = nullptr;
  EXPECT_EQ(suite().paramGetHandle(set.handle(), name, &param, nullptr), kOfxStatOK) << name;
  return param;
}

TEST(ParameterSuite, DefiningChecksTypeNameAndPhase) {
  auto set = describedSet();
  const OfxParamSetHandle h = set->handle();
  // A type the standard does not know is told apart from the two below, which it knows but this
  // host does not offer.
  EXPECT_EQ(suite().paramDefine(h, "OfxParamTypeNoSuchThing", "x", nullptr), kOfxStatErrUnknown);
  EXPECT_EQ(suite().paramDefine(h, kOfxParamTypeRGBA, "colour", nullptr), kOfxStatErrUnsupported);
  EXPECT_EQ(suite().paramDefine(h, kOfxParamTypeString, "text", nullptr), kOfxStatErrUnsupported);
  // The name alone must be unique; a different type does not make a second "int" acceptable.
  EXPECT_EQ(suite().paramDefine(h, kOfxParamTypeDouble, "int", nullptr), kOfxStatErrExists);
  EXPECT_EQ(suite().paramDefine(nullptr, kOfxParamTypeDouble, "x", nullptr), kOfxStatErrBadHandle);
  auto instance = set->instantiate();
  // Parameters can be defined on a descriptor set but not on an instance made from it.
  EXPECT_EQ(suite().paramDefine(instance->handle(), kOfxParamTypeDouble, "late", nullptr), kOfxStatErrBadHandle);
  OfxParamHandle param = nullptr;
  EXPECT_EQ(suite().paramGetHandle(instance->handle(), "nope", &param, nullptr), kOfxStatErrUnknown);
  // The refused definitions left nothing behind: the seven from describedSet() are still the whole
  // set.
  EXPECT_EQ(set->params().size(), 7u);
}

TEST(ParameterSuite, PropertiesHaveTheTypeOfTheirParameter) {
  auto set = describedSet();
  OfxPropertySetHandle p = nullptr;
  ASSERT_EQ(suite().paramGetPropertySet(handleOf(*set, "int"), &p), kOfxStatOK);
  // The property exists here but holds another type, which is a value error. A property that the
  // parameter's type lacks altogether, as further down, is unknown.
  EXPECT_EQ(props().propSetDouble(p, kOfxParamPropDefault, 0, 1.0), kOfxStatErrValue);
  ASSERT_EQ(suite().paramGetPropertySet(handleOf(*set, "double"), &p), kOfxStatOK);
  EXPECT_EQ(props().propSetInt(p, kOfxParamPropDefault, 0, 1), kOfxStatErrValue);
  // A group has no default, a push button no range.
  ASSERT_EQ(suite().paramGetPropertySet(handleOf(*set, "group"), &p), kOfxStatOK);
  EXPECT_EQ(props().propSetInt(p, kOfxParamPropDefault, 0, 1), kOfxStatErrUnknown);
  ASSERT_EQ(suite().paramGetPropertySet(handleOf(*set, "button"), &p), kOfxStatOK);
  EXPECT_EQ(props().propSetInt(p, kOfxParamPropMin, 0, 1), kOfxStatErrUnknown);
}

TEST(ParameterSuite, InstancesStartAtTheirDefaultsAndKeepValuesInRange) {
  // The descriptor set is a temporary and is gone after this line, so the instance has to work
  // without it.
  auto instance = describedSet()->instantiate();
  int i = -1;
  double d = -1;
  ASSERT_EQ(suite().paramGetValue(handleOf(*instance, "int"), &i), kOfxStatOK);
  EXPECT_EQ(i, 2);
  // Asking at a time gives the plain value, here the default.
  ASSERT_EQ(suite().paramGetValueAtTime(handleOf(*instance, "double"), 17.0, &d), kOfxStatOK);
  EXPECT_EQ(d, 1.5);

  // Numbers outside the range are pulled to its nearest end and the call still succeeds: 9 becomes
  // 3, and -1.0 becomes 0.0. A boolean turns 5 into 1. A choice has no nearest option, so 2 is
  // refused.
  EXPECT_EQ(suite().paramSetValue(handleOf(*instance, "int"), 9), kOfxStatOK);
  // The time comes first and the value after it: this sets -1.0 at time 3.
  EXPECT_EQ(suite().paramSetValueAtTime(handleOf(*instance, "double"), 3.0, -1.0), kOfxStatOK);
  EXPECT_EQ(suite().paramSetValue(handleOf(*instance, "bool"), 5), kOfxStatOK);
  EXPECT_EQ(suite().paramSetValue(handleOf(*instance, "choice"), 2), kOfxStatErrValue);
  EXPECT_EQ(suite().paramSetValue(handleOf(*instance, "choice"), 1), kOfxStatOK);
  EXPECT_EQ(instance->find("int")->value(), Param::Value(3));
  EXPECT_EQ(instance->find("double")->value(), Param::Value(0.0));
  EXPECT_EQ(instance->find("bool")->value(), Param::Value(1));
  EXPECT_EQ(instance->find("choice")->value(), Param::Value(1));
}

TEST(ParameterSuite, ValuesOfDescriptorsAndValuelessParametersAreBadHandles) {
  auto set = describedSet();
  auto instance = set->instantiate();
  int i = 0;
  // A descriptor has a default but no current value, so the same name that works on an instance is
  // refused here.
  EXPECT_EQ(suite().paramGetValue(handleOf(*set, "int"), &i), kOfxStatErrBadHandle);
  EXPECT_EQ(suite().paramSetValue(handleOf(*set, "int"), 1), kOfxStatErrBadHandle);
  for (const char* name : {"group", "page", "button"}) {
    EXPECT_EQ(suite().paramGetValue(handleOf(*instance, name), &i), kOfxStatErrBadHandle) << name;
    EXPECT_EQ(suite().paramSetValue(handleOf(*instance, name), 1), kOfxStatErrBadHandle) << name;
  }
  EXPECT_EQ(suite().paramGetValue(nullptr, &i), kOfxStatErrBadHandle);
  // The handle is good but there is nowhere to put the value, which is a different status from a
  // null handle.
  EXPECT_EQ(suite().paramGetValue(handleOf(*instance, "int"), nullptr), kOfxStatErrValue);
}

TEST(ParamValueText, IsReadByTheParameterType) {
  auto instance = describedSet()->instantiate();
  // The rows run in order on one instance, so a refused text must leave the value of the row
  // before: 40 is clamped to 3, and 3 remains after "1.5" and "". The whole text has to be read,
  // which rules out "1x". A choice takes a label, matched by case, or an index.
  const struct {
    const char* param;
    const char* text;
    OfxStatus status;
    Param::Value value;  // after the call
  } cases[] = {
      {"int", "-2", kOfxStatOK, -2},           {"int", "40", kOfxStatOK, 3},
      {"int", "1.5", kOfxStatErrValue, 3},     {"int", "", kOfxStatErrValue, 3},
      {"double", "0.25", kOfxStatOK, 0.25},    {"double", "7", kOfxStatOK, 4.0},
      {"double", "nan", kOfxStatErrValue, 4.0}, {"double", "1x", kOfxStatErrValue, 4.0},
      {"bool", "true", kOfxStatOK, 1},         {"bool", "0", kOfxStatOK, 0},
      {"bool", "yes", kOfxStatErrValue, 0},    {"choice", "Opaque", kOfxStatOK, 1},
      {"choice", "0", kOfxStatOK, 0},          {"choice", "2", kOfxStatErrValue, 0},
      {"choice", "opaque", kOfxStatErrValue, 0},
  };
  for (const auto& c : cases) {
    Param* param = instance->find(c.param);
    EXPECT_EQ(param->setFromText(c.text), c.status) << c.param << " " << c.text;
    EXPECT_EQ(param->value(), c.value) << c.param << " " << c.text;
  }
  EXPECT_EQ(instance->find("button")->setFromText("1"), kOfxStatErrBadHandle);
}

TEST(ParameterSuite, OnlyThePluginsOwnSetsAreReportedAsItsEdits) {
  auto instance = describedSet()->instantiate();
  std::vector<std::string> edits;
  // The listener gets just the name, in the order of the sets.
  instance->setEditListener([&](const std::string& name) { edits.push_back(name); });
  // Setting from text is the host's own way in, used for the user's edits, so the listener stays
  // silent.
  ASSERT_EQ(instance->find("int")->setFromText("1"), kOfxStatOK);
  // The value is passed as a variadic argument, which is not converted to the parameter's type: a
  // double needs 2.0, not 2.
  ASSERT_EQ(suite().paramSetValue(handleOf(*instance, "double"), 2.0), kOfxStatOK);
  // A refused set changes nothing and is not reported, so "choice" is absent from the list below.
  ASSERT_EQ(suite().paramSetValue(handleOf(*instance, "choice"), 5), kOfxStatErrValue);
  ASSERT_EQ(suite().paramSetValueAtTime(handleOf(*instance, "bool"), 1.0, 1), kOfxStatOK);
  EXPECT_EQ(edits, (std::vector<std::string>{"double", "bool"}));
}

}  // namespace
}  // namespace qv::ofxhost
