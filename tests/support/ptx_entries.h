// Copyright Quorvane. All rights reserved.
// The kernel entry points of a PTX text and their parameter lists, as the driver reads
// them: the fake CUDA driver sizes each launch parameter from them, and the build check
// compares them with the catalogue.
#pragma once

#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace qv::test {

struct PtxParam {
  std::uint32_t align = 0;
  std::uint32_t bytes = 0;
  std::string type;  // ".b8" for byte arrays, ".u32", ".u64", ".f32" ...

  friend bool operator==(const PtxParam&, const PtxParam&) = default;
};

// Entry name to parameters, for every ".entry" of the text.
inline std::map<std::string, std::vector<PtxParam>> ptxEntries(const std::string& ptx) {
  static const std::regex entry(R"(\.entry\s+(\w+)\s*\(([^)]*)\))");
  static const std::regex param(
      R"(\.param\s+(?:\.align\s+(\d+)\s+)?(\.[a-z]+)(\d+)\s+\w+(?:\[(\d+)\])?)");
  std::map<std::string, std::vector<PtxParam>> entries;
  for (std::sregex_iterator e(ptx.begin(), ptx.end(), entry), end; e != end; ++e) {
    std::vector<PtxParam>& params = entries[(*e)[1]];
    const std::string list = (*e)[2];
    for (std::sregex_iterator p(list.begin(), list.end(), param); p != end; ++p) {
      const auto& m = *p;
      PtxParam out;
      out.type = m[2].str() + m[3].str();
      const std::uint32_t width = static_cast<std::uint32_t>(std::stoul(m[3])) / 8;
      out.bytes = m[4].matched ? static_cast<std::uint32_t>(std::stoul(m[4])) * width : width;
      out.align = m[1].matched ? static_cast<std::uint32_t>(std::stoul(m[1])) : width;
      params.push_back(out);
    }
  }
  return entries;
}

}  // namespace qv::test
