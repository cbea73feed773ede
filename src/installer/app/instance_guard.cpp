// Copyright Quorvane. All rights reserved.
#include "installer/app/instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "installer/engine/system_utils.h"
#include "util/files.h"

namespace installer {

namespace fs = std::filesystem;

// Names the lock file and holds the lock on it. Each setup step that fails returns early with
// _anotherCopyRuns still false, and _descriptor stays open only when the lock was obtained.
fs::path instanceLockPath() {
  const auto temp = qv::util::GetTempFolder();
  if (!temp) return {};
  return *temp / "Quorvane" / "{D438A063-8F65-4E2A-BF34-280CD0B46BBA}.lock";
}

InstanceGuard::InstanceGuard(const fs::path& lockFile) {
  if (lockFile.empty()) return;
  const fs::path folder = lockFile.parent_path();
  // Makes one level only, so the folder's parent must exist.
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return;
  if (!isOwnFolder(folder)) return;
  // Close-on-exec matters because a started program inheriting the descriptor would keep the lock
  // alive after this copy ends.
  _descriptor = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (_descriptor < 0) return;
  if (::flock(_descriptor, LOCK_EX | LOCK_NB) == 0) return;
  // Reads errno before close can overwrite it.
  _anotherCopyRuns = errno == EWOULDBLOCK;
  ::close(_descriptor);
  _descriptor = -1;
}

InstanceGuard::~InstanceGuard() {
  if (_descriptor >= 0) ::close(_descriptor);
}

}  // namespace installer
