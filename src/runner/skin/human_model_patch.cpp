// Copyright Quorvane. All rights reserved.
// The person-model patcher: a recursive walk over the protocol-buffer fields of the
// messages that hold declared shapes, each level checking its message's form.
#include "runner/skin/human_model_patch.h"

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "runner/skin/model_diagnostics.h"

namespace model {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every failed check in the walk ends in this throw, which unwinds all nested levels at once.
// patchHumanModel catches it, so a half-rewritten model is not returned.
[[noreturn]] void invalid() { throw std::invalid_argument("Invalid square human V6 model"); }

enum class WireType : std::uint8_t { varint = 0, fixed64 = 1, delimited = 2, fixed32 = 5 };

// One field as it lies in its message: the raw bytes of tag and payload, and the payload.
struct Field {
  std::uint32_t number;
  WireType wire;
  std::uint64_t varint;                   // the value, for a varint field
  std::span<const std::uint8_t> payload;  // the bytes, for a length-delimited field
  std::span<const std::uint8_t> raw;      // tag and payload, to copy unchanged
};

// Reads the fields of one message in order. Each nested message gets its own reader over its
// payload, so a bad inner length cannot reach into the bytes of the enclosing message. Call next()
// only while done() is false, since reading at the end counts as truncated input.
class FieldReader {
 public:
  explicit FieldReader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

  bool done() const { return _at == _bytes.size(); }

  Field next() {
    const std::size_t start = _at;
    const std::uint64_t tag = varint();
    // Tag 58 splits into field 7 and wire type 2. Field number 0 is not legal, and a tag has to
    // fit 32 bits.
    if (tag > 0xFFFFFFFFu || tag / 8 == 0) invalid();
    Field field{static_cast<std::uint32_t>(tag / 8), static_cast<WireType>(tag % 8), 0, {}, {}};
    switch (field.wire) {
      case WireType::varint: field.varint = varint(); break;
      case WireType::fixed64: skip(8); break;
      case WireType::fixed32: skip(4); break;
      case WireType::delimited: {
        const std::uint64_t length = varint();
        // The length is compared with the bytes left instead of being added to _at, because a huge
        // 64-bit length could wrap the sum and pass.
        if (length > _bytes.size() - _at) invalid();
        field.payload = _bytes.subspan(_at, static_cast<std::size_t>(length));
        _at += static_cast<std::size_t>(length);
        break;
      }
      // The remaining wire types, the old group markers 3 and 4 and the undefined 6 and 7, have no
      // length to skip by, so the walk cannot go on.
      default: invalid();
    }
    // The raw span starts at the tag and includes any length prefix, so copyField reproduces the
    // field even if its varints were not in their shortest form.
    field.raw = _bytes.subspan(start, _at - start);
    return field;
  }

 private:
  std::uint64_t varint() {
    std::uint64_t value = 0;
    for (int i = 0; i < 10; ++i) {
      if (_at == _bytes.size()) invalid();
      const std::uint8_t byte = _bytes[_at++];
      // Nine bytes carry 63 bits, so the tenth may add only the top one. This test also refuses a
      // continuation bit there, since that makes the byte at least 128.
      if (i == 9 && byte > 1) invalid();  // past 64 bits
      value |= std::uint64_t{byte & 0x7Fu} << (7 * i);
      if ((byte & 0x80) == 0) return value;
    }
    invalid();
  }

  void skip(std::size_t count) {
    if (count > _bytes.size() - _at) invalid();
    _at += count;
  }

  std::span<const std::uint8_t> _bytes;
  std::size_t _at = 0;
};

// Writes seven bits per byte, lowest first, with the high bit set on all but the last: 300 becomes
// AC 02. The cast drops the bits above the byte.
void writeVarint(Bytes& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

void copyField(Bytes& out, const Field& field) {
  out.insert(out.end(), field.raw.begin(), field.raw.end());
}

// A descended sub-message: its tag, the length of its rewritten bytes and those bytes.
void writeMessage(Bytes& out, std::uint32_t number, const Bytes& message) {
  // The low three bits hold wire type 2, length-delimited, so field 12 gets tag 98. The length is
  // written anew because a smaller size can take fewer bytes: 128 needs two, but its scaled 72
  // only one, which shortens every enclosing message too.
  writeVarint(out, std::uint64_t{number} * 8 + 2);
  writeVarint(out, message.size());
  out.insert(out.end(), message.begin(), message.end());
}

std::span<const std::uint8_t> delimited(const Field& field) {
  if (field.wire != WireType::delimited) invalid();
  return field.payload;
}

// Says how strict the checks are: an input or output must have the fixed name and sizes, while an
// intermediate value may have any name, any non-zero channel count and any of the four spatial
// sizes.
enum class Role { input, output, value };

struct Target {
  std::uint64_t width;
  std::uint64_t height;
};

// TensorShapeProto.Dimension at `index` of a value of `role`.
Bytes patchDimension(std::span<const std::uint8_t> bytes, Role role, int index, Target target) {
  Bytes out;
  int values = 0;
  for (FieldReader reader(bytes); !reader.done();) {
    const Field field = reader.next();
    if (field.number == 2) invalid();  // dim_param: a symbolic size
    if (field.number != 1) {
      copyField(out, field);
      continue;
    }
    // Only a single, non-zero varint is accepted. A repeated value is refused here, and a
    // dimension without one after the loop.
    if (field.wire != WireType::varint || ++values > 1 || field.varint == 0) invalid();
    const std::uint64_t v = field.varint;
    // The axis order is batch, channels, height, width. Batch and channels are checked and copied;
    // only indices 2 and 3 are scaled.
    if (index == 0) {
      if (v != 1) invalid();
      copyField(out, field);
    } else if (index == 1) {
      if ((role == Role::input && v != 3) || (role == Role::output && v != 16)) invalid();
      copyField(out, field);
    } else {
      const bool spatial = v == 64 || v == 128 || v == 256 || v == 512;
      if (!spatial || (role == Role::input && v != 512) || (role == Role::output && v != 256)) {
        invalid();
      }
      out.push_back(8);  // field 1, varint
      // Multiplying before dividing keeps the result exact: for a height of 288, 256 becomes 256 *
      // 288 / 512 = 144 and 64 becomes 36. Dividing first would give 0 for sizes below 512.
      writeVarint(out, v * (index == 2 ? target.height : target.width) / 512);
    }
  }
  if (values != 1) invalid();
  return out;
}

// TensorShapeProto: exactly four dims.
Bytes patchShape(std::span<const std::uint8_t> bytes, Role role, Target target) {
  Bytes out;
  int dims = 0;
  for (FieldReader reader(bytes); !reader.done();) {
    const Field field = reader.next();
    if (field.number != 1) {
      copyField(out, field);
      continue;
    }
    // Tested before descending, because patchDimension would treat a fifth dimension, index 4, as
    // another width.
    if (dims == 4) invalid();
    writeMessage(out, 1, patchDimension(delimited(field), role, dims, target));
    ++dims;
  }
  if (dims != 4) invalid();
  return out;
}

// TypeProto.Tensor: a float element type and one shape.
Bytes patchTensorType(std::span<const std::uint8_t> bytes, Role role, Target target) {
  Bytes out;
  int elemTypes = 0;
  int shapes = 0;
  for (FieldReader reader(bytes); !reader.done();) {
    const Field field = reader.next();
    if (field.number == 1) {
      constexpr std::uint64_t kFloat = 1;
      if (field.wire != WireType::varint || ++elemTypes > 1 || field.varint != kFloat) invalid();
      copyField(out, field);
    } else if (field.number == 2) {
      ++shapes;
      writeMessage(out, 2, patchShape(delimited(field), role, target));
    } else {
      copyField(out, field);
    }
  }
  // A tensor type without a shape is refused as well, so an intermediate value of unknown shape
  // makes the whole model fail instead of keeping a stale size.
  if (elemTypes != 1 || shapes != 1) invalid();
  return out;
}

// TypeProto: one tensor type.
Bytes patchType(std::span<const std::uint8_t> bytes, Role role, Target target) {
  Bytes out;
  int tensorTypes = 0;
  for (FieldReader reader(bytes); !reader.done();) {
    const Field field = reader.next();
    if (field.number == 1) {
      ++tensorTypes;
      writeMessage(out, 1, patchTensorType(delimited(field), role, target));
    } else {
      copyField(out, field);
    }
  }
  if (tensorTypes != 1) invalid();
  return out;
}

// ValueInfoProto: one name (fixed for the graph's input and output) and one type.
Bytes patchValueInfo(std::span<const std::uint8_t> bytes, Role role, Target target) {
  Bytes out;
  int names = 0;
  int types = 0;
  for (FieldReader reader(bytes); !reader.done();) {
    const Field field = reader.next();
    if (field.number == 1) {
      const auto name = delimited(field);
      if (++names > 1) invalid();
      const std::string_view text(reinterpret_cast<const char*>(name.data()), name.size());
      // An intermediate value passes with any name, but it still needs exactly one, as counted
      // below.
      if ((role == Role::input && text != "input") || (role == Role::output && text != "output")) {
        invalid();
      }
      copyField(out, field);
    } else if (field.number == 2) {
      ++types;
      writeMessage(out, 2, patchType(delimited(field), role, target));
    } else {
      copyField(out, field);
    }
  }
  if (names != 1 || types != 1) invalid();
  return out;
}

// GraphProto: exactly one input and one output; declared intermediate values.
Bytes patchGraph(std::span<const std::uint8_t> bytes, Target target) {
  Bytes out;
  int inputs = 0;
  int outputs = 0;
  for (FieldReader reader(bytes); !reader.done();) {
    const Field field = reader.next();
    Role role;
    // Fields 11, 12 and 13 are the graph's inputs, outputs and intermediate value descriptions.
    // Other fields, the nodes and weights among them, are copied raw. A model that also lists its
    // weights as graph inputs has more than one input and is refused.
    if (field.number == 11) {
      role = Role::input;
      ++inputs;
    } else if (field.number == 12) {
      role = Role::output;
      ++outputs;
    } else if (field.number == 13) {
      role = Role::value;
    } else {
      copyField(out, field);
      continue;
    }
    writeMessage(out, field.number, patchValueInfo(delimited(field), role, target));
  }
  if (inputs != 1 || outputs != 1) invalid();
  return out;
}

// ModelProto: exactly one graph.
Bytes patchModel(std::span<const std::uint8_t> bytes, Target target) {
  Bytes out;
  int graphs = 0;
  for (FieldReader reader(bytes); !reader.done();) {
    const Field field = reader.next();
    if (field.number == 7) {
      ++graphs;
      writeMessage(out, 7, patchGraph(delimited(field), target));
    } else {
      copyField(out, field);
    }
  }
  // An empty buffer has no fields, so the loop does not run and the missing graph is caught here.
  if (graphs != 1) invalid();
  return out;
}

// These sizes scale all four accepted spatial sizes to whole numbers. A height of 300 would turn
// 64 into 37.5, which the integer division would cut to 37.
bool isVariantSize(int width, int height) {
  return (width == 512 && height == 288) || (width == 288 && height == 512) ||
         (width == 512 && height == 512);
}

}  // namespace

std::vector<std::uint8_t> patchHumanModel(std::span<const std::uint8_t> model, int width,
                                          int height) {
  // The square size takes the full walk too, so a malformed model is refused even when no
  // dimension changes.
  if (!isVariantSize(width, height)) return {};
  try {
    return patchModel(model, {static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)});
  } catch (const std::exception& e) {  // a malformed model, or no memory for the copy
    reportModelDiagnostic(e.what());
    return {};
  }
}

}  // namespace model
