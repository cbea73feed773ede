// Copyright Quorvane. All rights reserved.
// Changed parameter definitions handed to the host through PF_UpdateParamUI. The suite is
// acquired on the first update and released when the updater goes, so a walk that changes
// nothing asks the host for nothing.
#pragma once

#include <optional>

#include "host/aex/sdk/ae_suites.h"
#include "host/aex/suites.h"

namespace video::aex {

// A suite acquired on first use for the rest of the holder's life.
template <class Suite>
class LazySuite {
 public:
  LazySuite(const PF_InData* in_data, const char* name, std::int32_t version)
      : _in(in_data), _name(name), _version(version) {}

  // The acquisition, made on the first call; test it before use.
  const ScopedSuite<Suite>& get() {
    if (!_suite) _suite.emplace(_in, _name, _version);
    return *_suite;
  }

 private:
  const PF_InData* _in;
  const char* _name;
  std::int32_t _version;
  std::optional<ScopedSuite<Suite>> _suite;
};

// Definitions through "PF Param Utils Suite" 3.
class ParamUiUpdater {
 public:
  explicit ParamUiUpdater(PF_InData* in_data)
      : _in(in_data), _suite(in_data, kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3) {}

  // The host's answer, or the missing suite's error.
  PF_Err update(PF_ParamIndex index, const PF_ParamDef& def) {
    const ScopedSuite<PF_ParamUtilsSuite3>& suite = _suite.get();
    return suite ? suite->PF_UpdateParamUI(_in->effect_ref, index, &def) : suite.error();
  }

 private:
  PF_InData* _in;
  LazySuite<PF_ParamUtilsSuite3> _suite;
};

}  // namespace video::aex
