// Copyright Quorvane. All rights reserved.
#include "installer/app/input_script_file.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/window/messages.h"

namespace installer {

namespace pf = qv::platform;

namespace {

// Turns script text into an input script, one line at a time. A file is read whole and handed to
// the parser, which splits each line into words and lets addStep check them and append to the
// shared script. The first line that makes no step ends the parse with its number and a message,
// and the steps gathered so far are dropped.
struct NamedKey {
  std::string_view name;
  std::uint32_t key;
};
constexpr NamedKey kKeys[] = {
    {"RETURN", pf::VK_RETURN}, {"ESCAPE", pf::VK_ESCAPE}, {"TAB", pf::VK_TAB},     {"SPACE", pf::VK_SPACE},
    {"LEFT", pf::VK_LEFT},     {"UP", pf::VK_UP},         {"RIGHT", pf::VK_RIGHT}, {"DOWN", pf::VK_DOWN},
};

template <class T>
std::optional<T> number(std::string_view word) {
  T value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be used up: "12x" stops at the x and is refused, as is a value that does
  // not fit T.
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> keyCode(std::string_view word) {
  for (const NamedKey& k : kKeys) {
    if (k.name == word) return k.key;
  }
  const auto code = number<std::uint32_t>(word);
  // Key names are tried first and match in upper case only; a number must lie in 1 to 255.
  if (code && *code > 0 && *code < 256) return code;
  return std::nullopt;
}

std::optional<pf::MouseButton> button(std::string_view word) {
  if (word == "left") return pf::MouseButton::left;
  if (word == "right") return pf::MouseButton::right;
  return std::nullopt;
}

// Reads one step into the script; the error text when the words make none.
std::optional<std::string> addStep(pf::InputScript& script, const std::vector<std::string>& w) {
  // Needs at least one word; the parser skips blank lines before calling.
  const std::string& verb = w[0];
  const std::size_t n = w.size();
  // The optional delay at `at`: 0 when absent.
  auto delayAt = [&](std::size_t at) -> std::optional<std::uint32_t> {
    // With `at` = 3, three words give 0, four words read w[3], and five are refused, so stray
    // words at the end of a line are errors.
    if (n <= at) return 0u;
    if (n > at + 1) return std::nullopt;
    return number<std::uint32_t>(w[at]);
  };
  if (verb == "move" || verb == "click") {
    // The count is tested before indexing, so a short line yields an empty value instead of a read
    // past the end.
    const auto x = n >= 3 ? number<int>(w[1]) : std::nullopt;
    const auto y = n >= 3 ? number<int>(w[2]) : std::nullopt;
    if (!x || !y) return verb + " takes X Y";
    if (verb == "move") {
      const auto delay = delayAt(3);
      if (!delay) return "move takes X Y [DELAY]";
      script.move({*x, *y}, *delay);
      return std::nullopt;
    }
    // Three words mean the left button, four must name one, and any other count is refused; a
    // click takes no delay.
    const auto which = n == 3 ? std::optional(pf::MouseButton::left) : n == 4 ? button(w[3]) : std::nullopt;
    if (!which) return "click takes X Y [left|right]";
    script.click({*x, *y}, *which);
    return std::nullopt;
  }
  if (verb == "press" || verb == "release") {
    std::size_t at = 1;
    pf::MouseButton which = pf::MouseButton::left;
    // The button may be left out: in "press 50" the index stays at 1 and 50 is the delay, while
    // "press right 50" moves it to 2.
    if (n > 1 && button(w[1])) which = *button(w[at++]);
    const auto delay = delayAt(at);
    if (!delay) return verb + " takes [left|right] [DELAY]";
    if (verb == "press") {
      script.press(which, *delay);
    } else {
      script.release(which, *delay);
    }
    return std::nullopt;
  }
  if (verb == "key") {
    const auto code = n >= 2 ? keyCode(w[1]) : std::nullopt;
    // A lone "key" gets delay 0 here but is still refused, because its code is empty.
    const auto delay = delayAt(2);
    if (!code || !delay) return "key takes KEY [DELAY]";
    script.key(*code, *delay);
    return std::nullopt;
  }
  if (verb == "wheel") {
    const auto notches = n >= 2 ? number<int>(w[1]) : std::nullopt;
    const auto delay = delayAt(2);
    if (!notches || !delay) return "wheel takes NOTCHES [DELAY]";
    script.wheel(*notches * pf::WHEEL_DELTA, *delay);
    return std::nullopt;
  }
  if (verb == "pause") {
    const auto time = n == 2 ? number<std::uint32_t>(w[1]) : std::nullopt;
    if (!time) return "pause takes MILLISECONDS";
    script.pause(*time);
    return std::nullopt;
  }
  return "unknown step \"" + verb + "\"";
}

}  // namespace

ScriptRead parseInputScript(std::string_view text) {
  pf::InputScript script;
  std::istringstream lines{std::string(text)};
  std::string line;
  // Counts skipped lines too, so an error's number matches what an editor shows.
  for (std::size_t number = 1; std::getline(lines, line); ++number) {
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    if (w.empty() || w[0].starts_with('#')) continue;
    if (auto error = addStep(script, w)) return ScriptError{number, std::move(*error)};
  }
  return script;
}

ScriptRead readInputScript(const std::filesystem::path& file) {
  // Binary mode keeps any carriage returns, which the word splitting then drops as white space.
  std::ifstream in(file, std::ios::binary);
  if (!in) return ScriptError{0, "cannot read " + file.string()};
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return parseInputScript(text);
}

}  // namespace installer
