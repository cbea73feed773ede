// Copyright Quorvane. All rights reserved.
#include "compute/cpu_cores.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

namespace parallelsdk {
namespace {

// The text's whole value as a signed number, surrounding white space allowed.
std::optional<std::int64_t> number(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Whole processors for `quota` microseconds of CPU time in every `period`, rounded up;
// none when either is not a positive number.
std::optional<std::uint32_t> quotaProcessors(std::optional<std::int64_t> quota,
                                             std::optional<std::int64_t> period) {
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  const std::int64_t processors = (*quota + *period - 1) / *period;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(processors, UINT32_MAX));
}

// cpu.max: "max PERIOD" for no quota, "QUOTA PERIOD" otherwise.
std::optional<std::uint32_t> cpuMaxProcessors(std::string_view text) {
  const auto space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  return quotaProcessors(number(text.substr(0, space)), number(text.substr(space + 1)));
}

// The file's text; empty when it cannot be read. Control group files report no size, so
// they are read to their end.
std::string fileText(const char* path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return file ? text.str() : std::string();
}

std::uint32_t affinityProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return std::thread::hardware_concurrency();
  return static_cast<std::uint32_t>(CPU_COUNT(&set));
}

}  // namespace

std::uint32_t usableProcessors(std::uint32_t affinityProcessors, const CpuQuotaTexts& quotas) {
  std::uint32_t processors = affinityProcessors;
  for (const std::optional<std::uint32_t> quota :
       {cpuMaxProcessors(quotas.cpuMax),
        quotaProcessors(number(quotas.cfsQuotaUs), number(quotas.cfsPeriodUs))}) {
    if (quota) processors = std::min(processors, *quota);
  }
  return processors;
}

std::uint32_t usableProcessors() {
  const CpuQuotaTexts quotas{fileText("/sys/fs/cgroup/cpu.max"),
                             fileText("/sys/fs/cgroup/cpu/cpu.cfs_quota_us"),
                             fileText("/sys/fs/cgroup/cpu/cpu.cfs_period_us")};
  return usableProcessors(affinityProcessors(), quotas);
}

}  // namespace parallelsdk
