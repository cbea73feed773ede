// Copyright Quorvane. All rights reserved.
// Every built plug-in exports the toolkit's dialog procedure under its name, and the
// exported procedure is the real one: a window that carries no dialog gets 0.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

using DialogProcedure = std::intptr_t (*)(void* window, std::uint32_t message, std::uintptr_t wParam,
                                          std::intptr_t lParam);

class DialogProcedureExport : public ::testing::TestWithParam<const char*> {};

TEST_P(DialogProcedureExport, ThePluginExportsMutenzaProc) {
  // Kept mapped, as hosts keep a plug-in: the procedure's window state stays reachable.
  void* library = dlopen(GetParam(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto procedure = reinterpret_cast<DialogProcedure>(dlsym(library, "MutenzaProc"));
  ASSERT_NE(procedure, nullptr);
  constexpr std::uint32_t kCommand = 0x0111;  // WM_COMMAND
  EXPECT_EQ(procedure(nullptr, kCommand, 1, 0), 0);
  dlclose(library);
}

INSTANTIATE_TEST_SUITE_P(Plugins, DialogProcedureExport,
                         ::testing::Values(QV_MUTENZA6_BINARY, QV_HALVIX3_BINARY, QV_VELOURN5_BINARY));

}  // namespace
