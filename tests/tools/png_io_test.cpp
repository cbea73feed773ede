// Copyright Quorvane. All rights reserved.
#include "tools/png/png_io.h"

#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "support/temp_folder.h"
#include "tools/frames.h"

namespace qv::png {
namespace {

using Bytes = std::vector<std::uint8_t>;

void appendBigEndian(Bytes& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// One PNG chunk: length, type, data and the CRC of type and data.
void appendChunk(Bytes& file, const char* type, const Bytes& data) {
  appendBigEndian(file, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  file.insert(file.end(), typed.begin(), typed.end());
  appendBigEndian(file, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// A file of `size` bytes that starts as a valid 8-bit RGBA PNG of `width` x `height` pixels:
// signature, header, the start of a deflate stream of zero rows, end.
Bytes pngClaiming(std::uint32_t width, std::uint32_t height, std::size_t size) {
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  appendBigEndian(header, width);
  appendBigEndian(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter method, not interlaced
  appendChunk(file, "IHDR", header);
  const std::size_t kChunkBytes = 12;  // length, type and CRC
  const std::size_t dataBytes = size - file.size() - 2 * kChunkBytes;
  const Bytes zeros(dataBytes * 2000, 0);
  Bytes stream(compressBound(static_cast<uLong>(zeros.size())));
  uLongf streamBytes = static_cast<uLongf>(stream.size());
  EXPECT_EQ(compress(stream.data(), &streamBytes, zeros.data(), static_cast<uLong>(zeros.size())), Z_OK);
  EXPECT_GE(streamBytes, dataBytes);
  stream.resize(dataBytes);
  appendChunk(file, "IDAT", stream);
  appendChunk(file, "IEND", {});
  EXPECT_EQ(file.size(), size);
  return file;
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

Bytes readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The data of the first chunk of `type` in a PNG file; empty when there is none.
Bytes chunkData(const Bytes& file, const char* type) {
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::size_t length = std::size_t{file[at]} << 24 | std::size_t{file[at + 1]} << 16 |
                               std::size_t{file[at + 2]} << 8 | file[at + 3];
    if (std::memcmp(file.data() + at + 4, type, 4) == 0 && at + 8 + length <= file.size()) {
      return Bytes(file.begin() + at + 8, file.begin() + at + 8 + length);
    }
    at += 12 + length;
  }
  return {};
}

TEST(PngIo, RoundTripKeepsEveryByte) {
  test::TempFolder folder;
  const std::filesystem::path path = folder.path() / "frame.png";
  const RgbaImage image = test::makeFrame(7, 5, 3);
  std::string error;
  ASSERT_TRUE(writePng(path, image, error)) << error;
  const std::optional<RgbaImage> back = readPng(path, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, image);
  // Written for speed: the zlib stream's header says it was compressed at the fastest level.
  const Bytes stream = chunkData(readBytes(path), "IDAT");
  ASSERT_GE(stream.size(), 2u);
  EXPECT_EQ(stream[1] >> 6, 0) << "FLEVEL of the zlib header";
}

TEST(PngIo, GreyFilesBecomeOpaqueRgba) {
  test::TempFolder folder;
  const std::filesystem::path path = folder.path() / "grey.png";
  const std::uint8_t grey[] = {0, 100, 255, 7, 8, 9};
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = 3;
  png.height = 2;
  png.format = PNG_FORMAT_GRAY;
  ASSERT_NE(png_image_write_to_file(&png, path.c_str(), 0, grey, 0, nullptr), 0);

  std::string error;
  const std::optional<RgbaImage> image = readPng(path, error);
  ASSERT_TRUE(image) << error;
  ASSERT_EQ(image->width, 3);
  ASSERT_EQ(image->height, 2);
  for (int i = 0; i < 6; ++i) {
    const std::uint8_t* p = image->pixels.data() + 4 * i;
    EXPECT_EQ(p[0], grey[i]);
    EXPECT_EQ(p[1], grey[i]);
    EXPECT_EQ(p[2], grey[i]);
    EXPECT_EQ(p[3], 255);
  }
}

TEST(PngIo, UnreadableFilesAndBadImagesAreErrors) {
  test::TempFolder folder;
  const std::filesystem::path text = folder.path() / "text.png";
  std::ofstream(text) << "not a PNG";
  std::string error;
  EXPECT_FALSE(readPng(text, error));
  EXPECT_NE(error.find("text.png"), std::string::npos);
  EXPECT_FALSE(readPng(folder.path() / "missing.png", error));

  RgbaImage wrongSize = test::makeFrame(4, 4, 0);
  wrongSize.pixels.pop_back();
  EXPECT_FALSE(writePng(folder.path() / "out.png", wrongSize, error));
  EXPECT_FALSE(writePng(folder.path() / "empty.png", RgbaImage{}, error));
  EXPECT_FALSE(writePng(folder.path() / "no-folder" / "out.png", test::makeFrame(2, 2, 0), error));
}

// A small file whose header claims a huge image is refused before its pixels are
// allocated: beyond 2^28 pixels at all, and beyond what its compressed data could hold.
TEST(PngIo, AHeaderClaimingAHugeImageIsRefusedBeforeAllocating) {
  test::TempFolder folder;
  const struct {
    std::uint32_t width, height;
    const char* message;
  } cases[] = {
      {32768, 32767, "32768x32767 pixels, more than the 268435456 a frame may have"},  // 4 GB as 32-bit sizes
      {100000, 100000, "100000x100000 pixels, more than the 268435456 a frame may have"},  // wraps in 32 bits
      {16384, 16384, "16384x16384 pixels, more than a file of 141 bytes can hold"},
  };
  for (const auto& c : cases) {
    const std::filesystem::path path = folder.path() / "huge.png";
    writeBytes(path, pngClaiming(c.width, c.height, 141));
    std::string error;
    EXPECT_FALSE(readPng(path, error)) << c.width;
    EXPECT_EQ(error, path.string() + ": claims " + c.message);
  }
}

// A write cut short (the process killed by the file size limit, or the write refused)
// leaves the final name as it was: the previous complete frame, or no file.
TEST(PngIo, AnInterruptedWriteLeavesTheFinalNameAsItWas) {
  const RgbaImage previous = test::makeFrame(8, 8, 1);
  const RgbaImage next = test::makeFrame(64, 64, 2);  // far more than the size limit below
  const struct {
    const char* what;
    bool killed;
    bool hadPrevious;
  } cases[] = {{"killed mid-write", true, true}, {"write refused", false, true}, {"first write refused", false, false}};
  for (const auto& c : cases) {
    test::TempFolder folder;
    const std::filesystem::path path = folder.path() / "frame.png";
    std::string error;
    if (c.hadPrevious) {
      ASSERT_TRUE(writePng(path, previous, error)) << error;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};
      const rlimit smallFiles{256, 256};
      setrlimit(RLIMIT_CORE, &noCore);
      setrlimit(RLIMIT_FSIZE, &smallFiles);
      signal(SIGXFSZ, c.killed ? SIG_DFL : SIG_IGN);
      _exit(writePng(path, next, error) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.killed) {
      EXPECT_TRUE(WIFSIGNALED(status)) << c.what;
    } else {
      EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 3) << c.what << ": the write reports its failure";
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), c.hadPrevious ? 1 : 0)
          << c.what << ": no partial file stays behind";
    }
    if (c.hadPrevious) {
      const std::optional<RgbaImage> kept = readPng(path, error);
      ASSERT_TRUE(kept) << c.what << ": " << error;
      EXPECT_EQ(*kept, previous) << c.what;
    } else {
      EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
    }
  }
}

}  // namespace
}  // namespace qv::png
