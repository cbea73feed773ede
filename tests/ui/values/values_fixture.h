// Copyright Quorvane. All rights reserved.
// What the value-control tests share: a dialog that records what its value-bound controls
// report, over the button tests' window and mouse routing, and preference-like records.
#pragma once

#include <vector>

#include "../buttons/button_fixture.h"
#include "util/value_map.h"

namespace qv::ui_test {

struct ValueChange {
  int source;
  int redraw;
  int now;
  friend bool operator==(const ValueChange&, const ValueChange&) = default;
};

class RecordingDialog : public CGenericDialog {
 public:
  void OnValueChanged(int source, int redraw, int now) override { changes.push_back({source, redraw, now}); }
  std::vector<ValueChange> changes;
};

// A record as the preference table makes them: the default at key -1, multiplier 1.
inline CValue makeRecord(std::int32_t minimum, std::int32_t maximum, std::int32_t value, std::int32_t kind = 0,
                         const wchar_t* name = L"Brightness") {
  return CValue(qv::util::fourCharCode("prXy"), name, name, name, minimum, maximum, value, 1, 100, kind, 0, -1, -1,
                L"", 0);
}

class ValueControlTest : public ButtonTest {
 protected:
  void SetUp() override {
    ButtonTest::SetUp();
    delete dialog;
    recording = new RecordingDialog();
    dialog = recording;
    dialog->AttachDialogWindow(makeTopLevel(kDialogRect));
  }
  template <class Control, class... Args>
  Control* add(const CRect& rect, Args&&... args) {
    auto* control = static_cast<Control*>(dialog->Add(new Control(dialog, std::forward<Args>(args)...)));
    control->SetRect(rect);
    return control;
  }
  // A click at the screen point through the dialog's mouse routing.
  void clickAt(qv::platform::Point point) {
    qv::platform::InputScript script;
    script.click(point);
    run(script);
  }

  RecordingDialog* recording = nullptr;
};

}  // namespace qv::ui_test
