// Copyright Quorvane. All rights reserved.
// The PiPL resource bytes of the noise build, written out by hand from the resource's
// layout, against the bytes the adapter makes and the file embedded in Mutenza6.aex.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/aex/pipl.h"

namespace qv::test {
namespace {

// Each property: '8BIM' and the key as little-endian numbers (characters reversed), the
// property id 0, the data length without padding, the data padded to 4 bytes.
const std::vector<std::uint8_t> kMutenzaPipl = {
    0x01, 0x00,                                                  // version 1
    0x00, 0x00, 0x00, 0x00,                                      // reserved
    0x0d, 0x00, 0x00, 0x00,                                      // 13 properties
    'M', 'I', 'B', '8', 'd', 'n', 'i', 'k', 0, 0, 0, 0, 4, 0, 0, 0,  // kind
    'T', 'K', 'F', 'e',                                          //   'eFKT'
    'M', 'I', 'B', '8', 'e', 'm', 'a', 'n', 0, 0, 0, 0, 8, 0, 0, 0,  // name
    7, 'M', 'u', 't', 'e', 'n', 'z', 'a',                        //   "Mutenza"
    'M', 'I', 'B', '8', 'g', 't', 'a', 'c', 0, 0, 0, 0, 9, 0, 0, 0,  // catg
    8, 'Q', 'u', 'o', 'r', 'v', 'a', 'n', 'e', 0, 0, 0,          //   "Quorvane", padded
    'M', 'I', 'B', '8', '4', '6', '6', '8', 0, 0, 0, 0, 11, 0, 0, 0,  // 8664
    'E', 'f', 'f', 'e', 'c', 't', 'M', 'a', 'i', 'n', 0, 0,      //   "EffectMain" NUL, padded
    'M', 'I', 'B', '8', 'R', 'V', 'P', 'e', 0, 0, 0, 0, 4, 0, 0, 0,  // ePVR
    2, 0, 0, 0,                                                  //   2
    'M', 'I', 'B', '8', 'R', 'V', 'S', 'e', 0, 0, 0, 0, 4, 0, 0, 0,  // eSVR
    13, 0, 28, 0,                                                //   13, 28
    'M', 'I', 'B', '8', 'R', 'E', 'V', 'e', 0, 0, 0, 0, 4, 0, 0, 0,  // eVER
    0x01, 0x38, 0x30, 0x00,                                      //   6.0.7 develop 1
    'M', 'I', 'B', '8', 'F', 'N', 'I', 'e', 0, 0, 0, 0, 2, 0, 0, 0,  // eINF
    0, 0, 0, 0,                                                  //   16-bit 0, padded
    'M', 'I', 'B', '8', 'O', 'L', 'G', 'e', 0, 0, 0, 0, 4, 0, 0, 0,  // eGLO
    0x63, 0x00, 0x00, 0x06,                                      //   0x6000063
    'M', 'I', 'B', '8', '2', 'L', 'G', 'e', 0, 0, 0, 0, 4, 0, 0, 0,  // eGL2
    0x08, 0x14, 0x02, 0x08,                                      //   0x8021408
    'M', 'I', 'B', '8', 'A', 'N', 'M', 'e', 0, 0, 0, 0, 11, 0, 0, 0,  // eMNA
    10, 'Q', 'V', '_', 'M', 'Z', '6', 'V', '_', 'V', '2', 0,     //   "QV_MZ6V_V2", padded
    'M', 'I', 'B', '8', 'L', 'F', 'e', 'a', 0, 0, 0, 0, 4, 0, 0, 0,  // aeFL
    0, 0, 0, 0,                                                  //   0
    'M', 'I', 'B', '8', 'L', 'R', 'U', 'e', 0, 0, 0, 0, 33, 0, 0, 0,  // eURL
    32, 'h', 't', 't', 'p', 's', ':', '/', '/', 'w', 'w', 'w', '.', 'q', 'u', 'o',
    'r', 'v', 'a', 'n', 'e', '.', 'c', 'o', 'm', '/', 's', 'u', 'p', 'p', 'o', 'r',
    't', 0, 0, 0,                                                //   the support address, padded
};

TEST(Pipl, NoiseBuildBytesFollowTheLayout) { EXPECT_EQ(makePipl(kNoiseAexEffect), kMutenzaPipl); }

TEST(Pipl, TheEmbeddedFileIsTheSame) {
  std::ifstream file(QV_MUTENZA6_PIPL, std::ios::binary);
  ASSERT_TRUE(file) << QV_MUTENZA6_PIPL;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(bytes, kMutenzaPipl);
}

TEST(Pipl, TheOtherBuildsVersions) {
  // 5.0.7 and 3.0.7, development stage, build 1.
  EXPECT_EQ(kSkinAexEffect.version, 0x283801u);
  EXPECT_EQ(kGrainAexEffect.version, 0x183801u);
}

}  // namespace
}  // namespace qv::test
