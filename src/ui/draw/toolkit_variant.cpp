// Copyright Quorvane. All rights reserved.
#include "ui/draw/toolkit_variant.h"

#include <atomic>

namespace qv::ui {

namespace {
std::atomic<bool> gInstaller{false};
}  // namespace

void useInstallerVariant() { gInstaller.store(true, std::memory_order_relaxed); }

bool installerVariant() { return gInstaller.load(std::memory_order_relaxed); }

}  // namespace qv::ui
