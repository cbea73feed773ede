// Copyright Quorvane. All rights reserved.
// The preferences: the per-user settings that every plug-in of the suite shares (dialog
// geometry and look, colour theme, GPU use, memory cache, consent to share diagnostic data,
// preview options), and their file.
//
// Each preference is a `CValue` keyed by a four-character code. The application builds the
// table once per process and then reads Preferences.xml over its defaults. The file lies in
// <application data>/Quorvane/Kitesuite/3.0/Settings/, shared by every plug-in in every
// host, so a choice made in one host applies to the others the next time they start. It is
// an RDF/XML document in UTF-8 with CR LF line ends:
//
//   <rdf:RDF xmlns:rdf="...">
//   <rdf:Document rdf:about="" xmlns:mzs="...">
//   <mzs:PresetLocation><![CDATA[]]></mzs:PresetLocation>
//   <mzs:VM_1886541687>            one element per preference, in table order
//   <rdf:Seq>
//   <rdf:_1>-1,1366</rdf:_1>
//   </rdf:Seq>
//   </mzs:VM_1886541687>
//   ...
//   </rdf:Document></rdf:RDF>
//
// Reading never fails on a damaged file: whatever entry can't be read keeps its default,
// and values are clamped to their limits. Writing replaces the file in one step (see
// savePreferencesFile), and never costs the user what they stored: a file that exists but
// can't be read is never replaced, and a damaged one is kept beside the new file. Three-
// valued preferences (minimum -1) use -1 for not decided, 0 for no and 1 for yes; every
// reader treats only 1 as yes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "util/value_list.h"
#include "util/value_map.h"

class CApplication;

// The preference codes, in table order.
inline constexpr std::int64_t prWw = qv::util::fourCharCode("prWw");  // window width
inline constexpr std::int64_t prWh = qv::util::fourCharCode("prWh");  // window height
inline constexpr std::int64_t prWx = qv::util::fourCharCode("prWx");  // window position x
inline constexpr std::int64_t prWy = qv::util::fourCharCode("prWy");  // window position y
inline constexpr std::int64_t prWz = qv::util::fourCharCode("prWz");  // window maximised
inline constexpr std::int64_t prCg = qv::util::fourCharCode("prCg");  // collapsed groups
inline constexpr std::int64_t prTm = qv::util::fourCharCode("prTm");  // colour theme
inline constexpr std::int64_t prBl = qv::util::fourCharCode("prBl");  // brightness
inline constexpr std::int64_t prPb = qv::util::fourCharCode("prPb");  // preview background
inline constexpr std::int64_t prTb = qv::util::fourCharCode("prTb");  // thumbnail background
inline constexpr std::int64_t prMm = qv::util::fourCharCode("prMm");  // background as mask colour
inline constexpr std::int64_t prXX = qv::util::fourCharCode("prXX");  // open preview at 100%
inline constexpr std::int64_t prTc = qv::util::fourCharCode("prTc");  // thread count
inline constexpr std::int64_t prPm = qv::util::fourCharCode("prPm");  // preview mode
inline constexpr std::int64_t prPs = qv::util::fourCharCode("prPs");  // preview split view
inline constexpr std::int64_t prMe = qv::util::fourCharCode("prMe");  // auto expand preview
inline constexpr std::int64_t prDc = qv::util::fourCharCode("prDc");  // data collection accepted
inline constexpr std::int64_t prDa = qv::util::fourCharCode("prDa");  // ask about data collection
inline constexpr std::int64_t prGp = qv::util::fourCharCode("prGp");  // use GPU
inline constexpr std::int64_t prTf = qv::util::fourCharCode("prTf");  // turn off preview on export
inline constexpr std::int64_t prMc = qv::util::fourCharCode("prMc");  // memory cache
inline constexpr std::int64_t prLn = qv::util::fourCharCode("prLn");  // language
// The thread mode; not in the video plug-ins' table.
inline constexpr std::int64_t prTC = qv::util::fourCharCode("prTC");

class CPreferences : public CValueList {
 public:
  // Appends the whole document. The preset location is stored empty when it is the
  // owner's default preset folder. True.
  bool save(std::wstring& document);
  // Reads every preference the document holds, clamped to its limits, and the preset
  // location (empty: the owner's default preset folder). Preferences the document lacks or
  // holds in a form that can't be read keep their present values. True.
  bool load(std::wstring_view document);

  // The application asked for the default preset folder; not owned, may be null (then the
  // default folder is empty).
  CApplication* GetOwner() const;
  void SetOwner(CApplication* owner);

  // The preset location becomes the owner's default preset folder.
  void resetPresetLocation();

  // The first entry with the id, or null.
  const CValue* find(std::int64_t id) const;
  CValue* find(std::int64_t id);

  // From prTC: 0 gives 0, 2 gives 8, any other value or no entry gives 1.
  std::int32_t getThreadMode() const;

  // The folder that holds the user's presets.
  std::wstring PresetLocation;

 private:
  std::wstring defaultPresetFolder() const;

  CApplication* _owner = nullptr;
};

namespace qv::app {

// <application data>/Quorvane/Kitesuite/3.0/Settings, created when missing; empty when
// there is no application-data folder or it can't be made.
std::filesystem::path getSettingsFolder();

// What the preference file was found to be, and what a save may do with it.
enum class PreferencesFileState {
  missing,     // no settings folder, no file or an empty one: a save writes a new file
  unreadable,  // a file that can't be read (no permission, an I/O error, not a regular
               // file, larger than any preference file): no save replaces it
  damaged,     // read, but not a whole document (cut short, a tag renamed or lost, not a
               // document at all): a save keeps it as Preferences.xml.damaged first
  whole,
};

// Resets the preset location, then reads the preference file over the present values:
// from a damaged file every entry that can still be read. Answers what the file was.
PreferencesFileState loadPreferencesFile(CPreferences& preferences);

// Writes the preference file, judging the file as it is now (another host may have
// written it since it was loaded). A file that can't be read is left alone and the refusal
// logged. A damaged file is first copied to Preferences.xml.damaged beside it (replacing
// an older copy), and logged; when that copy can't be made, nothing is written. The
// document goes to a new file in the settings folder that is then renamed over the old
// one, so that a crash or another plug-in saving at the same time leaves either the old
// file or a new one, never a part of one. False when there is no settings folder, when the
// file can't be read or copied, or when it couldn't be written; the old file is then left
// as it was.
bool savePreferencesFile(CPreferences& preferences);

// The readers of the running application's preferences: true only when the application
// exists, the preference is defined and its value is 1.
bool isMemoryCacheEnabled();
bool isDataCollectionAccepted();
bool isTurnOffPreviewOnExport();
bool isGpuEnabled();

}  // namespace qv::app
