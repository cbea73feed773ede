// Copyright Quorvane. All rights reserved.
// Starting a program by its argument vector: every argument reaches the program as it was
// given, blanks and shell characters included, and a program that cannot be started or
// fails answers false.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/about/web_page.h"

namespace {

struct SpawnCase {
  std::vector<std::string> arguments;
  bool started;
};

class SpawnProgramTest : public testing::TestWithParam<SpawnCase> {};

TEST_P(SpawnProgramTest, AnswersWhetherTheProgramRanAndSucceeded) {
  EXPECT_EQ(qv::ui::SpawnProgram(GetParam().arguments), GetParam().started);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnProgramTest,
    testing::Values(
        // test(1) compares its two operands: equal only when each came through as one
        // argument, unchanged.
        SpawnCase{{"test", "a b;c$(x)&", "=", "a b;c$(x)&"}, true}, SpawnCase{{"test", "a b", "=", "a"}, false},
        SpawnCase{{"test", "https://www.quorvane.com/?a=1&b=2", "=", "https://www.quorvane.com/?a=1&b=2"}, true},
        SpawnCase{{"qv-no-such-program"}, false}, SpawnCase{{}, false}));

}  // namespace
