// Copyright Quorvane. All rights reserved.
// The window class a text box asks for under each combination of its flags.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "ui/labels/text_box.h"

namespace qv::ui_test {

struct TextBoxStyleCase {
  bool password, multiLine, readOnly;
  std::uint32_t style;
};

// Each box is an "EDIT" with a client edge and the case's style.
inline void expectTextBoxStyles(CGenericControl* parent, std::span<const TextBoxStyleCase> cases) {
  for (const TextBoxStyleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.password << c.multiLine << c.readOnly);
    CTextBox box(parent, L"");
    box.SetPassword(c.password);
    box.SetMultiLine(c.multiLine);
    box.SetReadOnly(c.readOnly);
    const ControlWindowClass* windowClass = box.GetWindowClass();
    ASSERT_NE(windowClass, nullptr);
    EXPECT_EQ(std::wstring(windowClass->className), L"EDIT");
    EXPECT_EQ(windowClass->style, c.style);
    EXPECT_EQ(windowClass->exStyle, 0x200u);
  }
}

}  // namespace qv::ui_test
