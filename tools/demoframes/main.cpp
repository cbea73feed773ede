// Copyright Quorvane. All rights reserved.
// demoframes: demo sequences for the noise effect and their measurement (see commands.h).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/demoframes/commands.h"

int main(int argc, char** argv) {
  using namespace qv::demoframes;
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "demoframes: " << e.what() << '\n';
  }
  return kExitFailed;
}
