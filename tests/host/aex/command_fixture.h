// Copyright Quorvane. All rights reserved.
// What the command tests share: a private root for the application data and temporary
// files, and global set-up and set-down in a fake host with the global block carried
// between them as the host carries it.
#pragma once

#include <gtest/gtest.h>

#include "host/aex/adapter_state.h"
#include "host/aex/fake_aex_host.h"
#include "host/aex/global_setup.h"
#include "support/temp_folder.h"

namespace qv::test {

class AexCommandTest : public ::testing::Test {
 protected:
  // Global set-up in `host`, then the global block it handed over is the next command's.
  PF_Err globalSetup(FakeAexHost& host) {
    const PF_Err err = video::GlobalSetup(&host.in, &host.out);
    _global = host.out.global_data;
    return err;
  }
  void globalSetdown(FakeAexHost& host) {
    host.resetBlocks();
    host.in.global_data = _global;
    EXPECT_EQ(video::GlobalSetdown(&host.in, &host.out), PF_Err_NONE);
    _global = nullptr;
  }
  const video::AexGlobalData& globalBlock() const { return *static_cast<const video::AexGlobalData*>(*_global); }

  TempFolder _root;
  ScopedEnv _appData{"QV_APPDATA_DIR", (_root.path() / "appdata").string()};
  ScopedEnv _temp{"QV_TEMP_DIR", (_root.path() / "temp").string()};
  PF_Handle _global = nullptr;
};

}  // namespace qv::test
