// Copyright Quorvane. All rights reserved.
// What the installer's dialog tests share: the screen at 96 dpi on the virtual clock of
// the window tests, the installer's application, and the elements of a dialog's tree.
#pragma once

#include <vector>

#include "installer/app/application.h"
#include "ui/dialogs/dialog_fixture.h"
#include "ui/elements/element_dialog.h"

namespace installer::test {

class InstallerDialogTest : public qv::ui_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    useScreen(96);
  }

  CPluginManagerApplication application;
};

// `element` and everything below it, depth first.
inline void collect(ux2::Element& element, std::vector<ux2::Element*>& out) {
  out.push_back(&element);
  if (auto* panel = dynamic_cast<ux2::Panel*>(&element)) {
    for (const ux2::PanelChild& child : panel->children()) collect(*child.element, out);
  }
}

// The elements of a dialog's tree of type T.
template <class T>
std::vector<T*> elementsOf(ux2::Dialog& dialog) {
  std::vector<ux2::Element*> all;
  if (dialog.backer().root()) collect(*dialog.backer().root()->content(), all);
  std::vector<T*> found;
  for (ux2::Element* e : all) {
    if (auto* t = dynamic_cast<T*>(e)) found.push_back(t);
  }
  return found;
}

}  // namespace installer::test
