// Copyright Quorvane. All rights reserved.
// The system-information dialog: the report's lines for chosen host and machine
// descriptions, the dialog showing it read-only, "Copy to Clipboard" putting the whole
// report there each time it is pressed, and pictures of the dialog at two resolutions.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "about_fixture.h"
#include "platform/window/paint.h"
#include "ui/labels/text_box.h"
#include "util/clipboard.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;
using pf::InputScript;
using pf::VK_ESCAPE;
using qv::app::GpuInfo;
using qv::app::HostInfo;
using qv::app::SystemInfo;

// A machine with one adapter whose memory is known and one without. The report test spells out its
// lines by hand, and the dialog tests below hand the same values to the dialog and to the expected
// report, so a change here has to be made in that literal text too.
SystemInfo twoAdapterMachine() {
  SystemInfo info;
  info.physicalCores = 8;
  info.logicalCores = 16;
  // The number is the adapter's memory in MB, and 0 stands for not known: the report prints "GPU
  // 1: NVIDIA GeForce RTX 3070 (8192 MB)" but "GPU 2: Intel UHD Graphics 770" with no size.
  info.gpus = {GpuInfo{8192, "NVIDIA GeForce RTX 3070"}, GpuInfo{0, "Intel UHD Graphics 770"}};
  info.memoryText = "34 GB (31.7 GB usable)";
  info.model = "ThinkStation P360";
  info.processorName = "12th Gen Intel(R) Core(TM) i7-12700";
  info.osText = "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64";
  return info;
}

TEST(SystemReport, ListsProductHostAndMachine) {
  const std::wstring report = qv::ui::SystemReportText(L"Velourn Video Plugin", L"5071.V153",
                                                       HostInfo{L"Vegas Pro", L"20.0.0.139", "VGP", {20, 0, 0, 139}},
                                                       twoAdapterMachine());
  // The whole text is compared, so the order of the sections, the blank lines between them and the
  // CR LF after the last line all count.
  EXPECT_EQ(report,
            L"Product Info:\r\n"
            L"Velourn Video Plugin (build 5071.V153)\r\n"
            L"\r\n"
            L"Host Info:\r\n"
            L"Vegas Pro (20.0.0.139)\r\n"
            L"\r\n"
            L"System Info:\r\n"
            L"OS: Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64\r\n"
            L"Model: ThinkStation P360\r\n"
            L"RAM: 34 GB (31.7 GB usable)\r\n"
            L"CPU: 12th Gen Intel(R) Core(TM) i7-12700\r\n"
            L"CPU Cores: 8/16\r\n"
            L"GPU 1: NVIDIA GeForce RTX 3070 (8192 MB)\r\n"
            L"GPU 2: Intel UHD Graphics 770\r\n");
}

// A host without a version, a machine without model or adapters, and texts that are not
// plain ASCII.
TEST(SystemReport, LeavesOutWhatIsNotKnown) {
  // The model and the list of adapters stay empty, and the expected text then has no "Model:" and
  // no "GPU" line at all, not a label with nothing behind it.
  SystemInfo info;
  info.physicalCores = 4;
  info.logicalCores = 4;
  info.memoryText = "8 GB (7.5 GB usable)";
  // The three bytes are U+2122 in UTF-8, so the report must decode the narrow text as UTF-8 to
  // give the single wide character expected below. The blank before the 5 also ends the hex
  // escape, which would otherwise take in the digit.
  info.processorName = "Ryzen\xE2\x84\xA2 5";
  info.osText = "Debian";
  // With an empty version text the host's line is the bare name, without empty parentheses.
  const std::wstring report =
      qv::ui::SystemReportText(L"Halvix Video Plugin", L"3071.V153", HostInfo{L"Resolve", L"", "DVC", {}}, info);
  EXPECT_EQ(report,
            L"Product Info:\r\n"
            L"Halvix Video Plugin (build 3071.V153)\r\n"
            L"\r\n"
            L"Host Info:\r\n"
            L"Resolve\r\n"
            L"\r\n"
            L"System Info:\r\n"
            L"OS: Debian\r\n"
            L"RAM: 8 GB (7.5 GB usable)\r\n"
            L"CPU: Ryzen\u2122 5\r\n"
            L"CPU Cores: 4/4\r\n");
}

// Adds the expected text for the dialog tests. It comes from the same function that the
// SystemReport tests pin to literal text, so these tests check which product, host and machine
// reach the dialog and not the wording again.
class SystemInfoDialogTest : public AboutTest {
 protected:
  // The report the application's host and the product give for the machine.
  std::wstring expectedReport() const {
    return qv::ui::SystemReportText(L"Velourn Video Plugin", L"5071.V153", host, twoAdapterMachine());
  }
};

TEST_F(SystemInfoDialogTest, ShowsTheReportReadOnly) {
  Hooked<CSystemInfoDialog> dialog(&application, twoAdapterMachine());
  std::wstring shown;
  bool readOnly = false;
  CRect client{};
  // The values are copied out while the dialog is open, and the checks on them follow once it has
  // closed. A failed ASSERT in here leaves only the lambda, not the test.
  dialog.created = [&](Hooked<CSystemInfoDialog>& d) {
    client = d.GetClientSize();
    CTextBox* box = d.GetReportBox();
    ASSERT_NE(box, nullptr);
    shown = pf::getWindowText(box->GetWindowHandle());
    readOnly = box->GetReadOnly();
    script.key(VK_ESCAPE);
    pf::setInputScript(&script);
  };
  dialog.DoModal(nullptr, L"System Info", false);
  EXPECT_EQ(shown, expectedReport());
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(client.Width(), 500);
  EXPECT_EQ(client.Height(), 434);
}

TEST_F(SystemInfoDialogTest, CopyPutsTheWholeReportOnTheClipboardEachTime) {
  // A known text goes in first, so a press that copies nothing cannot pass because of what an
  // earlier test left behind.
  qv::util::SetClipboardText(L"before");
  Hooked<CSystemInfoDialog> dialog(&application, twoAdapterMachine());
  std::optional<std::wstring> afterFirst;
  CTextBox* box = nullptr;
  // A timer between the two presses reads the clipboard, then empties it.
  OneShotTimer betweenPresses;
  runScripted<CSystemInfoDialog>(dialog, L"System Info", [&](auto& d, InputScript& s) {
    box = d.GetReportBox();
    const pf::Point copy = centreOf(*findControl<CPushButton>(d, L"Copy to Clipboard"));
    // The second press comes 100 ms after the first, which leaves room for the timer at 50 ms to
    // look at the clipboard between them.
    s.click(copy).pause(100).click(copy).keyDown(VK_ESCAPE);
    betweenPresses.arm(50, [&] {
      afterFirst = qv::util::GetClipboardText();
      // Emptying the clipboard here means the report found at the end can only come from the
      // second press.
      qv::util::SetClipboardText(L"");
    });
  });
  // If the timer never ran, the optional is still empty and equals no string, so this check fails
  // as well.
  EXPECT_EQ(afterFirst, expectedReport());
  EXPECT_EQ(qv::util::GetClipboardText(), expectedReport());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetText(), expectedReport());
  EXPECT_TRUE(box->IsEnabled());
  EXPECT_TRUE(script.finished());
}

// Takes the parameter through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class SystemInfoPictureTest : public SystemInfoDialogTest, public testing::WithParamInterface<int> {};

TEST_P(SystemInfoPictureTest, WritesThePicture) {
  const int dpi = GetParam();
  // The resolution is set before the dialog is made, so the dialog is built and laid out for it.
  useScreen(dpi);
  Hooked<CSystemInfoDialog> dialog(&application, twoAdapterMachine());
  bool written = false;
  dialog.created = [&](Hooked<CSystemInfoDialog>& d) {
    const std::optional<pf::Surface> picture = pf::captureWindow(d.GetDialogWindow());
    ASSERT_TRUE(picture);
    // The resolution is part of the name, as in "system_info_144dpi.png", so the two runs do not
    // overwrite each other's picture.
    const std::string name = "system_info_" + std::to_string(dpi) + "dpi.png";
    written = picture->writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / name);
    script.key(VK_ESCAPE);
    pf::setInputScript(&script);
  };
  dialog.DoModal(nullptr, L"System Info", false);
  // Stays false both when the window could not be captured and when the file could not be written.
  // The pixels themselves are not compared.
  EXPECT_TRUE(written);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, SystemInfoPictureTest, testing::Values(96, 144));

}  // namespace
}  // namespace qv::ui_test
