// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_identity.h"

#include <gtest/gtest.h>

#include <string_view>

namespace hx {
namespace {

// Checks the 32-bit identities by which LUTs and styles are remembered: a hash of the file stem
// for a LUT, a packed four-character code for a style, and the split of an identity into byte
// values and back. This helper hashes with seed 0, as lutEntryId must.
std::uint32_t hashOf(std::string_view text) { return xxHash32(text.data(), text.size(), 0); }

TEST(GrainIdentity, XxHash32GivesThePublishedValues) {
  EXPECT_EQ(hashOf(""), 0x02CC5D05u);
  EXPECT_EQ(hashOf("abc"), 0x32D153FFu);
}

// A LUT is known by the hash of its file's stem, wherever the file lies.
TEST(GrainIdentity, ALutIsKnownByItsStem) {
  struct Case {
    const char8_t* path;
    std::string_view stem;
  };
  // Just the last extension is dropped, so film.v2.cube keeps film.v2, and é is hashed as its
  // UTF-8 bytes.
  for (const Case& c : std::initializer_list<Case>{
           {u8"/luts/Kodak 2383.cube", "Kodak 2383"},
           {u8"/other/folder/Kodak 2383.CUBE", "Kodak 2383"},
           {u8"film.v2.cube", "film.v2"},
           {u8"/luts/abc.cube", "abc"},
           {u8"/luts/Café.cube", "Caf\xC3\xA9"},
       }) {
    EXPECT_EQ(lutEntryId(std::filesystem::path(c.path)), hashOf(c.stem))
        << reinterpret_cast<const char*>(c.path);
  }
  EXPECT_EQ(lutEntryId("/luts/abc.cube"), 0x32D153FFu);
}

TEST(GrainIdentity, AStyleIsKnownByItsCode) {
  // The first character fills the top byte: 'c' is 0x63 and 'r', 0x72, ends up lowest.
  EXPECT_EQ(styleCode("colr"), 0x636F6C72u);
  EXPECT_EQ(styleCode("mix2"), 0x6D697832u);
}

// The host keeps an identity in four one-byte parameters, least significant first.
TEST(GrainIdentity, IdentitiesAsFourBytes) {
  EXPECT_EQ(identityBytes(0x636F6C72), (std::array<std::int32_t, 4>{114, 108, 111, 99}));
  // The top byte comes back as 255, not -1, so bytes are widened unsigned.
  EXPECT_EQ(identityBytes(0xFF000001), (std::array<std::int32_t, 4>{1, 0, 0, 255}));
  EXPECT_EQ(identityBytes(0), (std::array<std::int32_t, 4>{0, 0, 0, 0}));

  struct Case {
    pluginroot::ValueMap values;
    std::uint32_t id;
    const char* why;
  };
  for (const Case& c : std::initializer_list<Case>{
           {{{22, 114}, {23, 108}, {24, 111}, {25, 99}}, 0x636F6C72, "a style's code"},
           {{{10, 1}, {13, 255}}, 0xFF000001, "absent bytes count 0"},
           {{{10, 0x1FF}, {11, -1}, {12, 0}, {13, 0x100}}, 0x0000FFFF, "low 8 bits only"},
           {{{9, 5}, {14, 5}}, 0, "neighbours are not part of it"},
           {{}, 0, "nothing kept"},
       }) {
    // Rows holding id 22 are read from 22 to 25, the others from 10 to 13.
    const std::int32_t first = c.values.count(22) != 0 ? 22 : 10;
    EXPECT_EQ(identityFromBytes(c.values, first), c.id) << c.why;
  }
}

}  // namespace
}  // namespace hx
