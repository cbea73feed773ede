// Copyright Quorvane. All rights reserved.
// The move timer and the monitor check of the dialog's colour-managed controls.
#include "ui/dialogs/move_timer.h"

#include "ui/dialogs/toolkit_dialog.h"

void CDialogMoveTimer::OnTimer() {
  if (_dialog) _dialog->CheckControlMonitors(true);
  Stop();
}

void CToolkitDialog::StartMoveTimer() { _moveTimer.Start(CDialogMoveTimer::kDelay); }

// A control counts as moved onto a monitor when both its top corners lie on that monitor
// and it is not the one the control is known on; a control across two monitors stays
// where it was. This platform has no monitor colour profiles, so there is no colour
// transform to register for the new monitor: the control only learns of it.
void CToolkitDialog::CheckControlMonitors(bool notify) {
  for (int i = 0; i < GetControlCount(); ++i) {
    CGenericControl* c = GetControlAt(i);
    if (!c->UsesColorProfile() || !c->HasWindow()) continue;
    const CRect screen = c->GetScreenRect();
    const qv::platform::MonitorHandle left = c->GetMonitorAt({screen.left, screen.top});
    const qv::platform::MonitorHandle right = c->GetMonitorAt({screen.right, screen.top});
    if (left != right || left == c->GetCurrentMonitor() || !notify) continue;
    c->SetCurrentMonitor(left);
    c->OnMonitorChanged();
    c->Invalidate(false, false);
  }
}
