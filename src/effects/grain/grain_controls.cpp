// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_controls.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "app/lut_manager.h"
#include "compute/cpu_device.h"
#include "effects/grain/grain_identity.h"
#include "effects/grain/grain_manager.h"
#include "effects/grain/grain_params.h"
#include "effects/grain/grain_randomizer.h"
#include "effects/grain/grain_styles.h"
#include "platform/message_box/message_box.h"
#include "runner/grain/hx_run.h"
#include "runner/images.h"
#include "util/cube_lut.h"
#include "util/utf16.h"

namespace pluginroot {
namespace {

namespace fs = std::filesystem;
using qv::util::CubeLut;

const hx::GrainRecord* grainRecordOf(const InternalData* data) {
  return data != nullptr ? static_cast<const hx::GrainRecord*>(data->record) : nullptr;
}

// The four hidden parameters from `firstId` on, holding `id` least significant byte first.
HostValueMap identityValues(std::int32_t firstId, std::uint32_t id) {
  HostValueMap values;
  const auto bytes = hx::identityBytes(id);
  for (std::int32_t i = 0; i < 4; ++i) values[firstId + i] = bytes[i];
  return values;
}

// The identity of the LUT at position `choice` of the "Input LUT" choice (0 "None");
// 0 without a manager, for "None" and past the list's end.
std::uint32_t chosenLutId(std::int32_t choice) {
  const hx::ManagerHold held = hx::lockGlobalManager();
  if (held.manager == nullptr || choice <= 0) return 0;
  return held.manager->luts().lutIdAt(choice - 1);
}

// The input table of an export: the chosen LUT's while it is applied and still listed,
// otherwise an empty table, which applies none.
CubeLut exportInputLut(const filter::hx::GrainBlock& params) {
  const std::int32_t index = params[hx::kFieldInputLutIndex];
  if (params[hx::kFieldApplyInputLut] == 0 || index <= 0) return {};
  const hx::ManagerHold held = hx::lockGlobalManager();
  if (held.manager == nullptr) return {};
  const std::shared_ptr<const qv::util::CubeLutList> list = held.manager->luts().list();
  const qv::util::CubeLutEntryType* entry = qv::util::lutEntryAt(*list, index - 1);
  return entry != nullptr ? entry->lut : CubeLut{};
}

void showExportProblem() {
  qv::platform::showMessageBox({nullptr, L"Unable to export LUT.", L"Quorvane Video plugin",
                                qv::platform::MessageIcon::information});
}

// The "Save LUT File" button: the temporary file offered in the save dialog.
bool saveLutFile(InternalData* data) {
  const std::optional<fs::path> written = exportGrainLutFile(kGrainExportButtonId, data);
  if (!written) {
    showExportProblem();
    return false;
  }
  return qv::app::LUTManager::exportLUT(qv::util::utf8ToWide(written->string())).has_value();
}

}  // namespace

bool grainControlChanged(std::int32_t id, InternalData* data, const ValueSetter& setter) {
  const hx::GrainRecord* record = grainRecordOf(data);
  switch (id) {
    case kGrainFolderButtonId:
      return qv::app::LUTManager::selectFolder() && reloadGrainLutList(data, setter);
    case kGrainInputLut:
      if (record == nullptr) return false;
      if (setter) setter(identityValues(kGrainLutIdBytes, chosenLutId((*record)[hx::kFieldInputLutChoice])));
      return true;
    case kGrainStyle:
      if (!setter) return true;
      if (record == nullptr) return false;
      if (const hx::Style* style = hx::styleAt((*record)[hx::kFieldStyleChoice])) {
        setter(identityValues(kGrainStyleIdBytes, style->id));
      }
      return true;
    case kGrainInspireButtonId:
      if (setter) setter(styleRandomizer(record, hx::processGenerator()));
      return true;
    case kGrainExportButtonId:
      return saveLutFile(data);
    default:
      if (!setter || record == nullptr) return false;
      setter({{kGrainInputLut, (*record)[hx::kFieldInputLutIndex]},
              {kGrainStyle, (*record)[hx::kFieldStyleIndex]}});
      return true;
  }
}

bool reloadGrainLutList(InternalData* data, const ValueSetter& setter) {
  const hx::GrainRecord* record = grainRecordOf(data);
  if (record == nullptr) return false;
  std::int32_t choice = 0;
  {
    const hx::ManagerHold held = hx::lockGlobalManager();
    if (held.manager != nullptr) {
      choice = held.manager->luts().reloadKeepingChoice((*record)[hx::kFieldInputLutChoice]);
    }
  }
  if (setter) setter({{kGrainInputLut, choice}});
  return true;
}

std::optional<fs::path> exportGrainLutFile(std::int32_t id, InternalData* data) {
  const hx::GrainRecord* record = grainRecordOf(data);
  if (id != kGrainExportButtonId || record == nullptr) return std::nullopt;
  return renderLUTForExport(filter::hx::blockOf(*record));
}

std::optional<fs::path> renderLUTForExport(filter::hx::GrainBlock params) {
  const CubeLut input = exportInputLut(params);
  CubeLut grid;
  grid.kind = CubeLut::k3D;
  grid.size = std::clamp(params[hx::kFieldLutSize], qv::util::kMinWrittenCubeSize,
                         qv::util::kMaxWrittenCubeSize);
  // The render sizes its cube from the record as well: both must have the clamped size, or
  // the cube computed would not fit the table it fills.
  params[hx::kFieldLutSize] = grid.size;
  grid.table.assign(static_cast<std::size_t>(grid.size) * grid.size * grid.size, {0.0F, 0.0F, 0.0F});
  // A device of the export's own, with every processor but one: it never waits for the
  // host's renders, nor they for it.
  const std::shared_ptr<parallelsdk::xDevice> device = filter::makeCpuDevice(0);
  if (!filter::hx::renderColorLUT(device, params, input, grid)) return std::nullopt;
  const std::optional<std::wstring> written = qv::app::LUTManager::writeTempLUT(qv::util::writeCubeLut(grid));
  if (!written) return std::nullopt;
  return fs::path(qv::util::wideToUtf8(*written));
}

}  // namespace pluginroot
