// Copyright Quorvane. All rights reserved.
#include "tools/prhost/cli.h"

#include <iostream>
#include <memory>
#include <utility>

#include "tools/prhost/gpu_filter_host.h"
#include "tools/prhost/premiere_host.h"

namespace qv::prhost {
namespace {

// Parses the command line, then takes one picture through an effect module and writes the result.
// run reads the PNG, opens the module, starts the host, renders on the CPU or the GPU, stops the
// host and only then writes the output. The steps share one error string, and an empty rendered is
// what marks a failed render.
const std::pair<const char*, PrPixelFormat> kFormats[] = {
    {"bgra8", PrPixelFormat_BGRA_4444_8u},
    {"bgra32f", PrPixelFormat_BGRA_4444_32f},
    {"vuya8", PrPixelFormat_VUYA_4444_8u},
    {"vuya32f", PrPixelFormat_VUYA_4444_32f},
};

void printLog(const std::vector<std::string>& lines, std::ostream& out) {
  for (const std::string& line : lines) out << "  " << line << '\n';
}

}  // namespace

const char* const kUsage =
    "usage: prhost MODULE.aex --render IN.png --out OUT.png [--format bgra8|bgra32f|vuya8|vuya32f]\n"
    "              [--bottom-up] [--log]\n"
    "       prhost MODULE.aex --gpu --render IN.png --out OUT.png [--log]\n";

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options options;
  bool formatGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option that ends the line has no value, so it misses its own branch and is reported at
    // the bottom as an unexpected argument.
    const bool hasValue = i + 1 < args.size();
    if (arg == "--render" && hasValue) {
      options.input = args[++i];
    } else if (arg == "--out" && hasValue) {
      options.output = args[++i];
    } else if (arg == "--format" && hasValue) {
      const std::string name = args[++i];
      for (const auto& [text, format] : kFormats) {
        if (name == text) {
          options.format = format;
          formatGiven = true;
        }
      }
      if (!formatGiven) {
        error = "unknown format " + name;
        return std::nullopt;
      }
    } else if (arg == "--gpu") {
      options.gpu = true;
    } else if (arg == "--bottom-up") {
      options.bottomUp = true;
    } else if (arg == "--log") {
      // The first argument without leading dashes is the module; a second one falls through to the
      // error.
      options.log = true;
    } else if (!arg.starts_with("--") && options.module.empty()) {
      options.module = arg;
    } else {
      error = "unexpected argument " + arg;
      return std::nullopt;
    }
  }
  if (options.module.empty() || options.input.empty() || options.output.empty()) {
    error = "a module, --render and --out are needed";
    return std::nullopt;
  }
  // formatGiven is kept apart from options.format because the default is itself a valid choice:
  // --gpu with an explicit --format bgra8 is refused, --gpu alone is not.
  if (options.gpu && (formatGiven || options.bottomUp)) {
    error = "--format and --bottom-up are for the CPU render";
    return std::nullopt;
  }
  return options;
}

int run(const Options& options, std::ostream& out) {
  std::string error;
  const std::optional<png::RgbaImage> picture = png::readPng(options.input, error);
  // An unreadable picture skips opening the module, so the null check below covers both failures
  // and error still holds the reader's message.
  std::unique_ptr<aehost::Module> module = picture ? aehost::Module::open(options.module, error) : nullptr;
  if (!module) {
    std::cerr << "prhost: " << error << '\n';
    return kExitFailed;
  }
  PremiereHost host(*module);
  std::optional<png::RgbaImage> rendered;
  const PF_Err started = host.start();
  if (started != PF_Err_NONE) {
    error = "the effect's start-up answered " + std::to_string(started);
  } else if (!options.gpu) {
    rendered = renderOnCpu(host, *picture, options.format, options.bottomUp, error);
  } else if (std::unique_ptr<GpuDevice> device = GpuDevice::open(error)) {
    // Declared inside the device's scope, the filter is destroyed before the device it was loaded
    // with.
    if (std::unique_ptr<GpuFilterHost> gpu = GpuFilterHost::load(options.module, *device, {}, error)) {
      rendered = renderOnGpu(host, *gpu, *picture, 0, error);
      gpu->shutdown();  // before the effect's global set-down, as Premiere quits
      if (options.log) {
        out << "GPU filter log:\n";
        printLog(gpu->log(), out);
      }
    }
  }
  // Reached after a failed start-up or render as well, so --log shows the effect log of a failed
  // run too.
  host.stop();
  if (options.log) {
    out << "effect log:\n";
    printLog(host.host().log(), out);
  }
  // Without a rendered picture writePng is not called, which leaves the message of the step that
  // failed in error.
  if (!rendered || !png::writePng(options.output, *rendered, error)) {
    std::cerr << "prhost: " << error << '\n';
    return kExitFailed;
  }
  out << "wrote " << options.output.string() << '\n';
  return kExitOk;
}

}  // namespace qv::prhost
