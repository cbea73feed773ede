// Copyright Quorvane. All rights reserved.
#include "ui/about/system_info_dialog.h"

#include "app/application.h"
#include "app/video_application.h"
#include "platform/window/window.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/labels/text_box.h"
#include "util/clipboard.h"

namespace qv::ui {
namespace {

// Formats a plain-text report on the product, its host and the machine, shows it in a read-only
// box and copies it to the clipboard on request. BuildReport gathers the inputs and
// SystemReportText turns them into lines without touching a window. BuildContents stores the box
// that the copy button later asks its dialog for, so the button does nothing until that has
// happened.
constexpr const wchar_t* kLineEnd = L"\r\n";

void addLine(std::wstring& report, std::wstring_view line) {
  report += line;
  report += kLineEnd;
}

}  // namespace

std::wstring SystemReportText(std::wstring_view productName, std::wstring_view buildText, const app::HostInfo& host,
                              const app::SystemInfo& system) {
  // A host "Editor" with version text "24.1" gives "Editor (24.1)"; without a version text the
  // name stands alone.
  std::wstring hostLine = host.displayName;
  if (!host.versionText.empty()) hostLine += L" (" + host.versionText + L")";

  std::wstring report;
  addLine(report, L"Product Info:");
  addLine(report, std::wstring(productName) + L" (build " + std::wstring(buildText) + L")");
  addLine(report, L"");
  addLine(report, L"Host Info:");
  addLine(report, hostLine);
  addLine(report, L"");
  addLine(report, L"System Info:");
  addLine(report, L"OS: " + app::ansiToWide(system.osText));
  if (!system.model.empty()) addLine(report, L"Model: " + app::ansiToWide(system.model));
  addLine(report, L"RAM: " + app::ansiToWide(system.memoryText));
  addLine(report, L"CPU: " + app::ansiToWide(system.processorName));
  // Physical cores come before logical ones: 8 and 16 give "CPU Cores: 8/16".
  addLine(report, L"CPU Cores: " + std::to_wstring(system.physicalCores) + L"/" + std::to_wstring(system.logicalCores));
  int number = 0;
  for (const app::GpuInfo& gpu : system.gpus) {
    // The counter goes up before it is printed, so the first adapter is "GPU 1". A memory size of
    // 0 leaves the bracket out, and an empty list adds no line.
    std::wstring line = L"GPU " + std::to_wstring(++number) + L": " + app::ansiToWide(gpu.name);
    if (gpu.memoryMB != 0) line += L" (" + std::to_wstring(gpu.memoryMB) + L" MB)";
    addLine(report, line);
  }
  return report;
}

}  // namespace qv::ui

namespace {

constexpr int kClientWidth = 500;
constexpr int kClientHeight = 434;

}  // namespace

CSystemInfoDialog::CSystemInfoDialog(CApplication* valueProvider, qv::app::SystemInfo system)
    : CToolkitDialog(valueProvider), _system(std::move(system)) {}

std::wstring CSystemInfoDialog::BuildReport() const {
  const CApplication* application = GetValueProvider();
  // A default-made description stands in when there is no application, so the report is still
  // built.
  const qv::app::HostInfo host = application ? application->copyHostInfo() : qv::app::HostInfo{};
  return qv::ui::SystemReportText(qv::app::getProductName(), qv::app::getBuildStringW(), host, _system);
}

void CSystemInfoDialog::OnInitDialog() {
  CToolkitDialog::OnInitDialog();
  PlaceAndLayOut(*this, kClientWidth, kClientHeight);
}

void CSystemInfoDialog::BuildContents() {
  CFilterParamGroup* group = CreateMainGroup(*this);
  if (!group) return;
  group->AddSpacer(5);
  auto* box = static_cast<CTextBox*>(group->Add(new CTextBox(group, BuildReport().c_str())));
  if (box) {
    box->SetHeight(350);
    box->SetWidth(250);
    box->SetReadOnly(true);
    // Stays null when the box could not be added, which the copy button checks for.
    _reportBox = box;
  }
  if (CPushButton* ok = CreateOKButton()) SetOKButtonLook(*ok, BarButtonFit::kFace);
  if (auto* copy = AddShapedBarButton<CCopyToClipboardPushButton>(*this, BarButtonFit::kFace, L"Copy to Clipboard")) {
    // Set after the helper has returned, so that this width replaces the one it gave the button.
    copy->SetWidth(140);
  }
}

void CCopyToClipboardPushButton::OnClick(const CPoint&) {
  auto* dialog = dynamic_cast<CSystemInfoDialog*>(GetDialog());
  CTextBox* box = dialog ? dialog->GetReportBox() : nullptr;
  if (!box) return;
  // The text has to be read before the box is blanked below, as this copy is also what refills it.
  // Once the box has a window, the window's text is taken instead of the control's own.
  const std::wstring report =
      box->HasWindow() ? qv::platform::getWindowText(box->GetWindowHandle()) : box->GetText();
  box->SetText(L"");
  box->Invalidate(true, true);
  box->Enable(false);
  // A failed copy is not reported: the box comes back either way.
  qv::util::SetClipboardText(report);
  box->SetText(report.c_str());
  box->Enable(true);
}
