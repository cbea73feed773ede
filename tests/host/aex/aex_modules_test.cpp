// Copyright Quorvane. All rights reserved.
// The three built .aex libraries as a host finds them: exactly the three entry points in
// their dynamic symbol table, and each build's registration through its own
// PluginDataEntryFunction2.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host/aex/sdk/ae_effect.h"

namespace qv::test {
namespace {

// Checks each built library from two sides: its ELF bytes are read from disk to list the names it
// exports, then it is loaded and its registration function called with a recording callback. The
// bytes are needed because dlsym can confirm a known name but cannot reveal an extra one. The
// callback appends to a list shared with the second test, so that list must be cleared before each
// library.
struct AexModule {
  const char* path;
  const char* name;
  const char* matchName;
};

const AexModule kModules[] = {
    {QV_MUTENZA6_AEX, "Mutenza", "QV_MZ6V_V2"},
    {QV_HALVIX3_AEX, "Halvix", "QV_HX3V_V1"},
    {QV_VELOURN5_AEX, "Velourn", "QV_VL5V_V2"},
};

// Copies with memcpy because a file offset need not be aligned for T. A read past the end gives a
// zeroed T, so an empty or unreadable file yields a header without the ELF magic and, in the end,
// an empty set.
template <class T>
T at(const std::vector<char>& file, std::size_t offset) {
  T value{};
  if (offset + sizeof(T) <= file.size()) std::memcpy(&value, file.data() + offset, sizeof(T));
  return value;
}

// The names of the symbols a 64-bit shared object defines in its dynamic symbol table.
std::set<std::string> exportedSymbols(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file{std::istreambuf_iterator<char>(in), {}};
  const auto header = at<Elf64_Ehdr>(file, 0);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return {};
  std::set<std::string> names;
  for (int i = 0; i < header.e_shnum; ++i) {
    const auto section = at<Elf64_Shdr>(file, header.e_shoff + i * sizeof(Elf64_Shdr));
    if (section.sh_type != SHT_DYNSYM) continue;
    // The symbol table's sh_link is the section index of the string table that holds its names.
    const auto strings = at<Elf64_Shdr>(file, header.e_shoff + section.sh_link * sizeof(Elf64_Shdr));
    // Entry 0 of an ELF symbol table is the reserved null symbol, so the walk begins at 1.
    for (std::size_t s = 1; s < section.sh_size / sizeof(Elf64_Sym); ++s) {
      const auto symbol = at<Elf64_Sym>(file, section.sh_offset + s * sizeof(Elf64_Sym));
      const int binding = ELF64_ST_BIND(symbol.st_info);
      // Undefined symbols are imports and local ones cannot be linked from outside, so neither
      // counts as an export.
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      names.insert(file.data() + strings.sh_offset + symbol.st_name);
    }
  }
  return names;
}

TEST(AexModules, ExportExactlyTheThreeEntryPoints) {
  for (const AexModule& module : kModules) {
    EXPECT_EQ(exportedSymbols(module.path),
              (std::set<std::string>{"EffectMain", "PluginDataEntryFunction2", "xGPUFilterEntry"}))
        << module.path;
  }
}

std::vector<std::string> gTexts;

PF_Err recordTexts(PF_PluginDataPtr, const A_u_char* name, const A_u_char* matchName, const A_u_char* category,
                   const A_u_char* entryPoint, A_long, A_long, A_long, A_long, const A_u_char*) {
  for (const A_u_char* text : {name, matchName, category, entryPoint}) {
    gTexts.emplace_back(reinterpret_cast<const char*>(text));
  }
  return PF_Err_NONE;
}

TEST(AexModules, EachRegistersItsOwnEffect) {
  for (const AexModule& module : kModules) {
    // RTLD_NOW makes an unresolved symbol fail at this load, and RTLD_LOCAL keeps the equally
    // named entry points of the libraries apart.
    void* library = dlopen(module.path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto entry = reinterpret_cast<PF_PluginDataEntryFunction2Func>(dlsym(library, "PluginDataEntryFunction2"));
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(dlsym(library, "EffectMain"), nullptr);
    EXPECT_NE(dlsym(library, "xGPUFilterEntry"), nullptr);
    gTexts.clear();
    EXPECT_EQ(entry(nullptr, &recordTexts, nullptr, "host", "1.0"), PF_Err_NONE);
    EXPECT_EQ(gTexts, (std::vector<std::string>{module.name, module.matchName, "Quorvane", "EffectMain"}));
    dlclose(library);
  }
}

}  // namespace
}  // namespace qv::test
