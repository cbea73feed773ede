// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_lut_list.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "base/assertion.h"
#include "effects/grain/grain_identity.h"
#include "util/logger.h"

namespace hx {
namespace {

// Changes only A to Z, whatever the locale; the bytes of multi-byte UTF-8 characters pass through
// unchanged.
unsigned char lowerAscii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Bytes compared unsigned with ASCII capitals as small letters; a prefix sorts first.
bool lessIgnoringCase(const qv::util::CubeLutEntryType& a, const qv::util::CubeLutEntryType& b) {
  return std::lexicographical_compare(
      a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
      [](char x, char y) { return lowerAscii(x) < lowerAscii(y); });
}

// Compares position by position, so both lists must be sorted alike. A changed table or folder
// under an unchanged name does not count as a difference.
bool sameNames(const CubeLutList& a, const CubeLutList& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return x.name == y.name; });
}

std::thread startThread(std::function<void()> body) { return std::thread(std::move(body)); }

}  // namespace

bool loadCubeLutFile(CubeLutList& list, const std::filesystem::path& path, std::string_view text) {
  qv::util::CubeLutParseResult parsed = qv::util::parseCubeLut(text);
  if (!parsed.lut) {
    helper::Logger::DebugPrint(
        fmt::format("***-- Cube LUT parse error: {}", path.filename().string()));
    return true;
  }
  std::string name = path.stem().string();
  // The first file of a name wins, so the order of the walk decides between equal stems in
  // different folders. The comparison is exact, including case.
  const bool known = std::any_of(list.begin(), list.end(),
                                 [&](const auto& entry) { return entry.name == name; });
  if (!known) list.push_back({std::move(name), path, std::move(*parsed.lut)});
  return true;
}

// The list starts empty but never null, so current() can be dereferenced before the first load.
LutLibrary::LutLibrary(LutFileWalk walk, ThreadStart start)
    : _walk(std::move(walk)),
      _start(start != nullptr ? start : startThread),
      _list(std::make_shared<const CubeLutList>()) {}

// The loader thread uses this object, so it must have ended before the members go; destroying a
// joinable std::thread would also end the process.
LutLibrary::~LutLibrary() {
  const std::lock_guard<std::mutex> loader(_loaderMutex);
  joinLoader();
}

bool LutLibrary::startLoading() {
  const std::lock_guard<std::mutex> loader(_loaderMutex);
  // Assigning to a std::thread that is still joinable ends the process, so an earlier loader is
  // waited for first. Waiting under _loaderMutex cannot deadlock, because reload takes only the
  // other two mutexes.
  joinLoader();
  try {
    _loader = _start([this] { reload(); });
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// The caller must hold _loaderMutex. Does nothing when no loader was started or it has already
// been joined.
void LutLibrary::joinLoader() {
  if (!_loader.joinable()) return;
  if (!QV_ASSERT(_loader.get_id() != std::this_thread::get_id(),
                 "The LUT loader cannot wait for itself")) {
    return;
  }
  _loader.join();
}

// Waits for a running load, then returns the result. A second caller waits at the mutex and then
// finds nothing left to join.
std::shared_ptr<const CubeLutList> LutLibrary::list() {
  {
    const std::lock_guard<std::mutex> loader(_loaderMutex);
    joinLoader();
  }
  return current();
}

// Only the pointer is copied under the lock. The list behind it is const and stays alive with the
// copy, so callers read it unlocked even while a reload replaces it.
std::shared_ptr<const CubeLutList> LutLibrary::current() const {
  const std::lock_guard<std::mutex> lock(_listMutex);
  return _list;
}

// Does not wait for the loader: during the first load it sees the empty list and gives 0.
std::uint32_t LutLibrary::lutIdAt(std::int32_t index) const {
  const std::shared_ptr<const CubeLutList> list = current();
  const qv::util::CubeLutEntryType* entry = qv::util::lutEntryAt(*list, index);
  return entry != nullptr ? lutEntryId(entry->path) : 0;
}

std::int32_t LutLibrary::indexOfLutId(std::uint32_t id) const {
  if (id == 0) return -1;
  const std::shared_ptr<const CubeLutList> list = current();
  const auto found = std::find_if(list->begin(), list->end(),
                                  [id](const auto& entry) { return lutEntryId(entry.path) == id; });
  return found == list->end() ? -1 : static_cast<std::int32_t>(found - list->begin());
}

bool LutLibrary::reload() {
  // Held for the whole rebuild, so that two reloads cannot publish out of order; _listMutex is
  // taken only for the swap, which leaves readers free during the slow parsing.
  const std::lock_guard<std::mutex> rebuild(_reloadMutex);
  std::shared_ptr<const CubeLutList> fresh;
  try {
    auto building = std::make_shared<CubeLutList>();
    {
      const helper::ScopedDuration timing("***-- Cube LUT parse");
      _walk([&](const std::filesystem::path& path, std::string_view text) {
        return loadCubeLutFile(*building, path, text);
      });
    }
    // Sorted before it is published, because positions in the list serve as choice indexes.
    std::sort(building->begin(), building->end(), lessIgnoringCase);
    fresh = std::move(building);
  } catch (const std::exception&) {
    return false;  // out of memory, or no walk: the old list stands
  }
  std::shared_ptr<const CubeLutList> before;
  {
    const std::lock_guard<std::mutex> lock(_listMutex);
    before = std::exchange(_list, fresh);
  }
  // Marked after the swap, so whoever takes the mark already finds the new list.
  if (!sameNames(*before, *fresh)) _listChanged.exchange(1);
  return true;
}

std::int32_t LutLibrary::reloadKeepingChoice(std::int32_t choice) {
  // The identity must be read before the reload, which may move positions. Choice 3 is position 2;
  // if that LUT is at position 4 afterwards, the result is 5, and if it is gone, -1 + 1 gives 0
  // "None".
  const std::uint32_t chosen = choice > 0 ? lutIdAt(choice - 1) : 0;
  reload();
  return indexOfLutId(chosen) + 1;
}

// Reading and clearing are one atomic step, so a change is reported to one caller only; several
// reloads in between merge into a single true.
bool LutLibrary::takeListChanged() { return _listChanged.exchange(0) > 0; }

}  // namespace hx
