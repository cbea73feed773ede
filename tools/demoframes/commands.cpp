// Copyright Quorvane. All rights reserved.
// Parsing and running the three commands.
#include "tools/demoframes/commands.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "tools/demoframes/flat_regions.h"
#include "tools/demoframes/measure.h"
#include "tools/demoframes/noise.h"
#include "tools/demoframes/scene.h"
#include "tools/demoframes/side_by_side.h"
#include "tools/png/png_io.h"

namespace qv::demoframes {

// Turns an argument list into one of three commands and its outcome into an exit code. run picks
// the command from the first argument and hands on the rest. Each command checks its arguments
// before it touches a file, so a mistake there ends in usage, while trouble with files or frames
// ends in failed. One error string travels through the parsing and file helpers; the first step to
// fail fills it and the command stops there.
const char* const kUsage =
    "usage: demoframes make OUTDIR --frames N --size WxH --sigma S --seed K [--scene patterns|bright]\n"
    "       demoframes measure CLEAN.png TEST.png\n"
    "       demoframes sidebyside A.png B.png OUT.png\n";

namespace {

// Frame numbers are written with three digits.
constexpr int kMaxFrames = 999;
// At this limit on both sides a frame takes 16384 * 16384 * 4 bytes, which is 1 GiB of pixels.
constexpr int kMaxSide = 16384;
constexpr double kMaxSigma = 100.0;

// The whole of `text` as one number.
template <typename T>
std::optional<T> number(std::string_view text) {
  T value{};
  // from_chars skips no leading space, takes no plus sign and stops at the first character that
  // doesn't fit. Comparing end with the end of the text therefore rejects "12px", which would
  // otherwise pass as 12; a value out of range for T comes back through ec.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// An empty optional means the option was not given, which keeps a missing --seed or --sigma apart
// from a valid 0. A rejected value may stay in here, so the options are usable only once parseMake
// returns them.
struct MakeOptions {
  std::filesystem::path folder;
  std::optional<int> frames;
  std::optional<int> width;
  std::optional<int> height;
  std::optional<double> sigma;
  std::optional<std::uint32_t> seed;
  bool bright = false;
};

// Stores one option after checking its range; on false, error holds the message and the caller
// must stop. A repeated option overwrites the earlier value, so the last one counts.
bool parseMakeOption(MakeOptions& o, const std::string& option, const std::string& value, std::string& error) {
  if (option == "--frames") {
    o.frames = number<int>(value);
    if (!o.frames || *o.frames < 1 || *o.frames > kMaxFrames) {
      error = fmt::format("--frames is a count from 1 to {}, not \"{}\"", kMaxFrames, value);
      return false;
    }
  } else if (option == "--size") {
    // "640x360" splits at index 3 into 640 and 360. Without an x, substr takes the whole text as
    // the width, and the height is left empty so that the check below fails.
    const std::size_t x = value.find('x');
    o.width = number<int>(std::string_view(value).substr(0, x));
    o.height = x == std::string::npos ? std::nullopt : number<int>(std::string_view(value).substr(x + 1));
    if (!o.width || !o.height || *o.width < kMinWidth || *o.height < kMinHeight || *o.width > kMaxSide ||
        *o.height > kMaxSide) {
      error = fmt::format("--size is WxH from {}x{} to {}x{}, not \"{}\"", kMinWidth, kMinHeight, kMaxSide,
                          kMaxSide, value);
      return false;
    }
  } else if (option == "--sigma") {
    o.sigma = number<double>(value);
    // Written as a negated range because from_chars also reads "nan", for which both comparisons
    // are false; testing for below 0 or above the limit would let it through.
    if (!o.sigma || !(*o.sigma >= 0.0 && *o.sigma <= kMaxSigma)) {
      error = fmt::format("--sigma is a standard deviation from 0 to {}, not \"{}\"", kMaxSigma, value);
      return false;
    }
  } else if (option == "--seed") {
    o.seed = number<std::uint32_t>(value);
    // An unsigned from_chars takes no minus sign, so "-1" is refused instead of wrapping round to
    // 4294967295.
    if (!o.seed) {
      error = fmt::format("--seed is a number from 0 to 4294967295, not \"{}\"", value);
      return false;
    }
  } else if (option == "--scene") {
    if (value != "patterns" && value != "bright") {
      error = fmt::format("--scene is patterns or bright, not \"{}\"", value);
      return false;
    }
    o.bright = value == "bright";
  } else {
    error = fmt::format("unknown option {} of make", option);
    return false;
  }
  return true;
}

// Walks the arguments once, so OUTDIR may stand before, between or after the options. Anything
// starting with two dashes is an option and takes the next argument as its value, whatever that
// looks like: "--frames --size" complains about the value of --frames.
std::optional<MakeOptions> parseMake(const std::vector<std::string>& args, std::string& error) {
  MakeOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].starts_with("--")) {
      if (i + 1 >= args.size()) {
        error = fmt::format("{} needs a value", args[i]);
        return std::nullopt;
      }
      if (!parseMakeOption(o, args[i], args[i + 1], error)) return std::nullopt;
      // Steps over the value just used, which would otherwise be taken for OUTDIR or an extra
      // argument.
      ++i;
    } else if (o.folder.empty()) {
      o.folder = args[i];
    } else {
      error = fmt::format("unexpected argument \"{}\"", args[i]);
      return std::nullopt;
    }
  }
  // The height needs no test of its own, since --size sets both sides or fails. --scene may be
  // left out and then means patterns.
  if (o.folder.empty() || !o.frames || !o.width || !o.sigma || !o.seed) {
    error = "make needs OUTDIR, --frames, --size, --sigma and --seed";
    return std::nullopt;
  }
  return o;
}

int failed(std::ostream& err, const std::string& why) {
  err << "demoframes: " << why << '\n';
  return kExitFailed;
}

// For a wrong command line: the reason comes first, then the full usage text, and the exit code
// differs from that of failed so that scripts can tell the two apart.
int usage(std::ostream& err, const std::string& why) {
  err << "demoframes: " << why << '\n' << kUsage;
  return kExitUsage;
}

// Writes the frames in order, clean before noisy, and ends at the first write that fails; files
// written up to then stay in the folder.
int makeFrames(const std::vector<std::string>& args, std::ostream& err) {
  std::string error;
  const std::optional<MakeOptions> o = parseMake(args, error);
  if (!o) return usage(err, error);
  std::error_code ec;
  // A folder that already exists is no error here, so a sequence can be made again in the same
  // place.
  std::filesystem::create_directories(o->folder, ec);
  if (ec) return failed(err, fmt::format("can't create {}: {}", o->folder.string(), ec.message()));
  for (int frame = 1; frame <= *o->frames; ++frame) {
    const png::RgbaImage clean =
        o->bright ? brightFrame(*o->width, *o->height, frame) : cleanFrame(*o->width, *o->height, frame);
    // The noise is added to the image in memory, so the pair differs by nothing else. The frame
    // number goes into withNoise as well, which gives each frame its own noise.
    if (!png::writePng(o->folder / fmt::format("clean_{:03d}.png", frame), clean, error) ||
        !png::writePng(o->folder / fmt::format("noisy_{:03d}.png", frame), withNoise(clean, *o->sigma, *o->seed, frame),
                       error)) {
      return failed(err, error);
    }
  }
  // The bright scene has no flat patches to measure noise over.
  if (!o->bright && !writeFlatRegions(o->folder / kFlatRegionsFile, flatPatches(*o->width, *o->height), error)) {
    return failed(err, error);
  }
  return kExitOk;
}

int measureFrames(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) return usage(err, "measure needs CLEAN.png and TEST.png");
  const std::filesystem::path cleanPath = args[0];
  std::string error;
  const std::optional<png::RgbaImage> clean = png::readPng(cleanPath, error);
  if (!clean) return failed(err, error);
  const std::optional<png::RgbaImage> test = png::readPng(args[1], error);
  if (!test) return failed(err, error);
  // The regions are looked up beside CLEAN, not TEST, so a rendered frame may lie in another
  // folder. For a bare file name the parent path is empty and the lookup falls in the current
  // folder.
  const std::optional<std::vector<Rect>> flat = readFlatRegions(cleanPath.parent_path() / kFlatRegionsFile, error);
  if (!flat) return failed(err, error);
  const std::optional<Measurement> m = measure(*clean, *test, *flat, error);
  if (!m) return failed(err, fmt::format("{} against {}: {}", args[1], args[0], error));
  out << fmt::format("sigma={:.3f} psnr={:.3f}\n", m->noiseSigma, m->psnr);
  out << fmt::format("noise sigma {:.2f} over {} flat regions, PSNR {}\n", m->noiseSigma, flat->size(),
                     std::isinf(m->psnr) ? std::string("infinite (no difference)") : fmt::format("{:.2f} dB", m->psnr));
  return kExitOk;
}

// Both inputs are read and joined before OUT is opened for writing, so a bad input or a mismatch
// leaves an existing OUT as it was.
int composeSideBySide(const std::vector<std::string>& args, std::ostream& err) {
  if (args.size() != 3) return usage(err, "sidebyside needs A.png, B.png and OUT.png");
  std::string error;
  const std::optional<png::RgbaImage> left = png::readPng(args[0], error);
  if (!left) return failed(err, error);
  const std::optional<png::RgbaImage> right = png::readPng(args[1], error);
  if (!right) return failed(err, error);
  const std::optional<png::RgbaImage> both = sideBySide(*left, *right, error);
  if (!both) return failed(err, fmt::format("{} and {}: {}", args[0], args[1], error));
  if (!png::writePng(args[2], *both, error)) return failed(err, error);
  return kExitOk;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return usage(err, "no command given");
  const std::string& command = args.front();
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // Help counts only as the first argument and goes to out with a success code. "make --help" is
  // read as an option without its value and ends in usage.
  if (command == "--help" || command == "-h") {
    out << kUsage;
    return kExitOk;
  }
  if (command == "make") return makeFrames(rest, err);
  if (command == "measure") return measureFrames(rest, out, err);
  if (command == "sidebyside") return composeSideBySide(rest, err);
  return usage(err, fmt::format("unknown command \"{}\"", command));
}

}  // namespace qv::demoframes
