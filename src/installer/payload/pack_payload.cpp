// Copyright Quorvane. All rights reserved.
// The build step that makes the installer's payload: a ZIP archive of the built plug-in
// files and the table of its files (name, size, FNV-1a 64 hash) that the installer checks
// the unpacked files against (installer/engine/payload_archive.h).
//
//   qv_pack_payload ARCHIVE TABLE NAME=FILE...
//
// Each NAME is the file's path inside the archive (parts joined by '/'); the folders it
// lies in are written as entries of their own before it. Both outputs are written under
// temporary names and renamed into place, so a failed run leaves no half-made payload.
#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "installer/engine/payload_archive.h"
#include "util/resources.h"

namespace {

namespace fs = std::filesystem;

using Writer = std::unique_ptr<archive, decltype(&archive_write_free)>;
using Entry = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

struct Input {
  std::string name;
  fs::path file;
};

bool fail(const std::string& message) {
  std::fprintf(stderr, "qv_pack_payload: %s\n", message.c_str());
  return false;
}

std::string errorText(archive* writer) {
  const char* text = archive_error_string(writer);
  return text ? text : "archive error";
}

bool writeHeader(archive* writer, const std::string& name, unsigned type, std::uint64_t size) {
  Entry entry(archive_entry_new(), &archive_entry_free);
  archive_entry_set_pathname(entry.get(), name.c_str());
  archive_entry_set_filetype(entry.get(), type);
  archive_entry_set_perm(entry.get(), type == AE_IFDIR ? 0755 : 0644);
  archive_entry_set_size(entry.get(), static_cast<la_int64_t>(size));
  return archive_write_header(writer, entry.get()) == ARCHIVE_OK || fail(name + ": " + errorText(writer));
}

// Writes the folders that hold `name` and have no entry yet.
bool writeFolders(archive* writer, const std::string& name, std::set<std::string>& written) {
  for (std::size_t slash = name.find('/'); slash != std::string::npos;
       slash = name.find('/', slash + 1)) {
    const std::string folder = name.substr(0, slash + 1);
    if (written.insert(folder).second && !writeHeader(writer, folder, AE_IFDIR, 0)) return false;
  }
  return true;
}

// Adds one file, streaming its bytes and hashing them on the way.
bool writeFile(archive* writer, const Input& input, installer::PayloadFile& row) {
  std::error_code error;
  const std::uint64_t size = fs::file_size(input.file, error);
  if (error) return fail(input.file.string() + ": " + error.message());
  std::ifstream in(input.file, std::ios::binary);
  if (!in || !writeHeader(writer, input.name, AE_IFREG, size)) return fail(input.file.string());
  row = {input.name, 0, qv::util::kFnvOffsetBasis};
  std::vector<char> block(1 << 16);
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto length = static_cast<std::size_t>(in.gcount());
    if (length == 0) break;
    if (archive_write_data(writer, block.data(), length) != static_cast<la_ssize_t>(length)) {
      return fail(input.name + ": " + errorText(writer));
    }
    row.size += length;
    row.hash = qv::util::Fnv1a64(
        std::span(reinterpret_cast<const std::uint8_t*>(block.data()), length), row.hash);
  }
  return (row.size == size && !in.bad()) || fail(input.file.string() + ": changed while read");
}

bool writeArchive(const fs::path& path, const std::vector<Input>& inputs,
                  std::vector<installer::PayloadFile>& rows) {
  Writer writer(archive_write_new(), &archive_write_free);
  if (archive_write_set_format_zip(writer.get()) != ARCHIVE_OK ||
      archive_write_open_filename(writer.get(), path.c_str()) != ARCHIVE_OK) {
    return fail(path.string() + ": " + errorText(writer.get()));
  }
  std::set<std::string> folders;
  for (const Input& input : inputs) {
    rows.emplace_back();
    if (!writeFolders(writer.get(), input.name, folders) ||
        !writeFile(writer.get(), input, rows.back())) {
      return false;
    }
  }
  return archive_write_close(writer.get()) == ARCHIVE_OK || fail(path.string());
}

bool writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return out.good() || fail(path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fail("usage: qv_pack_payload ARCHIVE TABLE NAME=FILE...");
    return 2;
  }
  const fs::path archivePath = argv[1];
  const fs::path tablePath = argv[2];
  std::vector<Input> inputs;
  for (int i = 3; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) {
      fail("not NAME=FILE: " + argument);
      return 2;
    }
    inputs.push_back({argument.substr(0, equals), argument.substr(equals + 1)});
  }
  const fs::path partialArchive = archivePath.string() + ".partial";
  const fs::path partialTable = tablePath.string() + ".partial";
  std::vector<installer::PayloadFile> rows;
  const std::string table = [&] {
    if (!writeArchive(partialArchive, inputs, rows)) return std::string();
    return installer::payloadTableText(rows);
  }();
  // The installer refuses a table it can't read back, so the build refuses it first.
  bool good = !table.empty() && (installer::parsePayloadTable(table) || fail("bad file names"));
  good = good && writeText(partialTable, table);
  std::error_code error;
  if (good) fs::rename(partialArchive, archivePath, error);
  if (good && !error) fs::rename(partialTable, tablePath, error);
  if (!good || error) {
    fs::remove(partialArchive, error);
    fs::remove(partialTable, error);
    return 1;
  }
  return 0;
}
