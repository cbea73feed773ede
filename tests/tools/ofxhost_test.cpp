// Copyright Quorvane. All rights reserved.
// The ofxhost program driving the pass-through test plug-in: renders in both depths,
// parameters from the command line, the trace of actions and fetches, and failures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

#include "support/program_run.h"
#include "support/temp_folder.h"
#include "tools/frames.h"
#include "tools/png/png_io.h"

namespace qv::ofxhost {
namespace {

// The sides differ, so a mix-up of width and height shows in the size checks. Several tests spell
// the render window out as window=0,0,6,4, so a change to either constant must be carried into
// those strings.
constexpr int kWidth = 6;
constexpr int kHeight = 4;

using test::readText;
using test::shellQuoted;

// Splits at newlines. A final newline adds no empty entry, so "a\nb\n" gives two lines and an
// empty text gives none, which is what lets tests call empty() on a trace.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// X.ofx.bundle/Contents/Linux-x86-64/X.ofx -> X.ofx.bundle
std::filesystem::path bundleOf(const char* binary) {
  return std::filesystem::path(binary).parent_path().parent_path().parent_path();
}

// What one run of the program left behind. The trace is filled only when run() chose the trace
// file itself; with a file named by the test it stays empty, so actions() and linesStartingWith()
// then have nothing to look at.
struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::vector<std::string> trace;

  // The action names of the trace, in order.
  std::vector<std::string> actions() const {
    std::vector<std::string> names;
    for (const std::string& line : trace) {
      // "action " is 7 characters long, so the name starts at 7 and ends at the next space. In
      // "action OfxImageEffectActionRender time=2 ..." that space is at 33, and 33 - 7 = 26
      // characters are taken. With no further space the length is huge and substr takes the rest
      // of the line.
      if (line.starts_with("action ")) names.push_back(line.substr(7, line.find(' ', 7) - 7));
    }
    return names;
  }
  // Keeps the order of the trace, so comparing the result with a whole vector checks count, order
  // and text together. A prefix takes in every form of a line: "fetch Source" matches both the
  // ones ending in a frame and the ones ending in a status.
  std::vector<std::string> linesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : trace) {
      if (line.starts_with(prefix)) found.push_back(line);
    }
    return found;
  }
};

class OfxHostProgram : public ::testing::Test {
 protected:
  // Leaves in_001.png to in_005.png in the folder. Later tests rely on the clip being exactly
  // frames 1 to 5, and rebuild the expected picture by calling makeFrame again with the same size
  // and frame number. A failed assertion here keeps the test body from running.
  void SetUp() override {
    std::string error;
    for (int frame = 1; frame <= 5; ++frame) {
      ASSERT_TRUE(png::writePng(in(frame), test::makeFrame(kWidth, kHeight, frame), error)) << error;
    }
  }

  // These names have to agree with the patterns in renderArgs(), which the program expands by
  // itself: frame 3 is in_003.png on both sides.
  std::filesystem::path in(int frame) const { return _folder.path() / fmt("in_%03d.png", frame); }
  std::filesystem::path out(int frame) const { return _folder.path() / fmt("out_%03d.png", frame); }

  std::filesystem::path folder() const { return _folder.path(); }

  // Runs ofxhost on a bundle (the pass-through plug-in's unless told) with `args` and a
  // trace, read back unless it goes to a file of the test's choosing.
  ProgramRun run(const std::vector<std::string>& args, const char* binary = QV_PASSTHROUGH_BINARY,
                 const std::optional<std::filesystem::path>& traceFile = std::nullopt) const {
    const std::filesystem::path trace = traceFile.value_or(_folder.path() / "trace.txt");
    // A test may call run() several times in one folder. Without the removal, a run that writes no
    // trace would be judged by the lines of the run before it. A file chosen by the test is left
    // alone, since it can be a source frame or a device.
    if (!traceFile) std::filesystem::remove(trace);
    // The command passes through a shell as one string, so the program, the bundle and each
    // argument are quoted separately to reach ofxhost unchanged, spaces and percent signs
    // included.
    std::string command = shellQuoted(QV_OFXHOST_PROGRAM) + " " + shellQuoted(bundleOf(binary).string());
    for (const std::string& arg : args) command += " " + shellQuoted(arg);
    // The trace option is added here on every call, so the arguments given by a test must not
    // carry their own.
    const test::CommandRun done = test::runCommand(command + " --trace " + shellQuoted(trace.string()), _folder.path());
    ProgramRun r{done.exitCode, done.out, done.err, {}};
    if (!traceFile) r.trace = linesOf(readText(trace));
    return r;
  }

  // The file patterns go to the program unexpanded, and the frame range is text such as "2-4".
  // Tests append their own options to the returned list before calling run().
  std::vector<std::string> renderArgs(const char* frames, const char* depth) const {
    return {"--render", (_folder.path() / "in_%03d.png").string(), "--frames", frames,
            "--out",    (_folder.path() / "out_%03d.png").string(), "--depth", depth};
  }

  png::RgbaImage output(int frame) const {
    std::string error;
    std::optional<png::RgbaImage> image = png::readPng(out(frame), error);
    // A fatal assertion cannot be used in a function that returns a value. The failure is recorded
    // here and an empty image returned, so the caller's comparison fails as well instead of
    // reading an empty optional.
    EXPECT_TRUE(image) << error;
    return image.value_or(png::RgbaImage{});
  }

 private:
  static std::string fmt(const char* pattern, int frame) {
    // Room for the longest name: "out_", the ten digits of the largest int and ".png" make 18
    // characters plus the terminator. snprintf would cut a longer one short rather than overrun
    // the buffer.
    char name[32];
    std::snprintf(name, sizeof name, pattern, frame);
    return name;
  }

  // The test framework builds a new fixture for each test, so frames, outputs and traces of one
  // test are not seen by another.
  test::TempFolder _folder;
};

// Each channel of the expected output from the same channel of the input frame.
using Expected = std::function<int(int value, int channel)>;

// Compares channel by channel and reports just the largest difference, which gives one message per
// image instead of one per pixel. A tolerance of 0 demands equality.
void expectPixels(const png::RgbaImage& actual, const png::RgbaImage& input, const Expected& expected, int tolerance,
                  const std::string& what) {
  // The sizes are settled first because the loop runs over the input's pixels and indexes the
  // output with the same numbers. A mismatch leaves this helper, but the calling test goes on.
  ASSERT_EQ(actual.width, input.width) << what;
  ASSERT_EQ(actual.height, input.height) << what;
  int worst = 0;
  for (std::size_t i = 0; i < input.pixels.size(); ++i) {
    // Pixels are stored as four channels in a row, so i % 4 is the channel: index 7 is channel 3,
    // the alpha of the second pixel. The subtraction is done in int, so a darker result gives a
    // negative difference before abs().
    worst = std::max(worst, std::abs(actual.pixels[i] - expected(input.pixels[i], int(i % 4))));
  }
  EXPECT_LE(worst, tolerance) << what;
}

TEST_F(OfxHostProgram, ListsTheBundlesPlugins) {
  const ProgramRun r = run({"--list"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "com.quorvane.passthrough.ofx 1.2 OfxImageEffectPluginAPI 1\n");
  // Listing the plug-ins sends them no action that the trace would record, not even a load.
  EXPECT_TRUE(r.trace.empty());
}

TEST_F(OfxHostProgram, RendersByteAndFloatFramesUnchangedWithTheDefaults) {
  for (const char* depth : {"byte", "float"}) {
    const ProgramRun r = run(renderArgs("2-4", depth));
    ASSERT_EQ(r.exitCode, 0) << depth << ": " << r.err;
    // The outputs of the byte pass are still in the folder during the float pass, under the same
    // names, so the exit code is asserted before they are read.
    for (int frame = 2; frame <= 4; ++frame) {
      EXPECT_EQ(output(frame), test::makeFrame(kWidth, kHeight, frame)) << depth << " frame " << frame;
    }
    const std::vector<std::string> renders = r.linesStartingWith("action OfxImageEffectActionRender");
    // Checked with a fatal assertion because the next line reads the first element.
    ASSERT_EQ(renders.size(), 3u) << depth;
    // The window covers the whole 6 by 4 frame, and the time is the frame number itself. A held
    // count of 0 says that the plug-in gave back the images it fetched.
    EXPECT_EQ(renders[0], "action OfxImageEffectActionRender time=2 window=0,0,6,4 held=0 status=kOfxStatOK");
    // With no offset set, each rendered frame asks for the source at its own time, once.
    EXPECT_EQ(r.linesStartingWith("fetch Source"),
              (std::vector<std::string>{"fetch Source time=2 frame=2", "fetch Source time=3 frame=3",
                                        "fetch Source time=4 frame=4"}))
        << depth;
  }
}

TEST_F(OfxHostProgram, ParametersSetOnTheCommandLineReachThePlugin) {
  const auto same = [](int v, int) { return v; };
  // In the expectations, channels 0 to 2 are colour and 3 is alpha, so invert turns a colour of
  // 200 into 55 but leaves alpha alone. A gain of 9 acts as 4: 60 becomes 240, while 70 would be
  // 280 and stops at 255. In the last case the button undoes the edit before it, so the edits have
  // to be applied in the order given.
  const struct {
    const char* what;
    std::vector<std::string> edits;
    Expected expected;
    int tolerance;  // for float renders, rounded back to 8 bits
  } cases[] = {
      {"invert", {"--set", "CODE_5=1"}, [](int v, int c) { return c < 3 ? 255 - v : v; }, 0},
      {"opaque by option label", {"--set", "CODE_6=Opaque"}, [](int v, int c) { return c < 3 ? v : 255; }, 0},
      {"half gain", {"--set", "CODE_4=0.5"}, [](int v, int c) { return c < 3 ? int(std::lround(v * 0.5)) : v; }, 1},
      {"gain clamped to its maximum 4", {"--set", "CODE_4=9"},
       [](int v, int c) { return c < 3 ? std::min(255, v * 4) : v; }, 0},
      {"invert, then reset by the button", {"--set", "CODE_5=true", "--press", "BTN_1"}, same, 0},
  };
  for (const auto& c : cases) {
    for (const char* depth : {"byte", "float"}) {
      std::vector<std::string> args = renderArgs("3-3", depth);
      // The edits follow the render arguments in their own order, which the case with both a set
      // and a press depends on.
      args.insert(args.end(), c.edits.begin(), c.edits.end());
      const ProgramRun r = run(args);
      ASSERT_EQ(r.exitCode, 0) << c.what << " " << depth << ": " << r.err;
      // Byte renders must match exactly. The half gain alone is allowed to be one off in float,
      // where halves such as 5 * 0.5 = 2.5 may round either way on the return to 8 bits.
      expectPixels(output(3), test::makeFrame(kWidth, kHeight, 3), c.expected,
                   std::string_view(depth) == "float" ? c.tolerance : 0, std::string(c.what) + " " + depth);
    }
  }
}

// The frame offset makes the plug-in fetch other times; it clamps them to the source
// clip's range, which is every numbered file around the rendered frames (1 to 5).
TEST_F(OfxHostProgram, SourceFramesAreFetchedAtTheTimesThePluginAsks) {
  // The shown frames are the clamped sums of frame and offset. Offset 3 on frames 4 and 5 gives 7
  // and 8, both held to 5; offset -3 on frames 2 and 3 gives -1 and 0, both held to 1.
  const struct {
    const char* offset;
    const char* frames;
    std::vector<int> shown;
  } cases[] = {{"1", "2-4", {3, 4, 5}}, {"3", "4-5", {5, 5}}, {"-3", "2-3", {1, 1}}};
  for (const auto& c : cases) {
    std::vector<std::string> args = renderArgs(c.frames, "byte");
    args.insert(args.end(), {"--set", std::string("CODE_2=") + c.offset});
    const ProgramRun r = run(args);
    ASSERT_EQ(r.exitCode, 0) << c.offset << ": " << r.err;
    std::vector<std::string> fetches;
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      // stoi stops at the dash, so "2-4" gives 2, the first frame of the range.
      const int frame = std::stoi(c.frames) + int(i);
      EXPECT_EQ(output(frame), test::makeFrame(kWidth, kHeight, c.shown[i])) << c.offset << " frame " << frame;
      // The time in the trace is already within the clip: for offset 3 at frame 4 it reads 5, not
      // 7. This shows that the plug-in did the clamping, since the host logs the time it was asked
      // for.
      fetches.push_back("fetch Source time=" + std::to_string(c.shown[i]) + " frame=" + std::to_string(c.shown[i]));
    }
    EXPECT_EQ(r.linesStartingWith("fetch Source"), fetches) << c.offset;
  }
}

TEST_F(OfxHostProgram, TheTraceShowsEveryActionInOrder) {
  std::vector<std::string> args = renderArgs("2-3", "float");
  args.insert(args.end(), {"--set", "CODE_5=1", "--press", "BTN_1"});
  const ProgramRun r = run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // One edit from the command line reaches the plug-in as this bracket of three actions, so two
  // edits give two separate brackets.
  const std::vector<std::string> changed = {"OfxActionBeginInstanceChanged", "OfxActionInstanceChanged",
                                            "OfxActionEndInstanceChanged"};
  std::vector<std::string> expected = {"OfxActionLoad", "OfxActionDescribe", "OfxImageEffectActionDescribeInContext",
                                       "OfxActionCreateInstance"};
  expected.insert(expected.end(), changed.begin(), changed.end());  // CODE_5
  expected.insert(expected.end(), changed.begin(), changed.end());  // BTN_1
  // The plug-in's own resets, reported back to it in one bracket.
  expected.insert(expected.end(), {"OfxActionBeginInstanceChanged", "OfxActionInstanceChanged",
                                   "OfxActionInstanceChanged", "OfxActionInstanceChanged", "OfxActionInstanceChanged",
                                   "OfxActionEndInstanceChanged"});
  // The two renders share one sequence. Caches are purged after it ends and before the instance
  // goes, and unloading comes last.
  expected.insert(expected.end(), {"OfxImageEffectActionBeginSequenceRender", "OfxImageEffectActionRender",
                                   "OfxImageEffectActionRender", "OfxImageEffectActionEndSequenceRender",
                                   "OfxActionPurgeCaches", "OfxActionDestroyInstance", "OfxActionUnload"});
  EXPECT_EQ(r.actions(), expected);
  // The reason tells the command line's edits from the plug-in's own. The button resets four
  // parameters and all four are reported, though CODE_5 was the one changed before. The time is 2,
  // the first frame to be rendered.
  EXPECT_EQ(r.linesStartingWith("action OfxActionInstanceChanged"),
            (std::vector<std::string>{
                "action OfxActionInstanceChanged type=OfxTypeParameter name=CODE_5 reason=OfxChangeUserEdited time=2 "
                "status=kOfxStatOK",
                "action OfxActionInstanceChanged type=OfxTypeParameter name=BTN_1 reason=OfxChangeUserEdited time=2 "
                "status=kOfxStatOK",
                "action OfxActionInstanceChanged type=OfxTypeParameter name=CODE_2 reason=OfxChangePluginEdited "
                "time=2 status=kOfxStatOK",
                "action OfxActionInstanceChanged type=OfxTypeParameter name=CODE_4 reason=OfxChangePluginEdited "
                "time=2 status=kOfxStatOK",
                "action OfxActionInstanceChanged type=OfxTypeParameter name=CODE_5 reason=OfxChangePluginEdited "
                "time=2 status=kOfxStatOK",
                "action OfxActionInstanceChanged type=OfxTypeParameter name=CODE_6 reason=OfxChangePluginEdited "
                "time=2 status=kOfxStatOK",
            }));
  // Each render fetches its output, then its source.
  const auto render = std::find(r.trace.begin(), r.trace.end(),
                                "action OfxImageEffectActionRender time=2 window=0,0,6,4 held=0 status=kOfxStatOK");
  // The iterator is dereferenced at two places before it below, so both its existence and the room
  // in front of it are asserted first.
  ASSERT_NE(render, r.trace.end());
  ASSERT_GE(render - r.trace.begin(), 2);
  // An action's line carries its status and is therefore written after the action has returned.
  // What happened during the render, such as these fetches, stands above it.
  EXPECT_EQ(*(render - 2), "fetch Output time=2 frame=2");
  EXPECT_EQ(*(render - 1), "fetch Source time=2 frame=2");
}

TEST_F(OfxHostProgram, DescribesTheEffectItsClipsAndItsParameters) {
  const ProgramRun r = run({"--describe"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The properties printed under each header, keyed by the header line. The headers are also kept
  // in a vector, because the map would sort them and lose the order in which they were printed.
  std::map<std::string, std::vector<std::string>> blocks;
  std::vector<std::string> headers;
  for (const std::string& line : linesOf(r.out)) {
    // Property lines are indented by two spaces, so a line without them opens a new block. The
    // header becomes the first entry of its own block, and anything indented before the first
    // header is dropped.
    if (!line.starts_with("  ")) headers.push_back(line);
    if (!headers.empty()) blocks[headers.back()].push_back(line);
  }
  EXPECT_EQ(headers, (std::vector<std::string>{
                         "effect com.quorvane.passthrough.ofx 1.2", "clip Source", "clip Output",
                         "param Controls OfxParamTypePage", "param BTN_1 OfxParamTypePushButton",
                         "param CODE_2 OfxParamTypeInteger", "param GRP_3 OfxParamTypeGroup",
                         "param CODE_4 OfxParamTypeDouble", "param CODE_5 OfxParamTypeBoolean",
                         "param CODE_6 OfxParamTypeChoice"}));
  // Looks for a whole line, so an additional value in a property makes the check fail. An unknown
  // header gives an empty block through operator[], and the result is false.
  const auto has = [&](const std::string& header, const std::string& line) {
    const auto& block = blocks[header];
    return std::find(block.begin(), block.end(), "  " + line) != block.end();
  };
  EXPECT_TRUE(has("effect com.quorvane.passthrough.ofx 1.2",
                  "OfxImageEffectPropSupportedPixelDepths = \"OfxBitDepthByte\", \"OfxBitDepthFloat\""));
  EXPECT_TRUE(has("clip Source", "OfxImageEffectPropSupportedComponents = \"OfxImageComponentRGBA\""));
  EXPECT_TRUE(has("clip Output",
                  "OfxImageEffectPropSupportedComponents = \"OfxImageComponentRGBA\", \"OfxImageComponentAlpha\""));
  EXPECT_TRUE(has("param CODE_4 OfxParamTypeDouble", "OfxParamPropParent = \"GRP_3\""));
  EXPECT_TRUE(has("param CODE_6 OfxParamTypeChoice", "OfxParamPropChoiceOption = \"Keep\", \"Opaque\""));
  // Describing needs no instance, so none is created or destroyed.
  EXPECT_EQ(r.actions(), (std::vector<std::string>{"OfxActionLoad", "OfxActionDescribe",
                                                   "OfxImageEffectActionDescribeInContext", "OfxActionUnload"}));
}

TEST_F(OfxHostProgram, RefusedRequestsFailCleanly) {
  // Edits are applied to an instance, so a refused one is noticed after creation, and the instance
  // is still destroyed and the plug-in unloaded. No change action appears: the plug-in is not told
  // of an edit that was refused. No caches are purged either, as nothing was rendered.
  const std::vector<std::string> instanceLife = {"OfxActionLoad", "OfxActionDescribe",
                                                 "OfxImageEffectActionDescribeInContext", "OfxActionCreateInstance",
                                                 "OfxActionDestroyInstance", "OfxActionUnload"};
  // A missing source file is found before an instance is made. Frames 4 to 6 include two that
  // exist and one that does not, and the run is refused as a whole.
  const std::vector<std::string> noInstance = {"OfxActionLoad", "OfxActionDescribe",
                                               "OfxImageEffectActionDescribeInContext", "OfxActionUnload"};
  const struct {
    const char* what;
    std::vector<std::string> extra;
    const char* frames;
    const char* message;
    std::vector<std::string> actions;
  } cases[] = {
      {"unknown parameter", {"--set", "CODE_9=1"}, "2-3", "has no parameter CODE_9", instanceLife},
      {"not a number", {"--set", "CODE_4=much"}, "2-3", "\"much\" is not a value of CODE_4", instanceLife},
      {"value of a push button", {"--set", "BTN_1=1"}, "2-3", "is not a value of BTN_1", instanceLife},
      {"press of a value", {"--press", "CODE_4"}, "2-3", "CODE_4 is a OfxParamTypeDouble, not a push button",
       instanceLife},
      {"missing source frame", {}, "4-6", "in_006.png is missing", noInstance},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = renderArgs(c.frames, "byte");
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ProgramRun r = run(args);
    // Exit code 1 stands for a request that failed once the plug-in was loaded; mistakes in the
    // command line itself give 2 in the tests further down.
    EXPECT_EQ(r.exitCode, 1) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(r.actions(), c.actions) << c.what;
    EXPECT_FALSE(std::filesystem::exists(out(2))) << c.what;
  }
}

TEST_F(OfxHostProgram, CopesWithAPluginThatMisbehaves) {
  // Fetches outside the clip's frames get its first and last frame, and between frames
  // the nearest; a message reaches the trace; the untouched output is written as given.
  std::vector<std::string> args = renderArgs("2-2", "byte");
  // The probe plug-in picks its behaviour by this parameter: 0 fetches at odd times, 1 keeps its
  // images and 2 throws.
  args.insert(args.end(), {"--set", "mode=0"});
  ProgramRun r = run(args, QV_HOST_PROBE_BINARY);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.linesStartingWith("fetch Source"),
            (std::vector<std::string>{"fetch Source time=-8 frame=1", "fetch Source time=12 frame=5",
                                      "fetch Source time=2.4 frame=2"}));
  EXPECT_EQ(r.linesStartingWith("message"), (std::vector<std::string>{"message OfxMessageMessage rendered frame 2"}));
  // The render succeeds without writing a pixel, so the file shows the buffer as the host handed
  // it over: 6 * 4 * 4 = 96 zero bytes.
  EXPECT_EQ(output(2), (png::RgbaImage{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 4, 0)}));

  // Images kept past their render are counted on the render's line.
  args = renderArgs("2-3", "float");
  args.insert(args.end(), {"--set", "mode=1"});
  r = run(args, QV_HOST_PROBE_BINARY);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The count runs on over the sequence: one image is still held after frame 2, two after frame 3.
  // Holding them does not make the run fail.
  EXPECT_EQ(r.linesStartingWith("action OfxImageEffectActionRender"),
            (std::vector<std::string>{"action OfxImageEffectActionRender time=2 window=0,0,6,4 held=1 status=kOfxStatOK",
                                      "action OfxImageEffectActionRender time=3 window=0,0,6,4 held=2 status=kOfxStatOK"}));

  // An exception out of an action fails the run, which still shuts the plug-in down.
  args = renderArgs("2-3", "byte");
  args.insert(args.end(), {"--set", "mode=2"});
  r = run(args, QV_HOST_PROBE_BINARY);
  EXPECT_EQ(r.exitCode, 1);
  // Two frames were asked for but a single render line appears, because the run stops at the first
  // exception.
  EXPECT_EQ(r.linesStartingWith("action OfxImageEffectActionRender"),
            (std::vector<std::string>{"action OfxImageEffectActionRender time=2 window=0,0,6,4 held=0 status=exception"}));
  const std::vector<std::string> actions = r.actions();
  // The sequence had begun, so it is still ended before the caches, the instance and the plug-in
  // are dealt with, the same closing order as after a successful run.
  EXPECT_EQ(std::vector<std::string>(actions.end() - 4, actions.end()),
            (std::vector<std::string>{"OfxImageEffectActionEndSequenceRender", "OfxActionPurgeCaches",
                                      "OfxActionDestroyInstance", "OfxActionUnload"}));
}

// The same misbehaviour in both hosts: the lenient one gives every frame asked for and
// lets the writes through; the strict one serves only the render's frame and the declared
// ones within the clip (frames 1 to 5), hands over null images elsewhere, and fails the run
// at every breach of the standard, each said in the trace.
TEST_F(OfxHostProgram, AStrictHostServesOnlyDeclaredFramesAndFailsAtEveryBreach) {
  // Most modes run twice and differ in the strict flag. In mode 4 the strict host has frames 1 to
  // 3 declared while rendering frame 2, so time 4 gives a null image although the clip reaches to
  // 5. A null image alone is not a breach: that run still exits with 0. In mode 3, writing at
  // index 5 of a property with 2 values would leave indices 2 to 4 unset.
  const struct {
    const char* what;
    const char* mode;
    bool strict;
    int exitCode;
    std::vector<std::string> lines;  // trace lines of these kinds, in order
  } cases[] = {
      {"undeclared frames, lenient", "0", false, 0,
       {"fetch Source time=-8 frame=1", "fetch Source time=12 frame=5", "fetch Source time=2.4 frame=2",
        "message OfxMessageMessage rendered frame 2"}},
      {"undeclared frames, strict", "0", true, 1, {"frames Source 2-2", "fetch Source time=-8 status=kOfxStatFailed"}},
      {"declared frames, lenient", "4", false, 0, {"message OfxMessageMessage fetched 0:ok 1:ok 2:ok 3:ok 4:ok"}},
      {"declared frames, strict", "4", true, 0,
       {"frames Source 1-3", "fetch Source time=0 status=kOfxStatFailed",
        "fetch Source time=4 status=kOfxStatFailed", "message OfxMessageMessage fetched 0:null 1:ok 2:ok 3:ok 4:null"}},
      {"forbidden writes, lenient", "3", false, 0, {}},
      {"forbidden writes, strict", "3", true, 1,
       {"frames Source 2-2", "breach a set without a type: OfxPropTime is the plug-in's only to read",
        "breach OfxTypeImageEffectInstance: OfxImageEffectPropSupportedPixelDepths written at 5 past its 2 values, "
        "leaving a gap"}},
      {"an answer that is not pairs, lenient", "5", false, 0, {}},
      {"an answer that is not pairs, strict", "5", true, 1,
       {"frames Source 1-3", "breach OfxImageClipPropFrameRange_Source: 3 values, not pairs of first and last frame"}},
  };
  // Leaves out the action lines and the ordinary fetches, so the cases list what differs. A served
  // fetch such as "fetch Source time=1 frame=1" has no status and is dropped; a refused one has a
  // status and is kept. The three odd times of mode 0 are named one by one, since the lenient host
  // serves them like any other.
  const auto reported = [](const std::string& line) {
    return line.starts_with("frames ") || line.starts_with("message ") || line.starts_with("breach ") ||
           (line.starts_with("fetch Source") && line.find("status=") != std::string::npos) ||
           line.starts_with("fetch Source time=-8") || line.starts_with("fetch Source time=12") ||
           line.starts_with("fetch Source time=2.4");
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = renderArgs("2-2", "byte");
    args.insert(args.end(), {"--set", std::string("mode=") + c.mode});
    if (c.strict) args.push_back("--strict");
    const ProgramRun r = run(args, QV_HOST_PROBE_BINARY);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err;
    std::vector<std::string> lines;
    std::copy_if(r.trace.begin(), r.trace.end(), std::back_inserter(lines), reported);
    // An empty expectation is a check too: the lenient host must not mention a breach at all.
    EXPECT_EQ(lines, c.lines) << c.what;
    // The frames needed are asked only by the strict host, once per render.
    EXPECT_EQ(r.linesStartingWith("action OfxImageEffectActionGetFramesNeeded").size(), c.strict ? 1u : 0u) << c.what;
  }
}

// Output names that are the source frames' files, however spelled, are refused before
// anything is written; so is a trace file that is one of them.
TEST_F(OfxHostProgram, WritingOverTheSourceFramesIsAUsageError) {
  // The link points back at its own folder, so link/in_002.png and in_002.png are one file under
  // two paths, which comparing the text of the paths would miss.
  std::filesystem::create_directory_symlink(folder(), folder() / "link");
  const std::string source = (folder() / "in_%03d.png").string();
  // The pattern in_0%02d.png puts the zero in the fixed text and pads to two digits: frame 3 is
  // in_003.png again. Here just the expanded names reveal the clash, not the patterns.
  const struct {
    const char* what;
    std::string out;
    std::optional<std::filesystem::path> trace;
  } cases[] = {
      {"the same pattern", source, std::nullopt},
      {"spelled another way", (folder() / "." / "in_%03d.png").string(), std::nullopt},
      {"through a link to the folder", (folder() / "link" / "in_%03d.png").string(), std::nullopt},
      {"another pattern naming the same files", (folder() / "in_0%02d.png").string(), std::nullopt},
      {"the trace", (folder() / "out_%03d.png").string(), in(3)},
  };
  for (const auto& c : cases) {
    // The invert makes an overwritten source differ from its original, which an unchanged copy
    // would not. The trace path is always passed explicitly, so run() neither deletes nor reads
    // it, and the check for trace.txt below sees what the program did.
    const ProgramRun r = run({"--render", source, "--frames", "2-4", "--out", c.out, "--set", "CODE_5=1"},
                             QV_PASSTHROUGH_BINARY, c.trace.value_or(folder() / "trace.txt"));
    EXPECT_EQ(r.exitCode, 2) << c.what;
    EXPECT_NE(r.err.find("would overwrite the source frame"), std::string::npos) << c.what << ": " << r.err;
    for (int frame = 1; frame <= 5; ++frame) {
      std::string error;
      // readPng gives an optional. One that is empty compares unequal to an image, so a damaged or
      // missing source fails here without a check of its own.
      EXPECT_EQ(png::readPng(in(frame), error), test::makeFrame(kWidth, kHeight, frame)) << c.what << " " << frame;
    }
    EXPECT_FALSE(std::filesystem::exists(folder() / "trace.txt")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(out(2))) << c.what;
  }
}

// On Linux, /dev/full can be opened but refuses writes as if the disk were full. Opening the trace
// therefore succeeds and the failure comes later, and it must decide the exit code even when the
// rendering or describing itself went well.
TEST_F(OfxHostProgram, AFailedTraceWriteFailsTheRun) {
  for (const std::vector<std::string>& args : {renderArgs("2-3", "byte"), std::vector<std::string>{"--describe"}}) {
    const ProgramRun r = run(args, QV_PASSTHROUGH_BINARY, "/dev/full");
    EXPECT_EQ(r.exitCode, 1) << args.front();
    EXPECT_NE(r.err.find("trace file /dev/full"), std::string::npos) << r.err;
  }
}

// Frame numbers up to the largest int, with the plug-in asking for the frame after the
// last: the range ends there, nothing wraps.
TEST_F(OfxHostProgram, RendersFramesUpToTheLargestNumber) {
  std::string error;
  // %03d sets a minimum width, not a maximum, so ten-digit numbers come out in full and these
  // unpadded names are the ones the program's pattern produces.
  const auto name = [&](const char* prefix, int frame) { return folder() / (prefix + std::to_string(frame) + ".png"); };
  ASSERT_TRUE(png::writePng(name("in_", INT_MAX - 1), test::makeFrame(kWidth, kHeight, 1), error)) << error;
  ASSERT_TRUE(png::writePng(name("in_", INT_MAX), test::makeFrame(kWidth, kHeight, 2), error)) << error;
  std::vector<std::string> args = renderArgs("2147483646-2147483647", "float");
  // With an offset of 1, the first frame asks for INT_MAX and the second for the number after it,
  // which an int cannot hold.
  args.insert(args.end(), {"--set", "CODE_2=1"});
  const ProgramRun r = run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (int frame : {INT_MAX - 1, INT_MAX}) {
    // Both outputs show the picture stored under INT_MAX, made with number 2: the first by its
    // offset, the second by the clamp.
    EXPECT_EQ(png::readPng(name("out_", frame), error), test::makeFrame(kWidth, kHeight, 2)) << frame;
  }
  EXPECT_EQ(r.linesStartingWith("fetch Source"),
            (std::vector<std::string>{"fetch Source time=2147483647 frame=2147483647",
                                      "fetch Source time=2147483647 frame=2147483647"}));
  EXPECT_EQ(r.linesStartingWith("action OfxImageEffectActionRender").size(), 2u);
}

// A file beside the frames that is no frame of the sequence does not lengthen the clip:
// the plug-in, asking for the frame after the last (or before the first), gets the last
// (or the first) frame of the numbered PNGs.
TEST_F(OfxHostProgram, StrayFilesBesideTheFramesLeaveTheClipAsItIs) {
  // The stray file takes the very name the pattern gives for the next number, in_006.png or
  // in_000.png, so the name alone would make it a frame. Frame 5 with offset 1 would then show 6
  // instead of 5, and frame 1 with offset -1 would show 0 instead of 1.
  const struct {
    const char* what;
    int stray;
    bool otherSize;  // a PNG of another size, else a text file
    const char* frames;
    const char* offset;
    int shown;  // the source frame the rendered frame shows
  } cases[] = {
      {"a text file after the last frame", 6, false, "5", "1", 5},
      {"a frame of another size after the last frame", 6, true, "5", "1", 5},
      {"a text file before the first frame", 0, false, "1", "-1", 1},
  };
  for (const auto& c : cases) {
    std::string error;
    if (c.otherSize) {
      ASSERT_TRUE(png::writePng(in(c.stray), test::makeFrame(kWidth + 1, kHeight, c.stray), error)) << error;
    } else {
      // The temporary stream closes at the end of the statement, so the text is on disk before the
      // program starts.
      std::ofstream(in(c.stray)) << "notes";
    }
    std::vector<std::string> args = renderArgs(c.frames, "byte");
    args.insert(args.end(), {"--set", std::string("CODE_2=") + c.offset});
    const ProgramRun r = run(args);
    EXPECT_EQ(r.exitCode, 0) << c.what << ": " << r.err;
    EXPECT_EQ(output(std::stoi(c.frames)), test::makeFrame(kWidth, kHeight, c.shown)) << c.what;
    // The cases share one folder, so the stray is taken away before the next case lays down its
    // own.
    std::filesystem::remove(in(c.stray));
  }
}

TEST_F(OfxHostProgram, UsageErrorsAndNonBundlesStopBeforeAnyAction) {
  // The bad depth is refused even though describing does not render anything.
  const ProgramRun usage = run({"--depth", "half", "--describe"});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_NE(usage.err.find("usage: ofxhost"), std::string::npos);

  // Built by hand because run() derives a bundle from a binary's path, while this needs the folder
  // that holds the bundle: it exists but is no bundle itself.
  const std::string notABundle =
      shellQuoted(QV_OFXHOST_PROGRAM) + " " + shellQuoted(bundleOf(QV_PASSTHROUGH_BINARY).parent_path().string()) + " --describe 2>/dev/null";
  const int status = std::system(notABundle.c_str());
  // system() returns a wait status, not an exit code. The code can be read from it only after a
  // normal exit; anything else becomes -1 and fails the comparison.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
}

}  // namespace
}  // namespace qv::ofxhost
