// Copyright Quorvane. All rights reserved.
// The question whether diagnostic and usage data may be shared: two lines of text, the box
// "Ask about sharing data." and the buttons "Yes" (the dialog ends with OK) and "No" (it
// ends as cancelled).
//
// The caller sets the requested size (450 by 200 in the plug-ins), may put the box's first
// state under the text key "A" (an int: 1 ticked, 0 not; a missing entry or a text there
// counts as 1) and shows the dialog; show_modal answers Yes, and "A" then holds the box's
// final state.
#pragma once

#include <cstdint>

#include "ui/elements/element_dialog.h"
#include "ui/elements/value_provider.h"

namespace ux2 {

class MessageDialog : public Dialog, public ValueProvider {
 public:
  // The key of the ask-again answer: the text "A".
  static Key askAgainKey() { return Key{std::string("A")}; }

  explicit MessageDialog(CApplication* application) : Dialog(application) {}

  bool construct() override;

  // The int under "A"; 1 when there is none.
  std::int32_t ask_again() const;
};

}  // namespace ux2
