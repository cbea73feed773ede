// Copyright Quorvane. All rights reserved.
// The probe bundle driven through the ofxhost program: its description, the GPU offers by
// host name, and the values of the command line as the binding's record sees them at
// render time.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/ofx/description.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "tools/png/png_io.h"

namespace {

using qv::test::shellQuoted;

// A file that cannot be opened gives an empty list rather than an error, so a run that wrote no
// record file reads as a run without events. A last line without a newline still counts as a line.
std::vector<std::string> linesOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The value of `key=` in an event line of the probe.
std::string field(const std::string& line, const std::string& key) {
  // The space in front and the equals sign behind keep a key from matching the tail of a longer
  // one. The first word of a line, the event's name, can therefore never be taken for a field.
  const std::size_t at = line.find(" " + key + "=");
  if (at == std::string::npos) return {};
  // Skips the space, the key and the equals sign. In "render record=2:1" the match is at 6, the
  // key has 6 letters, and the value begins at 6 + 6 + 2 = 14.
  const std::size_t begin = at + key.size() + 2;
  // For the last field the search for a space gives npos. The length is then still far larger than
  // the line, and substr stops at its end. A value that holds a space would be cut at it.
  return line.substr(begin, line.find(' ', begin) - begin);
}

// What one run of the program left behind, read from its files after it ended. The exit code stays
// -1 until a run has filled it in.
struct ProgramRun {
  int exitCode = -1;
  std::vector<std::string> out;
  std::vector<std::string> err;
  std::vector<std::string> events;  // the probe's record file

  std::vector<std::string> renders() const {
    std::vector<std::string> found;
    for (const std::string& line : events) {
      // The trailing space limits the match to the event named exactly "render"; a longer name
      // with the same beginning is not counted.
      if (line.starts_with("render ")) found.push_back(line);
    }
    return found;
  }
};

// The test framework builds a new fixture for each test, so every test has its own folder, input
// frames and record. Several runs within one test share that folder, including its application
// data.
class ProbeBundle : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two 4 x 2 frames whose first pixel tells them apart.
    for (int frame = 1; frame <= 2; ++frame) {
      // All 32 bytes of a frame have one value, alpha included: 10 throughout frame 1 and 20
      // throughout frame 2.
      qv::png::RgbaImage image{4, 2, std::vector<std::uint8_t>(4 * 2 * 4, std::uint8_t(frame * 10))};
      std::string error;
      // A fatal failure here keeps the test body from running, so no test goes on to render
      // without its input.
      ASSERT_TRUE(qv::png::writePng(path(frame), image, error)) << error;
    }
  }

  std::filesystem::path path(int frame) const {
    char name[16];
    // Must agree with the input pattern in renderArgs, which the program receives unexpanded.
    // Frame 1 gives "in_001.png", ten characters and the terminator, which fits the buffer of 16.
    std::snprintf(name, sizeof name, "in_%03d.png", frame);
    return _folder.path() / name;
  }

  // Runs ofxhost on the probe bundle with the probe's record file and a private
  // application-data folder.
  ProgramRun run(const std::vector<std::string>& args) const {
    const std::filesystem::path record = _folder.path() / "record.txt";
    // A test may call run several times with the same record path. Without the removal, a run that
    // writes no record would show the events of the one before it. A file that does not exist yet
    // is no error here.
    std::filesystem::remove(record);
    // Three steps up from the binary reach the bundle's root: the first drops the file name, the
    // second the platform folder and the third "Contents".
    const std::filesystem::path bundle =
        std::filesystem::path(QV_PROBE_BINARY).parent_path().parent_path().parent_path();
    // The two variables are set in front of the command, so they hold for this one process and do
    // not leak into the test program. Each path is quoted because a temporary folder's name may
    // hold characters the shell would interpret.
    std::string command = "QV_PROBE_RECORD=" + shellQuoted(record.string()) +
                          " QV_APPDATA_DIR=" + shellQuoted((_folder.path() / "appdata").string()) + " " +
                          shellQuoted(QV_OFXHOST_PROGRAM) + " " + shellQuoted(bundle.string());
    // Quoting each argument by itself keeps it one argument for the program, whatever spaces or
    // signs it contains.
    for (const std::string& arg : args) command += " " + shellQuoted(arg);
    ProgramRun r;
    // The command has to finish before the three files below are read, since they are its results.
    r.exitCode = qv::test::runCommand(command, _folder.path()).exitCode;
    r.out = linesOf(_folder.path() / "stdout");
    r.err = linesOf(_folder.path() / "stderr");
    r.events = linesOf(record);
    return r;
  }

  // The arguments of a render of frame 1 alone, which is why the tests can expect a single render
  // event. The edits follow the fixed arguments in the order given, so repeated presses stay
  // repeated.
  std::vector<std::string> renderArgs(const std::vector<std::string>& edits) const {
    std::vector<std::string> args = {"--render", (_folder.path() / "in_%03d.png").string(), "--frames", "1-1",
                                     "--out",    (_folder.path() / "out_%03d.png").string()};
    args.insert(args.end(), edits.begin(), edits.end());
    return args;
  }

 private:
  qv::test::TempFolder _folder;
};

// The description's lines by block header ("effect ...", "clip ...", "param ...").
std::map<std::string, std::vector<std::string>> blocksOf(const std::vector<std::string>& lines,
                                                         std::vector<std::string>& headers) {
  // The map sorts its keys, so the order of the blocks survives only in `headers`. That list is
  // appended to, not cleared: pass an empty one. A header without indented lines is listed there
  // but gets no entry in the map.
  std::map<std::string, std::vector<std::string>> blocks;
  for (const std::string& line : lines) {
    if (!line.starts_with("  ")) headers.push_back(line);
    // Indented lines before the first header belong to no block and are dropped. The two spaces of
    // the indent are cut off, so callers compare the bare property text.
    if (!headers.empty() && line.starts_with("  ")) blocks[headers.back()].push_back(line.substr(2));
  }
  return blocks;
}

TEST_F(ProbeBundle, DescribesTheEffectItsClipsAndItsParameters) {
  const ProgramRun r = run({"--describe"});
  ASSERT_EQ(r.exitCode, 0);
  std::vector<std::string> headers;
  auto blocks = blocksOf(r.out, headers);
  // Compares the whole list in order, so a parameter added, removed, renamed or moved fails here,
  // even if no property of it is checked below.
  EXPECT_EQ(headers, (std::vector<std::string>{
                         "effect com.quorvane.probe1plugin.ofx 1.0",  "clip Source",
                         "clip Output",                               "param VL Controls OfxParamTypePage",
                         "param BTN_1 OfxParamTypePushButton",        "param CODE_2 OfxParamTypeInteger",
                         "param CODE_3 OfxParamTypeDouble",           "param CODE_4 OfxParamTypeDouble",
                         "param CODE_5 OfxParamTypeDouble",           "param CODE_6 OfxParamTypeBoolean",
                         "param CODE_7 OfxParamTypeBoolean",          "param CODE_8 OfxParamTypeChoice",
                         "param GRP_9 OfxParamTypeGroup",             "param CODE_10 OfxParamTypeInteger",
                         "param CODE_11 OfxParamTypeChoice",          "param BTN_12 OfxParamTypePushButton",
                         "param CODE_13 OfxParamTypeInteger",         "param BTN_14 OfxParamTypePushButton",
                         "param CODE_15 OfxParamTypeChoice"}));

  // A selection of properties for each block, not its full contents. The page names the buttons
  // and values as its children but not the group GRP_9, whose members are listed directly.
  const struct {
    const char* block;
    std::vector<const char*> lines;
  } expected[] = {
      {"effect com.quorvane.probe1plugin.ofx 1.0",
       {"OfxPropLabel = \"Probe\"", "OfxPropShortLabel = \"Probe\"", "OfxPropLongLabel = \"Probe\"",
        "OfxImageEffectPluginPropGrouping = \"Quorvane\"",
        "OfxPropPluginDescription = \"Probe plugin for DaVinci Resolve\"",
        "OfxImageEffectPropSupportedContexts = \"OfxImageEffectContextFilter\"",
        "OfxImageEffectPropSupportedPixelDepths = \"OfxBitDepthByte\", \"OfxBitDepthFloat\"",
        "OfxImageEffectPluginPropSingleInstance = 0", "OfxImageEffectPluginPropHostFrameThreading = 0",
        "OfxImageEffectPropSupportsMultiResolution = 0", "OfxImageEffectPropSupportsTiles = 0",
        "OfxImageEffectPropTemporalClipAccess = 1", "OfxImageEffectPluginPropFieldRenderTwiceAlways = 0",
        "OfxImageEffectPropSupportsMultipleClipPARs = 0"}},
      {"clip Source",
       {"OfxImageEffectPropSupportedComponents = \"OfxImageComponentRGBA\"",
        "OfxImageEffectPropTemporalClipAccess = 1", "OfxImageEffectPropSupportsTiles = 0",
        "OfxImageClipPropIsMask = 0"}},
      {"clip Output",
       {"OfxImageEffectPropSupportedComponents = \"OfxImageComponentRGBA\", \"OfxImageComponentAlpha\"",
        "OfxImageEffectPropSupportsTiles = 0"}},
      {"param VL Controls OfxParamTypePage",
       {"OfxParamPropPageChild = \"BTN_1\", \"CODE_2\", \"CODE_3\", \"CODE_4\", \"CODE_5\", \"CODE_6\", "
        "\"CODE_7\", \"CODE_8\", \"CODE_10\", \"CODE_11\", \"BTN_12\", \"CODE_13\", \"BTN_14\", \"CODE_15\""}},
      {"param BTN_1 OfxParamTypePushButton",
       {"OfxPropLabel = \"Settings\"", "OfxParamPropHint = \"Settings\"", "OfxParamPropScriptName = \"BTN_1\"",
        "OfxParamPropParent = \"\"", "OfxParamPropSecret = 0"}},
      {"param CODE_2 OfxParamTypeInteger",
       {"OfxPropLabel = \"Frames\"", "OfxPropShortLabel = \"Frames\"", "OfxPropLongLabel = \"Frames\"",
        "OfxParamPropHint = \"Frames\"", "OfxParamPropScriptName = \"CODE_2\"", "OfxParamPropDefault = 1",
        "OfxParamPropMin = 0", "OfxParamPropMax = 9", "OfxParamPropDisplayMin = 0", "OfxParamPropDisplayMax = 9",
        "OfxParamPropSecret = 0", "OfxParamPropAnimates = 1"}},
      // Doubles take the entry's integers unscaled.
      {"param CODE_4 OfxParamTypeDouble",
       {"OfxParamPropDefault = 50", "OfxParamPropMin = 0", "OfxParamPropMax = 100", "OfxParamPropDisplayMax = 100"}},
      {"param CODE_5 OfxParamTypeDouble", {"OfxParamPropMin = -100", "OfxParamPropDisplayMin = -100"}},
      {"param CODE_6 OfxParamTypeBoolean", {"OfxParamPropDefault = 1", "OfxParamPropAnimates = 1"}},
      {"param CODE_7 OfxParamTypeBoolean", {"OfxParamPropDefault = 0", "OfxParamPropAnimates = 0"}},
      {"param CODE_8 OfxParamTypeChoice",
       {"OfxParamPropChoiceOption = \"Plain\", \"Hide\", \"Disable\"", "OfxParamPropDefault = 0",
        "OfxParamPropAnimates = 1", "OfxParamPropHint = \"Mode\""}},
      {"param GRP_9 OfxParamTypeGroup",
       {"OfxPropLabel = \"Detail\"", "OfxParamPropHint = \"Detail\"", "OfxParamPropGroupOpen = 0",
        "OfxParamPropParent = \"\""}},
      {"param CODE_10 OfxParamTypeInteger", {"OfxParamPropParent = \"GRP_9\"", "OfxParamPropMin = -5"}},
      // A negative default starts at option 0 and does not animate; the empty middle option counts.
      {"param CODE_11 OfxParamTypeChoice",
       {"OfxParamPropChoiceOption = \"A\", \"\", \"B\"", "OfxParamPropDefault = 0", "OfxParamPropAnimates = 0",
        "OfxParamPropParent = \"GRP_9\""}},
      {"param BTN_12 OfxParamTypePushButton", {"OfxPropLabel = \"Bump\"", "OfxParamPropParent = \"GRP_9\""}},
      {"param CODE_13 OfxParamTypeInteger", {"OfxParamPropSecret = 1", "OfxParamPropParent = \"GRP_9\""}},
      {"param CODE_15 OfxParamTypeChoice",
       {"OfxParamPropChoiceOption = \"One\", \"Two\"", "OfxParamPropDefault = 1"}},
  };
  for (const auto& e : expected) {
    // A block that is absent is created empty by the lookup, so each of its expected lines is
    // reported as missing instead of the test breaking off.
    const std::vector<std::string>& block = blocks[e.block];
    for (const char* line : e.lines) {
      // Matches the entire line, so a minimum of -5 is not satisfied by -50. Further lines in the
      // block and their order do not matter.
      EXPECT_NE(std::find(block.begin(), block.end(), line), block.end()) << e.block << ": " << line;
    }
  }
  // Describing creates no instance: the binding never started.
  EXPECT_TRUE(r.events.empty());
}

TEST(CudaOffer, OnlyDaVinciHostsAndOnlyWhenCudaCanRender) {
  // The name counts by its beginning, without regard to case. "DaVinc" is one letter short, and
  // "Resolve DaVinci" has the word in the wrong place.
  const struct {
    const char* host;
    bool davinci;
  } cases[] = {
      {"DaVinci Resolve", true}, {"davinci resolve lite", true}, {"DAVINCI", true}, {"DaVinc", false},
      {"Vegas Pro", false},      {"com.quorvane.ofxhost", false}, {"Resolve DaVinci", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qv::offersCudaRender(c.host, true), c.davinci) << c.host;
    // With the second argument false even a matching name gets no offer.
    EXPECT_FALSE(qv::offersCudaRender(c.host, false)) << c.host;
  }
}

// The probe bundle carries no PTX module, so no host is offered CUDA rendering: a DaVinci
// host with CUDA on would otherwise hand device memory to the CPU path.
TEST_F(ProbeBundle, NoHostIsOfferedCudaRenderingWithoutACudaDevice) {
  // One name that the offer by host name accepts and one it turns down, so the first shows that
  // the name alone is not enough.
  for (const char* host : {"DaVinci Resolve", "Vegas Pro"}) {
    const ProgramRun r = run({"--describe", "--host", host});
    ASSERT_EQ(r.exitCode, 0) << host;
    std::vector<std::string> headers;
    auto blocks = blocksOf(r.out, headers);
    const std::vector<std::string>& effect = blocks["effect com.quorvane.probe1plugin.ofx 1.0"];
    // The quotes around false belong to the text compared, because these properties are strings
    // and not integers.
    const auto has = [&](const std::string& line) {
      return std::find(effect.begin(), effect.end(), line) != effect.end();
    };
    EXPECT_TRUE(has("OfxImageEffectPropCudaRenderSupported = \"false\"")) << host;
    EXPECT_TRUE(has("OfxImageEffectPropOpenCLRenderSupported = \"false\"")) << host;
    EXPECT_TRUE(has("OfxImageEffectPropCudaStreamSupported = \"false\"")) << host;
    EXPECT_TRUE(has("OfxImageEffectPropNoSpatialAwareness = \"false\"")) << host;
  }
}

TEST_F(ProbeBundle, EditsReachTheRecordAtRenderTimeInEitherHost) {
  // Pairs of id and value in ascending id order. The buttons 1, 12 and 14 and the group 9 carry no
  // value and do not appear; the hidden parameter 13 does.
  const std::string defaults = "2:1,3:0,4:50,5:0,6:1,7:0,8:0,10:0,11:0,13:3,15:1";
  // Each record is the defaults with only the edited ids changed. For instance 0.257 becomes 25,
  // -7 is held at the minimum -5, and "B" is 2 because the empty option before it takes index 1.
  // Two presses of BTN_12 leave 10 at 2 and 3 at 50.
  const struct {
    const char* what;
    std::vector<std::string> edits;
    std::string record;
  } cases[] = {
      {"defaults", {}, defaults},
      // 0..1 in hundredths, wider doubles unchanged, both truncated toward zero.
      {"doubles by their factor", {"--set", "CODE_3=0.257", "--set", "CODE_4=37.9", "--set", "CODE_5=-37.9"},
       "2:1,3:25,4:37,5:-37,6:1,7:0,8:0,10:0,11:0,13:3,15:1"},
      {"booleans, choices by label, integers held in range",
       {"--set", "CODE_6=false", "--set", "CODE_8=Disable", "--set", "CODE_10=-7", "--set", "CODE_11=B", "--set",
        "CODE_15=One", "--set", "CODE_2=3"},
       "2:3,3:0,4:50,5:0,6:0,7:0,8:2,10:-5,11:2,13:3,15:0"},
      {"a button whose values the binding pushes", {"--press", "BTN_12", "--press", "BTN_12"},
       "2:1,3:50,4:50,5:0,6:1,7:0,8:0,10:2,11:0,13:3,15:1"},
  };
  // In both hosts: the strict one finds no breach of the standard in any of it.
  for (const auto& c : cases) {
    for (const bool strict : {false, true}) {
      // Built anew for each host, so the strict flag of one run does not carry over into the next
      // case.
      std::vector<std::string> args = renderArgs(c.edits);
      if (strict) args.push_back("--strict");
      const ProgramRun r = run(args);
      ASSERT_EQ(r.exitCode, 0) << c.what << (strict ? ", strict" : "");
      const std::vector<std::string> renders = r.renders();
      // Has to be fatal, since the line below reads the first element.
      ASSERT_EQ(renders.size(), 1u) << c.what;
      EXPECT_EQ(field(renders[0], "record"), c.record) << c.what;
    }
  }
}

TEST_F(ProbeBundle, RefusedEditsFailTheRunWithoutAnyRender) {
  // One bad edit per case, so that a failure points to a single reason for refusal. The last two
  // cross the options: a button takes no value, and a value cannot be pressed.
  const struct {
    const char* what;
    std::vector<std::string> edits;
  } cases[] = {
      {"unknown parameter", {"--set", "CODE_99=1"}},
      {"not a number", {"--set", "CODE_3=much"}},
      {"no such option", {"--set", "CODE_8=Loud"}},
      {"a value for a button", {"--set", "BTN_12=1"}},
      {"a press of a value", {"--press", "CODE_2"}},
  };
  for (const auto& c : cases) {
    const ProgramRun r = run(renderArgs(c.edits));
    // Expects exactly 1, not just any nonzero code, which tells an orderly refusal from a program
    // that ended in some other way.
    EXPECT_EQ(r.exitCode, 1) << c.what;
    EXPECT_TRUE(r.renders().empty()) << c.what;
    // The instance still went through its whole life.
    EXPECT_NE(std::find(r.events.begin(), r.events.end(), "finish"), r.events.end()) << c.what;
  }
}

}  // namespace
