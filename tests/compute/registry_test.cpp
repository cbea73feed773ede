// Copyright Quorvane. All rights reserved.
#include "compute/registry.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <optional>

#include "support/assertion_capture.h"
#include "test_bodies.h"
#include "util/fnv1a.h"

namespace parallelsdk {
namespace {

// Checks three layers of the CPU compute path: the 64-bit name hash, the kernel registry and the
// row loop. A public name is hashed to find its key in `_names`, and that key finds the loop in
// `_kernelMap`. Both maps are shared by the whole process, so tests that alter the names or the
// registered catalogue put them back before they end. The row loop tests bypass the maps and call
// `rowLoopWrapper` directly, with bodies that leave a trace in local memory.
static_assert(qv::util::fnv1a64("") == 0xcbf29ce484222325ULL);

TEST(Fnv1a, PublicNameHashes) {
  struct Case {
    const char* what;
    std::string_view text;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {"empty name is the offset basis", "", 0xcbf29ce484222325ULL},
      {"bytes below 0x80 are plain FNV-1a", "a", 0xaf63dc4c8601ec8cULL},
      // Plain FNV-1a would give 0xaf643d4c8602915f: the byte is widened as -128.
      {"a byte of 0x80 is read as signed", "\x80", 0x509c0cb379fdec5fULL},
      {"UTF-8 e acute, both bytes signed", "\xc3\xa9", 0x080d7307b4cc3001ULL},
      {"a kernel name", "process_scaleDown2Average2x_2YCC", 0x405c3557afb298b6ULL},
  };
  // Hashes at run time, whereas the assertion above has the compiler evaluate the same function.
  for (const auto& c : cases) EXPECT_EQ(qv::util::fnv1a64(c.text), c.hash) << c.what;
}

TEST(Registry, FilledFromTheModuleCatalogue) {
  xCPUDevice device(1);
  const std::span<const xCatalogueEntry> catalogue = test::kCatalogue;
  // Exact sizes hold only while no other test leaves a name behind.
  EXPECT_EQ(_names.size(), catalogue.size());
  EXPECT_EQ(xCPUDevice::_kernelMap.size(), catalogue.size());
  for (const xCatalogueEntry& entry : catalogue) {
    EXPECT_EQ(_names.at(qv::util::fnv1a64(entry.publicName)), entry.key) << entry.publicName;
    EXPECT_EQ(xCPUDevice::_kernelMap.at(std::string(entry.key)), entry.loop) << entry.key;
    // Signatures are compared by address, so the registry must hand back the catalogue's own
    // object and not an equal copy.
    EXPECT_EQ(registeredSignature(entry.key), entry.signature) << entry.key;
  }
  EXPECT_EQ(registeredSignature("func_99"), nullptr);
}

TEST(Registry, LaterFillsChangeNothing) {
  // The maps must be filled before the lookup below, because `at` throws on a missing hash.
  xCPUDevice::buildKernelMap();
  const std::uint64_t hash = qv::util::fnv1a64(test::kWriteRow);
  const std::string key = _names.at(hash);
  _names.erase(hash);  // a second fill would declare it again
  // Capturing starts after the first fill, so only reports from the later ones count.
  qv::test::AssertionCapture capture;
  xCPUDevice::buildKernelMap();
  xCPUDevice device(0);
  EXPECT_EQ(_names.count(hash), 0u);
  EXPECT_TRUE(capture.reports().empty());
  // Puts the erased name back for the tests that expect the full catalogue.
  _names[hash] = key;
}

// Kernels that queues already run never change under them: the map is filled once.
TEST(Registry, ARegistrationAfterTheFillChangesNothing) {
  // Without this fill, running the test alone would let the fill below take the other catalogue as
  // its first.
  xCPUDevice::buildKernelMap();
  const auto before = xCPUDevice::_kernelMap;
  // Reuses the key "func_0" with a different body, so a second fill would show up as a changed
  // loop as well as a new name.
  static constexpr xCatalogueEntry kOther[] = {
      kernelEntry<test::flipRowsBody>("func_0", "process_registryTestOther")};
  registerCatalogue(kOther);
  xCPUDevice::buildKernelMap();
  EXPECT_EQ(xCPUDevice::_kernelMap, before);
  EXPECT_EQ(_names.count(qv::util::fnv1a64("process_registryTestOther")), 0u);
  // Makes the test catalogue the registered one again.
  registerCatalogue(test::kCatalogue);
}

TEST(Registry, Declarations) {
  // This name is in no catalogue, so the first declaration meets no earlier key.
  const std::uint64_t hash = qv::util::fnv1a64("process_registryTestOnly");
  qv::test::AssertionCapture capture;
  EXPECT_EQ(declareFunction(hash, "func_500"), "func_500");
  EXPECT_EQ(declareFunction(hash, "func_500"), "func_500");
  EXPECT_TRUE(capture.reports().empty()) << "the same key again is no conflict";
  EXPECT_EQ(_names.at(hash), "func_500");

  EXPECT_EQ(declareFunction(hash, "func_501"), "func_501");
  const auto reports = capture.reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Another function was declared");
  EXPECT_EQ(reports[0].source,
            "plugins\\filter\\PluginBase\\QvFilter2\\parallelsdk2\\parallelsdk2.base");
  EXPECT_EQ(reports[0].line, 538);
  EXPECT_EQ(_names.at(hash), "func_501") << "the later key wins";
  // Removes the extra name, which would otherwise break the size check on `_names`.
  _names.erase(hash);
}

// Sorting the keys as text would give 0, 10, 100, 2, 9; the expected order compares the numbers
// after the prefix.
TEST(Registry, CatalogueIsWalkedInNumericKeyOrder) {
  const xCatalogueEntry entries[] = {
      {"func_10", "ten", nullptr}, {"func_2", "two", nullptr}, {"func_0", "zero", nullptr},
      {"func_100", "hundred", nullptr}, {"func_9", "nine", nullptr},
  };
  std::vector<std::string_view> names;
  for (const auto& e : inKeyOrder(entries)) names.push_back(e.publicName);
  EXPECT_EQ(names, (std::vector<std::string_view>{"zero", "two", "nine", "ten", "hundred"}));
}

// The rows a chunk of the row loop runs, given the cancel byte (none: no cancel pointer).
std::vector<int> rowsRun(std::int32_t begin, std::int32_t end, std::optional<std::uint8_t> byte) {
  // One counter per launch row, zeroed because the body only increments.
  std::array<std::int32_t, 64> counters = {};
  // The buffer travels as an integer address and a size in bytes: 256 here, which the body divides
  // by 4 to get its limit of 64 rows.
  const std::vector<xKernelParam> params = {xKernelParam(
      std::in_place_index<kParamOutBuffer>,
      TBufferInfo{reinterpret_cast<std::uint64_t>(counters.data()), sizeof counters, 0})};
  std::atomic<std::uint8_t> cancel{byte.value_or(0)};
  // An absent byte gives a null pointer, which is a different case from a pointer to a byte of 0.
  const xCPUDevice::KernelInfo info{byte ? &cancel : nullptr};
  rowLoopWrapper<test::countRowsBody>(params, begin, end, {64, 1}, info);
  std::vector<int> rows;
  for (int r = 0; r < 64; ++r) {
    // Lists a row once however often it ran, so this shows which rows ran but not repeats.
    if (counters[r] != 0) rows.push_back(r);
  }
  return rows;
}

// Both ends are included, unlike a chunk's end: the chunk 0 to 40 matches `range(0, 39)`.
std::vector<int> range(int first, int last) {
  std::vector<int> rows;
  for (int r = first; r <= last; ++r) rows.push_back(r);
  return rows;
}

// The polled rows are 15, 31, 47 and so on. A chunk from 17 therefore runs 17 to 30 and stops at
// 31, while the chunk 16 to 31 ends just before its first poll. The cancel byte is set before the
// loop starts and never changes, so the stopping row depends on the polling alone.
TEST(RowLoop, CancellationIsPolledAtRowsWithTheLowFourBitsSet) {
  struct Case {
    const char* what;
    std::int32_t begin, end;
    std::optional<std::uint8_t> byte;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {"stops before row 15", 0, 40, 1, range(0, 14)},
      {"a chunk without such a row runs to its end", 16, 31, 1, range(16, 30)},
      {"counted from launch row 0, not from the chunk", 17, 40, 1, range(17, 30)},
      {"a byte of 2 is no cancel", 0, 40, 2, range(0, 39)},
      {"no cancel pointer", 0, 40, std::nullopt, range(0, 39)},
      {"an empty chunk calls nothing", 5, 5, std::nullopt, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(rowsRun(c.begin, c.end, c.byte), c.rows) << c.what;
}

// The elements a chunk of the row loop of a flat body handles in a launch of `columns`
// columns, each as often as it was handled.
std::vector<int> elementsRun(std::int32_t begin, std::int32_t end, std::int32_t columns,
                             std::optional<std::uint8_t> byte) {
  // Room for 64 rows of three columns, the widest launch in the cases.
  std::array<std::int32_t, 192> counters = {};
  const std::vector<xKernelParam> params = {xKernelParam(
      std::in_place_index<kParamOutBuffer>,
      TBufferInfo{reinterpret_cast<std::uint64_t>(counters.data()), sizeof counters, 0})};
  std::atomic<std::uint8_t> cancel{byte.value_or(0)};
  const xCPUDevice::KernelInfo info{byte ? &cancel : nullptr};
  rowLoopWrapper<test::countElementsBody, xSpanUse::perElement>(
      params, begin, end, {64, static_cast<std::uint32_t>(columns)}, info);
  std::vector<int> elements;
  for (int m = 0; m < 192; ++m) {
    // Adds an element once per count, so one handled twice appears twice and fails the comparison.
    for (int k = 0; k < counters[m]; ++k) elements.push_back(m);
  }
  return elements;
}

// Rows `begin` to `end` - 1 cover elements `begin` x columns to `end` x columns - 1: rows 2 to 5
// of three columns give 6 to 17. Polling still goes by row, not by element: rows 10 to 14 give 30
// to 44, passing element 31 without a stop.
TEST(RowLoop, FlatBodiesHandleTheElementsOfTheRowsRunOnce) {
  struct Case {
    const char* what;
    std::int32_t begin, end, columns;
    std::optional<std::uint8_t> byte;
    std::vector<int> elements;
  };
  const Case cases[] = {
      {"no cancel pointer, one column", 0, 40, 1, std::nullopt, range(0, 39)},
      {"three columns: rows 2 .. 5", 2, 6, 3, std::nullopt, range(6, 17)},
      {"stops before row 15", 0, 40, 1, 1, range(0, 14)},
      {"three columns, stops before row 15", 10, 40, 3, 1, range(30, 44)},
      {"counted from launch row 0, not from the chunk", 17, 40, 2, 1, range(34, 61)},
      {"a byte of 2 is no cancel", 0, 40, 2, 2, range(0, 79)},
      {"an empty chunk calls nothing", 5, 5, 3, std::nullopt, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(elementsRun(c.begin, c.end, c.columns, c.byte), c.elements) << c.what;
  }
}

TEST(RowLoop, SpanCoversTheLaunchWidthFromColumnZero) {
  std::array<std::uint32_t, 8 * 3> pixels;
  // A fill value that no row index here can equal, so untouched pixels stand out.
  pixels.fill(0xFFFFFFFF);
  TImageInfo out;
  out.data = reinterpret_cast<std::uint64_t>(pixels.data());
  out.desc.width = 8;
  out.desc.height = 3;
  // The pitch is in bytes: 8 pixels of 4 bytes.
  out.desc.pitch = 32;
  const std::vector<xKernelParam> params = {xKernelParam(std::in_place_index<kParamOutImage>, out)};
  // The launch is 5 columns wide in an image of 8, and the chunk leaves out row 0, so a span taken
  // from the image width or a wrong start row would overwrite the fill.
  rowLoopWrapper<test::writeRowBody>(params, 1, 3, {3, 5}, xCPUDevice::KernelInfo{});
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 8; ++c) {
      const bool written = r >= 1 && c < 5;
      EXPECT_EQ(pixels[r * 8 + c], written ? static_cast<std::uint32_t>(r) : 0xFFFFFFFF)
          << r << "," << c;
    }
  }
}

}  // namespace
}  // namespace parallelsdk
