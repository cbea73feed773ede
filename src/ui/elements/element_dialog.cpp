// Copyright Quorvane. All rights reserved.
#include "ui/elements/element_dialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/groups/param_group.h"

namespace ux2 {

namespace {

// Toward zero, limited to what the toolkit's rectangles hold; not a number gives 0.
int truncated(float value) {
  constexpr float kLimit = 1.0e9f;
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::trunc(std::clamp(value, -kLimit, kLimit)));
}

// Depth first; the children's origin is the node's own position, kept in floats so that
// fractions do not add up to a drift.
void place(const LayoutNodes& nodes, float originX, float originY) {
  for (const LayoutNode& node : nodes) {
#ifdef QV_UX2_INSTALLER_BUILD
    if (node.element->hidden()) continue;
#endif
    const float x = originX + node.x;
    const float y = originY + node.y;
    if (CGenericControl* control = node.element->backer()) {
      control->SetRect({truncated(x), truncated(y), truncated(x + node.width), truncated(y + node.height)});
    }
    if (node.children) place(*node.children, x, y);
  }
}

// Every control below `control`, depth first.
void collectControls(const CGenericControl& control, std::vector<CGenericControl*>& out) {
  for (CGenericControl* child = control.GetFirstChild(); child; child = child->GetNextSibling()) {
    out.push_back(child);
    collectControls(*child, out);
  }
}

}  // namespace

Dialog::BackerDialog::BackerDialog(CApplication* application, Dialog* dialog)
    : CToolkitDialog(application), _dialog(dialog) {}

Dialog::BackerDialog::~BackerDialog() { _root.reset(); }

void Dialog::BackerDialog::OnInitDialog() {
  CToolkitDialog::OnInitDialog();
  PlaceOnMonitor(truncated(requested_size.width), truncated(requested_size.height), true);
  apply_layout();
  if (_root) _root->content()->apply_hidden();
  if (_dialog) _dialog->on_shown();
}

void Dialog::BackerDialog::Enable(bool enable) {
  CToolkitDialog::Enable(enable);
  if (_dialog) _dialog->on_enabled_changed();
}

void Dialog::BackerDialog::BuildContents() {
  auto* container = dynamic_cast<CGenericContainer*>(GetContentGroup());
  if (!container) {
    container = CreateParamGroup(this, L"");
    SetContentGroup(container);
  }
  _root.reset();
  if (!container) return;
  _root = std::make_shared<Group>(container);
  if (!_dialog) return;
  // A builder that asks for a parent that is gone has been reported already; the dialog
  // then shows what was built so far instead of letting the exception leave the window
  // procedure.
  try {
    _dialog->construct();
  } catch (const std::bad_weak_ptr&) {
  }
}

void Dialog::BackerDialog::OnValueChanged(int source, int redraw, int) {
  if (source) Invalidate(redraw != 0, false);
}

bool Dialog::BackerDialog::OnOK() {
  if (!CToolkitDialog::OnOK()) return false;
  _answered = true;
  return true;
}

bool Dialog::BackerDialog::OnCancel(bool fromClose) {
  if (!CToolkitDialog::OnCancel(fromClose)) return false;
  _answered = true;
  return true;
}

void Dialog::BackerDialog::apply_layout() {
  if (!_root) return;
  const CRect client = GetClientSize();
  const std::optional<LayoutNodes> nodes =
      _root->layout({static_cast<float>(client.Width()), static_cast<float>(client.Height())});
  if (nodes) place(*nodes, static_cast<float>(client.left), static_cast<float>(client.top));
}

void Dialog::BackerDialog::relayout() {
  std::vector<CGenericControl*> controls;
  collectControls(*this, controls);
  for (CGenericControl* control : controls) control->SetLayoutHold(true);
  apply_layout();
  Enable(true);
  Invalidate(true, false);
  for (CGenericControl* control : controls) control->ReleaseLayoutHold(false);
}

Dialog::Dialog(CApplication* application) : _backer(std::make_unique<BackerDialog>(application, this)) {}

Dialog::~Dialog() = default;

bool Dialog::show_modal(CGenericDialog* owner, const std::optional<std::wstring>& title,
                        bool keepOwnerEnabled) {
  _backer->keep_owner_enabled = keepOwnerEnabled;
  _backer->forget_answer();
  return _backer->DoModal(owner, title ? title->c_str() : L"", false);
}

void Dialog::close() {
  if (_backer->OnCancel(false)) _backer->EndDialog(2);
}

}  // namespace ux2
