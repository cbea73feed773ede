// Copyright Quorvane. All rights reserved.
// Preset files (".mzs"): the preset document stored in the system code page, like the
// preference file.
//
// Neither operation can damage what the user has stored: a load that fails leaves the
// caller's preset as it was, and a save writes a temporary file beside the target and
// renames it over the target only when every byte is on disk, so a failed save leaves
// the old file whole.
#pragma once

#include <cstdint>
#include <string>

#include "app/preset.h"

namespace qv::app {

enum class PresetFileError {
  none,
  unreadable,   // missing, empty or unreadable file
  truncated,    // the document's end tags are missing
  notAPreset,   // none of the values, or no name (CPreset::load answered false)
  writeFailed,  // no file path, or the file could not be written
};

// Reads the file at `path` into a fresh preset bound to `application`, with `path` as its
// file path and its values read against `definitions`; on success `preset` becomes it.
PresetFileError loadPresetFile(const std::wstring& path, const CValueList& definitions,
                               CSessionOwner* application, CPreset& preset);

// Writes the preset's document (CPreset::save with the definitions and mask) to its file
// path, replacing any old file.
PresetFileError savePresetFile(CPreset& preset, const CValueList& definitions, std::int32_t mask);

}  // namespace qv::app
