// Copyright Quorvane. All rights reserved.
// The task dialog without a screen answers with its default button (the first when none
// is named, nothing without buttons); a script answers in the user's place until removed;
// the presenter is asked only when no script is installed, and one that has no display
// leaves the default answer.
#include "platform/task_dialog/task_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qv::platform {
namespace {

// Sends requests through showTaskDialog and checks which of three sources answers: an installed
// script, then a presenter, then the request's default button. Script and presenter are set by
// separate calls and stay in force across requests, so each test that installs one clears it with
// an empty function. That must happen before the locals captured by reference go out of scope.
TEST(TaskDialog, WithoutAScriptTheDefaultButtonAnswers) {
  struct Case {
    const char* name;
    std::vector<TaskDialogButton> buttons;
    // 0 names no button; the first one in the list then answers, here 101.
    int defaultButton;
    std::optional<int> answer;
  };
  const Case cases[] = {
      {"the named default", {{101, L"Agree"}, {102, L"Disagree"}}, 102, 102},
      {"the first when none is named", {{101, L"Agree"}, {102, L"Disagree"}}, 0, 101},
      {"nothing without buttons", {}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    TaskDialogRequest request;
    request.buttons = c.buttons;
    request.defaultButton = c.defaultButton;
    const TaskDialogAnswer answer = showTaskDialog(request);
    EXPECT_TRUE(answer.shown) << c.name;
    EXPECT_EQ(answer.button, c.answer) << c.name;
  }
}

TEST(TaskDialog, AScriptAnswersUntilItIsRemoved) {
  TaskDialogRequest request;
  request.title = L"Installer";
  request.buttons = {{101, L"Agree"}};
  std::wstring seenTitle;
  setTaskDialogScript([&](const TaskDialogRequest& r) {
    seenTitle = r.title;
    // Not shown and no button is an answer the default path would not give for this request, so it
    // proves that the script's result is passed on unchanged.
    return TaskDialogAnswer{false, std::nullopt};
  });
  const TaskDialogAnswer scripted = showTaskDialog(request);
  // Without this the next call would get the script's answer again instead of the default 101.
  setTaskDialogScript({});
  EXPECT_FALSE(scripted.shown);
  EXPECT_EQ(seenTitle, L"Installer");
  EXPECT_EQ(showTaskDialog(request).button, std::optional<int>(101));
}

TEST(TaskDialog, ThePresenterIsAskedOnlyWithoutAScript) {
  struct Case {
    const char* name;
    bool script;                                // answers button 103
    // The outer optional and the inner button mean different things. No answer at all stands for
    // no display and leads to the default button, while an answer with shown false is passed on as
    // it is, with no default put in.
    std::optional<TaskDialogAnswer> presented;  // none: no display
    bool presenterAsked;
    bool shown;
    std::optional<int> answer;
  };
  const Case cases[] = {
      {"the user's click on the display", false, TaskDialogAnswer{true, 102}, true, true, 102},
      {"the user closed it", false, TaskDialogAnswer{true, std::nullopt}, true, true, std::nullopt},
      {"it failed to open", false, TaskDialogAnswer{false, std::nullopt}, true, false, std::nullopt},
      {"no display: the default", false, std::nullopt, true, true, 101},
      {"the script goes first", true, TaskDialogAnswer{true, 102}, false, true, 103},
  };
  TaskDialogRequest request;
  request.title = L"Installer";
  request.buttons = {{101, L"Agree"}, {102, L"Disagree"}, {103, L"Read License"}};
  // The default is 101, the presenter's click 102 and the script's answer 103, so the button alone
  // tells which source was used.
  request.defaultButton = 101;
  for (const Case& c : cases) {
    bool asked = false;
    std::wstring seenTitle;
    setTaskDialogPresenter([&](const TaskDialogRequest& r) {
      asked = true;
      seenTitle = r.title;
      return c.presented;
    });
    // The presenter is already installed at this point, so the script row has both and shows which
    // goes first.
    if (c.script) setTaskDialogScript([](const TaskDialogRequest&) { return TaskDialogAnswer{true, 103}; });
    const TaskDialogAnswer answer = showTaskDialog(request);
    setTaskDialogScript({});
    setTaskDialogPresenter({});
    EXPECT_EQ(asked, c.presenterAsked) << c.name;
    // The title is filled in by the presenter and stays empty when the script answers.
    if (asked) {
      EXPECT_EQ(seenTitle, L"Installer") << c.name;
    }
    EXPECT_EQ(answer.shown, c.shown) << c.name;
    EXPECT_EQ(answer.button, c.answer) << c.name;
  }
  EXPECT_EQ(showTaskDialog(request).button, std::optional<int>(101)) << "the presenter removed";
}

}  // namespace
}  // namespace qv::platform
