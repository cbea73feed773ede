// Copyright Quorvane. All rights reserved.
// The grain binding with its global manager started over a fixed set of LUT files: the
// answers of its fixed slots, a manager whose loader cannot start, the control changes
// (identities stored for "Input LUT" and "Style", the re-selection after other changes,
// the reload keeping the chosen LUT), the LUT export with its dialogs answered by a
// script, and whole frames processed on the CPU.
#include "effects/grain/grain_binding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/image_desc.h"
#include "effects/grain/grain_controls.h"
#include "effects/grain/grain_identity.h"
#include "effects/grain/grain_manager.h"
#include "effects/grain/grain_params.h"
#include "effects/grain/grain_styles.h"
#include "host/context_pool.h"
#include "platform/dialogs/dialogs.h"
#include "platform/message_box/message_box.h"
#include "runner/images.h"
#include "support/corner_cube.h"
#include "support/temp_folder.h"
#include "util/cube_lut.h"

namespace pluginroot {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kIdentityCube = qv::test::identityCube();
const std::string kSwapCube = qv::test::swapRedBlueCube();

std::thread refusedThread(std::function<void()> /*body*/) {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

HostValueMap identityMap(std::int32_t firstId, std::uint32_t id) {
  const auto bytes = hx::identityBytes(id);
  return {{firstId, bytes[0]}, {firstId + 1, bytes[1]}, {firstId + 2, bytes[2]}, {firstId + 3, bytes[3]}};
}

std::uint32_t lutId(const std::string& stem) { return hx::lutEntryId("/luts/" + stem + ".cube"); }

class GrainBindingTest : public ::testing::Test {
 protected:
  void SetUp() override { startWith(nullptr); }
  void TearDown() override {
    hxBase().finish({});
    qv::platform::setDialogScript({});
    qv::platform::setMessageBoxScript({});
  }

  // Starts the binding's globals with a manager over `files` (stem to text) and waits for
  // its loader, so a test may change `files` afterwards.
  bool startWith(hx::LutLibrary::ThreadStart threadStart) {
    const bool started = hx::grainGlobals().start(binding, {}, [this, threadStart] {
      return std::make_shared<hx::GlobalManager>(
          [this](const qv::app::LUTManager::LUTFileVisitor& visit) {
            for (const auto& [stem, text] : files) visit("/luts/" + stem + ".cube", text);
            return true;
          },
          threadStart);
    });
    if (hx::GlobalManager* manager = hx::lockGlobalManager().manager) manager->luts().list();
    return started;
  }

  hx::GrainRecord& record() { return *static_cast<hx::GrainRecord*>(data->record); }

  bool changed(std::int32_t id, InternalData* with) {
    return binding.controlChanged(id, with, [this](const HostValueMap& values) { set.push_back(values); });
  }
  bool changed(std::int32_t id) { return changed(id, data.get()); }

  // Reloads the list from `now`, as a newly picked folder does, with "Input LUT" on `choice`.
  std::vector<HostValueMap> reloadWith(std::map<std::string, std::string> now, std::int32_t choice) {
    files = std::move(now);
    record()[hx::kFieldInputLutChoice] = choice;
    set.clear();
    EXPECT_TRUE(binding.reloadLUTList(data.get(), [this](const HostValueMap& v) { set.push_back(v); }));
    return set;
  }

  qv::test::TempFolder _root;
  qv::test::ScopedEnv _appData{"QV_APPDATA_DIR", (_root.path() / "appdata").string()};
  qv::test::ScopedEnv _temp{"QV_TEMP_DIR", (_root.path() / "temp").string()};
  std::map<std::string, std::string> files = {{"gamma", kIdentityCube}, {"Alpha", kIdentityCube},
                                              {"beta", kSwapCube}};
  hxBase binding;
  std::unique_ptr<InternalData> data = binding.makeInternalData();
  std::vector<HostValueMap> set;
};

TEST_F(GrainBindingTest, FixedAnswersOfTheBinding) {
  EXPECT_EQ(binding.temporalFrameCount(nullptr), 0);
  EXPECT_EQ(binding.temporalFrameCount(data->record), 0);
  EXPECT_EQ(binding.optionalId(), std::nullopt);
  EXPECT_EQ(binding.exportButtonId(), 154);
  EXPECT_EQ(binding.folderButtonId(), 8);
  EXPECT_THAT(binding.extraButtonIds(), ElementsAre(46));
  EXPECT_EQ(binding.paramIdLimit(), 160);
  EXPECT_EQ(binding.productCode(), "VHX");
  EXPECT_FALSE(binding.releaseRecord(nullptr));
}

// The "Input LUT" options are the loaded files in name order, ignoring case.
TEST_F(GrainBindingTest, TheInputLutChoiceOffersTheLoadedFilesInNameOrder) {
  for (const Param& param : binding.allParams().entries) {
    const auto* group = std::get_if<ParamGroup>(&param);
    if (group == nullptr) continue;
    for (const Param& member : group->children.entries) {
      if (const auto* choice = std::get_if<ParamChoice>(&member); choice && choice->id == kGrainInputLut) {
        EXPECT_EQ(choice->options, "None|Alpha|beta|gamma");
        return;
      }
    }
  }
  ADD_FAILURE() << "no Input LUT choice";
}

// A manager whose loader thread cannot start is dropped: the binding stays not started
// (renders and lookups find no manager), and the next start runs.
TEST_F(GrainBindingTest, AManagerWhoseLoaderCannotStartIsRolledBack) {
  hxBase().finish({});
  EXPECT_FALSE(startWith(&refusedThread));
  EXPECT_EQ(hx::lockGlobalManager().manager, nullptr);
  EXPECT_FALSE(binding.takeListChanged());
  record()[hx::kFieldInputLutChoice] = 2;
  set.clear();
  EXPECT_TRUE(changed(kGrainInputLut));
  EXPECT_THAT(set, ElementsAre(identityMap(kGrainLutIdBytes, 0)));

  EXPECT_TRUE(startWith(nullptr));
  EXPECT_NE(hx::lockGlobalManager().manager, nullptr);
}

TEST_F(GrainBindingTest, ChoosingALutOrAStyleStoresItsIdentityAndOtherChangesReselectBoth) {
  const hx::Style* style = hx::styleAt(3);
  ASSERT_NE(style, nullptr);
  const struct {
    const char* what;
    std::int32_t id;
    std::int32_t field;
    std::int32_t value;
    std::vector<HostValueMap> expected;
  } cases[] = {
      {"Input LUT None", kGrainInputLut, hx::kFieldInputLutChoice, 0, {identityMap(kGrainLutIdBytes, 0)}},
      {"Input LUT beta", kGrainInputLut, hx::kFieldInputLutChoice, 2, {identityMap(kGrainLutIdBytes, lutId("beta"))}},
      {"Input LUT past the list", kGrainInputLut, hx::kFieldInputLutChoice, 9, {identityMap(kGrainLutIdBytes, 0)}},
      {"Style 3", kGrainStyle, hx::kFieldStyleChoice, 3, {identityMap(kGrainStyleIdBytes, style->id)}},
      {"Style past the list", kGrainStyle, hx::kFieldStyleChoice, 999, {}},
      {"another control", kGrainExposure, hx::kFieldInputLutIndex, 2, {{{kGrainInputLut, 2}, {kGrainStyle, 0}}}},
      {"a change without control", 0, hx::kFieldStyleIndex, 5, {{{kGrainInputLut, 0}, {kGrainStyle, 5}}}},
  };
  for (const auto& c : cases) {
    data = binding.makeInternalData();
    record()[c.field] = c.value;
    set.clear();
    EXPECT_TRUE(changed(c.id)) << c.what;
    EXPECT_EQ(set, c.expected) << c.what;
  }
}

TEST_F(GrainBindingTest, WithoutARecordOrASetterChoicesAndReselectionReportWhatTheyDid) {
  const struct {
    std::int32_t id;
    bool withRecord;
    bool withSetter;
    bool handled;
  } cases[] = {
      {kGrainInputLut, false, true, false}, {kGrainInputLut, true, false, true},
      {kGrainStyle, false, true, false},    {kGrainStyle, false, false, true},
      {kGrainExposure, false, true, false}, {kGrainExposure, true, false, false},
      {0, false, true, false},
  };
  for (const auto& c : cases) {
    InternalData empty;
    InternalData* with = c.withRecord ? data.get() : &empty;
    set.clear();
    const bool handled = c.withSetter ? changed(c.id, with) : binding.controlChanged(c.id, with, {});
    EXPECT_EQ(handled, c.handled) << c.id << " record " << c.withRecord << " setter " << c.withSetter;
    EXPECT_THAT(set, IsEmpty()) << c.id;
  }
}

TEST_F(GrainBindingTest, InspireMeSetsTheRandomisersValues) {
  EXPECT_TRUE(changed(kGrainInspireButtonId));
  ASSERT_EQ(set.size(), 1u);
  EXPECT_FALSE(set[0].empty());
}

// A reload moves "Input LUT" onto the chosen file wherever the new order puts it, and onto
// "None" when the file is gone or none was chosen.
TEST_F(GrainBindingTest, AReloadKeepsTheChosenLutByIdentity) {
  EXPECT_THAT(reloadWith({{"c", kIdentityCube}, {"d", kSwapCube}}, 0), ElementsAre(HostValueMap{{kGrainInputLut, 0}}));
  EXPECT_THAT(reloadWith({{"a", kIdentityCube}, {"b", kIdentityCube}, {"d", kSwapCube}}, 2),
              ElementsAre(HostValueMap{{kGrainInputLut, 3}}));
  EXPECT_THAT(reloadWith({{"d", kSwapCube}}, 3), ElementsAre(HostValueMap{{kGrainInputLut, 1}}));
  EXPECT_THAT(reloadWith({{"e", kSwapCube}}, 1), ElementsAre(HostValueMap{{kGrainInputLut, 0}}));
  EXPECT_TRUE(binding.takeListChanged());
  EXPECT_FALSE(binding.takeListChanged());

  InternalData empty;
  EXPECT_FALSE(binding.reloadLUTList(&empty, {}));
}

// ------------------------------------------------------------------ the LUT export

// The exported table as it reads back.
qv::util::CubeLut readBack(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  qv::util::CubeLutParseResult parsed = qv::util::parseCubeLut(text);
  EXPECT_TRUE(parsed.lut) << path << ": error " << static_cast<int>(parsed.error);
  return parsed.lut.value_or(qv::util::CubeLut{});
}

// The largest difference between two tables of one size, over every entry and channel.
float largestDifference(const qv::util::CubeLut& a, const qv::util::CubeLut& b) {
  EXPECT_EQ(a.table.size(), b.table.size());
  float largest = 0.0F;
  for (std::size_t i = 0; i < std::min(a.table.size(), b.table.size()); ++i) {
    for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(a.table[i][c] - b.table[i][c]));
  }
  return largest;
}

// The cube of size n whose every point is its own colour, with red and blue swapped when
// `swap` is set.
qv::util::CubeLut gridColours(std::int32_t n, bool swap) {
  qv::util::CubeLut lut;
  lut.kind = qv::util::CubeLut::k3D;
  lut.size = n;
  for (int b = 0; b < n; ++b) {
    for (int g = 0; g < n; ++g) {
      for (int r = 0; r < n; ++r) {
        const float x = float(r) / float(n - 1), y = float(g) / float(n - 1), z = float(b) / float(n - 1);
        lut.table.push_back(swap ? qv::util::CubeRgb{z, y, x} : qv::util::CubeRgb{x, y, z});
      }
    }
  }
  return lut;
}

TEST_F(GrainBindingTest, TheExportedCubeHasTheRecordsSizeClampedToTheWrittenSizes) {
  const struct {
    std::int32_t format;
    std::int32_t size;
  } cases[] = {{5, 17}, {17, 17}, {33, 33}, {65, 65}, {99, 65}};
  for (const auto& c : cases) {
    record()[hx::kFieldLutSize] = c.format;
    const std::optional<fs::path> written = binding.exportFile(kGrainSaveLutButton, data.get());
    ASSERT_TRUE(written) << c.format;
    EXPECT_EQ(readBack(*written).size, c.size) << c.format;
    EXPECT_EQ(fs::status(*written).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_EQ(binding.exportFile(kGrainLutFolderButton, data.get()), std::nullopt);
  InternalData empty;
  EXPECT_EQ(binding.exportFile(kGrainSaveLutButton, &empty), std::nullopt);
}

// The defaults grade (almost) nothing, so the exported table is the grid's own colours, or
// those of the chosen input LUT while it applies: "beta" swaps red and blue. A LUT index
// the list no longer reaches applies none. The tolerance covers the 16-bit working
// format and the blend of the default look.
TEST_F(GrainBindingTest, TheExportAppliesTheChosenInputLutOnlyWhileItIsOnAndListed) {
  constexpr float kTolerance = 3.0F / 255.0F;
  record()[hx::kFieldLutSize] = 17;
  const struct {
    const char* what;
    std::int32_t apply;
    std::int32_t index;
    bool swapped;
  } cases[] = {
      {"no input LUT", 1, 0, false},
      {"beta applied", 1, 2, true},
      {"beta chosen, not applied", 0, 2, false},
      {"an index past the list", 1, 7, false},
  };
  for (const auto& c : cases) {
    record()[hx::kFieldApplyInputLut] = c.apply;
    record()[hx::kFieldInputLutIndex] = c.index;
    const std::optional<fs::path> written = binding.exportFile(kGrainSaveLutButton, data.get());
    ASSERT_TRUE(written) << c.what;
    EXPECT_LE(largestDifference(readBack(*written), gridColours(17, c.swapped)), kTolerance) << c.what;
  }
}

// "Save LUT File": the chosen path gets the table and the temporary file goes; a cancelled
// dialog shows nothing and leaves the temporary file; no record shows that nothing could be
// exported.
TEST_F(GrainBindingTest, SaveLutFileOffersTheTableInTheSaveDialog) {
  std::vector<std::wstring> messages;
  qv::platform::setMessageBoxScript(
      [&](const qv::platform::MessageBoxRequest& request) { messages.push_back(request.text); });
  const fs::path chosen = _root.path() / "graded.cube";
  std::vector<std::wstring> titles;
  std::optional<std::wstring> answer = chosen.wstring();
  qv::platform::setDialogScript([&](const qv::platform::DialogRequest& request) -> qv::platform::DialogAnswer {
    titles.push_back(std::get<qv::platform::SaveFileDialogRequest>(request).title);
    return answer;
  });
  const fs::path temporary = _root.path() / "temp" / "Quorvane" / "{C9A5D1BE-5312-4AED-8F08-9933CC37E515}";
  const auto temporaryFiles = [&] {
    return fs::exists(temporary) ? std::distance(fs::directory_iterator(temporary), fs::directory_iterator()) : 0;
  };

  EXPECT_TRUE(changed(kGrainSaveLutButton));
  EXPECT_EQ(readBack(chosen).size, 17);
  EXPECT_EQ(temporaryFiles(), 0);
  EXPECT_THAT(messages, ElementsAre(L"LUT export successful."));

  answer.reset();
  messages.clear();
  EXPECT_FALSE(changed(kGrainSaveLutButton));
  EXPECT_EQ(temporaryFiles(), 1);
  EXPECT_THAT(messages, IsEmpty());

  InternalData empty;
  EXPECT_FALSE(changed(kGrainSaveLutButton, &empty));
  EXPECT_THAT(messages, ElementsAre(L"Unable to export LUT."));
  EXPECT_THAT(titles, ElementsAre(L"Save LUT", L"Save LUT"));
  EXPECT_THAT(set, IsEmpty());
}

// ------------------------------------------------------------------ frames

constexpr std::int32_t kFrameWidth = 32;
constexpr std::int32_t kFrameHeight = 16;

parallelsdk::xImageDesc rgbaDesc(std::int32_t width, std::int32_t height) {
  parallelsdk::xImageDesc desc;
  desc.width = width;
  desc.height = height;
  desc.pitch = width * 4;
  desc.pixelSize = 4;
  desc.planes = 1;
  desc.storageRows = height;
  desc.format = parallelsdk::kFormatRGBA;
  return desc;
}

class GrainFrameTest : public GrainBindingTest {
 protected:
  // A CPU job over `source` into `output`, with the instance's pool.
  ProcessJob job(const parallelsdk::xImageDesc& outputDesc = rgbaDesc(kFrameWidth, kFrameHeight)) {
    ProcessJob j;
    j.usePool = true;
    j.pool = pool;
    j.poolKey = kCpuPoolKey;
    j.device = filter::makeCpuDevice(1);
    j.frames = {{3, source.data()}};
    output.assign(std::size_t(outputDesc.pitch) * outputDesc.storageRows, 0x11);
    j.outputPixels = output.data();
    j.sourceDesc = rgbaDesc(kFrameWidth, kFrameHeight);
    j.outputDesc = outputDesc;
    j.deviceMemory = true;
    return j;
  }

  // Renders `source` with the record as it is; the output, empty when the call failed.
  std::vector<std::uint8_t> render() {
    return binding.ProcessData(job(), {kFrameHeight, kFrameHeight}, data->record) ? output
                                                                                  : std::vector<std::uint8_t>{};
  }

  std::shared_ptr<ContextPool> pool = std::make_shared<ContextPool>(ContextPool::kInstanceCapacity);
  std::vector<std::uint8_t> source = [] {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < kFrameWidth * kFrameHeight; ++i) {
      pixels.insert(pixels.end(), {std::uint8_t(40 + i % 160), std::uint8_t(90 + i % 50), std::uint8_t(200 - i % 70), 255});
    }
    return pixels;
  }();
  std::vector<std::uint8_t> output;
};

TEST_F(GrainFrameTest, AFrameIsRenderedOnlyWithAStartedBindingAndARecord) {
  record()[hx::kFieldGrainOn] = 0;
  EXPECT_FALSE(binding.ProcessData(job(), {}, nullptr));
  EXPECT_EQ(output, std::vector<std::uint8_t>(output.size(), 0x11));
  hxBase().finish({});
  EXPECT_FALSE(binding.ProcessData(job(), {}, data->record));
  EXPECT_EQ(output, std::vector<std::uint8_t>(output.size(), 0x11));
  startWith(nullptr);
  EXPECT_TRUE(binding.ProcessData(job(), {}, data->record));
  EXPECT_NE(output, std::vector<std::uint8_t>(output.size(), 0x11));
}

// The grain moves with time, counted in frames of the host's own time units: frame 3 of a
// host that counts frames is frame 3000 of one whose frames last 1000 ticks, and both
// render the same grain, which differs from that of frame 4.
TEST_F(GrainFrameTest, TheGrainOfAFrameIsTheSameInEveryHostsTimeUnits) {
  const auto renderAt = [&](std::int64_t time, std::int64_t frameDuration) {
    ProcessJob j = job();
    j.frames[0].time = time;
    j.auxValue = frameDuration;
    return binding.ProcessData(j, {kFrameHeight, kFrameHeight}, data->record) ? output : std::vector<std::uint8_t>{};
  };
  ASSERT_NE(record()[hx::kFieldGrainOn], 0);
  ASSERT_NE(record()[hx::kFieldGrainVelocity], 0);
  const std::vector<std::uint8_t> inFrames = renderAt(3, 1);
  ASSERT_FALSE(inFrames.empty());
  EXPECT_EQ(renderAt(3000, 1000), inFrames);
  EXPECT_NE(renderAt(4000, 1000), inFrames);
}

// An output smaller than the frame cannot be rendered into, nor can the source be shown
// there: the call fails instead of reporting the untouched output as a rendered frame.
TEST_F(GrainFrameTest, ARunThatCanNeitherRenderNorShowTheSourceFails) {
  EXPECT_FALSE(binding.ProcessData(job(rgbaDesc(kFrameWidth / 2, kFrameHeight)), {}, data->record));
  EXPECT_EQ(output, std::vector<std::uint8_t>(output.size(), 0x11));
}

// The render uses the entry the resolved index names ("beta" swaps red and blue); an index
// the list no longer reaches means no LUT, never another file's table.
TEST_F(GrainFrameTest, TheResolvedLutIndexSelectsTheTableAndAnIndexPastTheListNone) {
  record()[hx::kFieldGrainOn] = 0;
  record()[hx::kFieldInputLutIndex] = 0;
  const std::vector<std::uint8_t> plain = render();
  record()[hx::kFieldInputLutIndex] = 2;
  const std::vector<std::uint8_t> swapped = render();
  record()[hx::kFieldInputLutIndex] = 7;
  const std::vector<std::uint8_t> pastTheList = render();
  ASSERT_FALSE(plain.empty());
  ASSERT_EQ(swapped.size(), plain.size());
  int largest = 0;
  for (std::size_t i = 0; i < plain.size(); i += 4) {
    largest = std::max({largest, std::abs(swapped[i] - plain[i + 2]), std::abs(swapped[i + 2] - plain[i])});
  }
  EXPECT_LE(largest, 2);
  EXPECT_EQ(pastTheList, plain);
}

}  // namespace
}  // namespace pluginroot
