// Copyright Quorvane. All rights reserved.
// Every built plug-in, OpenFX bundle and .aex alike, and Rigsetup carry what the toolkit's
// dialogs load from their own module: the cursors, the toolkit's pictures, the maker's logo
// and the licence agreement. The installer's own pictures are Rigsetup's alone. Resources
// are embedded byte for byte, so each file's bytes stand in the binary.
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

std::vector<std::string> namesOf(const std::vector<std::string>& files) {
  std::vector<std::string> names;
  for (const std::string& file : files) names.push_back(std::filesystem::path(file).filename().string());
  return names;
}

// The names of the files of the list whose bytes the binary holds.
std::vector<std::string> carried(const std::string& binary, const std::vector<std::string>& files) {
  std::vector<std::string> found;
  for (const std::string& file : files) {
    const std::string bytes = readFile(file);
    EXPECT_FALSE(bytes.empty()) << file;
    if (!bytes.empty() && binary.find(bytes) != std::string::npos) found.push_back(namesOf({file})[0]);
  }
  return found;
}

class DialogResources : public ::testing::TestWithParam<const char*> {};

TEST_P(DialogResources, TheBinaryCarriesEveryFileItsDialogsLoad) {
  const std::string binary = readFile(GetParam());
  ASSERT_FALSE(binary.empty()) << GetParam();
  const std::vector<std::string> files = filesOf(QV_DIALOG_RESOURCE_LIST);
  ASSERT_GE(files.size(), 14u + 14u + 2u + 1u);  // cursors, pictures, logos, licence
  EXPECT_EQ(carried(binary, files), namesOf(files));
}

// The success and failure pictures of the installer's summary.
TEST_P(DialogResources, OnlyRigsetupCarriesTheInstallersPictures) {
  const std::string binary = readFile(GetParam());
  ASSERT_FALSE(binary.empty()) << GetParam();
  const std::vector<std::string> files = filesOf(QV_INSTALLER_IMAGE_RESOURCE_LIST);
  ASSERT_EQ(files.size(), 2u);
  const bool rigsetup = std::string(GetParam()) == QV_RIGSETUP_PROGRAM;
  EXPECT_EQ(carried(binary, files), rigsetup ? namesOf(files) : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Binaries, DialogResources,
                         ::testing::Values(QV_MUTENZA6_BINARY, QV_HALVIX3_BINARY, QV_VELOURN5_BINARY,
                                           QV_MUTENZA6_AEX, QV_HALVIX3_AEX, QV_VELOURN5_AEX, QV_RIGSETUP_PROGRAM));

}  // namespace
