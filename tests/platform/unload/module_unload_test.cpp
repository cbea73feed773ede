// Copyright Quorvane. All rights reserved.
// A host loads a module that has opened a dialog and unloads it: what the module drew
// with stays loaded for the process, so nothing it allocated is lost (the sanitizer build
// checks for leaks at exit). This test's program links no drawing library itself.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ModuleUnload, TheDrawingLibrariesOutliveAnUnloadedModule) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    void* module = dlopen(QV_DIALOG_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const auto open = reinterpret_cast<int (*)()>(dlsym(module, "qvOpenDialog"));
    ASSERT_NE(open, nullptr);
    // On a thread of its own, which ends before the module goes: the window state the
    // dialog left on it is freed then, and nothing holds the module any more.
    int opened = 0;
    std::thread([&] { opened = open(); }).join();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dlclose(module), 0);
    // What the drawing libraries keep for the process stays theirs: unloaded, it would be
    // lost (pixman's implementation table, the font caches).
    for (const char* library : {"libcairo.so.2", "libpixman-1.so.0", "libfontconfig.so.1", "libfreetype.so.6"}) {
      void* kept = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
      EXPECT_NE(kept, nullptr) << library;
      if (kept != nullptr) dlclose(kept);
    }
  }
}

}  // namespace
