// Copyright Quorvane. All rights reserved.
// The user's folder of colour look-up tables (".cube" files) for the grain effect: the
// remembered folder in a small JSON file per host family, the walk that hands each ".cube"
// file's text to a caller, the folder picker that chooses a new folder, and the temporary
// ".cube" files of generated LUTs with their export to a place of the user's choice.
//
// The list file lives in the grain plug-in's "Prefs" folder of the application data and is
// named by the host code: "DVCluts.json" in the OpenFX hosts, "luts.json" for an unknown
// host family. It holds {"files":[{"path":..., "base":...}]}: the folder in the system code
// page and its stored form (util/base64.h). Only the stored form is used; the plain path
// is carried along for a human reader.
//
// Nothing here keeps state, takes a lock or raises: every operation runs on the caller's
// thread, and a missing or broken list file reads as no folders. The list file is replaced
// in one step, so a reader on another thread (the grain binding's LUT reload) sees the
// whole old list or the whole new one.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/base64.h"

namespace qv::app {

// The remembered folders in file order; empty when the file is missing or unreadable. An
// entry that can't be used (no "base", or one that doesn't decode) is listed all the same
// and contributes no files to a walk.
std::vector<util::StoredFolder> readLUTFolderList();

class LUTManager {
 public:
  // Receives one ".cube" file's path and text; true when it took the file.
  using LUTFileVisitor = std::function<bool(const std::filesystem::path&, std::string_view)>;

  // Hands the ".cube" files (extension in any case) of the remembered folders to `visit`,
  // folder by folder in the system's listing order. Only regular files (links followed) of
  // at most util::kLutFileCap bytes count; anything else under such a name is passed over
  // without waiting on it or reading it. At most 51 files are taken in one call
  // over all folders together; a file `visit` refuses ends the walk of its folder, and the
  // next folder is still walked. Always true.
  static bool IterateLUTFiles(const LUTFileVisitor& visit);

  // Lets the user pick a folder, starting in the first remembered one, and stores it as the
  // list's only entry. True when the list file was written; false when the user cancelled
  // or the file couldn't be written, which leaves the old list as it was.
  static bool selectFolder();

  // Lets the user save the LUT file `source` under a name of their choice and tells them
  // how it went in a message box. Answers the new path on success, nothing on cancel or
  // failure. A temporary file of writeTempLUT is moved (deleted once copied); any other
  // file is only copied, so a path from outside is never deleted.
  static std::optional<std::wstring> exportLUT(std::wstring_view source);

  // Writes the text to a new temporary ".cube" file, "Halvix_" + the time in 100 ns units
  // since 1970 + ".cube", and answers its path; nothing when the text is empty, there is no
  // temporary folder, or the file can't be written. An existing file is never replaced;
  // the new one is the user's alone (0600) from its creation on.
  // The file goes to Quorvane/{C9A5D1BE-5312-4AED-8F08-9933CC37E515} in the temporary
  // folder, both levels made for the user alone (0700). The temporary folder is shared by
  // every user, so when either level there is not a real folder of the user's that nobody
  // else can write to, the same folders below the application data are used instead.
  static std::optional<std::wstring> writeTempLUT(std::string_view text);
};

}  // namespace qv::app
