// Copyright Quorvane. All rights reserved.
// A small After Effects host for the parameter layer's tests: it records the definitions
// an effect adds, holds a parameter array and serves checkouts from it, and serves the
// parameter-utility and AEGP suites, recording each call. Updates through PF_UpdateParamUI
// change the array's definitions as a host's user interface would (choice texts are
// copied).
#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "host/aex/live_fake.h"
#include "host/aex/sdk/ae_suites.h"

namespace qv::test::aex {

struct UiUpdate {
  PF_ParamIndex index = 0;
  PF_ParamDef def{};
  std::string names;  // a popup's choice texts at the time of the update
};

class FakeAeHost : public LiveFake<FakeAeHost> {
 public:
  FakeAeHost();

  // Makes the parameter array from what was added: index 0 the input layer, then every
  // added definition in order.
  void adoptAdded();
  // The array's definition at `index`.
  PF_ParamDef& param(PF_ParamIndex index) { return _defs.at(static_cast<std::size_t>(index)); }
  PF_ParamDef** params() { return _array.data(); }

  PF_InData in{};
  PF_OutData out{};
  // Definitions in the order add_param received them.
  std::vector<PF_ParamDef> added;
  // The text each added definition points at (check-box label, button label or popup
  // choices; empty for other kinds), copied while add_param runs.
  std::vector<std::string> addedTexts;
  // The add_param call (counted from 0) that is refused with PF_Err_OUT_OF_MEMORY; -1 none.
  int refuseAddAt = -1;
  // Suite names the broker does not serve.
  std::set<std::string> missingSuites;
  std::vector<UiUpdate> updates;
  // AEGP calls, one line each ("effect", "stream 4", "hide 4 1", "dispose stream",
  // "dispose effect"), and checkouts ("checkout 3", "checkin 3").
  std::vector<std::string> calls;
  // Acquired suite names, in order.
  std::vector<std::string> acquired;
  int released = 0;
  // Indices whose checkout fails; the index whose stream the host has not.
  std::set<PF_ParamIndex> failingCheckouts;
  std::set<PF_ParamIndex> streamless;
  // The plug-in id the global data carries.
  AEGP_PluginID pluginId = 77;

 private:
  std::deque<std::string> _texts;
  std::vector<PF_ParamDef> _defs;
  std::vector<PF_ParamDef*> _array;
  SPBasicSuite _broker{};
  struct {
    A_u_char flag = 1;
    AEGP_PluginID pluginId = 0;
  } _global;
  void* _globalPointer = &_global;

  friend struct FakeCallbacks;
};

}  // namespace qv::test::aex
