// Copyright Quorvane. All rights reserved.
// Command-line parsing and the runs it asks for.
#include "tools/ofxhost/cli.h"

#include <sys/stat.h>

#include <charconv>
#include <iostream>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "tools/ofxhost/bundle.h"
#include "tools/ofxhost/describe.h"
#include "tools/ofxhost/feeds.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/session.h"

namespace qv::ofxhost {

// Turns the argument list into Options and carries out the run they describe. parseOptions handles
// the flags and the bundle itself, passes options with a value to parseOne and then checks that
// the combination makes sense. run looks for the source frames and refuses a clash with them
// before it opens the trace. runBundle then takes the session through load, describe, the optional
// render and unload, and the outcome comes back as an exit code.
const char* const kUsage =
    "usage: ofxhost BUNDLE --list\n"
    "       ofxhost BUNDLE --describe\n"
    "       ofxhost BUNDLE --render IN_%03d.png --frames A-B --out OUT_%03d.png\n"
    "               [--set NAME=VALUE | --press NAME]... [--depth byte|float]\n"
    "  common options: [--host NAME] [--host-version A.B.C] [--trace FILE] [--strict]\n";

namespace {

// "18.6.4" -> {18, 6, 4}.
std::optional<std::vector<int>> versionNumbers(std::string_view text) {
  std::vector<int> numbers;
  while (true) {
    // With no dot left, substr(0, npos) gives the rest of the text, so the last number passes the
    // same checks as the others before the return.
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    int n = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
    // The empty part covers "18." and "18..4". The end check catches "6b", where from_chars stops
    // after the 6, and the sign check is needed because from_chars accepts "-6".
    if (part.empty() || ec != std::errc() || end != part.data() + part.size() || n < 0) return std::nullopt;
    numbers.push_back(n);
    if (dot == std::string_view::npos) return numbers;
    text.remove_prefix(dot + 1);
  }
}

bool parseOne(Options& o, const std::string& option, const std::string& value, std::string& error) {
  // The answer has three states: no value means the option is not a render argument and is looked
  // up below, while true or false is final.
  if (const std::optional<bool> parsed = parseRenderArg(o, option, value, error)) return *parsed;
  if (option == "--depth") {
    if (value != "byte" && value != "float") {
      error = fmt::format("--depth is byte or float, not \"{}\"", value);
      return false;
    }
    o.depth = value == "byte" ? Depth::Byte : Depth::Float;
    return true;
  }
  if (option == "--host") {
    // Name and label are set together, so a plug-in that reads either one sees the same host.
    o.host.name = value;
    o.host.label = value;
    return true;
  }
  if (option == "--host-version") {
    std::optional<std::vector<int>> numbers = versionNumbers(value);
    if (!numbers) {
      error = fmt::format("--host-version is numbers with dots, not \"{}\"", value);
      return false;
    }
    o.host.version = std::move(*numbers);
    return true;
  }
  if (option == "--trace") {
    o.trace = value;
    return true;
  }
  error = fmt::format("unknown option {}", option);
  return false;
}

// The fields are read straight from the plug-in structs. A bundle without plug-ins prints nothing
// and still succeeds, as runBundle lists before it checks for an empty bundle.
int listPlugins(const Bundle& bundle, std::ostream& out) {
  for (const OfxPlugin* p : bundle.plugins()) {
    out << fmt::format("{} {}.{} {} {}\n", p->pluginIdentifier, p->pluginVersionMajor, p->pluginVersionMinor,
                       p->pluginApi, p->apiVersion);
  }
  return kExitOk;
}

// A file's identity, whatever path names it: device and inode; none when it does not exist.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const std::string& path) {
  struct stat status;
  // stat follows symbolic links, so a link gives the same pair as the file it points to. A failure
  // of any kind counts as no identity.
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return std::pair{status.st_dev, status.st_ino};
}

// Why a file the run writes (an output frame, the trace) would be one of the source
// frames, however the two are spelled; none when none would be. Without `source` (a frame
// is missing) no output is written, and the frames up to the missing one are the sources.
std::optional<std::string> overwrittenSource(const Options& o, const std::optional<SourceFrames>& source) {
  std::map<std::pair<dev_t, ino_t>, std::string> sources;
  (source ? source->range : *o.frames).everyFrame([&](int frame) {
    const std::string name = o.input->name(frame);
    const auto identity = fileIdentity(name);
    // If two frame numbers lead to one file, emplace keeps the first name for the message.
    if (identity) sources.emplace(*identity, name);
    return identity.has_value();
  });
  std::optional<std::string> clash;
  const auto check = [&](const char* option, const std::string& written) {
    const auto identity = fileIdentity(written);
    // An output that does not exist yet has no identity and so can't clash with a source.
    const auto found = identity ? sources.find(*identity) : sources.end();
    if (found != sources.end()) {
      clash = fmt::format("{} {} would overwrite the source frame {}; give it a name of another file", option,
                          written, found->second);
    }
    return !clash;
  };
  if (source) o.frames->everyFrame([&](int frame) { return check("--out", o.output->name(frame)); });
  // The trace is checked even when a source frame is missing, because run opens it before that
  // missing frame is reported.
  if (!clash && o.trace) check("--trace", o.trace->string());
  return clash;
}

// Instance, user edits, the frames and shutdown of the instance.
int renderFrames(Session& session, const Options& o, std::optional<SourceFrames> source,
                 const std::string& sourceError) {
  if (!source) {
    std::cerr << "ofxhost: " << sourceError << '\n';
    return kExitFailed;
  }
  // When creation fails, destroyInstance is left out and runBundle still unloads the plug-in.
  if (!succeeded(session.createInstance(std::move(*source), o.depth))) return kExitFailed;
  bool ok = true;
  for (const Edit& edit : o.edits) {
    // The first edit that fails keeps the later ones from being applied. Every edit is made at the
    // first frame, so with --frames 10-20 they all happen at time 10.
    ok = ok && succeeded(session.changeParam(edit.name, edit.value, o.frames->first));
  }
  if (ok && succeeded(session.beginSequenceRender(*o.frames))) {
    ok = o.frames->everyFrame([&](int frame) {
      png::RgbaImage image;
      if (!succeeded(session.render(frame, image))) return false;
      std::string error;
      if (png::writePng(o.output->name(frame), image, error)) return true;
      std::cerr << "ofxhost: " << error << '\n';
      return false;
    });
    // The call stands to the left of "&& ok" so that it runs even after a frame failed; the other
    // way round, a failure would skip it. The purge and the destruction below rely on the same
    // order.
    ok = succeeded(session.endSequenceRender(*o.frames)) && ok;
    ok = succeeded(session.purgeCaches()) && ok;
  } else {
    ok = false;
  }
  ok = succeeded(session.destroyInstance()) && ok;
  return ok ? kExitOk : kExitFailed;
}

// Everything after the command line's checks: the bundle, its plug-in and what was asked of it.
int runBundle(const Options& o, Trace& trace, std::optional<SourceFrames> source, const std::string& sourceError,
              std::ostream& out) {
  std::string error;
  // Declared before the host and the session, so it is destroyed after them: the plug-in they work
  // with belongs to the library held here.
  std::unique_ptr<Bundle> bundle = Bundle::open(o.bundle, error);
  if (!bundle) {
    std::cerr << "ofxhost: " << error << '\n';
    return kExitFailed;
  }
  if (o.list) return listPlugins(*bundle, out);
  if (bundle->plugins().empty()) {
    std::cerr << "ofxhost: " << o.bundle.string() << " holds no plug-in\n";
    return kExitFailed;
  }
  Host host(o.host, trace, o.strict ? HostMode::strict : HostMode::lenient);
  OfxPlugin& plugin = *bundle->plugins().front();
  Session session(host, plugin, bundle->binary().string());
  if (!succeeded(session.load())) return kExitFailed;
  // The plug-in is loaded from here on, so each way out calls unload. After a failed description
  // the result of unload is dropped, as the run has failed already.
  if (!succeeded(session.describe()) || !succeeded(session.describeInContext())) {
    session.unload();
    return kExitFailed;
  }
  // Printed before the render, so the listing appears even when a frame fails later.
  if (o.describe) printDescription(plugin, *session.descriptor(), out);
  const int result = o.input ? renderFrames(session, o, std::move(source), sourceError) : kExitOk;
  // A failed unload turns even a successful render into a failed run.
  return succeeded(session.unload()) ? result : kExitFailed;
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--list") {
      o.list = true;
    } else if (arg == "--describe") {
      o.describe = true;
    } else if (arg == "--strict") {
      o.strict = true;
    } else if (arg.starts_with("--")) {
      if (i + 1 >= args.size()) {
        error = fmt::format("{} needs a value", arg);
        return std::nullopt;
      }
      // The increment consumes the value, which is taken as it stands even if it begins with "--".
      if (!parseOne(o, arg, args[++i], error)) return std::nullopt;
    } else if (o.bundle.empty()) {
      // The first argument without a leading "--" is the bundle, wherever it stands among the
      // options.
      o.bundle = arg;
    } else {
      error = fmt::format("unexpected argument \"{}\"", arg);
      return std::nullopt;
    }
  }
  // Help skips the checks below, so it needs no bundle; an unknown option has already failed in
  // the loop.
  if (o.help) return o;
  // Any one of the three counts as a render, so --frames on its own is reported as incomplete and
  // not silently ignored.
  const bool render = o.input || o.output || o.frames;
  if (o.bundle.empty()) {
    error = "no bundle given";
  } else if (!o.list && !o.describe && !render) {
    error = "nothing to do: give --list, --describe or --render";
  } else if (o.list && (o.describe || render)) {
    error = "--list runs alone";
  } else if (render && !(o.input && o.output && o.frames)) {
    error = "--render needs --frames and --out";
  } else if (!o.edits.empty() && !render) {
    error = "--set and --press need --render";
  } else {
    return o;
  }
  return std::nullopt;
}

int run(const Options& o, std::ostream& out) {
  if (o.help) {
    out << kUsage;
    return kExitOk;
  }
  // The source frames are found before anything is written, so that no output or trace
  // replaces one; a missing frame is reported once the plug-in is loaded, as a render fails.
  std::optional<SourceFrames> source;
  std::string sourceError;
  if (o.input) {
    // Dereferencing the frames relies on parseOptions, which lets an input through only together
    // with an output and a frame range.
    source = pngSequence(*o.input, *o.frames, sourceError);
    if (const std::optional<std::string> clash = overwrittenSource(o, source)) {
      std::cerr << "ofxhost: " << *clash << '\n';
      return kExitUsage;
    }
  }
  Trace trace;
  std::string error;
  if (o.trace && !trace.open(*o.trace, error)) {
    std::cerr << "ofxhost: " << error << '\n';
    return kExitFailed;
  }
  const int result = runBundle(o, trace, std::move(source), sourceError, out);
  // Asked once runBundle is back, so that lines written during shutdown count too. A lost line
  // overrides the result of the run.
  if (!trace.everyLineWritten(error)) {
    std::cerr << "ofxhost: " << error << '\n';
    return kExitFailed;
  }
  return result;
}

}  // namespace qv::ofxhost
