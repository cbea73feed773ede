// Copyright Quorvane. All rights reserved.
#include "base/assertion.h"

#include <gtest/gtest.h>

#include "support/assertion_capture.h"

namespace {

// The assertion macro gives back whether its condition held, so the caller can report and still
// choose a fallback: 5 comes back as 5, while -3 is reported and becomes 0.
int valueOrDefault(int v) {
  if (!QV_ASSERT_AT(v >= 0, "Negative value", "plugins\\filter\\PluginBase\\QvFilter2\\sample", 12)) {
    return 0;
  }
  return v;
}

TEST(Assertion, PassingConditionReportsNothing) {
  qv::test::AssertionCapture capture;
  EXPECT_EQ(valueOrDefault(5), 5);
  EXPECT_TRUE(capture.reports().empty());
}

TEST(Assertion, FailureReportsTextLocationAndLineThenContinues) {
  qv::test::AssertionCapture capture;
  EXPECT_EQ(valueOrDefault(-3), 0);
  auto reports = capture.reports();
  ASSERT_EQ(reports.size(), 1u);
  // The condition is reported as its source text, so renaming v in the helper changes what is
  // expected here.
  EXPECT_EQ(reports[0].condition, "v >= 0");
  EXPECT_EQ(reports[0].message, "Negative value");
  EXPECT_EQ(reports[0].source, "plugins\\filter\\PluginBase\\QvFilter2\\sample");
  EXPECT_EQ(reports[0].line, 12);
}

TEST(Assertion, DefaultLocationIsThisFile) {
  qv::test::AssertionCapture capture;
  // Counts one ahead to name the next line, so the assertion must stay directly below.
  const int line = __LINE__ + 1;
  EXPECT_FALSE(QV_ASSERT(1 + 1 == 3, "arithmetic"));
  auto reports = capture.reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].source.find("assertion_test.cpp"), std::string::npos);
  EXPECT_EQ(reports[0].line, line);
}

// Captures nest: the inner one takes its report alone, and its end must bring the outer one back,
// whose list then lacks "inner".
TEST(Assertion, CaptureRestoresPreviousHandler) {
  qv::test::AssertionCapture outer;
  {
    qv::test::AssertionCapture inner;
    QV_ASSERT(false, "inner");
    EXPECT_EQ(inner.messages(), std::vector<std::string>{"inner"});
  }
  QV_ASSERT(false, "outer");
  EXPECT_EQ(outer.messages(), std::vector<std::string>{"outer"});
}

}  // namespace
