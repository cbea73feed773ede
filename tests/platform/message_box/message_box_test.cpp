// Copyright Quorvane. All rights reserved.
// The message box goes to a test's script when one is installed, else to the presenter;
// without either it counts as closed with OK at once.
#include "platform/message_box/message_box.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::platform {
namespace {

TEST(MessageBox, ThePresenterSeesABoxOnlyWithoutAScript) {
  MessageBoxRequest request;
  request.text = L"Unable to export LUT.";
  request.caption = L"Halvix";
  for (const bool script : {false, true}) {
    std::wstring presented;
    std::wstring scripted;
    setMessageBoxPresenter([&](const MessageBoxRequest& r) { presented = r.text; });
    if (script) setMessageBoxScript([&](const MessageBoxRequest& r) { scripted = r.text; });
    showMessageBox(request);
    setMessageBoxScript({});
    setMessageBoxPresenter({});
    EXPECT_EQ(presented, script ? L"" : L"Unable to export LUT.") << "script " << script;
    EXPECT_EQ(scripted, script ? L"Unable to export LUT." : L"") << "script " << script;
  }
  showMessageBox(request);  // neither: returns at once
}

}  // namespace
}  // namespace qv::platform
