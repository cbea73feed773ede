// Copyright Quorvane. All rights reserved.
// What the licence viewer and the message box build alike: the main group inside the
// button bar, spacers and the look of their bar buttons.
#pragma once

#include "ui/buttons/generic_button.h"
#include "ui/dialogs/toolkit_dialog.h"
#include "ui/groups/param_group.h"

// Makes the button bar when the dialog has none (the OK and Cancel buttons go into it),
// and beside it, over it, the main group of the contents: no caption, filling the client
// area inside a 5-unit margin, 50 units kept free at the bottom for the buttons.
CFilterParamGroup* AddMainGroup(CToolkitDialog& dialog);

// A control without a window that only takes room; null when the parent is full.
CGenericControl* AddSpacer(CGenericControl& parent, int width, int height);

// The bar buttons' look: the shaped face, 34 units high, inset 3, white text.
void StyleBarButton(CGenericButton& button);

// The toolkit's layout of these dialogs: the bar and the main group laid over the client
// area, and the bar's buttons in their default strip at the bottom.
void LayOutDialog(CToolkitDialog& dialog);
