// Copyright Quorvane. All rights reserved.
#include "app/system_info.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <future>
#include <string>
#include <vector>

namespace qv::app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::string_literals;

// A machine described by the fixture files under tests/data/sysinfo/<machine>.
SystemSources machine(const char* name) {
  // The values not read from files are fixed here, so that the results do not depend on the
  // machine running the tests. The brand text differs from the fixture's processor name, which
  // shows where a name came from.
  SystemSources sources;
  sources.root = std::filesystem::path(QV_TEST_DATA_DIR) / "sysinfo" / name;
  sources.kernelRelease = "6.1.0-18-amd64";
  sources.hardwareThreads = 12;
  sources.cpuBrand = "Brand The Processor Reports";
  return sources;
}

std::vector<std::string> gpuTexts(const SystemInfo& info) {
  std::vector<std::string> texts;
  // Joins name and memory into one text, so that a mismatch shows the whole adapter.
  for (const GpuInfo& gpu : info.gpus) texts.push_back(fmt::format("{} | {} MB", gpu.name, gpu.memoryMB));
  return texts;
}

TEST(SystemInfo, WorkstationWithTwoPackagesAndThreeDisplayControllers) {
  const SystemInfo info = buildSystemInfo(machine("workstation"));
  EXPECT_EQ(info.physicalCores, 2);  // the first package only
  EXPECT_EQ(info.logicalCores, 4);
  // The name found in the machine's files is preferred to the brand the processor reports.
  EXPECT_EQ(info.processorName, "Intel(R) Xeon(R) W-2245 CPU @ 3.90GHz");
  EXPECT_EQ(info.memoryText, "17 GB (15.9 GB usable)");
  EXPECT_EQ(info.model, "Kestrel Workstation 7");
  EXPECT_EQ(info.osText, "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64");
  // In address order; the network controller is left out; a device the name list does not
  // know is named by its ids.
  EXPECT_THAT(gpuTexts(info),
              ElementsAre("Intel Corporation AlderLake-S GT1 | 0 MB",
                          "Advanced Micro Devices, Inc. [AMD/ATI] Navi 21 [Radeon RX 6800/6800 XT / "
                          "6900 XT] | 4095 MB",
                          "NVIDIA Corporation Device 2f04 | 0 MB"));
}

// libpci reports a damaged list through a handler that must not return: the lookup survives
// it, and the names the list gave before its damaged line are not used either.
TEST(SystemInfo, ADamagedPciNameListLeavesEveryAdapterNamedByItsIds) {
  const SystemInfo info = buildSystemInfo(machine("damaged"));
  EXPECT_THAT(gpuTexts(info), ElementsAre("Device 8086:4680 | 0 MB", "Device 1002:73bf | 0 MB"));
}

TEST(SystemInfo, BoardWithoutFirmwareNamesOrProcessorIds) {
  SystemSources sources = machine("board");
  // With no kernel release, the system text must end after the distribution's name, without the ",
  // kernel" part.
  sources.kernelRelease.clear();
  const SystemInfo info = buildSystemInfo(sources);
  EXPECT_EQ(info.physicalCores, 4);
  EXPECT_EQ(info.logicalCores, 4);
  // These files give no processor name, so the reported brand is used.
  EXPECT_EQ(info.processorName, "Brand The Processor Reports");
  EXPECT_EQ(info.memoryText, "8 GB (8.0 GB usable)");
  EXPECT_EQ(info.model, "Raspberry Pi 4 Model B Rev 1.4");  // the empty firmware name is passed over
  EXPECT_EQ(info.osText, "Raspbian \"Edge\" GNU/Linux");
  EXPECT_THAT(info.gpus, IsEmpty());
}

TEST(SystemInfo, ProcessorListWithoutProcessorsCountsNone) {
  // A processor list that is there but names none counts as 0. The hardware thread count replaces
  // a list that is missing, not an empty one.
  const SystemInfo info = buildSystemInfo(machine("blank"));
  EXPECT_EQ(info.physicalCores, 0);
  EXPECT_EQ(info.logicalCores, 0);
  EXPECT_EQ(info.processorName, "Brand The Processor Reports");
  EXPECT_THAT(info.gpus, IsEmpty());  // a bus without display controllers
}

TEST(SystemInfo, MissingFilesGiveTheFallbacks) {
  // No such folder exists, so each source fails to open. The core counts fall back to the 12
  // hardware threads, memory and model stay empty, and the system is plainly called Linux.
  const SystemInfo info = buildSystemInfo(machine("no-such-machine"));
  EXPECT_EQ(info.physicalCores, 12);
  EXPECT_EQ(info.logicalCores, 12);
  EXPECT_THAT(info.gpus, IsEmpty());
  EXPECT_EQ(info.memoryText, "");
  EXPECT_EQ(info.model, "");
  EXPECT_EQ(info.processorName, "Brand The Processor Reports");
  EXPECT_EQ(info.osText, "Linux, kernel 6.1.0-18-amd64");
}

TEST(SystemInfo, MemoryText) {
  // The first figure is in units of 10^9 bytes, cut to a whole number; the second is in units of
  // 2^30 bytes, rounded to one decimal. 17045651456 is 17.05 and 15.875, giving 17 and 15.9.
  // 8589934592 is 8.59, which gives 8 and not 9, and 999999999 falls just short of 1.
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {17045651456, "17 GB (15.9 GB usable)"},
      {8589934592, "8 GB (8.0 GB usable)"},
      {34359738368, "34 GB (32.0 GB usable)"},
      {999999999, "0 GB (0.9 GB usable)"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatMemoryText(c.bytes), c.text) << c.bytes;
}

TEST(SystemInfo, GatheredOnceForEveryCaller) {
  std::vector<std::future<SystemInfo>> callers;
  // The launch policy forces real threads, so these calls can overlap with each other and with the
  // one below; a deferred call would not run until get.
  for (int i = 0; i < 4; ++i) callers.push_back(std::async(std::launch::async, getSystemInfo));
  const SystemInfo first = getSystemInfo();
  for (auto& caller : callers) {
    const SystemInfo other = caller.get();
    EXPECT_EQ(other.osText, first.osText);
    EXPECT_EQ(other.logicalCores, first.logicalCores);
    EXPECT_EQ(other.gpus.size(), first.gpus.size());
  }
  // This runs on the real machine, so beyond agreement between the callers little can be expected:
  // at least one logical core and some system name.
  EXPECT_GT(first.logicalCores, 0);
  EXPECT_FALSE(first.osText.empty());
}

TEST(CodePage, ConversionsStopAtAZeroCharacterAndReplaceWhatCannotBeConverted) {
  // The literal is split before "e" because a hexadecimal escape takes in every hexadecimal digit
  // that follows, and e is one.
  EXPECT_EQ(ansiToWide("Gr\xC3\xBC\xC3\x9F" "e"), L"Gr\u00fc\u00dfe");
  EXPECT_EQ(wideToAnsi(L"Gr\u00fc\u00dfe \U0001F600"), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
  // The s suffix keeps the length, so the zero and "cd" do reach the function, and it is the
  // conversion that stops at the zero.
  EXPECT_EQ(ansiToWide("ab\0cd"s), L"ab");
  EXPECT_EQ(wideToAnsi(L"ab\0cd"s), "ab");
  // The byte FF cannot occur in UTF-8. It becomes one U+FFFD, and the text after it is still
  // converted.
  EXPECT_EQ(ansiToWide("a\xFF" "b"), L"a\uFFFDb");
}

}  // namespace
}  // namespace qv::app
