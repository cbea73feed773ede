// Copyright Quorvane. All rights reserved.
#include "util/resources.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "platform/module/module_base.h"
#include "util/files.h"

namespace qv::util {
namespace {

// Checks resource lookup inside loaded shared objects, the FNV-1a digest, and the block exchange
// that restores stored models. The lookup tests open one or two modules, call init() so that each
// stores its own handle, then load resources through the modules' exported functions and compare
// them with the source files. The restore tests work on counting bytes, so a misplaced block shows
// up as numbers out of sequence.
Bytes asBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// --- Resources of a loaded shared object ---

// One of the test modules built with qv_embed_resources, loaded for the test's lifetime.
class ResourceModule {
 public:
  // RTLD_NOW resolves the functions a module needs at once, so an unresolved one makes loaded()
  // false instead of failing in a later call. RTLD_LOCAL keeps its exports out of the global
  // scope, which matters because both modules export the same names.
  explicit ResourceModule(const char* path) : _handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~ResourceModule() {
    if (_handle != nullptr) dlclose(_handle);
  }
  // Each object owns one dlopen reference; a copy would release it twice.
  ResourceModule(const ResourceModule&) = delete;
  ResourceModule& operator=(const ResourceModule&) = delete;

  bool loaded() const { return _handle != nullptr; }
  void init() const { symbol<void (*)()>("qvTestInitModule")(); }
  const void* storedBase() const { return symbol<const void* (*)()>("qvTestModuleBase")(); }
  // Passes the address of an exported function without calling it. The address lies inside the
  // module, so moduleOf can find the base independently of the handle the module stored.
  const void* actualBase() const {
    return platform::moduleOf(reinterpret_cast<const void*>(
        symbol<const void* (*)()>("qvTestModuleBase")));
  }
  // Two calls: the first has capacity 0, copies nothing and returns the size; the second fills a
  // buffer of that size. A missing resource has size 0, so the result is empty.
  Bytes load(const wchar_t* type, std::int32_t id) const {
    using Load = std::size_t (*)(const wchar_t*, std::int32_t, std::uint8_t*, std::size_t);
    const auto loadResource = symbol<Load>("qvTestLoadResource");
    Bytes bytes(loadResource(type, id, nullptr, 0));
    loadResource(type, id, bytes.data(), bytes.size());
    return bytes;
  }
  Bytes loadNamed(const wchar_t* type, const wchar_t* name) const {
    using Load = std::size_t (*)(const wchar_t*, const wchar_t*, std::uint8_t*, std::size_t);
    const auto loadResource = symbol<Load>("qvTestLoadNamedResource");
    Bytes bytes(loadResource(type, name, nullptr, 0));
    loadResource(type, name, bytes.data(), bytes.size());
    return bytes;
  }

 private:
  // F must match the exported signature exactly, as the cast checks nothing. Callers use the
  // result directly, so the name must be one the module exports.
  template <typename F>
  F symbol(const char* name) const {
    return reinterpret_cast<F>(dlsym(_handle, name));
  }

  void* _handle;
};

Bytes fileBytes(const char* name) {
  return ReadFileBytes(std::filesystem::path(QV_RESOURCE_DATA_DIR) / name, 0);
}

TEST(ModuleResources, FoundByTypeAndIdInTheModulesOwnTable) {
  ResourceModule a(QV_RESOURCE_MODULE_A);
  ResourceModule b(QV_RESOURCE_MODULE_B);
  ASSERT_TRUE(a.loaded()) << dlerror();
  ASSERT_TRUE(b.loaded()) << dlerror();

  // No resource before the start-up stored the module handle.
  EXPECT_TRUE(a.load(L"DIALOGEXT", 136).empty());

  a.init();
  b.init();
  EXPECT_EQ(a.storedBase(), a.actualBase());
  // Different bases show that each module keeps its own handle, not one shared by the whole
  // process.
  EXPECT_NE(a.storedBase(), b.storedBase());

  const Bytes kernelsA = fileBytes("kernels_a.txt");
  // Without this, a source file that gave no bytes would equal a failed lookup and the comparisons
  // below would prove nothing.
  ASSERT_FALSE(kernelsA.empty());
  EXPECT_EQ(a.load(L"DIALOGEXT", 136), kernelsA);
  EXPECT_EQ(b.load(L"DIALOGEXT", 136), fileBytes("kernels_b.txt"));  // each has its own
  EXPECT_EQ(a.load(L"PNG", 7), fileBytes("image.bin"));              // binary bytes intact
  EXPECT_EQ(a.load(L"png", 7), fileBytes("image.bin"));              // type names ignore case
  EXPECT_EQ(a.load(L"DIALOGEXT", 0x10000 + 136), kernelsA);          // low 16 bits only
}

TEST(ModuleResources, MissingOrEmptyResourcesGiveEmptyBytes) {
  ResourceModule a(QV_RESOURCE_MODULE_A);
  ResourceModule b(QV_RESOURCE_MODULE_B);
  ASSERT_TRUE(a.loaded() && b.loaded()) << dlerror();
  a.init();
  b.init();
  EXPECT_TRUE(a.load(L"DIALOGEXT", 137).empty());  // missing id
  EXPECT_TRUE(a.load(L"MODEL", 136).empty());      // id of another type
  EXPECT_TRUE(a.load(L"DIALOGEXT", 0).empty());    // id 0 means none
  EXPECT_TRUE(a.load(L"MODEL", 501).empty());      // an empty file
  EXPECT_TRUE(b.load(L"PNG", 7).empty());          // only in the other module
}

// Named resources, as the licence agreement is stored: names ignore case as types do, and
// a name is no number.
TEST(ModuleResources, NamedResourcesAreFoundByNameAlone) {
  ResourceModule a(QV_RESOURCE_MODULE_A);
  ResourceModule b(QV_RESOURCE_MODULE_B);
  ASSERT_TRUE(a.loaded() && b.loaded()) << dlerror();
  a.init();
  b.init();
  // Module A holds the contents of kernels_b.txt under the name "Notes.rtf".
  const Bytes notes = fileBytes("kernels_b.txt");
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(a.loadNamed(L"RTF", L"Notes.rtf"), notes);
  EXPECT_EQ(a.loadNamed(L"rtf", L"NOTES.RTF"), notes);
  EXPECT_TRUE(a.loadNamed(L"RTF", L"Notes").empty());
  EXPECT_TRUE(a.loadNamed(L"PNG", L"Notes.rtf").empty());
  EXPECT_TRUE(a.loadNamed(L"RTF", L"").empty());
  // A resource stored by name must not turn up under id 0.
  EXPECT_TRUE(a.load(L"RTF", 0).empty());
  EXPECT_TRUE(b.loadNamed(L"RTF", L"Notes.rtf").empty());  // only in the other module
}

TEST(ModuleResources, ModuleWithoutResourcesFindsNothing) {
  platform::initModuleBase(nullptr);  // this test executable embeds none
  // Shows that the empty result below comes from the absent resources and not from an unset
  // handle.
  ASSERT_NE(platform::getModuleBase(), nullptr);
  EXPECT_TRUE(LoadModuleResource({136, "kernels", L"DIALOGEXT"}).empty());
}

// --- Digest ---

TEST(Fnv1a64, MatchesTheStandardVectors) {
  // With no input byte to mix in, the result is the algorithm's 64-bit starting value.
  EXPECT_EQ(Fnv1a64({}), 0xcbf29ce484222325ULL);
  EXPECT_EQ(Fnv1a64(asBytes("a")), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(Fnv1a64(asBytes("foobar")), 0x85944171f73967e8ULL);
}

// --- Restoring stored models ---

Bytes counting(std::size_t size) {
  Bytes bytes(size);
  // The values wrap after 255, so longer results repeat every 256 bytes.
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
  return bytes;
}

// Each swap in restore gives a length and two offsets, followed by the trailer bytes. {2, 0, 4}
// exchanges bytes 0-1 with bytes 4-5, turning 0 1 2 3 4 5 into 4 5 2 3 0 1.
struct RestoreCase {
  const char* what;
  std::size_t size;
  ModelRestore restore;
  bool ok;
  Bytes expected;  // the bytes afterwards
};

TEST(ModelRestore, ExchangesBlocksThenWritesTheTrailer) {
  // Used as an offset, this makes offset + length overflow: kMax + 2 wraps to 1, which would pass
  // a plain comparison with the size 6.
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  const RestoreCase cases[] = {
      {"two blocks exchanged", 6, {{{2, 0, 4}}, {}}, true, {4, 5, 2, 3, 0, 1}},
      {"in list order", 4, {{{1, 0, 1}, {1, 1, 2}}, {}}, true, {1, 2, 0, 3}},
      {"trailer over the last seven bytes",
       8,
       {{{1, 0, 1}}, {9, 8, 7, 6, 5, 4, 3}},
       true,
       {1, 9, 8, 7, 6, 5, 4, 3}},
      {"second block one byte past the end", 6, {{{2, 0, 5}}, {}}, false, counting(6)},
      {"swaps before a failure stay done", 6, {{{1, 0, 1}, {2, 0, 5}}, {}}, false,
       {1, 0, 2, 3, 4, 5}},
      {"length 0", 6, {{{0, 0, 1}}, {}}, false, counting(6)},
      {"offset that would wrap around", 6, {{{2, kMax, 0}}, {}}, false, counting(6)},
      {"no swaps", 6, {{}, {}}, false, counting(6)},
      {"trailer longer than the data", 4, {{{1, 0, 1}}, {1, 1, 1, 1, 1, 1, 1}}, false,
       {1, 0, 2, 3}},
      {"no bytes", 0, {{{1, 0, 1}}, {}}, false, {}},
  };
  for (const RestoreCase& c : cases) {
    Bytes bytes = counting(c.size);
    EXPECT_EQ(ApplyModelRestore(bytes, c.restore), c.ok) << c.what;
    // The bytes are compared after failures too, since a failure doesn't roll back: the swap {1,
    // 0, 1} stays done when the next one, {2, 0, 5}, would need byte 6 of 6.
    EXPECT_EQ(bytes, c.expected) << c.what;
  }
}

TEST(ModelRestore, KnownModelTypesUndoTheirOwnScrambling) {
  const Bytes original = counting(4096);
  // Applying the same restore twice must give the original back, so no scrambled sample is needed.
  // The inequality in between rules out a restore that does nothing.
  for (std::int32_t type : {1, 2, 3, 5}) {
    Bytes bytes = original;
    ASSERT_TRUE(RestoreModelResource(bytes, type)) << type;
    EXPECT_NE(bytes, original) << type;
    ASSERT_TRUE(RestoreModelResource(bytes, type)) << type;
    EXPECT_EQ(bytes, original) << type;
  }
  Bytes bytes = original;
  // Type 4 has no known restore: the call returns false and must leave the bytes alone.
  EXPECT_FALSE(RestoreModelResource(bytes, 4));
  EXPECT_EQ(bytes, original);
}

}  // namespace
}  // namespace qv::util
