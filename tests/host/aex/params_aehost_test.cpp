// Copyright Quorvane. All rights reserved.
// The parameter layer inside the built libraries, driven by the simulated After Effects
// host: the skin effect's Settings button, and the grain effect's hidden parameters, whose
// streams are hidden in After Effects only.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/aehost/host.h"

namespace {

using qv::aehost::Host;
using qv::aehost::HostOptions;
using qv::aehost::Module;

// Uses EXPECT_TRUE because a fatal gtest assertion needs a void function. A failed open therefore
// still returns null, and callers check the pointer before using it.
std::unique_ptr<Module> openModule(const char* path) {
  std::string error;
  std::unique_ptr<Module> module = Module::open(path, error);
  EXPECT_TRUE(module) << error;
  return module;
}

TEST(AexParamsInHostTest, TheSkinEffectsSettingsButtonIsIndexOneWithIdFortySeven) {
  const std::unique_ptr<Module> module = openModule(QV_VELOURN5_AEX);
  ASSERT_TRUE(module);
  // Declared after the module, so it is destroyed first, while the module object still exists.
  Host host(*module);
  ASSERT_EQ(host.start(), PF_Err_NONE);
  EXPECT_EQ(host.param(1).param_type, PF_Param_BUTTON);
  EXPECT_EQ(host.param(1).uu.id, 47);
  EXPECT_EQ(host.updateParamsUI(), PF_Err_NONE);
  EXPECT_STREQ(host.param(1).name, "Settings");
  EXPECT_EQ(host.outstandingCheckouts(), 0);
  EXPECT_EQ(host.stop(), PF_Err_NONE);
}

TEST(AexParamsInHostTest, HiddenParametersHideTheirStreamsInAfterEffectsOnly) {
  const std::unique_ptr<Module> module = openModule(QV_HALVIX3_AEX);
  ASSERT_TRUE(module);
  for (const bool premiere : {false, true}) {
    SCOPED_TRACE(premiere ? "Premiere" : "After Effects");
    HostOptions options;
    if (premiere) options.applId = PF_APPL_ID_PREMIERE;
    Host host(*module, options);
    ASSERT_EQ(host.start(), PF_Err_NONE);
    // Drops what start logged, so that a suite asked for during start-up does not count in the
    // search for AEGP below.
    host.clearLog();
    ASSERT_EQ(host.updateParamsUI(), PF_Err_NONE);

    int invisible = 0;
    int streams = 0;
    // Index 0 is the input layer, so the parameters begin at 1.
    for (PF_ParamIndex index = 1; index < host.paramCount(); ++index) {
      const bool hidden = (host.param(index).ui_flags & PF_PUI_INVISIBLE) != 0;
      invisible += hidden ? 1 : 0;
      // The flag and the stream are compared where the host has an answer for the stream; how many
      // answers there were is what separates the two applications below.
      if (const std::optional<bool> stream = host.streamHidden(index)) {
        ++streams;
        EXPECT_EQ(*stream, hidden) << index;
      }
    }
    // Guards the loop above: with no hidden parameter it would pass without having tested hiding.
    EXPECT_GT(invisible, 0);
    bool askedAegp = false;
    for (const std::string& line : host.log()) askedAegp = askedAegp || line.find("AEGP") != std::string::npos;
    if (premiere) {
      EXPECT_EQ(streams, 0);
      EXPECT_FALSE(askedAegp);
    } else {
      EXPECT_GT(streams, 0);
      EXPECT_TRUE(askedAegp);
    }
    EXPECT_EQ(host.unreleasedSuites(), 0);
    EXPECT_EQ(host.stop(), PF_Err_NONE);
  }
}

}  // namespace
