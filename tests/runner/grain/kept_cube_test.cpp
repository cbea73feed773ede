// Copyright Quorvane. All rights reserved.
// The kept colour cube: held only for exactly the inputs of a build whose queue ran through.
#include "runner/grain/kept_cube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "compute/cpu_device.h"

namespace filter::hx {
namespace {

using qv::util::CubeLut;

// Takes one KeptCube through its states (nothing built, queued, confirmed, forgotten) and checks
// at each whether it answers for given inputs. Inputs owns the values and lends them out as a
// view, and after confirmation a table of single changes shows that altering one input is enough
// for a miss. The third component of each LUT entry is NaN, which never equals itself under ==, so
// a plain float comparison would reject even unchanged inputs.
CubeLut twoPointCube() {
  CubeLut lut;
  lut.kind = CubeLut::k3D;
  lut.size = 2;
  for (int i = 0; i < 8; ++i) {
    lut.table.push_back({static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1),
                         std::nanf("")});
  }
  return lut;
}

struct Inputs {
  std::shared_ptr<parallelsdk::xDevice> device = std::make_shared<parallelsdk::xCPUDevice>(0);
  ::hx::ColorLutSettings settings{};
  HXLUTKey tables{};
  CubeLut lut = twoPointCube();
  bool withLut = true;

  // The view points into this object's lut, so the Inputs must outlive any use of it; a null LUT
  // stands for no input LUT.
  CubeInputs view() const { return CubeInputs{settings, tables, withLut ? &lut : nullptr, device}; }
};

Inputs built() {
  Inputs in;
  in.settings.size = 65;
  in.settings.exposure = 20;
  in.tables.contrast.b = 10;
  return in;
}

TEST(KeptCube, HoldsOnlyTheConfirmedBuildsInputs) {
  KeptCube cube;
  const Inputs base = built();
  EXPECT_FALSE(cube.holds(base.view())) << "nothing built yet";
  cube.queued(base.view());
  EXPECT_FALSE(cube.holds(base.view())) << "a build whose queue has not run";
  cube.confirm();
  EXPECT_TRUE(cube.holds(base.view()));
  Inputs again = built();
  // built() creates a new device each time, and a different device alone is a miss, so equal
  // inputs must share the pointer.
  again.device = base.device;
  EXPECT_TRUE(cube.holds(again.view())) << "equal inputs, entries that are not numbers too";

  struct Case {
    const char* name;
    void (*change)(Inputs&);
  };
  const Case cases[] = {
      {"the cube size", [](Inputs& i) { i.settings.size = 33; }},
      {"a settings value", [](Inputs& i) { i.settings.whiteBalanceGain[1] = 1.5f; }},
      {"the tables' key", [](Inputs& i) { i.tables.monochrome = 1; }},
      {"no input LUT", [](Inputs& i) { i.withLut = false; }},
      {"an input LUT entry", [](Inputs& i) { i.lut.table[7][0] = 0.5f; }},
      {"the input LUT's length", [](Inputs& i) { i.lut.table.pop_back(); }},
      {"the input LUT's kind", [](Inputs& i) { i.lut.kind = CubeLut::k1D; }},
      {"the input LUT's domain", [](Inputs& i) { i.lut.domainMin[0] = -1.0f; }},
      {"another device", [](Inputs& i) { i.device = std::make_shared<parallelsdk::xCPUDevice>(0); }},
      {"no device", [](Inputs& i) { i.device = nullptr; }},
  };
  for (const Case& c : cases) {
    // Starting again from equal inputs on the shared device leaves the case's own change as the
    // only possible cause of a miss.
    Inputs changed = built();
    changed.device = base.device;
    c.change(changed);
    EXPECT_FALSE(cube.holds(changed.view())) << c.name;
  }

  cube.forget();
  EXPECT_FALSE(cube.holds(base.view())) << "forgotten";
}

}  // namespace
}  // namespace filter::hx
