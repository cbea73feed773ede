// Copyright Quorvane. All rights reserved.
#include "host/aex/pipl.h"

#include "host/aex/four_cc.h"

#include <algorithm>
#include <string_view>

namespace qv {
namespace {

using video::fourCc;

// Bytes are only ever appended and nothing is patched afterwards, so counts and lengths must be
// known when they are written.
class PiplWriter {
 public:
  void u16(std::uint16_t value) {
    // Low byte first, whatever the byte order of the build machine: 0x1234 is stored as 34 12.
    for (int shift = 0; shift < 16; shift += 8) _bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  void u32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) _bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  }

  void property(std::uint32_t key, const std::vector<std::uint8_t>& data) {
    u32(fourCc("8BIM"));
    u32(key);
    u32(0);
    // The length leaves out the padding that follows: 6 bytes of data are recorded as 6 and get
    // two zero bytes, while 8 bytes get none because of the outer remainder.
    u32(static_cast<std::uint32_t>(data.size()));
    _bytes.insert(_bytes.end(), data.begin(), data.end());
    // The data itself is padded: the header before the first property is 10 bytes long.
    _bytes.insert(_bytes.end(), (4 - data.size() % 4) % 4, 0);
  }

  // Moves the buffer out, so this is the writer's last call.
  std::vector<std::uint8_t> take() { return std::move(_bytes); }

 private:
  std::vector<std::uint8_t> _bytes;
};

// The same byte order as PiplWriter::u32, but as a separate block, because property() needs the
// size before the data.
std::vector<std::uint8_t> u32Data(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::vector<std::uint8_t> u16Data(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

// One length byte, then the characters; longer texts are cut to what the byte can count.
std::vector<std::uint8_t> pascalString(std::string_view text) {
  // A text of 300 bytes is cut to 255 and gives 256 bytes in all; an empty text gives a single
  // zero byte.
  const std::size_t length = std::min<std::size_t>(text.size(), 255);
  std::vector<std::uint8_t> data(length + 1);
  data[0] = static_cast<std::uint8_t>(length);
  std::copy_n(text.begin(), length, data.begin() + 1);
  return data;
}

std::vector<std::uint8_t> cString(std::string_view text) {
  std::vector<std::uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  return data;
}

}  // namespace

std::vector<std::uint8_t> makePipl(const AexEffectInfo& effect) {
  // Major and minor version share one property of 4 bytes, the major half first.
  const std::vector<std::uint8_t> apiVersion = [] {
    std::vector<std::uint8_t> data = u16Data(kAexApiMajor);
    const std::vector<std::uint8_t> minor = u16Data(kAexApiMinor);
    data.insert(data.end(), minor.begin(), minor.end());
    return data;
  }();

  PiplWriter pipl;
  pipl.u16(1);
  pipl.u32(0);
  // Must equal the number of property() calls below; adding or removing one means changing this
  // count too.
  pipl.u32(13);
  pipl.property(fourCc("kind"), u32Data(kAexEffectKind));
  pipl.property(fourCc("name"), pascalString(effect.name));
  pipl.property(fourCc("catg"), pascalString(effect.category));
  pipl.property(fourCc("8664"), cString(kAexEntryPointName));
  pipl.property(fourCc("ePVR"), u32Data(2));
  pipl.property(fourCc("eSVR"), apiVersion);
  pipl.property(fourCc("eVER"), u32Data(effect.version));
  pipl.property(fourCc("eINF"), u16Data(0));
  pipl.property(fourCc("eGLO"), u32Data(kAexOutFlags));
  pipl.property(fourCc("eGL2"), u32Data(kAexOutFlags2));
  pipl.property(fourCc("eMNA"), pascalString(effect.matchName));
  pipl.property(fourCc("aeFL"), u32Data(0));
  pipl.property(fourCc("eURL"), pascalString(effect.supportUrl));
  return pipl.take();
}

}  // namespace qv
