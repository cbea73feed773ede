// Copyright Quorvane. All rights reserved.
#include "util/cube_lut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace qv::util {
namespace {

using namespace std::chrono_literals;

// Tests the cube reader and writer separately and then against each other. Reader tests put
// together a header and data lines, or load a fixture, and expect either a table with error none
// or an error with no table. Writer tests compare with a text built here through printf, then feed
// written text to the reader and write it again. The helpers produce data in the order the format
// uses, with red changing fastest, so table index and file line correspond. The fixture is opened
// in binary mode to keep its carriage returns.
std::string readFixture(std::string_view name) {
  std::ifstream in(std::filesystem::path(QV_CUBE_DATA_DIR) / name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The 2-point identity cube, red fastest.
std::vector<CubeRgb> identity2() {
  std::vector<CubeRgb> table;
  for (int i = 0; i < 8; ++i) {
    // The bits of i are the three channels, red lowest: i = 5 is binary 101 and gives red 1, green
    // 0, blue 1.
    table.push_back({static_cast<float>(i & 1), static_cast<float>(i >> 1 & 1),
                     static_cast<float>(i >> 2)});
  }
  return table;
}

// The data lines of an n-point identity cube.
std::string identityData(int n) {
  std::string text;
  for (int b = 0; b < n; ++b) {
    for (int g = 0; g < n; ++g) {
      // Red is the innermost loop, as the format wants it. The numbers are plain indices, so with
      // n = 33 they run up to 32, beyond the default domain; entries are not bound to that range.
      for (int r = 0; r < n; ++r) text += std::to_string(r) + " " + std::to_string(g) + " " +
                                          std::to_string(b) + "\n";
    }
  }
  return text;
}

// One line per point, as a 1D table needs, with the index in red and zeros in the other channels.
std::string rampData(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += std::to_string(i) + " 0 0\n";
  return text;
}

// The domain a table has when its text declares none.
constexpr CubeRgb kUnitMin{0, 0, 0};
constexpr CubeRgb kUnitMax{1, 1, 1};

// ------------------------------------------------------------------------------ reading

TEST(CubeLutRead, FixtureFiles) {
  // The fields after error matter only for files that are accepted; the others leave them at their
  // defaults, because the loop moves on when there is no table.
  struct Case {
    const char* file;
    CubeLutError error;
    std::int32_t kind = 0;
    std::int32_t size = 0;
    CubeRgb domainMin = kUnitMin;
    CubeRgb domainMax = kUnitMax;
    std::vector<CubeRgb> table = {};
  };
  // Multiples of one eighth are exact in a float, so the tables can be compared for equality.
  const std::vector<CubeRgb> ramp{
      {0, -0.125F, 0.25F}, {0.25F, 0.125F, 0.5F}, {0.5F, 0.375F, 0.75F}, {1, 0.5F, 1}};
  for (const Case& c : std::initializer_list<Case>{
           {"crlf_3d.cube", CubeLutError::none, 1, 2, kUnitMin, kUnitMax, identity2()},
           {"separators_3d.cube", CubeLutError::none, 1, 2, {-0.5F, -0.5F, -0.5F},
            {1.5F, 1.5F, 1.5F}, identity2()},
           {"ramp_1d.cube", CubeLutError::none, 0, 4, kUnitMin, {2, 2, 2}, ramp},
           {"bom.cube", CubeLutError::invalidValue},
           {"empty.cube", CubeLutError::invalidValue},
           {"missing_entry.cube", CubeLutError::invalidValue},
           {"surplus_entry.cube", CubeLutError::invalidValue},
           {"keyword_among_data.cube", CubeLutError::invalidValue},
           {"flat_domain.cube", CubeLutError::invalidValue},
           {"infinite_entry.cube", CubeLutError::invalidValue},
           {"lower_case_keyword.cube", CubeLutError::unknownKeyword},
           {"range_before_size.cube", CubeLutError::wrongArguments},
       }) {
    SCOPED_TRACE(c.file);
    const CubeLutParseResult result = parseCubeLut(readFixture(c.file));
    EXPECT_EQ(result.error, c.error);
    // Stops the test on a mismatch, so the fields below are read only from a table that was
    // expected.
    ASSERT_EQ(result.lut.has_value(), c.error == CubeLutError::none);
    if (!result.lut) continue;
    EXPECT_EQ(result.lut->kind, c.kind);
    EXPECT_EQ(result.lut->size, c.size);
    EXPECT_EQ(result.lut->domainMin, c.domainMin);
    EXPECT_EQ(result.lut->domainMax, c.domainMax);
    EXPECT_EQ(result.lut->table, c.table);
  }
}

TEST(CubeLutRead, WindowsLineEndingsReadLikeBareLineFeeds) {
  std::string text = readFixture("crlf_3d.cube");
  // Parsed before the erase, which strips the carriage returns from the same string in place.
  const CubeLutParseResult crlf = parseCubeLut(text);
  std::erase(text, '\r');
  const CubeLutParseResult lf = parseCubeLut(text);
  ASSERT_TRUE(crlf.lut && lf.lut);
  EXPECT_EQ(crlf.lut->table, lf.lut->table);
  EXPECT_EQ(crlf.lut->size, lf.lut->size);
}

// Header lines in front of a 2-point cube (or, where a case says, other data).
TEST(CubeLutRead, HeaderLines) {
  // The number of arguments is checked before their values: "DOMAIN_MIN 0 0 0 x" is
  // wrongArguments, not invalidValue. The six-word lines, "TITLE a b c d e" and "DOMAIN_MIN 0 0 0
  // 0 0", are invalidValue instead. A comment is accepted on a line of its own but not behind a
  // size.
  struct Case {
    std::string header;
    CubeLutError error;
    std::string data = identityData(2);
  };
  const std::string cube2 = "LUT_3D_SIZE 2\n";
  // Sizes are cut to whole numbers before the limits apply, so 2.99 is a valid 2 and 1.99 an
  // invalid 1. Each channel's domain must have a positive span: "DOMAIN_MIN 0 1 0" fails because
  // green's minimum meets the default maximum of 1. An input range has to match the kind in force,
  // and before any size line that is 1D, so the 1D range may come first while the 3D range has to
  // follow its size.
  for (const Case& c : std::initializer_list<Case>{
           {"TITLE\n" + cube2, CubeLutError::none},
           {"TITLE \"Kodak 2383, print film\"\n" + cube2, CubeLutError::none},
           {"TITLE \"unclosed title, with words\n" + cube2, CubeLutError::none},
           {"TITLE one\n" + cube2, CubeLutError::none},
           {"TITLE #notacomment\n" + cube2, CubeLutError::none},
           {"TITLE two words\n" + cube2, CubeLutError::wrongArguments},
           {"TITLE a b c d e\n" + cube2, CubeLutError::invalidValue},
           {"LUT_3D_SIZE\n", CubeLutError::wrongArguments},
           {"LUT_3D_SIZE 2 2\n", CubeLutError::wrongArguments},
           {"LUT_3D_SIZE two\n", CubeLutError::invalidValue},
           {"LUT_3D_SIZE 66\n", CubeLutError::invalidValue},
           {"LUT_3D_SIZE 1\n", CubeLutError::invalidValue},
           {"LUT_3D_SIZE 1.99\n", CubeLutError::invalidValue},
           {"LUT_3D_SIZE -2\n", CubeLutError::invalidValue},
           {"LUT_3D_SIZE 1e39\n", CubeLutError::invalidValue},
           {"LUT_3D_SIZE 2 # two points\n", CubeLutError::invalidValue},
           {"LUT_3D_SIZE 2.99\n", CubeLutError::none},
           {"LUT_3D_SIZE 3\nLUT_3D_SIZE 2\n", CubeLutError::none},
           {"LUT_1D_SIZE 4\n" + cube2, CubeLutError::none},
           {"lut_3d_size 2\n", CubeLutError::unknownKeyword},
           {"Size 2\n", CubeLutError::unknownKeyword},
           {"\"quoted\" 2\n" + cube2, CubeLutError::invalidValue},
           {"", CubeLutError::invalidValue},  // data before any size
           {"DOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 1\n" + cube2, CubeLutError::none},
           {"DOMAIN_MIN 0 0\n" + cube2, CubeLutError::wrongArguments},
           {"DOMAIN_MIN 0 0 0 0\n" + cube2, CubeLutError::wrongArguments},
           {"DOMAIN_MIN 0 0 0 x\n" + cube2, CubeLutError::wrongArguments},
           {"DOMAIN_MIN 0 x 0\n" + cube2, CubeLutError::invalidValue},
           {"DOMAIN_MIN 0 0 0 0 0\n" + cube2, CubeLutError::invalidValue},
           {"DOMAIN_MIN 0 nan 0\n" + cube2, CubeLutError::invalidValue},
           {"DOMAIN_MAX 1 1 -inf\n" + cube2, CubeLutError::invalidValue},
           {"DOMAIN_MIN 0 1 0\n" + cube2, CubeLutError::invalidValue},
           {"DOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 -1\n" + cube2, CubeLutError::invalidValue},
           // A span a float cannot hold is no usable domain either.
           {"DOMAIN_MIN -3e38 0 0\nDOMAIN_MAX 3e38 1 1\n" + cube2, CubeLutError::invalidValue},
           {cube2 + "LUT_3D_INPUT_RANGE 0 2\n", CubeLutError::none},
           {"LUT_3D_INPUT_RANGE 0 2\n" + cube2, CubeLutError::wrongArguments},
           {cube2 + "LUT_1D_INPUT_RANGE 0 2\n", CubeLutError::wrongArguments},
           {cube2 + "LUT_3D_INPUT_RANGE 0\n", CubeLutError::wrongArguments},
           {cube2 + "LUT_3D_INPUT_RANGE 1 1\n", CubeLutError::invalidValue},
           {"LUT_1D_INPUT_RANGE 0 2\nLUT_1D_SIZE 2\n", CubeLutError::none, rampData(2)},
           {"LUT_1D_SIZE 65536\n", CubeLutError::none, rampData(65536)},
           {"LUT_1D_SIZE 65537\n", CubeLutError::invalidValue, rampData(65537)},
           {"LUT_1D_SIZE 1\n", CubeLutError::invalidValue, rampData(1)},
           {"# nothing but a comment\n", CubeLutError::invalidValue, ""},
       }) {
    SCOPED_TRACE(c.header);
    const CubeLutParseResult result = parseCubeLut(c.header + c.data);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.lut.has_value(), c.error == CubeLutError::none);
  }
}

// What the accepted header lines declare.
TEST(CubeLutRead, DeclaredValues) {
  struct Case {
    std::string text;
    std::int32_t kind;
    std::int32_t size;
    CubeRgb domainMin;
    CubeRgb domainMax;
  };
  // 33.9 is cut to 33, so 33 * 33 * 33 data lines must follow. Of two size lines the last decides
  // both kind and size. An input range of -1 to 3 sets all three channels; the DOMAIN_MAX after it
  // replaces the 3 by 4 and leaves the minimum at -1.
  for (const Case& c : std::initializer_list<Case>{
           {"LUT_3D_SIZE 33.9\n" + identityData(33), 1, 33, kUnitMin, kUnitMax},
           {"LUT_3D_SIZE 65\n" + identityData(65), 1, 65, kUnitMin, kUnitMax},
           {"LUT_1D_SIZE 3\nLUT_3D_SIZE 2\n" + identityData(2), 1, 2, kUnitMin, kUnitMax},
           {"LUT_3D_SIZE 2\nLUT_1D_SIZE 3\n" + rampData(3), 0, 3, kUnitMin, kUnitMax},
           {"DOMAIN_MIN -1 0 0.5\nDOMAIN_MAX 2 1e1 1\nLUT_1D_SIZE 2\n" + rampData(2), 0, 2,
            {-1, 0, 0.5F}, {2, 10, 1}},
           {"LUT_1D_INPUT_RANGE -1 3\nDOMAIN_MAX 4 4 4\nLUT_1D_SIZE 2\n" + rampData(2), 0, 2,
            {-1, -1, -1}, {4, 4, 4}},
       }) {
    // The 65-point text has 274625 data lines, so only its start goes into the trace.
    SCOPED_TRACE(c.text.substr(0, 40));
    const CubeLutParseResult result = parseCubeLut(c.text);
    ASSERT_TRUE(result.lut);
    EXPECT_EQ(result.lut->kind, c.kind);
    EXPECT_EQ(result.lut->size, c.size);
    EXPECT_EQ(result.lut->domainMin, c.domainMin);
    EXPECT_EQ(result.lut->domainMax, c.domainMax);
  }
}

// One data line in the middle of a 2-point cube.
TEST(CubeLutRead, DataLines) {
  struct Case {
    const char* line;
    CubeLutError error;
    CubeRgb entry = {};
  };
  // A line needs exactly three numbers, separated by blanks, tabs or commas; one trailing comma is
  // accepted. Plus signs, hexadecimal, suffixes, infinities and NaN are refused, and so are
  // numbers outside a float's range at either end, 1e39 as too large and 1e-50 as too small. Once
  // data has begun, a keyword is an error too.
  for (const Case& c : std::initializer_list<Case>{
           {"0.5 0.25 1", CubeLutError::none, {0.5F, 0.25F, 1}},
           {"0.5,0.25,1", CubeLutError::none, {0.5F, 0.25F, 1}},
           {"0.5, 0.25, 1", CubeLutError::none, {0.5F, 0.25F, 1}},
           {"0.5 0.25 1,", CubeLutError::none, {0.5F, 0.25F, 1}},
           {"  0.5\t0.25 1  \r", CubeLutError::none, {0.5F, 0.25F, 1}},
           {"-5e-1 2.5E-1 1.", CubeLutError::none, {-0.5F, 0.25F, 1}},
           {"0.5 0.25", CubeLutError::invalidValue},
           {"0.5 0.25 1 0", CubeLutError::invalidValue},
           {"+0.5 0.25 1", CubeLutError::invalidValue},
           {"0.5 0.25 1 # remark", CubeLutError::invalidValue},
           {"0.5 0.25 1#", CubeLutError::invalidValue},
           {"0x1p-1 0.25 1", CubeLutError::invalidValue},
           {"0.5f 0.25 1", CubeLutError::invalidValue},
           {"nan 0.25 1", CubeLutError::invalidValue},
           {"0.5 inf 1", CubeLutError::invalidValue},
           {"0.5 0.25 -infinity", CubeLutError::invalidValue},
           {"1e39 0.25 1", CubeLutError::invalidValue},
           {"1e-50 0.25 1", CubeLutError::invalidValue},
           {"LUT_3D_SIZE 2", CubeLutError::invalidValue},
           {",,,", CubeLutError::invalidValue},
       }) {
    SCOPED_TRACE(c.line);
    // The line under test is the second of eight entries. The other seven are valid, so an
    // accepted line completes the cube and a refused one is the only cause of the error.
    const std::string text = "LUT_3D_SIZE 2\n0 0 0\n" + std::string(c.line) +
                             "\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
    const CubeLutParseResult result = parseCubeLut(text);
    EXPECT_EQ(result.error, c.error);
    ASSERT_EQ(result.lut.has_value(), c.error == CubeLutError::none);
    if (result.lut) {
      EXPECT_EQ(result.lut->table[1], c.entry);
    }
  }
}

// ------------------------------------------------------------------------------ writing

// A cube whose channels are smooth functions of the index, with values near 0 and 1 and
// many that eight decimals cannot hold exactly.
CubeLut sampleCube(std::int32_t size) {
  CubeLut lut;
  lut.kind = CubeLut::k3D;
  lut.size = size;
  // Scales the indices 0 to size - 1 onto 0 to 1. The size must be at least 2, since 1 would
  // divide by zero.
  const double step = 1.0 / (size - 1);
  for (int b = 0; b < size; ++b) {
    for (int g = 0; g < size; ++g) {
      for (int r = 0; r < size; ++r) {
        // Red rises from 0 to 1, green starts at 0.5, peaks near 1 and falls back to about 0.57,
        // and blue ends at one third. The channels differ, so swapped channels or a wrong loop
        // order would show.
        lut.table.push_back({static_cast<float>(std::pow(r * step, 2.2)),
                             static_cast<float>(0.5 + 0.5 * std::sin(g * step * 3.0)),
                             static_cast<float>(b * step / 3.0)});
      }
    }
  }
  return lut;
}

// Month and day have one digit each, so the writer has to pad them to 03 and 07.
constexpr std::chrono::year_month_day kDate{std::chrono::year{2024}, std::chrono::March, 7d};

// The text as the format defines it, with printf's rounding as the reference.
std::string referenceText(const CubeLut& lut, std::string_view dateLine) {
  // dateLine brings its own line feed. Without a date it is just that line feed, which leaves two
  // empty lines before the size and keeps the header at five lines.
  std::string text = "#Quorvane Halvix LUT\n" + std::string(dateLine) + "\nLUT_3D_SIZE " +
                     std::to_string(lut.size) + "\n\n";
  char line[128];
  for (const CubeRgb& e : lut.table) {
    std::snprintf(line, sizeof line, "%.8f %.8f %.8f\n", static_cast<double>(e[0]),
                  static_cast<double>(e[1]), static_cast<double>(e[2]));
    text += line;
  }
  return text;
}

TEST(CubeLutWrite, WritesTheHeaderAndEightDecimalsPerChannel) {
  CubeLut lut = sampleCube(17);
  // Values chosen for the formatting: a negative one, a third whose nearest float prints as
  // 0.33333334, and one below half of the last decimal, which rounds to zero.
  lut.table[1] = {-0.25F, 1.0F / 3.0F, 0.000000004F};
  // 12.5 must not be clamped to 1, and negative zero keeps its sign in the text.
  lut.table[2] = {12.5F, -0.0F, 1e-9F};
  const std::string text = writeCubeLut(lut, kDate);
  EXPECT_EQ(text, referenceText(lut, "#Created On: 2024-03-07\n"));
  // Spelled out by hand as well, so a mistake in referenceText cannot hide the same mistake in the
  // writer.
  EXPECT_TRUE(text.starts_with(
      "#Quorvane Halvix LUT\n#Created On: 2024-03-07\n\nLUT_3D_SIZE 17\n\n"
      "0.00000000 0.50000000 0.00000000\n"
      "-0.25000000 0.33333334 0.00000000\n"
      "12.50000000 -0.00000000 0.00000000\n"));
  // Five header lines and 4913 entries, each ended by a line feed, the last one included.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5 + 17 * 17 * 17);
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(CubeLutWrite, AnUnknownDateLeavesAnEmptyLine) {
  const CubeLut lut = sampleCube(17);
  EXPECT_EQ(writeCubeLut(lut, std::nullopt), referenceText(lut, "\n"));
}

TEST(CubeLutWrite, RefusesTablesThatWouldNotReadBack) {
  struct Case {
    CubeLut lut;
    const char* why;
  };
  CubeLut shortTable = sampleCube(17);
  // Leaves 4912 entries where size 17 calls for 4913.
  shortTable.table.pop_back();
  CubeLut notANumber = sampleCube(17);
  // One bad channel in the middle, and below one in the very last entry, so the writer has to look
  // through the whole table.
  notANumber.table[100][1] = std::nanf("");
  CubeLut infinite = sampleCube(17);
  infinite.table.back()[2] = INFINITY;
  CubeLut oneD = sampleCube(17);
  oneD.kind = CubeLut::k1D;  // the kind is not looked at
  // 16 and 66 lie just outside the sizes the writer takes. Its lower limit is stricter than the
  // reader's, which accepts 2 points.
  for (const Case& c : std::initializer_list<Case>{
           {sampleCube(16), "size 16"},
           {sampleCube(66), "size 66"},
           {shortTable, "one entry missing"},
           {notANumber, "NaN"},
           {infinite, "infinity"},
       }) {
    // A refusal is an empty string, so callers have to check for it before using the text.
    EXPECT_EQ(writeCubeLut(c.lut, kDate), "") << c.why;
  }
  EXPECT_NE(writeCubeLut(oneD, kDate), "");
}

TEST(CubeLutWrite, WrittenTextsReadBackAndWriteTheSameBytes) {
  for (const std::int32_t size : {17, 33, 65}) {
    SCOPED_TRACE(size);
    const CubeLut lut = sampleCube(size);
    const std::string text = writeCubeLut(lut, kDate);
    // The text still has its comment and date lines, which the reader must skip.
    const CubeLutParseResult read = parseCubeLut(text);
    ASSERT_TRUE(read.lut);
    EXPECT_EQ(read.lut->kind, CubeLut::k3D);
    EXPECT_EQ(read.lut->size, size);
    EXPECT_EQ(read.lut->domainMin, kUnitMin);
    EXPECT_EQ(read.lut->domainMax, kUnitMax);
    ASSERT_EQ(read.lut->table.size(), lut.table.size());
    for (std::size_t i = 0; i < lut.table.size(); ++i) {
      for (std::size_t c = 0; c < 3; ++c) {
        // Eight decimals move a value by at most 5e-9; the tolerance also leaves room for rounding
        // to the nearest float.
        ASSERT_NEAR(read.lut->table[i][c], lut.table[i][c], 1e-8) << i;
      }
    }
    // Small values may have changed slightly on the way, yet they must print the same digits, so a
    // second round trip changes nothing.
    EXPECT_EQ(writeCubeLut(*read.lut, kDate), text);
  }
}

}  // namespace
}  // namespace qv::util
