// Copyright Quorvane. All rights reserved.
// The demoframes command line as `make demo` uses it: a sequence made, measured and put
// side by side, and command lines it refuses.
#include "tools/demoframes/commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "support/temp_folder.h"
#include "tools/demoframes/scene.h"
#include "tools/png/png_io.h"

namespace qv::demoframes {
namespace {

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Calls the command line's run() inside the test process and captures both streams, so messages
// and exit codes can be checked without starting a program.
Result runArgs(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = run(args, out, err);
  return {code, out.str(), err.str()};
}

class DemoFramesCommands : public ::testing::Test {
 protected:
  std::string file(const std::string& name) const { return (_folder.path() / name).string(); }
  std::string folder() const { return _folder.path().string(); }

 private:
  // googletest builds a new fixture object for each test, so each one works in a folder object of
  // its own.
  test::TempFolder _folder;
};

TEST_F(DemoFramesCommands, MakeWritesASequenceThatMeasureAndSideBySideRead) {
  const Result made =
      runArgs({"make", folder(), "--frames", "3", "--size", "192x128", "--sigma", "10", "--seed", "4"});
  ASSERT_EQ(made.exitCode, kExitOk) << made.err;
  // A successful make prints nothing to standard output.
  EXPECT_EQ(made.out, "");
  // Files are numbered from 1 with three digits, so three frames end at 003; the two checks after
  // the loop guard both ends of the range.
  for (const char* name : {"clean_001.png", "clean_003.png", "noisy_001.png", "noisy_003.png", "flat_regions.txt"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(file(name))) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(file("clean_004.png")));
  EXPECT_FALSE(std::filesystem::exists(file("clean_000.png")));

  const Result noisy = runArgs({"measure", file("clean_002.png"), file("noisy_002.png")});
  ASSERT_EQ(noisy.exitCode, kExitOk) << noisy.err;
  // The match holds iterators into noisy.out, so that string has to stay alive and unchanged while
  // the fields are read.
  std::smatch fields;
  ASSERT_TRUE(std::regex_search(noisy.out, fields, std::regex(R"(^sigma=(\d+\.\d{3}) psnr=(\d+\.\d{3})\n)")))
      << noisy.out;
  EXPECT_NEAR(std::stod(fields[1]), 10.0, 0.5);
  // PSNR for 8-bit values is 20 * log10(255 / sigma); with a sigma of 10 that is 20 * log10(25.5),
  // about 28.13 dB.
  EXPECT_NEAR(std::stod(fields[2]), 20.0 * std::log10(25.5), 1.0);
  EXPECT_NE(noisy.out.find("\nnoise sigma "), std::string::npos) << noisy.out;
  // The regions come from the flat_regions.txt that make wrote. It isn't named on the command
  // line, so measure has to find it by itself.
  EXPECT_NE(noisy.out.find(" over 8 flat regions, PSNR "), std::string::npos) << noisy.out;

  const Result same = runArgs({"measure", file("clean_002.png"), file("clean_002.png")});
  ASSERT_EQ(same.exitCode, kExitOk) << same.err;
  // Identical images have no error to divide by, so PSNR is reported as infinite instead of a
  // number.
  EXPECT_EQ(same.out, "sigma=0.000 psnr=inf\nnoise sigma 0.00 over 8 flat regions, PSNR infinite (no difference)\n");

  const Result composed = runArgs({"sidebyside", file("noisy_001.png"), file("clean_001.png"), file("both.png")});
  ASSERT_EQ(composed.exitCode, kExitOk) << composed.err;
  std::string error;
  const std::optional<png::RgbaImage> both = png::readPng(file("both.png"), error);
  ASSERT_TRUE(both) << error;
  // The two pictures are separated by a gap of 4 pixels, giving 388 in total.
  EXPECT_EQ(both->width, 192 + 4 + 192);
  EXPECT_EQ(both->height, 128);
}

TEST_F(DemoFramesCommands, MakeWritesTheBrightSceneWithoutFlatRegions) {
  const Result made = runArgs(
      {"make", folder(), "--frames", "2", "--size", "96x64", "--sigma", "0", "--seed", "1", "--scene", "bright"});
  ASSERT_EQ(made.exitCode, kExitOk) << made.err;
  std::string error;
  const std::optional<png::RgbaImage> frame = png::readPng(file("clean_002.png"), error);
  ASSERT_TRUE(frame) << error;
  // PNG is lossless, so the pixels must match exactly. The scene is asked for frame 2, the same
  // number as in the file name and not a zero-based index.
  EXPECT_EQ(frame->pixels, brightFrame(96, 64, 2).pixels);
  EXPECT_FALSE(std::filesystem::exists(file("flat_regions.txt")));
}

TEST_F(DemoFramesCommands, BadCommandLinesAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    // A part of the expected message, searched for in the error stream, so later rows can give
    // just the quoted value.
    const char* error;
  };
  const std::vector<std::string> good = {"--frames", "2", "--size", "96x64", "--sigma", "12", "--seed", "1"};
  // Puts the command and a valid folder in front of the given options. Most rows pass a single bad
  // option and leave the required ones out, so their expected messages also show that a bad value
  // is reported before missing options are.
  const auto make = [&](std::vector<std::string> changed) {
    std::vector<std::string> args = {"make", folder()};
    args.insert(args.end(), changed.begin(), changed.end());
    return args;
  };
  // The numeric rows sit just outside the limits: 0 and 1000 around 1 to 999, 95 and 63 under the
  // smallest size, 16385 over the largest, and 4294967296, which is 2 to the 32nd, one past the
  // top seed.
  const Case cases[] = {
      {{}, "no command given"},
      {{"render"}, "unknown command \"render\""},
      {{"make", "--frames", "2", "--size", "96x64", "--sigma", "12", "--seed", "1"}, "make needs OUTDIR"},
      {make({"--frames", "2", "--size", "96x64", "--sigma", "12"}), "make needs OUTDIR, --frames"},
      {make({"--frames", "0"}), "--frames is a count from 1 to 999, not \"0\""},
      {make({"--frames", "1000"}), "not \"1000\""},
      {make({"--frames", "2x"}), "not \"2x\""},
      {make({"--size", "95x64"}), "--size is WxH from 96x64 to 16384x16384, not \"95x64\""},
      {make({"--size", "96x63"}), "not \"96x63\""},
      {make({"--size", "96"}), "not \"96\""},
      {make({"--size", "x64"}), "not \"x64\""},
      {make({"--size", "16385x64"}), "not \"16385x64\""},
      {make({"--sigma", "-1"}), "--sigma is a standard deviation from 0 to 100, not \"-1\""},
      {make({"--sigma", "nan"}), "not \"nan\""},
      {make({"--sigma", "101"}), "not \"101\""},
      {make({"--seed", "-1"}), "--seed is a number from 0 to 4294967295, not \"-1\""},
      {make({"--seed", "4294967296"}), "not \"4294967296\""},
      {make({"--depth", "byte"}), "unknown option --depth of make"},
      {make({"--scene", "dark"}), "--scene is patterns or bright, not \"dark\""},
      {make({"--frames"}), "--frames needs a value"},
      {make({"other"}), "unexpected argument \"other\""},
      {{"measure", "a.png"}, "measure needs CLEAN.png and TEST.png"},
      {{"sidebyside", "a.png", "b.png"}, "sidebyside needs A.png, B.png and OUT.png"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    // Adds the command line to any failure below, since all rows share the same checks.
    SCOPED_TRACE(shown);
    const Result r = runArgs(c.args);
    EXPECT_EQ(r.exitCode, kExitUsage);
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    // A refusal prints the usage text along with its specific message.
    EXPECT_NE(r.err.find("usage: demoframes make"), std::string::npos) << r.err;
  }
  // Shows that the folder and the complete set of options are accepted, so the refusals above come
  // from what each row changes or leaves out.
  EXPECT_EQ(runArgs(make(good)).exitCode, kExitOk) << "the good line the cases above change";
}

TEST_F(DemoFramesCommands, UnreadableFramesAndAMissingSidecarFail) {
  ASSERT_EQ(runArgs({"make", folder(), "--frames", "1", "--size", "96x64", "--sigma", "5", "--seed", "2"}).exitCode,
            kExitOk);
  const Result missing = runArgs({"measure", file("clean_001.png"), file("missing.png")});
  // The command line itself is well formed, so this is a failure of the work, with a different
  // exit code from a usage error.
  EXPECT_EQ(missing.exitCode, kExitFailed);
  EXPECT_NE(missing.err.find("missing.png"), std::string::npos) << missing.err;

  // Both images still exist, so the next measure can fail only for want of the regions file.
  std::filesystem::remove(file("flat_regions.txt"));
  const Result noSidecar = runArgs({"measure", file("clean_001.png"), file("noisy_001.png")});
  EXPECT_EQ(noSidecar.exitCode, kExitFailed);
  EXPECT_NE(noSidecar.err.find("flat_regions.txt: can't read the flat regions"), std::string::npos) << noSidecar.err;

  const Result noInput = runArgs({"sidebyside", file("clean_001.png"), file("missing.png"), file("out.png")});
  EXPECT_EQ(noInput.exitCode, kExitFailed);
  // The first input is readable and the second is not; no output file may be left behind in that
  // case.
  EXPECT_FALSE(std::filesystem::exists(file("out.png")));
}

}  // namespace
}  // namespace qv::demoframes
