// Copyright Quorvane. All rights reserved.
// The grain effect's list of the user's ".cube" LUTs: loaded from the LUT folders, sorted
// by name ignoring case, with each entry known by the identity of its file's stem.
//
// The list is never changed once built. A reload builds a new list and swaps it in, so a
// reader (the parameter list, a render, the LUT export) keeps the whole list it took for
// as long as it holds it, while a reload goes on; a render takes list() once per frame and
// uses that list throughout. A position kept from an older list finds no entry when the
// list has grown shorter (util::lutEntryAt): it means no LUT, never another file's table.
//
// The first fill runs on one background thread so the host isn't held up while the files
// are read; list() waits for it, the identity lookups use the list of the moment without
// waiting. Starting, waiting for and ending that thread are serialised, and the library
// waits for it before it is destroyed. Nothing here throws.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "app/lut_manager.h"
#include "util/cube_lut.h"

namespace hx {

using qv::util::CubeLutList;

// Hands each ".cube" file of the LUT folders to the visitor: LUTManager::IterateLUTFiles in
// the plug-in. It must not call back into the library.
using LutFileWalk = std::function<bool(const qv::app::LUTManager::LUTFileVisitor&)>;

// Adds the file to `list` when its text reads as a table and no entry has its stem as name
// yet (of several files with one stem, the first handed over stays). A file that doesn't
// read is left out, with its name to the debug print. Always true, so the walk goes on.
bool loadCubeLutFile(CubeLutList& list, const std::filesystem::path& path, std::string_view text);

// The process-wide LUT list and its loader; the grain binding's global manager owns one from
// its start to its stop.
class LutLibrary {
 public:
  // How the loader thread is started: the running thread, or std::system_error when the
  // system can start no thread. Null stands for std::thread's constructor.
  using ThreadStart = std::thread (*)(std::function<void()> body);

  explicit LutLibrary(LutFileWalk walk, ThreadStart start = nullptr);
  // Waits for the loader thread.
  ~LutLibrary();
  LutLibrary(const LutLibrary&) = delete;
  LutLibrary& operator=(const LutLibrary&) = delete;

  // Starts the background reload (after waiting for one still running). False when the
  // thread can't be started: then nothing runs and the list stays as it was.
  bool startLoading();

  // The list, once the background reload has ended; never null.
  std::shared_ptr<const CubeLutList> list();

  // The identity of entry `index`; 0 when there is no such entry.
  std::uint32_t lutIdAt(std::int32_t index) const;
  // The first position whose entry has identity `id`; -1 for none and for id 0.
  std::int32_t indexOfLutId(std::uint32_t id) const;

  // Builds the list anew from the walk and swaps it in; a reload whose names differ from the
  // list before (order and case counting) marks the list changed. Reloads run one at a
  // time. False, with the old list kept, when the new one can't be built.
  bool reload();
  // Reloads and answers the "Input LUT" choice (0 none, k entry k - 1) that names the same
  // file as `choice` did before: the same identity, wherever the new order puts it, or
  // none when that file is gone or none was chosen.
  std::int32_t reloadKeepingChoice(std::int32_t choice);

  // Whether a reload changed the names since the last call; each change is told once.
  bool takeListChanged();

 private:
  // The list of the moment, without waiting for the background reload; never null.
  std::shared_ptr<const CubeLutList> current() const;
  void joinLoader();

  const LutFileWalk _walk;
  const ThreadStart _start;
  std::mutex _reloadMutex;  // one rebuild at a time, so "before" is the list it replaces
  mutable std::mutex _listMutex;
  std::shared_ptr<const CubeLutList> _list;
  std::atomic<std::int32_t> _listChanged{0};
  std::mutex _loaderMutex;  // start, wait and end of the loader thread
  std::thread _loader;
};

}  // namespace hx
