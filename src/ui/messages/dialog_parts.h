// Copyright Quorvane. All rights reserved.
// What the licence viewer and the message box build alike: the main group inside the
// button bar, spacers and the look of their bar buttons.
#pragma once

#include "ui/buttons/generic_button.h"
#include "ui/dialogs/toolkit_dialog.h"
#include "ui/groups/param_group.h"

// Makes the button bar when the dialog has none, and in it the main group: no caption,
// filling the bar inside a 5-unit margin, 50 units kept free at the bottom for the buttons.
CFilterParamGroup* AddMainGroup(CToolkitDialog& dialog);

// A control without a window that only takes room; null when the parent is full.
CGenericControl* AddSpacer(CGenericControl& parent, int width, int height);

// The bar buttons' look: the shaped face, 34 units high, inset 3, white text.
void StyleBarButton(CGenericButton& button);

// The toolkit's layout of these dialogs: the bar over the client area, top to bottom, and
// the bar's buttons in their default strip.
void LayOutDialog(CToolkitDialog& dialog);
