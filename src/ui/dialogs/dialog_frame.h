// Copyright Quorvane. All rights reserved.
// The frame the toolkit's own dialogs build alike (About, system information, licence viewer,
// message box, Preferences): the button bar with the main group of the contents beside it,
// leaving the bar's strip at the bottom free; the shaped look of the bar's buttons; and the
// window sized, centred and laid out once the contents exist.
#pragma once

#include <utility>

#include "ui/buttons/generic_button.h"
#include "ui/dialogs/toolkit_dialog.h"
#include "ui/groups/param_group.h"

// Makes the dialog's main group and, when the dialog has none yet, its button bar (the OK
// and Cancel buttons go into the bar): the group has no header and fills the client area
// inside a margin of 5, except at the top and in the bottom 50 units, which the bar's
// buttons take. Null when the group could not be added.
CFilterParamGroup* CreateMainGroup(CToolkitDialog& dialog);

// The shaped face, 34 high with an inset of 3.
void SetShapedFace(CGenericButton& button);

// How a bar button stands in the bar's strip: centred at the height of its face, or with
// the alignment it has (by default it fills the strip inside its margin).
enum class BarButtonFit { kFace, kStrip };

// A bar button's look: the shaped face, standing in the strip by `fit`.
void SetBarButtonLook(CGenericButton& button, BarButtonFit fit);

// The OK button's look: the bar button's look with white text.
void SetOKButtonLook(CGenericButton& button, BarButtonFit fit);

// A further button of the dialog's bar (of the dialog when it has none), made from the
// bar and `args`, laid out from the right, with the bar button's look; null when it could
// not be added.
template <class Button, class... Args>
Button* AddShapedBarButton(CToolkitDialog& dialog, BarButtonFit fit, Args&&... args) {
  CGenericControl& parent = dialog.GetButtonBar() ? *dialog.GetButtonBar() : static_cast<CGenericControl&>(dialog);
  auto* button = static_cast<Button*>(parent.Add(new Button(&parent, std::forward<Args>(args)...)));
  if (!button) return nullptr;
  // The size every bar button starts with; the face then makes it taller.
  button->SetWidth(90);
  button->SetHeight(22);
  button->SetSize(90, 22);
  dialog.AddExtraBarButton(button);
  SetBarButtonLook(*button, fit);
  return button;
}

// Sizes the client area to width x height logical units centred on the monitor, then lays
// the bar and the main group out over the whole client area and the bar's buttons in
// their strip at the bottom.
void PlaceAndLayOut(CToolkitDialog& dialog, int width, int height);
