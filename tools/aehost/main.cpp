// Copyright Quorvane. All rights reserved.
// aehost: the simulated After Effects host as a program (see cli.h).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/aehost/cli.h"

int main(int argc, char** argv) {
  using namespace qv::aehost;
  std::string error;
  const std::optional<Options> options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "aehost: " << error << '\n' << kUsage;
    return kExitUsage;
  }
  try {
    return run(*options, std::cout);
  } catch (const std::exception& e) {
    std::cerr << "aehost: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "aehost: an unknown exception\n";
  }
  return kExitFailed;
}
