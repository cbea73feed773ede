// Copyright Quorvane. All rights reserved.
// The person-model patcher: hand-encoded models (protocol-buffer bytes written here) with
// their expected rewrites and the forms it must refuse, and the synthetic fixtures.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "model_test_support.h"
#include "runner/skin/human_model_patch.h"

namespace model {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A small protocol-buffer encoder for the messages the patcher reads.
void varint(Bytes& out, std::uint64_t v) {
  // Seven bits go out per byte, lowest first, and the top bit marks that more follow. The cast to
  // one byte drops the higher bits, which the shift keeps for later rounds. For 300, the loop
  // writes 0xAC and leaves 2, so the last line writes 0x02. Zero skips the loop and still gives
  // one byte.
  for (; v >= 0x80; v >>= 7) out.push_back(std::uint8_t(v | 0x80));
  out.push_back(std::uint8_t(v));
}
// The key is the field number times eight plus the wire type, which is 0 for a varint. For
// example, varintField(1, 512) gives 08 80 04.
Bytes varintField(std::uint32_t number, std::uint64_t v) {
  Bytes out;
  varint(out, number * 8);
  varint(out, v);
  return out;
}
// Wire type 2 puts the payload length before the payload, so nested messages have to be built from
// the inside out. A change in an inner length changes the bytes of each message around it. As an
// example, text(2, "g") gives 12 01 67.
Bytes delimited(std::uint32_t number, const Bytes& payload) {
  Bytes out;
  varint(out, number * 8 + 2);
  varint(out, payload.size());
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}
Bytes text(std::uint32_t number, const std::string& s) {
  return delimited(number, Bytes(s.begin(), s.end()));
}
Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Dimension {dim_value}, or a symbolic one for a negative value.
Bytes dim(std::int64_t v) { return delimited(1, v < 0 ? text(2, "n") : varintField(1, v)); }
// Each dim() result is already a whole field 1 entry, so plain concatenation forms the repeated
// dimension field, in the order batch, channels, height, width.
Bytes shape(std::initializer_list<std::int64_t> dims) {
  Bytes out;
  for (std::int64_t d : dims) {
    const Bytes one = dim(d);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}
// ValueInfoProto {name, type {tensor_type {elem_type, shape}}, doc_string}.
Bytes value(const std::string& name, const Bytes& dims, std::uint64_t elemType = 1) {
  // Element type 1 is float in ONNX. The doc string after the type gives the patcher a trailing
  // field that has to survive a rewrite.
  const Bytes tensor = join({varintField(1, elemType), delimited(2, dims)});
  return join({text(1, name), delimited(2, delimited(1, tensor)), text(3, "kept")});
}
// ModelProto {ir_version, graph {node, name, input, output, value_info}, opset}.
Bytes model(std::initializer_list<Bytes> graphFields) {
  // The node text is not a well-formed node message: its first byte, 'n' (0x6E), would be a key of
  // wire type 6. The models below can only be accepted if node bytes are copied without being
  // parsed.
  const Bytes graph = join({text(1, "node bytes kept as they are"), text(2, "g"), join(graphFields)});
  return join({varintField(1, 8), delimited(7, graph), delimited(8, varintField(2, 17))});
}

// Graph fields 11, 12 and 13 are input, output and value_info. The output is declared at half the
// input's height and width, and both tests on hand-encoded models build on this pair.
const Bytes kInput = delimited(11, value("input", shape({1, 3, 512, 512})));
const Bytes kOutput = delimited(12, value("output", shape({1, 16, 256, 256})));

TEST(HumanModelPatch, RewritesTheDeclaredSpatialSizesOnly) {
  const Bytes square = model({kInput, kOutput, delimited(13, value("mid", shape({1, 8, 128, 64})))});
  struct Case {
    int width, height;
    Bytes expected;
  };
  // Height is the third dimension and width the fourth, so 512 x 288 scales only the third by
  // 288/512: 512 to 288, 256 to 144, 128 to 72. Batch and channel counts stay. The varint for 128
  // takes two bytes and the one for 72 takes one, so this case also needs the enclosing length
  // prefixes recomputed. The square case must return its input byte for byte.
  const Case cases[] = {
      {512, 512, square},
      {512, 288,
       model({delimited(11, value("input", shape({1, 3, 288, 512}))),
              delimited(12, value("output", shape({1, 16, 144, 256}))),
              delimited(13, value("mid", shape({1, 8, 72, 64})))})},
      {288, 512,
       model({delimited(11, value("input", shape({1, 3, 512, 288}))),
              delimited(12, value("output", shape({1, 16, 256, 144}))),
              delimited(13, value("mid", shape({1, 8, 128, 36})))})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(patchHumanModel(square, c.width, c.height), c.expected);
  }
}

TEST(HumanModelPatch, RefusesModelsNotOfTheExpectedForm) {
  const Bytes mid = delimited(13, value("mid", shape({1, 8, 128, 128})));
  const Bytes good = model({kInput, kOutput, mid});
  Bytes truncated = good;
  // The opset field at the end is four bytes, 42 02 10 11. Cutting three leaves a key with no
  // length after an intact graph, so the patcher has to check what follows the graph too.
  truncated.resize(good.size() - 3);
  Bytes badWire = good;
  badWire.push_back(2 * 8 + 3);  // a group start: no wire type the models use
  // Nine bytes of seven bits fill bits 0 to 62, so the tenth byte may only supply bit 63. Its
  // value 0x02 would set bit 64.
  Bytes longVarint = good;
  longVarint.insert(longVarint.end(),  // field 3: ten bytes whose last carries bit 64
                    {3 * 8, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x02});
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // A dimension of -1 goes through dim() as a symbolic name, while 0 is encoded as an explicit
  // value, so the two cases test different refusals. Element type 7 is a 64-bit integer in ONNX.
  const Case cases[] = {
      {"no graph", join({varintField(1, 8)})},
      {"two graphs", join({good, delimited(7, text(2, "g"))})},
      {"two inputs", model({kInput, kInput, kOutput})},
      {"no output", model({kInput, mid})},
      {"input not named input", model({delimited(11, value("image", shape({1, 3, 512, 512}))), kOutput})},
      {"output not named output", model({kInput, delimited(12, value("out", shape({1, 16, 256, 256})))})},
      {"symbolic dimension", model({kInput, kOutput, delimited(13, value("m", shape({1, 8, -1, 128})))})},
      {"zero dimension", model({kInput, kOutput, delimited(13, value("m", shape({1, 0, 128, 128})))})},
      {"intermediate of size 32", model({kInput, kOutput, delimited(13, value("m", shape({1, 8, 32, 128})))})},
      {"three dimensions", model({kInput, kOutput, delimited(13, value("m", shape({1, 8, 128})))})},
      {"five dimensions", model({kInput, kOutput, delimited(13, value("m", shape({1, 8, 128, 128, 1})))})},
      {"batch of two", model({delimited(11, value("input", shape({2, 3, 512, 512}))), kOutput})},
      {"input of four channels", model({delimited(11, value("input", shape({1, 4, 512, 512}))), kOutput})},
      {"input of 256", model({delimited(11, value("input", shape({1, 3, 256, 512}))), kOutput})},
      {"output of 128", model({kInput, delimited(12, value("output", shape({1, 16, 256, 128})))})},
      {"non-float value", model({kInput, kOutput, delimited(13, value("m", shape({1, 8, 128, 128}), 7))})},
      {"truncated", truncated},
      {"unknown wire type", badWire},
      {"varint past 64 bits", longVarint},
      {"field number 0", join({good, Bytes{0x00, 0x01}})},
  };
  // The capture has to exist before the calls whose messages it is asked about.
  const test::DiagnosticCapture diagnostics;
  // This is the control: the unspoilt model is accepted at the same size, so the refusals below
  // come from the defect in each case and not from the requested size.
  EXPECT_FALSE(patchHumanModel(good, 512, 288).empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(patchHumanModel(c.bytes, 512, 288).empty());
  }
  // Asked once after the loop, so it shows that the message was reported at least once, not that
  // each case reported it.
  EXPECT_TRUE(diagnostics.has("Invalid square human V6 model"));
  // Only the three variant sizes are made.
  EXPECT_TRUE(patchHumanModel(good, 256, 256).empty());
  EXPECT_TRUE(patchHumanModel(good, 288, 288).empty());
}

TEST(HumanModelPatch, KeepsTheSyntheticModelSquareAndRefusesItsNegatives) {
  const Bytes person = test::readFixture("person.onnx");
  ASSERT_FALSE(person.empty());
  EXPECT_EQ(patchHumanModel(person, 512, 512), person);
  EXPECT_FALSE(patchHumanModel(person, 512, 288).empty());
  for (const char* name : {"two_inputs", "symbolic_dimension", "wrong_input_name", "truncated"}) {
    SCOPED_TRACE(name);
    const Bytes negative = test::readFixture(std::string("patcher/") + name + ".onnx");
    // An empty input could be refused for being empty, which would let the checks below pass
    // without testing the defect.
    ASSERT_FALSE(negative.empty());
    // The square size is included although it changes no dimension: a malformed model must be
    // refused there too, not handed back as it came.
    for (const auto [w, h] : {std::array{512, 288}, {288, 512}, {512, 512}}) {
      EXPECT_TRUE(patchHumanModel(negative, w, h).empty()) << w << " x " << h;
    }
  }
}

}  // namespace
}  // namespace model
