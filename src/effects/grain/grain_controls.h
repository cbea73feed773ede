// Copyright Quorvane. All rights reserved.
// The grain binding's control handling: the buttons ("Select LUT Folder", "Inspire Me",
// "Save LUT File"), the two choices the host keeps by identity ("Input LUT", "Style"), the
// re-selection of both after any other change, the reload of the LUT list, and the LUT
// export.
//
// These are slots of the grain binding (hxBase): controlChanged -> grainControlChanged,
// reloadLUTList -> reloadGrainLutList, exportFile -> exportGrainLutFile. They run on the
// thread on which the host reports control changes and hold the globals' lock shared only
// while they use the manager; the export's colour render runs outside it, on a CPU device
// of its own, so renders go on meanwhile. A setter may be empty; nothing here throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "host/internal_data.h"
#include "host/param_values.h"
#include "runner/grain/hx_params.h"

namespace pluginroot {

// The buttons the adapters ask the binding about.
inline constexpr std::int32_t kGrainExportButtonId = 154;
inline constexpr std::int32_t kGrainFolderButtonId = 8;
inline constexpr std::int32_t kGrainInspireButtonId = 46;

// Handles a change of control `id` (0: a change without a control). True when it was
// handled: a LUT or style identity stored, the randomiser's values set, a LUT saved, a
// folder chosen and the list reloaded, or the two choices re-selected.
bool grainControlChanged(std::int32_t id, InternalData* data, const ValueSetter& setter);

// Reloads the LUT list from the LUT folders and moves "Input LUT" onto the position the
// chosen LUT now has (0 "None" when it is gone). False without a record.
bool reloadGrainLutList(InternalData* data, const ValueSetter& setter);

// For the "Save LUT File" button with a record: the colour treatment written as a ".cube"
// file in the private temporary folder (renderLUTForExport); nothing otherwise.
std::optional<std::filesystem::path> exportGrainLutFile(std::int32_t id, InternalData* data);

// The colour treatment of `params` as a cube of the record's LUT format (17, 33 or 65
// points; sizes outside are clamped), through the chosen input LUT while "Apply Input LUT"
// is on and the LUT is still in the list, written to a new temporary ".cube" file. Nothing
// when the render or the file fails.
std::optional<std::filesystem::path> renderLUTForExport(filter::hx::GrainBlock params);

}  // namespace pluginroot
