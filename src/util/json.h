// Copyright Quorvane. All rights reserved.
// A small self-contained JSON library: the tagged value `JsonValue`, a recursive-descent
// reader with a nesting limit and numeric error codes, and a compact writer.
//
// Strings and member keys hold plain text (UTF-8 bytes): the reader decodes escapes when
// it reads a string, so a value read, changed and written again comes back unchanged, and
// a lookup compares the caller's text with decoded keys. The writer escapes every byte
// outside printable ASCII, so the JSON text it produces is pure ASCII and has no blanks or
// line breaks.
//
// The reader never throws for bad input: a failure is a non-zero code with a value of kind
// none. Lookups and changes check the kind first; reaching a member or element list of
// the wrong kind by any other way is a programming error and throws. Values own their
// payload (copies are deep) and are not synchronised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qv::util {

enum class JsonKind : std::uint8_t {
  None = 0,
  Object = 1,
  Array = 2,
  String = 3,
  Double = 4,
  Integer = 5,
  Literal = 6,
};

enum class JsonLiteral : std::uint8_t { False = 0, True = 1, Null = 2 };

class JsonValue {
 public:
  struct Member;
  using Members = std::vector<Member>;
  using Elements = std::vector<JsonValue>;

  JsonValue() = default;

  JsonKind kind() const;

  // Read-only lookups. A miss answers a shared value of kind none that lives for the
  // whole process.
  // The last member whose key equals `key` byte for byte.
  const JsonValue& at(std::string_view key) const;
  // An array's element; index 0 of an object is the object itself, so a single object
  // may stand where an array is expected.
  const JsonValue& at(std::size_t index) const;
  // Element count of an array; 1 for an object (see at(index)); 0 for other kinds.
  std::size_t size() const;
  // The integer of kind Integer; 0 for every other kind (a double is not converted).
  std::int64_t asInt64() const;
  bool isNull() const;
  bool isTrue() const;
  bool isNone() const;

  // Changes. A value that is not an object first becomes an empty object; a missing key
  // is appended with a value of kind none.
  JsonValue& operator[](std::string_view key);
  // Index 0 of an object is the object itself; a value of kind none becomes an empty
  // array, any other non-array an array holding the old value; the array grows with
  // values of kind none up to index + 1 elements.
  JsonValue& operator[](std::size_t index);
  JsonValue& operator=(std::string_view text);

  // Object and array: compact JSON text. String: its text without quotes. Other kinds:
  // writeScalar.
  std::string dump() const;
  // String: its text. Other kinds: writeScalar.
  std::string text() const;
  std::string writeObject() const;
  std::string writeArray() const;
  // Integer in decimal, double in the shortest form that reads back to the same double
  // (always with a fraction or an exponent, so it reads back as a double), "true",
  // "false" or "null"; the empty text for every other kind.
  std::string writeScalar() const;

 private:
  friend class JsonReader;
  using Payload = std::variant<std::monostate, Members, Elements, std::string, double, std::int64_t,
                               JsonLiteral>;

  explicit JsonValue(Payload payload);
  void appendMemberValue(std::string& out) const;

  Payload _payload;
};

struct JsonValue::Member {
  std::string key;
  JsonValue value;
};

// Error codes of the reader.
enum JsonError : std::int32_t {
  kJsonOk = 0,
  kJsonUnexpected = 1,  // early end, blank input, a stray character, too deep
  kJsonBadNumber = 2,   // malformed number, or an integer beyond 64 bits
  kJsonBadString = 3,   // unterminated, a control byte, or a bad escape
  kJsonBadLiteral = 4,
  kJsonTrailingComma = 5,  // also a closing brace after a value without key
  kJsonKeyNotString = 6,
  kJsonMissingColon = 7,    // comma after a key, or colon without a key
  kJsonMissingValue = 8,    // comma with no value before it, or "}" right after ":"
  kJsonMissingComma = 9,    // two values without a comma between them
  kJsonExpectedColon = 10,  // a second value where a colon was expected
};

struct JsonParseResult {
  std::int32_t code = kJsonUnexpected;
  JsonValue value;  // kind none whenever code is not 0
};

// Reads one JSON text from [first, last). `limit` is the greatest nesting depth of arrays
// and objects (the outermost one has depth 1; 0 admits only scalars). Text after a
// top-level object or array is ignored; text after a top-level scalar is an error.
JsonParseResult parseJson(int limit, const char* first, const char* last);

// Plain UTF-8 text to the body of a JSON string (without quotes), pure ASCII. Malformed
// UTF-8 is written as U+FFFD.
std::string jsonEscape(std::string_view text);
// The body of a JSON string (without quotes) to plain UTF-8 text. An unpaired surrogate
// becomes U+FFFD; a bad escape or a backslash at the end ends the decoding.
std::string jsonUnescape(std::string_view stored);

}  // namespace qv::util
