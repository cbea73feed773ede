// Copyright Quorvane. All rights reserved.
#include "app/log_machine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv::app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks that processor, memory and graphics adapter details pass from the system information into
// the log's machine record, once with every checked field filled and once from an empty input.
TEST(LogMachine, TakesTheHeaderItemsFromTheSystemInformation) {
  SystemInfo info;
  // The two counts differ so that a mix-up would show.
  info.physicalCores = 8;
  info.logicalCores = 16;
  info.gpus = {{16384, "NVIDIA Corporation AD102 [GeForce RTX 4090]"},
               {0, ""},
               {512, "Matrox G200"}};
  info.memoryText = "34 GB (32.0 GB usable)";
  info.model = "Kestrel Workstation 7";
  info.processorName = "AMD Ryzen 9 7950X 16-Core Processor";
  info.osText = "Debian GNU/Linux 12 (bookworm)";

  const helper::LogMachine machine = toLogMachine(info);
  EXPECT_EQ(machine.processorName, "AMD Ryzen 9 7950X 16-Core Processor");
  EXPECT_EQ(machine.logicalCores, 16);  // not the physical count
  EXPECT_EQ(machine.memoryText, "34 GB (32.0 GB usable)");
  // In adapter order; an unnamed adapter keeps its place.
  EXPECT_THAT(machine.adapterNames,
              ElementsAre("NVIDIA Corporation AD102 [GeForce RTX 4090]", "", "Matrox G200"));

  // Without adapters the list is empty; no placeholder name is put in.
  EXPECT_THAT(toLogMachine(SystemInfo{}).adapterNames, IsEmpty());
}

}  // namespace
}  // namespace qv::app
