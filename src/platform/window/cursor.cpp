// Copyright Quorvane. All rights reserved.
#include "platform/window/cursor.h"

#include <charconv>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/resources/resource_table.h"

namespace qv::platform {

// Turns XPM resources into cursors, keeps them for the whole process and remembers which cursor
// each thread has current. loadCursor finds a module's resource, has parseCursorPicture check and
// decode it, and puts the result in a store shared by all threads under a mutex. A handle is the
// address of a stored Cursor, so an entry must not be removed once handed out. System cursors
// carry a number and no picture. The current cursor is thread-local and needs no lock.
struct Cursor {
  int id = 0;
  bool system = false;
  std::optional<CursorPicture> picture;
};

namespace {

// The quoted strings of an XPM text, in order; comments and the C around them are skipped.
std::vector<std::string_view> quotedStrings(std::string_view text) {
  // The strings are views into the text, which must outlive them. An unclosed comment or quote
  // gives an empty list, which the parser refuses.
  std::vector<std::string_view> strings;
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", at + 2);
      if (end == std::string_view::npos) return {};
      at = end + 2;
    } else if (text[at] == '"') {
      const std::size_t end = text.find('"', at + 1);
      if (end == std::string_view::npos) return {};
      strings.push_back(text.substr(at + 1, end - at - 1));
      at = end + 1;
    } else {
      ++at;
    }
  }
  return strings;
}

std::vector<int> numbers(std::string_view text) {
  std::vector<int> values;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // A number must end at a blank or at the end of the text: "32 32" gives {32, 32}, while "32x"
    // gives an empty list. A minus sign is accepted, so callers check the range.
    if (error != std::errc() || (end != text.data() + text.size() && *end != ' ')) return {};
    values.push_back(value);
    at = static_cast<std::size_t>(end - text.data());
  }
  return values;
}

std::optional<CursorPixel> colourOf(std::string_view definition) {
  // Definitions must match exactly; "c #ffffff" in small letters is refused.
  if (definition == "c None") return CursorPixel::transparent;
  if (definition == "c #000000") return CursorPixel::black;
  if (definition == "c #FFFFFF") return CursorPixel::white;
  return std::nullopt;
}

struct CursorStore {
  std::mutex mutex;
  std::map<std::pair<ModuleHandle, int>, std::unique_ptr<Cursor>> loaded;
  std::map<int, std::unique_ptr<Cursor>> system;
};

CursorStore& store() {
  static CursorStore instance;
  return instance;
}

bool knownSystemCursor(int id) { return id == IDC_ARROW || id == IDC_IBEAM || id == IDC_WAIT || id == IDC_SIZENWSE; }

struct CurrentCursor {
  // Tells a thread that has chosen no cursor yet, and gets the arrow, from one that chose null to
  // show none.
  bool set = false;
  CursorHandle cursor = nullptr;
};

CurrentCursor& current() {
  thread_local CurrentCursor cursor;
  return cursor;
}

}  // namespace

std::optional<CursorPicture> parseCursorPicture(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::vector<std::string_view> strings = quotedStrings(text);
  if (strings.empty()) return std::nullopt;
  // Width, height, colour count, characters per pixel, hot spot x and y.
  const std::vector<int> values = numbers(strings[0]);
  if (values.size() != 6 || values[0] != kCursorSize || values[1] != kCursorSize || values[3] != 1) {
    return std::nullopt;
  }
  const int colours = values[2];
  const Point hotSpot{values[4], values[5]};
  // One values line, the colours and 32 rows must add up, 36 strings for three colours. Checking
  // this here makes the indexing below stay in range.
  if (colours < 1 || colours > 3 || hotSpot.x < 0 || hotSpot.y < 0 || hotSpot.x >= kCursorSize ||
      hotSpot.y >= kCursorSize || strings.size() != static_cast<std::size_t>(1 + colours + kCursorSize)) {
    return std::nullopt;
  }
  std::map<char, CursorPixel> palette;
  for (int i = 1; i <= colours; ++i) {
    const std::string_view entry = strings[static_cast<std::size_t>(i)];
    // The first character is the key and may itself be a blank: in "  c None" the key is ' ' and
    // the definition starts at the third character.
    const std::optional<CursorPixel> colour = entry.size() > 2 && entry[1] == ' ' ? colourOf(entry.substr(2)) : std::nullopt;
    if (!colour) return std::nullopt;
    palette[entry[0]] = *colour;
  }
  CursorPicture picture{hotSpot, {}};
  picture.pixels.reserve(kCursorSize * kCursorSize);
  for (int row = 0; row < kCursorSize; ++row) {
    const std::string_view line = strings[static_cast<std::size_t>(1 + colours + row)];
    if (line.size() != kCursorSize) return std::nullopt;
    for (char c : line) {
      const auto found = palette.find(c);
      if (found == palette.end()) return std::nullopt;
      picture.pixels.push_back(found->second);
    }
  }
  return picture;
}

CursorHandle loadCursor(ModuleHandle module, int id) {
  // Checked before the narrowing to 16 bits below, where 65537 would turn into 1.
  if (id < 1 || id > 65535) return nullptr;
  CursorStore& s = store();
  // Held through the parsing, so two threads asking for the same cursor get one shared object.
  std::lock_guard lock(s.mutex);
  auto& slot = s.loaded[{module, id}];
  if (!slot) {
    std::optional<CursorPicture> picture =
        parseCursorPicture(findResource(module, L"CURSOR", static_cast<std::uint16_t>(id)));
    if (!picture) {
      // The lookup above made an empty entry. Removing it leaves no trace of the failure, so a
      // later call tries again; slot dangles from here on.
      s.loaded.erase({module, id});
      return nullptr;
    }
    slot = std::make_unique<Cursor>(Cursor{id, false, std::move(picture)});
  }
  return slot.get();
}

CursorHandle loadSystemCursor(int id) {
  if (!knownSystemCursor(id)) return nullptr;
  CursorStore& s = store();
  std::lock_guard lock(s.mutex);
  auto& slot = s.system[id];
  if (!slot) slot = std::make_unique<Cursor>(Cursor{id, true, std::nullopt});
  return slot.get();
}

CursorHandle getCursor() {
  CurrentCursor& c = current();
  // May lock the store, so this must not be called with its mutex held.
  return c.set ? c.cursor : loadSystemCursor(IDC_ARROW);
}

CursorHandle setCursor(CursorHandle cursor) {
  const CursorHandle previous = getCursor();
  current() = {true, cursor};
  return previous;
}

// A module's resource may share a system cursor's number, so the id identifies a cursor only
// together with isSystemCursor.
int cursorId(CursorHandle cursor) { return cursor ? cursor->id : 0; }
bool isSystemCursor(CursorHandle cursor) { return cursor && cursor->system; }
const CursorPicture* cursorPicture(CursorHandle cursor) {
  return cursor && cursor->picture ? &*cursor->picture : nullptr;
}

}  // namespace qv::platform
