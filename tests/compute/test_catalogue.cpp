// Copyright Quorvane. All rights reserved.
// The catalogue of the compute test executable: the bodies of test_bodies.h under keys of
// their own, and a stand-in for the twofold reduction the pyramids queue.
#include <array>

#include "compute/catalogue.h"
#include "compute/pyramid.h"
#include "test_bodies.h"

namespace parallelsdk {

std::span<const xCatalogueEntry> moduleCatalogue() {
  static constexpr std::array entries = {
      kernelEntry<test::writeRowBody>("func_0", test::kWriteRow),
      kernelEntry<test::flipRowsBody>("func_1", test::kFlipRows),
      kernelEntry<test::countRowsBody>("func_2", test::kCountRows),
      kernelEntry<test::stampBody>("func_3", test::kStamp),
      kernelEntry<test::threadIdBody>("func_4", test::kThreadId),
      kernelEntry<test::halveBody>("func_5", kScaleDownKernel),
  };
  return entries;
}

}  // namespace parallelsdk
