// Copyright Quorvane. All rights reserved.
// The installer's single-instance guard: while one copy runs, a second one ends at once.
//
// The guard is an exclusive lock on a lock file, taken without waiting and held until the
// guard goes (the system drops it when the process ends, however it ends, so a crashed
// copy never blocks the next one). The file lies in the installer's runtime folder, the
// temporary folder's "Quorvane" folder that the drivers' work folder lies in too, and is
// only used when that folder is a real folder of this user: the installer runs with high
// rights and must not open a file someone else planted or linked there. Only a lock held
// by another copy counts as "running"; any other failure to take it lets the copy run, as
// a guard that cannot be set up must not keep the user from installing.
#pragma once

#include <filesystem>

namespace installer {

// temporary folder / "Quorvane" / "{D438A063-8F65-4E2A-BF34-280CD0B46BBA}.lock"; empty
// without a temporary folder.
std::filesystem::path instanceLockPath();

class InstanceGuard {
 public:
  // Takes the lock on `lockFile`, making the file (and its folder) when missing.
  explicit InstanceGuard(const std::filesystem::path& lockFile = instanceLockPath());
  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  // Another copy holds the lock.
  bool anotherCopyRuns() const { return _anotherCopyRuns; }

 private:
  int _descriptor = -1;
  bool _anotherCopyRuns = false;
};

}  // namespace installer
