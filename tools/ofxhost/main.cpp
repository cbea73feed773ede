// Copyright Quorvane. All rights reserved.
// ofxhost: a small command-line OpenFX host (see cli.h).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/ofxhost/cli.h"

// Parses the arguments, passes the options to run and turns each outcome into an exit code:
// kExitUsage with the usage text for arguments parseOptions rejects, run's own result, or
// kExitFailed for an exception.
int main(int argc, char** argv) {
  using namespace qv::ofxhost;
  std::string error;
  const std::optional<Options> options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "ofxhost: " << error << '\n' << kUsage;
    return kExitUsage;
  }
  try {
    return run(*options, std::cout);
  } catch (const std::exception& e) {
    std::cerr << "ofxhost: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "ofxhost: an unknown exception\n";
  }
  return kExitFailed;
}
