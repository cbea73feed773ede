// Copyright Quorvane. All rights reserved.
// Every built plug-in, OpenFX bundle and .aex alike, carries what the toolkit's dialogs load
// from their own module: the cursors, the toolkit's pictures, the maker's logo and the
// licence agreement. Resources are embedded byte for byte, so each file's bytes stand in the
// binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The files of the build's resource triples (type, id, file: one item per line).
std::vector<std::string> filesOf(const std::filesystem::path& list) {
  std::vector<std::string> items, files;
  std::ifstream stream(list);
  for (std::string item; std::getline(stream, item);) items.push_back(item);
  for (std::size_t i = 2; i < items.size(); i += 3) files.push_back(items[i]);
  return files;
}

class DialogResources : public ::testing::TestWithParam<const char*> {};

TEST_P(DialogResources, ThePluginCarriesEveryFileItsDialogsLoad) {
  const std::string binary = readFile(GetParam());
  ASSERT_FALSE(binary.empty()) << GetParam();
  const std::vector<std::string> files = filesOf(QV_DIALOG_RESOURCE_LIST);
  ASSERT_GE(files.size(), 14u + 12u + 2u + 1u);  // cursors, pictures, logos, licence
  for (const std::string& file : files) {
    const std::string bytes = readFile(file);
    ASSERT_FALSE(bytes.empty()) << file;
    EXPECT_NE(binary.find(bytes), std::string::npos) << std::filesystem::path(file).filename();
  }
}

INSTANTIATE_TEST_SUITE_P(Plugins, DialogResources,
                         ::testing::Values(QV_MUTENZA6_BINARY, QV_HALVIX3_BINARY, QV_VELOURN5_BINARY,
                                           QV_MUTENZA6_AEX, QV_HALVIX3_AEX, QV_VELOURN5_AEX));

}  // namespace
