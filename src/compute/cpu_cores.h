// Copyright Quorvane. All rights reserved.
// How many processors this process may keep busy: the processors its affinity mask lets it
// run on, bounded by the CPU bandwidth its control group grants. A host that pins its
// renders to one core, or a container granted 2.5 CPUs, gets workers for what it has, not
// for every processor of the machine.
//
// The control group files read are those of the group mounted at /sys/fs/cgroup, which is
// the process's own in a container: cgroup v2's cpu.max ("max PERIOD" or "QUOTA PERIOD")
// and cgroup v1's cpu.cfs_quota_us (-1 for none) over cpu.cfs_period_us, in microseconds.
// A quota of a fraction of a CPU more counts as one processor more: its threads still get
// that share. A file that is missing, unreadable or malformed bounds nothing.
#pragma once

#include <cstdint>
#include <string>

namespace parallelsdk {

// The control group files' texts as read; empty for a file that could not be read.
struct CpuQuotaTexts {
  std::string cpuMax;       // cgroup v2 cpu.max
  std::string cfsQuotaUs;   // cgroup v1 cpu.cfs_quota_us
  std::string cfsPeriodUs;  // cgroup v1 cpu.cfs_period_us
};

// The processors `affinityProcessors` allow, at most as many as the quotas grant (each
// quota rounded up to whole processors); 0 stays 0, a count the system could not tell.
std::uint32_t usableProcessors(std::uint32_t affinityProcessors, const CpuQuotaTexts& quotas);

// The processors this thread may keep busy now; std::thread::hardware_concurrency when the
// affinity mask cannot be read.
std::uint32_t usableProcessors();

}  // namespace parallelsdk
