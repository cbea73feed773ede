// Copyright Quorvane. All rights reserved.
// The aehost program on the probe effect (probe_effect.cpp): its description, a render of
// numbered frames with an edit at each depth checked against the probe's per-pixel formula,
// edits it cannot apply, and command lines it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_folder.h"
#include "tools/png/png_io.h"

namespace {

using qv::png::RgbaImage;

using qv::test::CommandRun;
using qv::test::shellQuoted;

// Frame f: r = 30 + 10x + f, g = 200 - 20y, b = 7x + 5y, a = 255 - 9x.
RgbaImage frame(int f) {
  // Only red depends on f, so neighbouring frames differ by one in red and an output taken from
  // the wrong frame shows. No value leaves a byte: the last pixel of frame 3 is 83, 140, 50, 210.
  // Alpha varies with x, so a change to it shows too.
  RgbaImage image{6, 4, {}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      image.pixels.insert(image.pixels.end(), {std::uint8_t(30 + 10 * x + f), std::uint8_t(200 - 20 * y),
                                               std::uint8_t(7 * x + 5 * y), std::uint8_t(255 - 9 * x)});
    }
  }
  return image;
}

class AeHostProgram : public ::testing::Test {
 protected:
  // A failed write ends the test before its body runs, so no test renders from missing input.
  void SetUp() override {
    std::string error;
    for (int f = 1; f <= 3; ++f) ASSERT_TRUE(qv::png::writePng(in(f), frame(f), error)) << error;
  }

  // The fixed "00" matches the %03d of the patterns only while f has one digit.
  std::filesystem::path in(int f) const { return _folder.path() / ("in_00" + std::to_string(f) + ".png"); }
  std::filesystem::path out(int f) const { return _folder.path() / ("out_00" + std::to_string(f) + ".png"); }
  std::string inPattern() const { return (_folder.path() / "in_%03d.png").string(); }
  std::string outPattern() const { return (_folder.path() / "out_%03d.png").string(); }

  // The effect's binary always comes first, so args holds only what follows it. Each run
  // overwrites the captured output of the one before.
  CommandRun run(const std::vector<std::string>& args) const {
    std::string command = shellQuoted(QV_AEHOST_PROGRAM) + " " + shellQuoted(QV_AEPROBE_BINARY);
    for (const std::string& arg : args) command += " " + shellQuoted(arg);
    return qv::test::runCommand(command, _folder.path());
  }

  // GoogleTest builds a new fixture for each test, so no test sees another's images.
  qv::test::TempFolder _folder;
};

TEST_F(AeHostProgram, DescribesTheRegistrationAndTheParameters) {
  const CommandRun r = run({"--describe"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "effect 'Probe' match 'QV_PROBE' category 'Tests' entry 'EffectMain' api 13.28\n"
            "param 1 1 'Gain' 50\n"
            "param 2 7 'Mode' 'Invert'\n"
            "param 3 4 'Flag' 0\n");
}

TEST_F(AeHostProgram, RendersEachFrameWithTheEditsAtEveryDepth) {
  for (const char* depth : {"8", "16", "32"}) {
    SCOPED_TRACE(depth);
    // Mode "Next" copies the following frame; the last frame of the clip has none and keeps its own.
    const CommandRun r = run({"--render", inPattern(), "--frames", "2-3", "--out", outPattern(), "--set",
                              "Mode=Next", "--depth", depth});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string error;
    const auto second = qv::png::readPng(out(2), error);
    const auto third = qv::png::readPng(out(3), error);
    // Both images are dereferenced below, so a failed read has to stop the test here.
    ASSERT_TRUE(second && third) << error;
    // Frame 2 must come out as frame 3, its first red byte 33 instead of 32. The comparison is
    // exact at 16 and 32 too, so going to the deeper format and back may not shift any byte.
    EXPECT_EQ(*second, frame(3));
    EXPECT_EQ(*third, frame(3));
  }
  // Here the parameter is given by its number in the description, 2 for Mode, instead of by name.
  const CommandRun inverted =
      run({"--render", inPattern(), "--frames", "1", "--out", outPattern(), "--set", "#2=1", "--depth", "16"});
  ASSERT_EQ(inverted.exitCode, 0) << inverted.err;
  std::string error;
  const auto image = qv::png::readPng(out(1), error);
  ASSERT_TRUE(image) << error;
  RgbaImage expected = frame(1);
  for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
    // Every fourth byte is alpha, which inverting leaves alone: the first pixel 31, 200, 0, 255
    // becomes 224, 55, 255, 255.
    if (i % 4 != 3) expected.pixels[i] = std::uint8_t(255 - expected.pixels[i]);
  }
  EXPECT_EQ(*image, expected);
}

TEST_F(AeHostProgram, AnEditItCannotApplyFailsTheRun) {
  struct Case {
    std::vector<std::string> edit;
    const char* message;
  };
  const Case cases[] = {{{"--set", "Mode=Sideways"}, "\"Sideways\" is no choice for Mode"},
                        {{"--set", "Gain=lots"}, "\"lots\" is no whole number for Gain"},
                        {{"--set", "Flag=2"}, "\"2\" is no 0 or 1 for Flag"},
                        {{"--set", "Missing=1"}, "no parameter Missing"},
                        {{"--press", "Gain"}, "Gain is no button"}};
  for (const Case& c : cases) {
    // Built anew for each case, so every run has exactly one bad edit.
    std::vector<std::string> args{"--render", inPattern(), "--frames", "1", "--out", outPattern()};
    args.insert(args.end(), c.edit.begin(), c.edit.end());
    const CommandRun r = run(args);
    // Exit code 1 means a well-formed command that failed; a refused command line gives 2.
    EXPECT_EQ(r.exitCode, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // One check after the loop covers all the cases, since nothing removes an output in between.
  EXPECT_FALSE(std::filesystem::exists(out(1)));
}

TEST_F(AeHostProgram, RefusesCommandLinesItCannotRun) {
  // The empty line still passes the effect's binary, but no action.
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"--render", inPattern(), "--frames", "1"},
      {"--describe", "--depth", "12"},
      {"--describe", "--set", "Gain=1"},
      {"--render", inPattern(), "--frames", "2-1", "--out", outPattern()},
      {"--describe", "--bogus", "1"}};
  for (const auto& line : lines) {
    const CommandRun r = run(line);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("usage: aehost"), std::string::npos);
  }
}

}  // namespace
