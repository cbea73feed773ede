// Copyright Quorvane. All rights reserved.
// JSON reader and writer. The reader is recursive descent over a byte range; each part
// reads one value and leaves the cursor just past it. Errors are answered by the
// innermost failing part.
#include "util/json.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>
#include <optional>

#include "util/utf16.h"

namespace qv::util {
namespace {

// The "C" locale's white space: space, tab, line feed, vertical tab, form feed, CR.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits of a \u escape, or nothing when they are not all there.
std::optional<char16_t> hexUnit(std::string_view digits) {
  if (digits.size() < 4) return std::nullopt;
  unsigned unit = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const int d = hexDigit(digits[i]);
    if (d < 0) return std::nullopt;
    unit = unit * 16 + static_cast<unsigned>(d);
  }
  return static_cast<char16_t>(unit);
}

// The two-character escapes: the byte and the letter after the backslash.
constexpr struct {
  char plain;
  char code;
} kShortEscapes[] = {
    {'"', '"'},  {'/', '/'},  {'\\', '\\'}, {'\b', 'b'},
    {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'},  {'\t', 't'},
};

// The byte a two-character escape stands for, or 0 for any other escape.
char shortEscapePlain(char code) {
  for (const auto& e : kShortEscapes) {
    if (e.code == code) return e.plain;
  }
  return 0;
}

// The letter that escapes a byte in two characters, or 0 when it has none.
char shortEscapeCode(char16_t unit) {
  for (const auto& e : kShortEscapes) {
    if (static_cast<char16_t>(e.plain) == unit) return e.code;
  }
  return 0;
}

// Lookups answer the last member of a key, so of duplicate keys the later one counts.
std::size_t lastMemberIndex(const JsonValue::Members& members, std::string_view key) {
  for (std::size_t i = members.size(); i-- > 0;) {
    if (members[i].key == key) return i;
  }
  return members.size();
}

const JsonValue& noneForKeys() {
  static const JsonValue none;
  return none;
}

const JsonValue& noneForIndices() {
  static const JsonValue none;
  return none;
}

JsonParseResult failure(std::int32_t code) { return {code, {}}; }

}  // namespace

// ---------------------------------------------------------------------------- reader

class JsonReader {
 public:
  JsonReader(int limit, const char* first, const char* last)
      : _limit(limit), _pos(first), _end(last) {}

  JsonParseResult parseJson();

 private:
  JsonParseResult parseJsonValue(int depth);
  JsonParseResult parseJsonArray(int depth);
  JsonParseResult parseJsonObject(int depth);
  JsonParseResult parseJsonString();
  JsonParseResult parseJsonNumber();
  JsonParseResult parseJsonLiteral();

  static JsonParseResult success(JsonValue::Payload payload) {
    return {kJsonOk, JsonValue(std::move(payload))};
  }
  bool atEnd() const { return _pos == _end; }
  void skipBlanks() {
    while (!atEnd() && isBlank(*_pos)) ++_pos;
  }
  void skipDigits() {
    while (!atEnd() && isDigit(*_pos)) ++_pos;
  }

  // Where a container is between its elements: nothing read yet, a comma (or colon)
  // just read, or a value waiting for its separator.
  enum class Slot { Initial, Empty, Value };
  struct Pending {
    Slot slot = Slot::Initial;
    JsonValue value;
  };
  // Reads a container's next value into `pending`; answers its error code, or an early
  // end when the input stops right after it.
  std::int32_t readPending(int depth, Pending& pending);

  int _limit;
  const char* _pos;
  const char* _end;
};

JsonParseResult JsonReader::parseJson() {
  JsonParseResult result = failure(kJsonUnexpected);
  bool haveValue = false;
  for (;;) {
    skipBlanks();
    if (atEnd()) return result;
    if (haveValue) {
      // A complete object or array may be followed by anything; a scalar may not.
      const JsonKind kind = result.value.kind();
      if (kind == JsonKind::Object || kind == JsonKind::Array) return result;
      return failure(kJsonUnexpected);
    }
    result = parseJsonValue(0);
    if (result.code != kJsonOk || atEnd()) return result;
    haveValue = true;
  }
}

JsonParseResult JsonReader::parseJsonValue(int depth) {
  const char c = *_pos;
  if (c == 't' || c == 'f' || c == 'n') return parseJsonLiteral();
  if (c == '-' || isDigit(c)) return parseJsonNumber();
  if (c != '"' && c != '[' && c != '{') return failure(kJsonUnexpected);
  // An opening mark that ends the input is an early end, not a malformed string.
  if (++_pos == _end) return failure(kJsonUnexpected);
  if (c == '"') return parseJsonString();
  return c == '[' ? parseJsonArray(depth + 1) : parseJsonObject(depth + 1);
}

std::int32_t JsonReader::readPending(int depth, Pending& pending) {
  JsonParseResult read = parseJsonValue(depth);
  if (read.code != kJsonOk) return read.code;
  if (atEnd()) return kJsonUnexpected;
  pending = {Slot::Value, std::move(read.value)};
  return kJsonOk;
}

JsonParseResult JsonReader::parseJsonArray(int depth) {
  if (depth > _limit) return failure(kJsonUnexpected);
  JsonValue::Elements elements;
  Pending pending;
  for (;;) {
    skipBlanks();
    if (atEnd()) return failure(kJsonUnexpected);
    const char c = *_pos;
    if (c == ',') {
      if (pending.slot == Slot::Initial) return failure(kJsonUnexpected);
      if (pending.slot == Slot::Empty) return failure(kJsonMissingValue);
      elements.push_back(std::move(pending.value));
      pending.slot = Slot::Empty;
      ++_pos;
    } else if (c == ']') {
      if (pending.slot == Slot::Value) elements.push_back(std::move(pending.value));
      if (pending.slot == Slot::Empty) return failure(kJsonTrailingComma);
      ++_pos;
      return success(std::move(elements));
    } else {
      if (pending.slot == Slot::Value) return failure(kJsonMissingComma);
      if (const std::int32_t code = readPending(depth, pending)) return failure(code);
    }
  }
}

JsonParseResult JsonReader::parseJsonObject(int depth) {
  if (depth > _limit) return failure(kJsonUnexpected);
  JsonValue::Members members;
  Pending pending;
  std::optional<std::string> key;
  for (;;) {
    skipBlanks();
    if (atEnd()) return failure(kJsonUnexpected);
    const char c = *_pos;
    if (c == ',') {
      if (pending.slot == Slot::Initial) return failure(kJsonUnexpected);
      if (!key) return failure(kJsonMissingColon);
      if (pending.slot == Slot::Empty) return failure(kJsonMissingValue);
      members.push_back({std::move(*key), std::move(pending.value)});
      key.reset();
      pending.slot = Slot::Empty;
      ++_pos;
    } else if (c == ':') {
      if (pending.slot == Slot::Initial) return failure(kJsonUnexpected);
      if (pending.slot == Slot::Empty) return failure(kJsonMissingColon);
      if (pending.value.kind() != JsonKind::String) return failure(kJsonKeyNotString);
      // A second key before a value replaces the first.
      key = pending.value.text();
      pending.slot = Slot::Empty;
      ++_pos;
    } else if (c == '}') {
      if (key) {
        if (pending.slot == Slot::Empty) return failure(kJsonMissingValue);
        members.push_back({std::move(*key), std::move(pending.value)});
      } else if (pending.slot == Slot::Value || !members.empty()) {
        return failure(kJsonTrailingComma);
      }
      ++_pos;
      return success(std::move(members));
    } else {
      if (pending.slot == Slot::Value) {
        return failure(key ? kJsonMissingComma : kJsonExpectedColon);
      }
      if (const std::int32_t code = readPending(depth, pending)) return failure(code);
    }
  }
}

JsonParseResult JsonReader::parseJsonString() {
  const char* const begin = _pos;
  while (!atEnd()) {
    const auto c = static_cast<unsigned char>(*_pos);
    if (c == '"') {
      const std::string_view stored(begin, static_cast<std::size_t>(_pos - begin));
      ++_pos;
      return success(jsonUnescape(stored));
    }
    if (c < 0x20) return failure(kJsonBadString);
    if (c == '\\') {
      if (_end - _pos < 2) return failure(kJsonBadString);
      const char code = _pos[1];
      if (code == 'u') {
        const auto available = static_cast<std::size_t>(_end - _pos - 2);
        if (!hexUnit(std::string_view(_pos + 2, available))) return failure(kJsonBadString);
        _pos += 6;
        continue;
      }
      if (shortEscapePlain(code) == 0) return failure(kJsonBadString);
      _pos += 2;
      continue;
    }
    ++_pos;
  }
  return failure(kJsonBadString);
}

JsonParseResult JsonReader::parseJsonNumber() {
  const char* const begin = _pos;
  const bool negative = *_pos == '-';
  if (negative) {
    ++_pos;
    if (atEnd() || !isDigit(*_pos)) return failure(kJsonBadNumber);
  }
  if (*_pos == '0') {
    ++_pos;
    if (!atEnd() && isDigit(*_pos)) return failure(kJsonBadNumber);
  } else {
    skipDigits();
  }
  const char* const digitsEnd = _pos;
  bool fraction = false;
  bool exponent = false;
  if (!atEnd() && *_pos == '.') {
    ++_pos;
    if (atEnd() || !isDigit(*_pos)) return failure(kJsonBadNumber);
    skipDigits();
    fraction = true;
  }
  if (!atEnd() && (*_pos == 'e' || *_pos == 'E')) {
    ++_pos;
    if (atEnd()) {
      // An "e" that ends the input is passed over: 1e reads as 1, while 1.5e is not a
      // number (its text up to here does not convert as a whole).
      if (fraction) return failure(kJsonBadNumber);
    } else {
      if (*_pos == '+' || *_pos == '-') ++_pos;
      if (atEnd() || !isDigit(*_pos)) return failure(kJsonBadNumber);
      skipDigits();
      exponent = true;
    }
  }
  if (fraction || exponent) {
    double number = 0;
    const auto [end, error] = std::from_chars(begin, _pos, number);
    if (error != std::errc() || end != _pos) return failure(kJsonBadNumber);
    return success(number);
  }
  // Integers cover the full signed 64-bit range; anything beyond is an error rather
  // than a wrapped number.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  std::uint64_t magnitude = 0;
  for (const char* p = begin + (negative ? 1 : 0); p != digitsEnd; ++p) {
    const auto digit = static_cast<std::uint64_t>(*p - '0');
    if (magnitude > (limit - digit) / 10) return failure(kJsonBadNumber);
    magnitude = magnitude * 10 + digit;
  }
  const auto number =
      negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return success(number);
}

JsonParseResult JsonReader::parseJsonLiteral() {
  static constexpr struct {
    std::string_view text;
    JsonLiteral literal;
  } kLiterals[] = {
      {"true", JsonLiteral::True}, {"false", JsonLiteral::False}, {"null", JsonLiteral::Null}};
  const std::string_view rest(_pos, static_cast<std::size_t>(_end - _pos));
  for (const auto& l : kLiterals) {
    if (rest.substr(0, l.text.size()) == l.text) {
      _pos += l.text.size();
      return success(l.literal);
    }
  }
  return failure(kJsonBadLiteral);
}

JsonParseResult parseJson(int limit, const char* first, const char* last) {
  return JsonReader(limit, first, last).parseJson();
}

// ----------------------------------------------------------------------------- value

JsonValue::JsonValue(Payload payload) : _payload(std::move(payload)) {}

JsonKind JsonValue::kind() const { return static_cast<JsonKind>(_payload.index()); }

const JsonValue& JsonValue::at(std::string_view key) const {
  if (kind() != JsonKind::Object) return noneForKeys();
  const Members& members = std::get<Members>(_payload);
  const std::size_t i = lastMemberIndex(members, key);
  return i < members.size() ? members[i].value : noneForKeys();
}

const JsonValue& JsonValue::at(std::size_t index) const {
  if (kind() == JsonKind::Object && index == 0) return *this;
  if (kind() != JsonKind::Array) return noneForIndices();
  const Elements& elements = std::get<Elements>(_payload);
  return index < elements.size() ? elements[index] : noneForIndices();
}

std::size_t JsonValue::size() const {
  switch (kind()) {
    case JsonKind::Array:
      return std::get<Elements>(_payload).size();
    case JsonKind::Object:
      return 1;
    default:
      return 0;
  }
}

std::int64_t JsonValue::asInt64() const {
  return kind() == JsonKind::Integer ? std::get<std::int64_t>(_payload) : 0;
}

bool JsonValue::isNull() const {
  return kind() == JsonKind::Literal && std::get<JsonLiteral>(_payload) == JsonLiteral::Null;
}

bool JsonValue::isTrue() const {
  return kind() == JsonKind::Literal && std::get<JsonLiteral>(_payload) == JsonLiteral::True;
}

bool JsonValue::isNone() const { return kind() == JsonKind::None; }

JsonValue& JsonValue::operator[](std::string_view key) {
  if (kind() != JsonKind::Object) _payload = Members{};
  Members& members = std::get<Members>(_payload);
  const std::size_t i = lastMemberIndex(members, key);
  if (i == members.size()) members.push_back({std::string(key), {}});
  return members[i].value;
}

JsonValue& JsonValue::operator[](std::size_t index) {
  if (kind() == JsonKind::Object && index == 0) return *this;
  if (kind() == JsonKind::None) {
    _payload = Elements{};
  } else if (kind() != JsonKind::Array) {
    Elements wrapped;
    wrapped.push_back(std::move(*this));
    _payload = std::move(wrapped);
  }
  Elements& elements = std::get<Elements>(_payload);
  if (elements.size() <= index) elements.resize(index + 1);
  return elements[index];
}

JsonValue& JsonValue::operator=(std::string_view text) {
  _payload = std::string(text);
  return *this;
}

std::string JsonValue::dump() const {
  switch (kind()) {
    case JsonKind::Object:
      return writeObject();
    case JsonKind::Array:
      return writeArray();
    default:
      return text();
  }
}

std::string JsonValue::text() const {
  return kind() == JsonKind::String ? std::get<std::string>(_payload) : writeScalar();
}

void JsonValue::appendMemberValue(std::string& out) const {
  switch (kind()) {
    case JsonKind::String:
      out.append("\"").append(jsonEscape(std::get<std::string>(_payload))).append("\"");
      break;
    case JsonKind::None:
      // A member or element that was made but never given a value: "null" keeps the
      // text readable, where nothing at all would not be JSON.
      out.append("null");
      break;
    default:
      out.append(dump());
  }
}

std::string JsonValue::writeObject() const {
  std::string out = "{";
  bool first = true;
  for (const Member& m : std::get<Members>(_payload)) {
    if (!first) out.push_back(',');
    first = false;
    out.append("\"").append(jsonEscape(m.key)).append("\":");
    m.value.appendMemberValue(out);
  }
  out.push_back('}');
  return out;
}

std::string JsonValue::writeArray() const {
  std::string out = "[";
  bool first = true;
  for (const JsonValue& e : std::get<Elements>(_payload)) {
    if (!first) out.push_back(',');
    first = false;
    e.appendMemberValue(out);
  }
  out.push_back(']');
  return out;
}

std::string JsonValue::writeScalar() const {
  switch (kind()) {
    case JsonKind::Integer:
      return fmt::format("{}", std::get<std::int64_t>(_payload));
    case JsonKind::Double: {
      // The shortest text that reads back to the same double, independent of the
      // locale. A whole number gets ".0" so it reads back as a double, not an integer.
      std::string out = fmt::format("{}", std::get<double>(_payload));
      if (out.find_first_of(".e") == std::string::npos) out.append(".0");
      return out;
    }
    case JsonKind::Literal:
      switch (std::get<JsonLiteral>(_payload)) {
        case JsonLiteral::True:
          return "true";
        case JsonLiteral::False:
          return "false";
        case JsonLiteral::Null:
          return "null";
      }
      return {};
    default:
      return {};
  }
}

// -------------------------------------------------------------------------- escaping

std::string jsonEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Through UTF-16, so code points above U+FFFF come out as their surrogate pairs.
  for (const char16_t unit : toUtf16(utf8ToWide(text))) {
    if (const char code = shortEscapeCode(unit)) {
      out.push_back('\\');
      out.push_back(code);
    } else if (unit >= 0x20 && unit < 0x80) {
      out.push_back(static_cast<char>(unit));
    } else {
      out.append(fmt::format("\\u{:04X}", static_cast<unsigned>(unit)));
    }
  }
  return out;
}

std::string jsonUnescape(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  // Consecutive \u escapes are collected and converted together, so a surrogate pair
  // becomes one code point and an unpaired surrogate U+FFFD.
  std::u16string units;
  const auto flushUnits = [&] {
    if (units.empty()) return;
    out.append(wideToUtf8(fromUtf16(units)));
    units.clear();
  };
  std::size_t i = 0;
  while (i < stored.size()) {
    const char c = stored[i];
    if (c != '\\') {
      flushUnits();
      out.push_back(c);  // bytes 0x80..0xFF stay as they are: UTF-8 text passes intact
      ++i;
      continue;
    }
    if (i + 1 == stored.size()) break;
    const char code = stored[i + 1];
    if (code == 'u') {
      const auto unit = hexUnit(stored.substr(i + 2));
      if (!unit) break;
      units.push_back(*unit);
      i += 6;
      continue;
    }
    const char plain = shortEscapePlain(code);
    if (plain == 0) break;
    flushUnits();
    out.push_back(plain);
    i += 2;
  }
  flushUnits();
  return out;
}

}  // namespace qv::util
