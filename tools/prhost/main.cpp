// Copyright Quorvane. All rights reserved.
// prhost: the simulated Premiere Pro host on the command line (see cli.h).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/prhost/cli.h"

int main(int argc, char** argv) {
  using namespace qv::prhost;
  std::string error;
  const std::optional<Options> options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "prhost: " << error << '\n' << kUsage;
    return kExitUsage;
  }
  try {
    return run(*options, std::cout);
  } catch (const std::exception& e) {
    std::cerr << "prhost: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "prhost: an unknown exception\n";
  }
  return kExitFailed;
}
