// Copyright Quorvane. All rights reserved.
// What the tests of every build's catalogue look names up with: the number of a key, the
// host formats whose suffixes name the members of a per-format family, and the key a
// public name resolves to in the registry, checked over a table of names.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/image_desc.h"
#include "compute/registry.h"
#include "util/fnv1a.h"

namespace qv::test {

// N of a key "func_N"; -1 for any other text.
inline std::int32_t keyNumber(std::string_view key) {
  std::int32_t n = -1;
  if (key.substr(0, 5) != "func_") return -1;
  std::from_chars(key.data() + 5, key.data() + key.size(), n);
  return n;
}

// The host formats in the order of the host-format list, as images describe them (format
// code, pixel size). The second RGBA half entry of the list has no suffix of its own and is
// left out; kHostFormatOrder gives each one's place in the list.
inline constexpr std::pair<std::int32_t, std::int32_t> kHostFormats[] = {
    {parallelsdk::kFormatVUYA, 4},      {parallelsdk::kFormatVUYA, 16},
    {parallelsdk::kFormatBGRA, 4},      {parallelsdk::kFormatBGRAHalf, 8},
    {parallelsdk::kFormatBGRA, 16},     {parallelsdk::kFormatRGBA, 4},
    {parallelsdk::kFormatRGBA, 8},      {parallelsdk::kFormatRGBA, 16},
    {parallelsdk::kFormatARGB, 4},      {parallelsdk::kFormatARGB15, 8},
    {parallelsdk::kFormatARGB, 16},
};
inline constexpr std::int32_t kHostFormatOrder[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11};

// The key a public name resolves to once the registry is filled; empty when undeclared.
inline std::string resolvedKey(std::string_view name) {
  parallelsdk::xCPUDevice::buildKernelMap();
  const auto found = parallelsdk::_names.find(qv::util::fnv1a64(name));
  return found == parallelsdk::_names.end() ? std::string() : found->second;
}

// A public name and the key it should resolve to.
struct NameCase {
  std::string name;
  std::string key;
};

inline void expectResolved(const std::vector<NameCase>& cases) {
  for (const NameCase& c : cases) EXPECT_EQ(resolvedKey(c.name), c.key) << c.name;
}

}  // namespace qv::test
