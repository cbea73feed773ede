// Copyright Quorvane. All rights reserved.
// The script a run without a display plays: each step read as the user's action it names,
// and the line of the first step that makes no sense.
#include "installer/app/input_script_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/window/messages.h"
#include "support/temp_folder.h"

namespace installer {
namespace {

namespace pf = qv::platform;
using Kind = pf::InputStep::Kind;

// Turns script text into steps with parseInputScript and compares them with tables of expected
// values. Good text goes through stepsOf, which drains the parsed script into plain Step values
// for expectSteps to compare in order; bad text must give a ScriptError with its line number.
// Reading from disk is tried with a real file and a missing one. The default member values let a
// table row spell out just the fields its action uses.
struct Step {
  Kind kind;
  std::uint32_t delay = 0;
  pf::Point point{};
  pf::MouseButton button = pf::MouseButton::left;
  int wheel = 0;
  std::uint32_t key = 0;
};

// Takes steps until the script is finished, so the list is in playing order. Text that fails to
// parse gives an empty list, which expectSteps then reports as a wrong count.
std::vector<Step> stepsOf(std::string_view text) {
  ScriptRead read = parseInputScript(text);
  std::vector<Step> steps;
  auto* script = std::get_if<pf::InputScript>(&read);
  if (!script) return steps;
  while (!script->finished()) {
    const pf::InputStep s = script->take();
    steps.push_back({s.kind, s.delay, s.point, s.button, s.wheelDelta, s.key});
  }
  return steps;
}

void expectSteps(std::string_view text, const std::vector<Step>& expected) {
  const std::vector<Step> steps = stepsOf(text);
  // The loop indexes both lists, so their sizes must match first. A failure leaves this helper,
  // and the caller's table goes on with its next case.
  ASSERT_EQ(steps.size(), expected.size()) << text;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].kind, expected[i].kind) << text << " step " << i;
    EXPECT_EQ(steps[i].delay, expected[i].delay) << text << " step " << i;
    EXPECT_EQ(steps[i].point.x, expected[i].point.x) << text << " step " << i;
    EXPECT_EQ(steps[i].point.y, expected[i].point.y) << text << " step " << i;
    EXPECT_EQ(steps[i].button, expected[i].button) << text << " step " << i;
    EXPECT_EQ(steps[i].wheel, expected[i].wheel) << text << " step " << i;
    EXPECT_EQ(steps[i].key, expected[i].key) << text << " step " << i;
  }
}

TEST(InputScriptFile, EachLineIsOneAction) {
  using B = pf::MouseButton;
  // One line can give several steps: click is a move, a press and a release. A trailing delay
  // falls on the first of them, so "key 27 5" gives keyDown 5 and keyUp 0. Wheel counts are
  // multiplied by 120: -2 becomes -240.
  const struct {
    const char* text;
    std::vector<Step> steps;
  } cases[] = {
      {"move 10 20", {{Kind::move, 0, {10, 20}}}},
      {"move -5 7 250", {{Kind::move, 250, {-5, 7}}}},
      {"click 300 400",
       {{Kind::move, 0, {300, 400}}, {Kind::press, 0, {}, B::left}, {Kind::release, 0, {}, B::left}}},
      {"click 1 2 right",
       {{Kind::move, 0, {1, 2}}, {Kind::press, 0, {}, B::right}, {Kind::release, 0, {}, B::right}}},
      {"press", {{Kind::press, 0, {}, B::left}}},
      {"press right 30", {{Kind::press, 30, {}, B::right}}},
      {"release 40", {{Kind::release, 40, {}, B::left}}},
      {"key RETURN", {{Kind::keyDown, 0, {}, B::left, 0, pf::VK_RETURN}, {Kind::keyUp, 0, {}, B::left, 0, pf::VK_RETURN}}},
      {"key 27 5", {{Kind::keyDown, 5, {}, B::left, 0, 0x1B}, {Kind::keyUp, 0, {}, B::left, 0, 0x1B}}},
      {"key TAB", {{Kind::keyDown, 0, {}, B::left, 0, 0x09}, {Kind::keyUp, 0, {}, B::left, 0, 0x09}}},
      {"wheel -2", {{Kind::wheel, 0, {}, B::left, -240}}},
      {"pause 1500", {{Kind::pause, 1500}}},
      {"# a comment\n\n   \npause 1\n#pause 2", {{Kind::pause, 1}}},
      {"  pause   3  \r\n", {{Kind::pause, 3}}},  // blanks and carriage returns around words
  };
  for (const auto& c : cases) {
    expectSteps(c.text, c.steps);
  }
}

TEST(InputScriptFile, TheFirstBadLineIsNamed) {
  const struct {
    const char* text;
    std::size_t line;
  } cases[] = {
      {"jump 1 2", 1},
      {"pause 1\nmove 10", 2},
      {"move 10 twenty", 1},
      {"move 1 2 3 4", 1},
      {"click 1 2 middle", 1},
      {"key", 1},
      {"key ENTER", 1},
      {"key 0", 1},
      {"key 256", 1},
      {"pause", 1},
      {"pause -1", 1},
      {"pause 1 2", 1},
      {"wheel up", 1},
      {"press middle", 1},
      {"# fine\n\nrelease left 5 6", 3},
  };
  for (const auto& c : cases) {
    const ScriptRead read = parseInputScript(c.text);
    const auto* error = std::get_if<ScriptError>(&read);
    ASSERT_NE(error, nullptr) << c.text;
    EXPECT_EQ(error->line, c.line) << c.text;
    EXPECT_FALSE(error->message.empty()) << c.text;
  }
}

TEST(InputScriptFile, ReadFromAFile) {
  qv::test::TempFolder temp;
  // The temporary stream closes at the end of this statement, so the text is written out before it
  // is read.
  std::ofstream(temp.path() / "script") << "pause 20\nkey ESCAPE\n";
  const ScriptRead read = readInputScript(temp.path() / "script");
  ASSERT_TRUE(std::holds_alternative<pf::InputScript>(read));
  // One step for the pause, two for the key.
  EXPECT_EQ(std::get<pf::InputScript>(read).remaining(), 3u);
  const ScriptRead missing = readInputScript(temp.path() / "none");
  ASSERT_TRUE(std::holds_alternative<ScriptError>(missing));
  EXPECT_EQ(std::get<ScriptError>(missing).line, 0u);
}

}  // namespace
}  // namespace installer
