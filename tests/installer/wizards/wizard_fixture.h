// Copyright Quorvane. All rights reserved.
// Scripted runs through a wizard: a list of acts, each run in turn from a window-less
// timer inside the wizard's modal loop (and inside the waiting dialog's while a run is
// under way), on the virtual clock. An act clicks a control, answers the next
// confirmation or looks at the wizard's state. Each tick falls on the end of the pause the
// previous one added, and a timer due with input goes first: the input an act adds is
// therefore taken before the next act runs, so each act sees what the previous one did.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "installer/app/application.h"
#include "installer/app/controls.h"
#include "installer/wizards/wizard_dialog.h"
#include "platform/task_dialog/task_dialog.h"
#include "platform/window/focus.h"
#include "platform/window/paint.h"
#include "ui/dialogs/dialog_fixture.h"

namespace installer::test {

namespace pf = qv::platform;

// The discs of the status pictures (0xRRGGBB).
inline constexpr std::uint32_t kSuccessDisc = 0x2EA043;
inline constexpr std::uint32_t kFailureDisc = 0xC83030;

// Whether two 0xRRGGBB colours differ by at most 4 in every channel: scaling a picture down
// blends colours only near its edges.
inline bool sameColour(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (difference < -4 || difference > 4) return false;
  }
  return true;
}

// Every element below `element`, depth first.
inline void collectElements(ux2::Element& element, std::vector<ux2::Element*>& out) {
  out.push_back(&element);
  if (auto* panel = dynamic_cast<ux2::Panel*>(&element)) {
    for (const ux2::PanelChild& child : panel->children()) collectElements(*child.element, out);
  }
}

class WizardTest : public qv::ui_test::DialogTest {
 protected:
  // The act between two looks at the wizard: the virtual time it is given.
  static constexpr std::uint32_t kActInterval = 40;
  static constexpr int kMostWaits = 50;

  void SetUp() override {
    DialogTest::SetUp();
    pf::setTaskDialogScript([this](const pf::TaskDialogRequest& request) {
      confirmations.push_back(request);
      if (confirmationAnswers.empty()) return pf::TaskDialogAnswer{false, std::nullopt};
      pf::TaskDialogAnswer answer = confirmationAnswers.front();
      confirmationAnswers.pop_front();
      return answer;
    });
  }
  void TearDown() override {
    pf::setTaskDialogScript({});
    DialogTest::TearDown();
  }

  // Shows the wizard with the acts run in turn; returns when the wizard has closed.
  // Whatever acts are left then are not run.
  void run(ux2::WizardDialog& shown, const std::wstring& title) {
    wizard = &shown;
    script = pf::InputScript();  // nothing left over from an earlier run
    waits = 0;
    // A wizard the acts left open is closed as the user would close it.
    act([this] { wizard->close(); });
    script.pause(kActInterval);
    actTimer.arm(kActInterval, [this] { nextAct(); });
    pf::setInputScript(&script);
    shown.show_modal(nullptr, title, true);
    actTimer.disarm();
    pf::setInputScript(nullptr);
    wizard = nullptr;
  }

  // ---- acts ----
  void act(std::function<void()> a) { acts.push_back(std::move(a)); }
  void clickButton(const std::wstring& text) {
    act([this, text] { clickControl(findByText<ux2::Button>(text)); });
  }
  void clickLabel(const std::wstring& text) {
    act([this, text] { clickControl(findByText<ux2::Label>(text)); });
  }
  // The tick box in the row of the label with the text.
  void clickBoxOf(const std::wstring& text) {
    act([this, text] { clickControl(boxOf(text)); });
  }
  void look(std::function<void()> a) { act(std::move(a)); }
  // Waits until the wizard shows the page (a run ends on the summary page).
  void waitForPage(int page) {
    waitUntil([this, page] { return wizard->current_page() == page; });
  }
  // Waits (a bounded number of acts) until `done` holds: a run takes the waiting dialog's
  // delay and then the driver's work.
  void waitUntil(std::function<bool()> done) {
    act([this, done] { waitFor(done); });
  }
  void picture(const std::filesystem::path& file) {
    act([this, file] { pictures.push_back(pf::writeWindowPng(wizard->backer().GetWindowHandle(), file)); });
  }
  // Presses a key in whatever window is active (the wizard, or a box it opened).
  void press(std::uint32_t key) {
    act([this, key] { script.key(key); });
  }

  // ---- looking ----
  template <class T = ux2::Element>
  T* findByText(const std::wstring& text) const {
    for (ux2::Element* e : elements()) {
      auto* typed = dynamic_cast<T*>(e);
      if (typed && e->backer() && e->backer()->GetText() == text) return typed;
    }
    return nullptr;
  }
  ux2::Checkbox* boxOf(const std::wstring& text) const {
    for (ux2::Element* e : elements()) {
      auto* row = dynamic_cast<ux2::Stack*>(e);
      if (!row) continue;
      ux2::Checkbox* box = nullptr;
      bool holdsText = false;
      for (const ux2::PanelChild& child : row->children()) {
        if (auto* b = dynamic_cast<ux2::Checkbox*>(child.element.get())) box = b;
        if (dynamic_cast<ux2::Label*>(child.element.get()) && child.element->backer() &&
            child.element->backer()->GetText() == text) {
          holdsText = true;
        }
      }
      if (box && holdsText) return box;
    }
    return nullptr;
  }
  bool enabled(const std::wstring& buttonText) const {
    ux2::Button* button = findByText<ux2::Button>(buttonText);
    return button && button->backer()->IsEnabled();
  }
  // The summary page's status image: the id it shows and its colour as drawn, a fifth of
  // the way down its middle, where both status pictures show their disc.
  struct StatusImage {
    int id = 0;
    std::uint32_t colour = 0;
  };
  StatusImage statusImage() const {
    for (ux2::Element* e : elements()) {
      auto* box = dynamic_cast<ux2::StaticBox*>(e);
      if (!box || !box->image_backer() || box->image_backer()->GetImageId() == ux2::StaticBox::kLogoImage) continue;
      StatusImage status{box->image_backer()->GetImageId()};
      if (const auto drawn = pf::captureWindow(box->backer()->GetWindowHandle())) {
        status.colour = drawn->pixel(drawn->width() / 2, drawn->height() / 5) & 0xFFFFFF;
      }
      return status;
    }
    return {};
  }
  bool visible(ux2::Element* element) const {
    return element && element->backer() && pf::isWindowVisible(element->backer()->GetWindowHandle());
  }
  // The text of the Next button (the second of the row).
  std::wstring nextText() const {
    std::vector<ux2::Button*> row;
    for (ux2::Element* e : elements()) {
      if (auto* b = dynamic_cast<ux2::Button*>(e); b && b->backer()->GetText() != L"Details") row.push_back(b);
    }
    return row.size() == 3 ? row[1]->backer()->GetText() : L"";
  }

  std::vector<ux2::Element*> elements() const {
    std::vector<ux2::Element*> out;
    if (wizard && wizard->backer().root()) collectElements(*wizard->backer().root()->content(), out);
    return out;
  }

  CPluginManagerApplication application;
  ux2::WizardDialog* wizard = nullptr;
  std::deque<std::function<void()>> acts;
  std::deque<pf::TaskDialogAnswer> confirmationAnswers;
  std::vector<pf::TaskDialogRequest> confirmations;
  std::vector<bool> pictures;
  bool missingControl = false;

 private:
  void nextAct() {
    if (wizard && !acts.empty()) {
      std::function<void()> next = std::move(acts.front());
      acts.pop_front();
      next();
    }
    if (!acts.empty()) {
      script.pause(kActInterval);
      actTimer.arm(kActInterval, [this] { nextAct(); });
    }
  }

  void waitFor(const std::function<bool()>& done) {
    if (!done() && waits++ < kMostWaits) acts.push_front([this, done] { waitFor(done); });
  }

  void clickControl(ux2::Element* element) {
    if (!element || !element->backer()) {
      missingControl = true;
      return;
    }
    const pf::Rect r = pf::getWindowRect(element->backer()->GetWindowHandle());
    script.click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }

  qv::ui_test::OneShotTimer actTimer;
  int waits = 0;
};

}  // namespace installer::test
