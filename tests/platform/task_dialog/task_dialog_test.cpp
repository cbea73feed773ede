// Copyright Quorvane. All rights reserved.
// The task dialog without a screen answers with its default button (the first when none
// is named, nothing without buttons); a script answers in the user's place until removed.
#include "platform/task_dialog/task_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qv::platform {
namespace {

TEST(TaskDialog, WithoutAScriptTheDefaultButtonAnswers) {
  struct Case {
    const char* name;
    std::vector<TaskDialogButton> buttons;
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
    return TaskDialogAnswer{false, std::nullopt};
  });
  const TaskDialogAnswer scripted = showTaskDialog(request);
  setTaskDialogScript({});
  EXPECT_FALSE(scripted.shown);
  EXPECT_EQ(seenTitle, L"Installer");
  EXPECT_EQ(showTaskDialog(request).button, std::optional<int>(101));
}

}  // namespace
}  // namespace qv::platform
