// Copyright Quorvane. All rights reserved.
// The frame the About and system-information dialogs share: the dialog's button bar with a
// main group over it that leaves the bottom 50 units to the bar's buttons, buttons with the
// shaped face, and the window sized, centred and laid out once the contents exist.
#pragma once

#include "ui/buttons/push_button.h"
#include "ui/dialogs/toolkit_dialog.h"
#include "ui/groups/param_group.h"

namespace qv::ui {

// The shaped face, 34 high with an inset of 3.
void SetShapedFace(CGenericButton& button);

// Makes the dialog's main group and its button bar over it: the group has no header and
// fills the client area inside a margin of 5, except at the top and above the bottom 50
// units, which the bar's buttons take. Null when the group could not be added.
CFilterParamGroup* CreateMainGroup(CToolkitDialog& dialog);

// The dialog's OK button with the shaped face and white text, centred in the bar's strip.
CPushButton* CreateShapedOKButton(CToolkitDialog& dialog);

// A further button in the dialog's bar (in the dialog when it has none), laid out from the
// right, with the shaped face; null when it could not be added.
template <class Button>
Button* AddShapedBarButton(CToolkitDialog& dialog, const wchar_t* text) {
  CGenericControl& parent = dialog.GetButtonBar() ? *dialog.GetButtonBar() : static_cast<CGenericControl&>(dialog);
  auto* button = static_cast<Button*>(parent.Add(new Button(&parent, text)));
  if (!button) return nullptr;
  // The size every bar button starts with; the face then makes it taller.
  button->SetWidth(90);
  button->SetHeight(22);
  dialog.AddExtraBarButton(button);
  SetShapedFace(*button);
  // As high as the face, not the bar's strip.
  button->SetVerticalAlignment(kAlignCentre);
  return button;
}

// Sizes the client area to width x height logical units centred on the monitor, then lays
// the contents out over the whole client area.
void PlaceAndLayOut(CToolkitDialog& dialog, int width, int height);

}  // namespace qv::ui
