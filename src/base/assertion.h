// Copyright Quorvane. All rights reserved.
// Assertions that stay active in every build.
//
// An assertion marks a programming error (a kernel call whose arguments do not match
// the body, a name that was never declared), never bad input data. A failed assertion
// is reported through one function, with its condition text, message, source location
// and line, and the routine then carries on with the value it documents. Tests swap
// the handler to capture the reports.
#pragma once

#include <functional>
#include <string_view>

namespace qv::util {

struct AssertionReport {
  std::string_view condition;
  std::string_view message;
  std::string_view source;
  int line = 0;
};

using AssertionHandler = std::function<void(const AssertionReport&)>;

// Installs a handler and returns the one it replaces. An empty handler restores the
// default, which writes the report to stderr. Handlers may be called from any thread.
AssertionHandler setAssertionHandler(AssertionHandler handler);

// Reports one failed assertion to the installed handler.
void reportAssertion(const AssertionReport& report);

}  // namespace qv::util

// Evaluates to the truth of `cond`; reports when it is false. The location is given
// explicitly where callers rely on a stable location text rather than this file's path.
#define QV_ASSERT_AT(cond, message, source, line)                                        \
  (static_cast<bool>(cond) ? true                                                        \
                           : (::qv::util::reportAssertion({#cond, (message), (source), (line)}), \
                              false))

#define QV_ASSERT(cond, message) QV_ASSERT_AT(cond, message, __FILE__, __LINE__)
