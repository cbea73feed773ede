// Copyright Quorvane. All rights reserved.
#include "installer/wizards/wizard_dialog.h"

#include <utility>

#include "installer/engine/logger.h"
#include "platform/shell/shell_open.h"
#include "platform/task_dialog/task_dialog.h"
#include "platform/window/focus.h"
#include "ui/draw/win_control_dc.h"
#include "ui/groups/param_group.h"

namespace ux2 {

namespace {

// Builds the wizard's pages, moves between them, runs the chosen work in the waiting dialog and
// shows the outcome. construct makes the pages and then the buttons, calling the derived wizard's
// hooks for what differs. After that every page change goes through set_page, which shows one
// page, hides the others and refreshes the caption of Next and the page's contents. The button
// handlers decide by _currentPage where to go, and _lastResult decides how the summary looks and
// what Next does there. The pages are held by shared pointers, while controls that are changed
// later are held by weak ones and locked before use.
constexpr float kStepGap = 10.0f;
constexpr float kRowGap = 5.0f;
constexpr float kLineHeight = 30.0f;
constexpr float kTitleMinWidth = 450.0f;
constexpr float kStepsWidth = 200.0f;
constexpr float kLogoWidth = 175.0f;
constexpr float kLogoHeight = 35.0f;
constexpr float kStatusImageSize = 96.0f;
constexpr float kBoxWidth = 40.0f;

constexpr int kSmallFont = 7;     // the 11-unit regular face
constexpr int kRegularFont = 4;   // the 16-unit regular face
constexpr int kBoldFont = 6;      // the 16-unit bold face
constexpr int kCentred = 1;       // the text format of a centred line

// The step column's rounded panel: the installer's filled parameter-group style.
constexpr int kRoundedPanelStyle = kCaptionPanel;
// The action the tick boxes fire after their bound value changed.
constexpr int kTickAction = 1;
constexpr std::uint32_t kNextTextColor = 0xFFFFFF;

constexpr char kLicenseResource[] = "VLlicense.rtf";
constexpr wchar_t kVersion[] = L"v.3.0.7.1.I111";
constexpr wchar_t kLicenseStep[] = L"License Agreement";
constexpr wchar_t kSelectStep[] = L"Video Plugins";
constexpr wchar_t kSummaryStep[] = L"Summary";
constexpr wchar_t kLicenseTitle[] = L"Quorvane End User License Agreement";

// The selection page, 3, gets the id 103. Both add_page and set_page must take the id from here,
// or the container's filter would match no page.
std::uint64_t pageId(int page) { return 100 + static_cast<std::uint64_t>(page); }

// shared_from_this needs an element that a shared_ptr already owns, so this is meant for what make
// returns. The cast brings back the element's own type; a null element gives a null pointer.
template <class T>
std::shared_ptr<T> shared(T* element) {
  return element ? std::static_pointer_cast<T>(element->shared_from_this()) : nullptr;
}

Label* addLabel(Stack& row, const std::wstring& text, int font) {
  Label* label = row.make<Label>(text);
  if (Label::BackerLabel* backer = label ? label->label_backer() : nullptr) backer->SetFontIndex(font);
  return label;
}

// A line of text centred in a fixed width, between flexible spacers.
Label* addCentredLine(Stack& column, float width, int font) {
  Stack* row = column.make<Stack>(kHorizontal)->make<Stack>(kHorizontal);
  row->make<Blank>();
  // The line starts empty; show_summary writes its text whenever the summary page is set.
  Label* label = addLabel(*row, L"", font);
  if (Label::BackerLabel* backer = label->label_backer()) backer->SetTextFormat(kCentred);
  label->set_fixed_width(width);
  label->set_fixed_height(kLineHeight);
  row->make<Blank>();
  return label;
}

void setTextAndTooltip(CGenericControl* control, const std::wstring& text) {
  if (!control) return;
  control->SetText(text.c_str());
  control->SetTooltipText(text.c_str());
  control->Invalidate(false, false);
}

void showElement(Element& element, bool shown) {
  element.set_hidden(!shown);
  element.apply_hidden();
}

// A pointer that has expired or was never assigned locks to null, and the call then does nothing.
void enableButton(const std::weak_ptr<Button>& weak, bool enabled) {
  if (const std::shared_ptr<Button> button = weak.lock()) {
    button->set_disabled(!enabled);
    button->apply_disabled();
  }
}

}  // namespace

bool WizardDialog::TickHandler::OnAction(CGenericControl*, void*, int commandId) {
  // The tick has already changed when this action arrives, so update_buttons sees the new value.
  // Any other command is reported as not handled.
  if (commandId != kTickAction) return false;
  _wizard.update_buttons();
  return true;
}

WizardDialog::WizardDialog(CApplication* application, int startMode, WizardTexts texts)
    : Dialog(application), _startMode(startMode), _application(application), _texts(std::move(texts)) {
  backer().requested_size = {770.0f, 550.0f};
  backer().SetSizeLimits(720, 500);
}

WizardDialog::~WizardDialog() = default;

bool WizardDialog::construct() {
  const std::shared_ptr<Group>& root = backer().root();
  Stack* content = root ? root->content().get() : nullptr;
  if (!content) return false;
  // Comes before construct_Select, so a derived wizard can prepare the data that its tick boxes
  // will be bound to.
  before_pages();

  Stack* container = content->make<Stack>(kVertical);
  container->make_own_group();
  _pageContainer = shared(container);
  construct_License(*add_page(*container, kLicensePage));
  Stack* select = add_page(*container, kSelectPage);
  construct_Select(*construct_frame(*select, kSelectStep, _texts.selectTitle));
  construct_List(*add_page(*container, kListPage));
  construct_Summary(*add_page(*container, kSummaryPage));
  after_pages();

  content->make<Blank>(kMargin);
  add_wizard_buttons(*content->make<Stack>(kHorizontal)->make<Stack>(kHorizontal));
  content->make<Blank>(kMargin);
  // Has to come after the pages and the buttons: set_page returns at once without the page
  // container, and without _next it could not write the first page's caption.
  set_page(first_page());
  return true;
}

Stack* WizardDialog::add_page(Stack& container, int index) {
  Stack* page = container.make<Stack>(kVertical);
  page->make_own_group();
  // The id is what the container's filter matches, and the map entry is what set_page shows or
  // hides; a page needs both to be switched with the others.
  page->set_id(pageId(index));
  _pages[index] = shared(page);
  return page;
}

// Blank 20, the main row [steps, Blank 10, content column, Blank 20], Blank 20; the
// content column starts with the title row.
Stack* WizardDialog::construct_frame(Stack& page, const std::wstring& step, const std::wstring& title,
                                     Label** titleLabel) {
  page.make<Blank>(kMargin);
  Stack* main = page.make<Stack>(kHorizontal);
  construct_Steps(*main, step);
  main->make<Blank>(kStepGap);
  Stack* content = main->make<Stack>(kVertical);
  // The closing blanks can be added before the content is there: the column keeps its place
  // between them, and the callers go on filling it after this method returns.
  main->make<Blank>(kMargin);
  page.make<Blank>(kMargin);

  Stack* titleRow = content->make<Stack>(kHorizontal);
  titleRow->set_min_width(kTitleMinWidth);
  titleRow->make<Blank>(kMargin);
  Label* label = addLabel(*titleRow, title, kBoldFont);
  label->set_fixed_height(kLineHeight);
  if (titleLabel) *titleLabel = label;
  return content;
}

void WizardDialog::construct_Steps(Stack& row, const std::wstring& step) {
  row.make<Blank>(kMargin);
  Stack* column = row.make<Stack>(kVertical);
  column->make_own_group();

  Stack* logoRow = column->make<Stack>(kHorizontal);
  logoRow->make<Blank>();
  StaticBox* logo = logoRow->make<StaticBox>();
  logo->set_fixed_width(kLogoWidth);
  logo->set_fixed_height(kLogoHeight);
  if (auto* image = logo->image_backer()) {
    image->SetImageId(StaticBox::kLogoImage);
  }
  logoRow->make<Blank>();
  column->make<Blank>(kStepGap);

  Stack* panel = column->make<Stack>(kVertical);
  // If the panel's own group is of another type the cast gives null, and the panel simply keeps
  // its style.
  if (auto* group = dynamic_cast<CFilterParamGroup*>(panel->make_own_group())) {
    group->SetCaptionStyle(kRoundedPanelStyle);
  }
  Stack* inner = panel->make<Stack>(kHorizontal);
  // Equal minimum and maximum pin the column at 200 units, so the step list keeps its width from
  // page to page.
  inner->set_min_width(kStepsWidth);
  inner->set_max_width(kStepsWidth);
  inner->make<Blank>(kMargin);
  Stack* list = inner->make<Stack>(kVertical);
  inner->make<Blank>(kMargin);

  list->make<Blank>(kRowGap);
  // The current step is found by comparing texts, so the caller must pass exactly one of these
  // names. With "Summary" the fourth line is bold and the other three are regular; a text that
  // matches none leaves all four regular.
  for (const std::wstring& name : {std::wstring(kLicenseStep), std::wstring(kSelectStep), _texts.listStep,
                                   std::wstring(kSummaryStep)}) {
    addLabel(*list, name, name == step ? kBoldFont : kRegularFont)->set_fixed_height(kLineHeight);
    list->make<Blank>(kRowGap);
  }
  // The blank without a size takes up the spare height and so pushes the version line to the
  // bottom of the panel.
  list->make<Blank>();
  addLabel(*list, kVersion, kSmallFont)->set_fixed_height(kLineHeight);
  list->make<Blank>(kRowGap);
}

void WizardDialog::construct_License(Stack& page) {
  Stack* content = construct_frame(page, kLicenseStep, kLicenseTitle);
  content->make<Blank>(kStepGap);
  content->make<Blank>(kRowGap);
  Stack* row = content->make<Stack>(kHorizontal);
  row->make<Blank>(kStepGap);
  RTFControl* view = row->make<RTFControl>();
  if (auto* text = view->rtf_backer()) text->load_rtf(kLicenseResource);
  content->make<Blank>(1.0f);
}

void WizardDialog::construct_List(Stack& page) {
  Stack* content = construct_frame(page, _texts.listStep, _texts.listTitle);
  content->make<Blank>(kStepGap);
  content->make<Blank>(kRowGap);
  Stack* row = content->make<Stack>(kHorizontal);
  row->make<Blank>(kStepGap);
  // Kept so that set_page can write the list each time its page is opened; no text is set here.
  _list = shared(row->make<TextControl>(true));
  content->make<Blank>(1.0f);
}

void WizardDialog::construct_Summary(Stack& page) {
  Label* title = nullptr;
  Stack* content = construct_frame(page, kSummaryStep, L"", &title);
  // The index is also the position in the success and failure texts: 0 is the page title, 1 and 2
  // are the centred lines. show_summary reads the texts with at(), so an index above 2 would
  // throw.
  _resultLabels[0] = shared(title);
  content->make<Blank>(kMargin);
  Stack* body = content->make<Stack>(kHorizontal);
  body->set_min_width(kTitleMinWidth);
  body->make<Blank>(kMargin);
  Stack* column = body->make<Stack>(kVertical);

  // Made before the column above it is filled, yet it lands below, because the place depends on
  // the order in which rows are added to the content.
  Stack* detailsRow = content->make<Stack>(kHorizontal);
  detailsRow->make<Blank>(kMargin);
  Button* details = detailsRow->make<Button>(std::wstring(L"Details"));
  details->set_fixed_width(kButtonWidth + 30.0f);
  details->set_fixed_height(kButtonHeight);
  details->callback = [this] { on_details(); };
  _details = shared(details);
  content->make<Blank>(kMargin);

  column->make<Blank>(kMargin);
  Stack* imageRow = column->make<Stack>(kHorizontal);
  Stack* imageCentre = imageRow->make<Stack>(kHorizontal);
  imageCentre->make<Blank>();
  StaticBox* image = imageCentre->make<StaticBox>();
  image->set_fixed_width(kStatusImageSize);
  image->set_fixed_height(kStatusImageSize);
  if (auto* box = image->image_backer()) {
    // Only a starting image; show_summary picks the one that fits the result.
    box->SetImageId(StaticBox::kSuccessImage);
  }
  imageCentre->make<Blank>();
  imageRow->make<Blank>(kMargin);
  _statusImage = shared(image);
  column->make<Blank>(kMargin);
  _resultLabels[1] = shared(addCentredLine(*column, _texts.resultLineWidth, kBoldFont));
  _resultLabels[2] = shared(addCentredLine(*column, 450.0f, kRegularFont));
}

void WizardDialog::add_wizard_buttons(Stack& row) {
  // The flexible blank in front pushes the three buttons to the right end of the row.
  row.make<Blank>();
  const auto addButton = [&](const wchar_t* text, void (WizardDialog::*handler)()) {
    Button* button = row.make<Button>(std::wstring(text));
    button->set_fixed_width(kButtonWidth);
    button->set_fixed_height(kButtonHeight);
    // The handler is captured by value because addButton's parameters are gone by the time of a
    // click. The captured this is a plain pointer, so the wizard must outlive its buttons.
    button->callback = [this, handler] { (this->*handler)(); };
    row.make<Blank>(kMargin);
    return shared(button);
  };
  _back = addButton(L"Back", &WizardDialog::on_back);
  _next = addButton(L"Next", &WizardDialog::on_next);
  if (const std::shared_ptr<Button> next = _next.lock()) {
    if (auto* backer = dynamic_cast<CGenericButton*>(next->backer())) backer->SetTextColorOverride(kNextTextColor);
  }
  _close = addButton(L"Close", &WizardDialog::on_close);
}

Checkbox* WizardDialog::add_tick(Stack& row, std::int32_t* value) {
  Checkbox* box = row.make<Checkbox>(value);
  box->set_fixed_width(kBoxWidth);
  if (CGenericControl* backer = box->backer()) {
    // The id and the handler belong together: TickHandler reacts to this id alone, so without it a
    // tick would not bring Next up to date.
    backer->SetActionId(kTickAction);
    backer->SetActionHandler(&_tickHandler);
  }
  return box;
}

Label* WizardDialog::add_tick_label(Stack& row, Checkbox& box, const std::wstring& text) {
  // The page containers have no windows yet while the content is built; the dialog's own
  // window measures with the same font and scale.
  int width = 0;
  int height = 0;
  // Measured in the font that the label gets next; with another font the fixed width would not fit
  // the text. A text 120 wide gives a label of 125. The measured height is not used.
  WinControlDC::ControlMeasureText(backer(), text, kRegularFont, width, height, false);
  Label* label = addLabel(row, text, kRegularFont);
  label->link(box);
  label->set_fixed_width(static_cast<float>(width) + 5.0f);
  label->set_fixed_height(kButtonHeight - 2.0f);
  return label;
}

void WizardDialog::set_page(int page) {
  // There is nothing to switch until construct has made the container; _currentPage then stays as
  // it is.
  if (!_pageContainer) return;
  _pageContainer->id_filter = {pageId(page)};
  _currentPage = page;
  // The new page is shown before the others are hidden. A number without an entry shows nothing
  // and still hides every page; find keeps it from being added to the map.
  if (const auto shown = _pages.find(page); shown != _pages.end()) showElement(*shown->second, true);
  for (const auto& [index, panel] : _pages) {
    if (index != page) showElement(*panel, false);
  }

  std::wstring nextText = L"Next";
  if (page == kLicensePage) nextText = L"Agree";
  if (page == kListPage) nextText = _texts.runLabel;
  if (page == kSummaryPage) nextText = succeeded() ? L"Finish" : L"Retry";
  if (const std::shared_ptr<Button> next = _next.lock()) setTextAndTooltip(next->backer(), nextText);

  if (page == kListPage) {
    // Must come before list_text, which may read the selection that this hook changes. Both run on
    // each visit, including when on_shown sets the current page again.
    prepare_list();
    if (const std::shared_ptr<TextControl> list = _list.lock()) {
      if (auto* text = list->text_backer()) {
        text->SetText(list_text().c_str());
        text->SetReadOnly(true);
      }
    }
  }
  if (page == kSummaryPage) show_summary();
  // While the content is being built there is no window to lay out yet: the backer lays
  // the tree out once the window initialises, and the after-shown hook comes back here.
  if (backer().HasWindow()) backer().relayout();
}

void WizardDialog::show_summary() {
  // Before any run the last result is 0, which picks the failure texts.
  const std::array<std::wstring, 3>& texts = succeeded() ? _texts.success : _texts.failure;
  for (const auto& [index, weak] : _resultLabels) {
    if (const std::shared_ptr<Label> label = weak.lock()) setTextAndTooltip(label->backer(), texts.at(index));
  }
  if (const std::shared_ptr<StaticBox> image = _statusImage.lock()) {
    if (auto* box = image->image_backer()) {
      box->SetImageId(succeeded() ? StaticBox::kSuccessImage : StaticBox::kFailureImage);
      box->Invalidate(false, false);
    }
  }
  // Without this flag the Details button stays visible after either outcome.
  if (_texts.hideDetailsAfterSuccess) {
    if (const std::shared_ptr<Button> details = _details.lock()) showElement(*details, !succeeded());
  }
}

void WizardDialog::update_buttons() {
  // After a successful run only Next, then reading "Finish", stays enabled. After a failed one,
  // with result 0, Back, Next as "Retry" and Close can all be used.
  const bool finished = _currentPage == kSummaryPage && succeeded();
  enableButton(_back, _currentPage != kLicensePage && !finished);
  enableButton(_next, can_go_next());
  enableButton(_close, !finished);
}

bool WizardDialog::can_go_next() const {
  switch (_currentPage) {
    case kLicensePage:
    case kListPage:
    case kSummaryPage: return true;
    // The one page that can hold the user back; update_buttons asks again after each tick.
    case kSelectPage: return selection_made();
    default: return false;
  }
}

void WizardDialog::on_back() {
  if (_pages.empty()) return;
  switch (_currentPage) {
    case kSelectPage: set_page(kLicensePage); break;
    case kListPage: set_page(page_before_list()); break;
    // Passes through set_page, so the list is prepared and written again before the user can start
    // another run from there.
    case kSummaryPage: set_page(kListPage); break;
    default: break;
  }
}

void WizardDialog::on_next() {
  if (_pages.empty()) return;
  switch (_currentPage) {
    case kLicensePage:
      // False covers both staying on the page and Disagree. In the second case confirm_license has
      // already closed the wizard, so no page may be set after it.
      if (confirm_license()) set_page(kSelectPage);
      break;
    case kSelectPage: set_page(kListPage); break;
    // The page changes inside run, and only if the pre-run check passes.
    case kListPage: run(); break;
    case kSummaryPage:
      if (succeeded()) {
        on_close();
      } else {
        // Retry starts from the summary page itself, so prepare_list is not called again and the
        // run takes the selection as it stands.
        run();
      }
      break;
    default: break;
  }
}

// Agree goes on, Disagree ends the wizard; Read License, closing the dialog or its
// failure keep the licence page.
bool WizardDialog::confirm_license() {
  qv::platform::TaskDialogRequest request;
  request.owner = qv::platform::getActiveWindow();
  request.title = _texts.confirmationTitle;
  request.mainInstruction =
      L"To continue using the software you must agree to the terms of the software license agreement.";
  request.content = _texts.confirmationContent;
  request.icon = qv::platform::TaskDialogIcon::information;
  request.buttons = {{kAgree, L"Agree"}, {kDisagree, L"Disagree"}, {kReadLicense, L"Read License"}};
  request.defaultButton = kAgree;
  const qv::platform::TaskDialogAnswer answer = qv::platform::showTaskDialog(request);
  if (!answer.shown || !answer.button) return false;
  if (*answer.button == kDisagree) on_close();
  return *answer.button == kAgree;
}

void WizardDialog::on_close() { close(); }

void WizardDialog::on_details() {
  // Opens the folder that holds the logs, so the details of a run are read outside the wizard.
  const std::filesystem::path folder = installer::Logger::log_folder();
  qv::platform::shellOpen({qv::platform::getActiveWindow(), folder});
}

void WizardDialog::run() {
  // A refused check leaves _lastResult untouched, so a refused retry keeps showing the outcome of
  // the run before it.
  if (!check_before_run()) return;
  // Each run gets a new waiting dialog, made with the flags and the selection of this moment;
  // assigning it gives up the wizard's hold on the previous one.
  _waiting = std::make_shared<installer::WaitingDialog>(_application, _texts.runMode, _categoryFlags,
                                                         selection());
  _waiting->show_modal(&backer(), _texts.waitingTitle, false);
  // Must be stored before set_page, which takes the caption, texts and image from it: code 0 leads
  // to "Retry" and the failure texts, code 1 to "Finish" and the success texts.
  _lastResult = _waiting->result().code;
  set_page(kSummaryPage);
}

}  // namespace ux2
