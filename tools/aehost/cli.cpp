// Copyright Quorvane. All rights reserved.
// Command-line parsing and the runs it asks for.
#include "tools/aehost/cli.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>

#include <fmt/format.h>

#include "tools/aehost/host.h"
#include "tools/aehost/module.h"

namespace qv::aehost {

// Turns the command line into Options and carries them out. parseOptions rejects combinations that
// make no sense; run then opens the module and describes the effect, renders with it, or does
// both, each time with a Host of its own. Rendering reads the clip, starts the host, applies the
// edits in order and then renders frame by frame, and once started the host is stopped even if an
// edit or a frame failed. Error messages go to standard error, and the result is an exit code.
const char* const kUsage =
    "usage: aehost EFFECT.aex --describe\n"
    "       aehost EFFECT.aex --render IN_%03d.png --frames A-B --out OUT_%03d.png\n"
    "              [--set NAME=VALUE | --press NAME]... [--depth 8|16|32] [--premiere]\n";

namespace {

// How far the clip reaches past the rendered frames on each side, for effects that read
// neighbours.
constexpr int kClipMargin = 3;

// parseRenderArg has the first say. An empty answer means that the option is not one of its own
// and is tried here; true or false is final.
bool parseOne(Options& o, const std::string& option, const std::string& value, std::string& error) {
  if (const std::optional<bool> parsed = ofxhost::parseRenderArg(o, option, value, error)) return *parsed;
  if (option == "--depth") {
    if (value == "8") {
      o.depth = Depth::Bits8;
    } else if (value == "16") {
      o.depth = Depth::Bits16;
    } else if (value == "32") {
      o.depth = Depth::Bits32;
    } else {
      error = fmt::format("--depth is 8, 16 or 32, not \"{}\"", value);
      return false;
    }
    return true;
  }
  error = fmt::format("unknown option {}", option);
  return false;
}

// The whole text must be the number: from_chars takes no leading blank or plus sign, and the end
// check rejects a tail. So 12 passes, while +12, 12px and a number too large for long give
// nothing.
std::optional<long> wholeNumber(std::string_view text) {
  long n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// std::stod throws on unreadable or out-of-range text, which becomes an empty answer here. It also
// accepts nan and inf and stops quietly before a tail such as the px in 1.5px, so the length used
// and isfinite are checked too.
std::optional<double> decimal(const std::string& text) {
  try {
    std::size_t used = 0;
    const double value = std::stod(text, &used);
    if (used == text.size() && std::isfinite(value)) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// The parameter an edit names; -1, with a message, when none is.
PF_ParamIndex findEdited(const Host& host, const std::string& name) {
  // A name such as #3 picks the parameter by its index. Index 0 is refused in both forms, since
  // After Effects keeps it for the input layer. A lone # is looked up as an ordinary name.
  if (name.size() > 1 && name.front() == '#') {
    const auto index = wholeNumber(std::string_view(name).substr(1));
    if (index && *index > 0 && *index < host.paramCount()) return static_cast<PF_ParamIndex>(*index);
  } else if (const PF_ParamIndex index = host.findParam(name); index > 0) {
    return index;
  }
  std::cerr << "aehost: no parameter " << name << '\n';
  return -1;
}

// `text` written into the parameter as its kind takes it; false, with a message, when it
// can't be.
bool setValue(Host& host, PF_ParamIndex index, const std::string& text) {
  PF_ParamDef& def = host.param(index);
  // Answers false so that each case below can print its message and leave in one statement.
  const auto refuse = [&](const char* kind) {
    std::cerr << fmt::format("aehost: \"{}\" is no {} for {}\n", text, kind, def.name);
    return false;
  };
  switch (def.param_type) {
    case PF_Param_SLIDER: {
      const auto value = wholeNumber(text);
      if (!value) return refuse("whole number");
      def.u.sd.value = static_cast<PF_ParamValue>(*value);
      return true;
    }
    case PF_Param_FIX_SLIDER: {
      const auto value = decimal(text);
      if (!value) return refuse("number");
      // PF_Fixed holds 16 fraction bits, so 1.5 is stored as 98304. Rounding matters for values
      // between the steps: 0.1 gives 6553.6 and is stored as 6554.
      def.u.fd.value = static_cast<PF_Fixed>(std::lround(*value * 65536.0));
      return true;
    }
    case PF_Param_CHECKBOX: {
      if (text != "0" && text != "1") return refuse("0 or 1");
      def.u.bd.value = text == "1" ? 1 : 0;
      return true;
    }
    case PF_Param_POPUP: {
      // Labels are tried before numbers, so a choice labelled 2 wins over the second position.
      // Popup values count from 1, hence the i + 1 and the refusal of 0 further down.
      const std::vector<std::string> choices = host.popupChoices(index);
      for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == text) {
          def.u.pd.value = static_cast<PF_ParamValue>(i + 1);
          return true;
        }
      }
      const auto value = wholeNumber(text);
      if (!value || *value < 1 || *value > def.u.pd.num_choices) return refuse("choice");
      def.u.pd.value = static_cast<PF_ParamValue>(*value);
      return true;
    }
    default:
      std::cerr << fmt::format("aehost: {} takes no value\n", def.name);
      return false;
  }
}

// One user edit: the value set (or the button pressed), then the change as After Effects
// reports it: USER_CHANGED_PARAM for a supervised parameter or a button, UPDATE_PARAMS_UI
// when the effect asked for it.
bool applyEdit(Host& host, const ofxhost::Edit& edit) {
  const PF_ParamIndex index = findEdited(host, edit.name);
  if (index < 0) return false;
  PF_ParamDef& def = host.param(index);
  // An edit without a value is a press, which only a button accepts. The reverse, a value for a
  // button, is turned down by setValue.
  if (edit.value) {
    if (!setValue(host, index, *edit.value)) return false;
  } else if (def.param_type != PF_Param_BUTTON) {
    std::cerr << fmt::format("aehost: {} is no button\n", def.name);
    return false;
  }
  // Set before the calls below, so that the change is already marked when the effect is told of
  // it.
  def.uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
  if ((def.flags & PF_ParamFlag_SUPERVISE) != 0 || def.param_type == PF_Param_BUTTON) {
    if (host.userChangedParam(index) != PF_Err_NONE) return false;
  }
  if ((host.globalOutFlags() & PF_OutFlag_SEND_UPDATE_PARAMS_UI) != 0 && host.updateParamsUI() != PF_Err_NONE) {
    return false;
  }
  return true;
}

std::string valueText(Host& host, PF_ParamIndex index) {
  const PF_ParamDef& def = host.param(index);
  switch (def.param_type) {
    case PF_Param_SLIDER: return std::to_string(def.u.sd.value);
    case PF_Param_FIX_SLIDER: return fmt::format("{}", def.u.fd.value / 65536.0);
    case PF_Param_CHECKBOX: return std::to_string(def.u.bd.value);
    case PF_Param_POPUP: {
      const std::vector<std::string> choices = host.popupChoices(index);
      // A stored 0 becomes -1 and, as an unsigned number, a huge index. The one comparison below
      // therefore catches both ends, and the bare number is shown instead of a label.
      const auto at = static_cast<std::size_t>(def.u.pd.value - 1);
      return at < choices.size() ? fmt::format("'{}'", choices[at]) : std::to_string(def.u.pd.value);
    }
    default: return "-";
  }
}

int describe(Host& host, std::ostream& out) {
  PF_Err result = PF_Err_NONE;
  // An effect without a registration is still described, only without this line.
  if (const auto reg = host.registration(result)) {
    out << fmt::format("effect '{}' match '{}' category '{}' entry '{}' api {}.{}\n", reg->name, reg->matchName,
                       reg->category, reg->entryPoint, reg->apiMajor, reg->apiMinor);
  }
  if (host.globalSetup() != PF_Err_NONE || host.paramsSetup() != PF_Err_NONE) return kExitFailed;
  // No edit has been applied at this point, so the values printed are those that the parameter
  // setup left.
  for (PF_ParamIndex i = 1; i < host.paramCount(); ++i) {
    const PF_ParamDef& def = host.param(i);
    out << fmt::format("param {} {} '{}' {}\n", i, def.param_type, def.name, valueText(host, i));
  }
  return host.send(PF_Cmd_GLOBAL_SETDOWN) == PF_Err_NONE ? kExitOk : kExitFailed;
}

// The clip's first frame number and its frames: the rendered range and the existing frames
// around it; none, with a message, when a rendered frame can't be read.
std::optional<int> loadClip(const Options& o, Depth depth, std::vector<World>& frames) {
  const auto exists = [&](int frame) { return std::filesystem::exists(o.input->name(frame)); };
  // Walks outwards one frame at a time and ends at the first gap. For frames 10 to 12 with all
  // files present the clip covers 7 to 15; if 8 is missing it starts at 9, even when 7 exists.
  int first = o.frames->first;
  while (first > 0 && first > o.frames->first - kClipMargin && exists(first - 1)) --first;
  int last = o.frames->last;
  while (last < o.frames->last + kClipMargin && exists(last + 1)) ++last;
  // Frames from the margin are read as strictly as the rendered ones: one that exists but can't be
  // decoded fails the whole clip.
  for (int frame = first; frame <= last; ++frame) {
    std::string error;
    const auto image = png::readPng(o.input->name(frame), error);
    if (!image) {
      std::cerr << "aehost: " << error << '\n';
      return std::nullopt;
    }
    frames.push_back(World::fromImage(*image, depth));
  }
  return first;
}

int render(Host& host, const Options& o) {
  std::vector<World> frames;
  const std::optional<int> first = loadClip(o, o.depth, frames);
  if (!first) return kExitFailed;
  host.setClip(std::move(frames));
  if (host.start() != PF_Err_NONE) return kExitFailed;
  // A failure from here on is only noted, not returned, so that host.stop below is still reached.
  // The later edits and the frames are then skipped.
  bool ok = true;
  for (const ofxhost::Edit& edit : o.edits) {
    ok = ok && applyEdit(host, edit);
  }
  ok = ok && o.frames->everyFrame([&](int frame) {
    World output(0, 0, o.depth);
    // The clip counts its frames from 0, so the number is taken relative to its first frame: in a
    // clip that starts at 7, frame 10 is number 3.
    if (host.renderFrame(frame - *first, output) != PF_Err_NONE) {
      std::cerr << fmt::format("aehost: frame {} failed\n", frame);
      return false;
    }
    std::string error;
    if (!png::writePng(o.output->name(frame), output.toImage(), error)) {
      std::cerr << "aehost: " << error << '\n';
      return false;
    }
    return true;
  });
  // Failing to stop turns an otherwise good run into a failed one, though its images are already
  // written.
  const bool stopped = host.stop() == PF_Err_NONE;
  return ok && stopped ? kExitOk : kExitFailed;
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  // The effect is given by position, so an option in first place means that it was left out.
  if (args.empty() || args.front().rfind("--", 0) == 0) {
    error = "the first argument names the effect";
    return std::nullopt;
  }
  o.effect = args.front();
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--describe") {
      o.describe = true;
      continue;
    }
    if (option == "--premiere") {
      o.premiere = true;
      continue;
    }
    // The options without a value are dealt with above. From here on the next argument is taken as
    // the value whatever it looks like, and the ++i below steps over it.
    if (i + 1 >= args.size()) {
      error = fmt::format("{} needs a value", option);
      return std::nullopt;
    }
    if (!parseOne(o, option, args[++i], error)) return std::nullopt;
  }
  // Any one of the three counts as a wish to render, so a lone --out is refused rather than
  // ignored.
  const bool rendering = o.input || o.output || o.frames;
  if (rendering && !(o.input && o.output && o.frames)) {
    error = "--render needs --frames and --out";
    return std::nullopt;
  }
  if (!rendering && !o.describe) {
    error = "nothing to do: give --describe or --render";
    return std::nullopt;
  }
  if (!rendering && !o.edits.empty()) {
    error = "--set and --press need --render";
    return std::nullopt;
  }
  return o;
}

int run(const Options& options, std::ostream& out) {
  std::string error;
  // The hosts are built on the module, so it is declared first and thereby destroyed after them.
  const std::unique_ptr<Module> module = Module::open(options.effect, error);
  if (module == nullptr) {
    std::cerr << "aehost: " << error << '\n';
    return kExitFailed;
  }
  HostOptions hostOptions;
  if (options.premiere) hostOptions.applId = PF_APPL_ID_PREMIERE;
  if (options.describe) {
    // This host ends with the block, so rendering starts on a fresh one. A failed description ends
    // the run before any frame is rendered.
    Host host(*module, hostOptions);
    if (const int code = describe(host, out); code != kExitOk) return code;
  }
  if (!options.input) return kExitOk;
  Host host(*module, hostOptions);
  return render(host, options);
}

}  // namespace qv::aehost
