// Copyright Quorvane. All rights reserved.
// What the install and uninstall wizards share: the four pages in one page container, of
// which the id filter lets one at a time take part in the layout; the step column at the
// left of every page; the licence, list and summary pages; the Back, Next and Close row;
// the page switching and the button rules; the licence confirmation; and the run inside
// the waiting dialog.
//
// Pages: 0 the licence, 3 the selection (each wizard builds its own), 4 the list of what
// the run will touch, 5 the summary of the last run. Next reads "Agree" on the licence
// page, the run's name on the list page, and "Finish" after a successful run or "Retry"
// after a failed one on the summary page. A run counts as successful for any nonzero
// result code. The wizard ends (result 2) by Close, by Finish, or by Disagree in the
// licence confirmation; the entry point then reads the last result.
//
// Sizes are layout units; everything runs on the installer's one thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "installer/app/controls.h"
#include "installer/app/waiting_dialog.h"
#include "installer/engine/drivers.h"
#include "ui/elements/element_dialog.h"
#include "ui/elements/value_provider.h"

namespace ux2 {

// What tells one wizard's pages from the other's.
struct WizardTexts {
  std::wstring listStep;    // the list page's step: "Install" or "Uninstall"
  std::wstring selectTitle;
  std::wstring listTitle;
  std::wstring runLabel;    // Next on the list page
  std::wstring confirmationTitle;
  std::wstring confirmationContent;
  std::array<std::wstring, 3> success;  // the summary's title, first and second line
  std::array<std::wstring, 3> failure;
  std::wstring waitingTitle;
  float resultLineWidth = 450.0f;  // the summary's first line
  bool hideDetailsAfterSuccess = false;
  installer::WaitingMode runMode = installer::WaitingMode::Installation;
};

class WizardDialog : public Dialog, public ValueProvider {
 public:
  enum Page : int { kLicensePage = 0, kSelectPage = 3, kListPage = 4, kSummaryPage = 5 };

  static constexpr float kMargin = 20.0f;
  static constexpr float kButtonWidth = 80.0f;
  static constexpr float kButtonHeight = 28.0f;

  // The confirmation's own buttons.
  enum ConfirmationButton : int { kAgree = 101, kDisagree = 102, kReadLicense = 103 };

  WizardDialog(CApplication* application, int startMode, WizardTexts texts);
  ~WizardDialog() override;

  // The start page once the window is shown; the button rules after every relayout.
  void on_shown() override { set_page(_currentPage); }
  void on_enabled_changed() override { update_buttons(); }
  // Pages and buttons into the root content; false without a root group.
  bool construct() override;

  void set_page(int page);
  void update_buttons();
  bool can_go_next() const;
  void on_back();
  void on_next();
  void on_close();
  void on_details();

  int current_page() const { return _currentPage; }
  // The result code of the last run, 0 before any.
  int last_result() const { return _lastResult; }
  const installer::CategoryStates& category_flags() const { return _categoryFlags; }
  // The selection the next run would get.
  virtual installer::PluginSelection selection() const = 0;

 protected:
  // Fills the selection page's content column (below its title row).
  virtual void construct_Select(Stack& content) = 0;
  // Before the pages exist, and once they do.
  virtual void before_pages() {}
  virtual void after_pages() {}
  virtual int first_page() const = 0;
  // Whether the selection page lets the user go on.
  virtual bool selection_made() const = 0;
  // Where Back leads from the list page.
  virtual int page_before_list() const { return kSelectPage; }
  // Run on the way to the list page, before its text is made.
  virtual void prepare_list() {}
  virtual std::wstring list_text() const = 0;
  // The pre-run checks; false keeps the page.
  virtual bool check_before_run() = 0;

  CApplication* application() const { return _application; }

  // A label of font 4 with the text, as wide as the text measures plus 5, linked to the
  // box so that a click on it toggles the box; the box's changes reach update_buttons.
  Checkbox* add_tick(Stack& row, std::int32_t* value);
  Label* add_tick_label(Stack& row, Checkbox& box, const std::wstring& text);

  installer::CategoryStates _categoryFlags;
  const int _startMode;

 private:
  // Reaches update_buttons from the tick boxes' actions.
  class TickHandler : public CControlActionHandler {
   public:
    explicit TickHandler(WizardDialog& wizard) : _wizard(wizard) {}
    bool OnAction(CGenericControl* sender, void* argument, int commandId) override;

   private:
    WizardDialog& _wizard;
  };

  Stack* add_page(Stack& container, int index);
  // The title label is handed out through `titleLabel` when it is not null.
  Stack* construct_frame(Stack& page, const std::wstring& step, const std::wstring& title,
                         Label** titleLabel = nullptr);
  void construct_Steps(Stack& row, const std::wstring& step);
  void construct_License(Stack& page);
  void construct_List(Stack& page);
  void construct_Summary(Stack& page);
  void add_wizard_buttons(Stack& row);
  void show_summary();
  bool confirm_license();
  void run();
  bool succeeded() const { return _lastResult != 0; }

  CApplication* _application;  // not owned
  const WizardTexts _texts;
  TickHandler _tickHandler{*this};
  std::shared_ptr<installer::WaitingDialog> _waiting;
  int _lastResult = 0;
  std::map<std::int64_t, std::weak_ptr<Label>> _resultLabels;
  int _currentPage = 0;
  std::map<std::int64_t, std::shared_ptr<Stack>> _pages;
  std::shared_ptr<Stack> _pageContainer;
  std::weak_ptr<Button> _back;
  std::weak_ptr<Button> _next;
  std::weak_ptr<Button> _close;
  std::weak_ptr<Button> _details;
  std::weak_ptr<TextControl> _list;
  std::weak_ptr<StaticBox> _statusImage;
};

}  // namespace ux2
