// Copyright Quorvane. All rights reserved.
// Host suites acquired for the length of one scope, through the host's basic suite
// (in_data->pica_basicP), and released when the scope ends.
//
// A suite the host cannot give fails the command that needed it, in one of the two ways
// the host's own utilities report it: `SuiteMiss::scoped` marks the output for an error
// message, writes "Not able to acquire AEFX Suite." into out_data->return_msg (when
// out_data is given) and reports A_Err_MISSING_SUITE (13); `SuiteMiss::handler` reports
// PF_Err_BAD_CALLBACK_PARAM (516) and writes nothing. Nothing is thrown: the caller returns
// error() from its command.
#pragma once

#include <cstdint>

#include "host/aex/sdk/ae_suites.h"

namespace video {

enum class SuiteMiss { scoped, handler };

inline constexpr const char* kMissingSuiteMessage = "Not able to acquire AEFX Suite.";

class ScopedSuiteBase {
 public:
  ScopedSuiteBase(const PF_InData* in_data, const char* name, std::int32_t version,
                  PF_OutData* out_data, SuiteMiss miss);
  ~ScopedSuiteBase();
  ScopedSuiteBase(const ScopedSuiteBase&) = delete;
  ScopedSuiteBase& operator=(const ScopedSuiteBase&) = delete;

  explicit operator bool() const { return _suite != nullptr; }
  // PF_Err_NONE when the suite was had; otherwise the miss's error.
  PF_Err error() const { return _error; }

 protected:
  const void* _suite = nullptr;

 private:
  const SPBasicSuite* _basic = nullptr;
  const char* _name;
  std::int32_t _version;
  PF_Err _error = PF_Err_NONE;
};

template <class Suite>
class ScopedSuite : public ScopedSuiteBase {
 public:
  ScopedSuite(const PF_InData* in_data, const char* name, std::int32_t version,
              PF_OutData* out_data = nullptr, SuiteMiss miss = SuiteMiss::scoped)
      : ScopedSuiteBase(in_data, name, version, out_data, miss) {}

  // Only while the suite was had.
  const Suite* operator->() const { return static_cast<const Suite*>(_suite); }
  const Suite* get() const { return static_cast<const Suite*>(_suite); }
};

}  // namespace video
