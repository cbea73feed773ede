// Copyright Quorvane. All rights reserved.
// The catalogue of the kernel test executable, generated from the shared-kernel list.
#include <utility>

#include "compute/catalogue.h"
#include "shared_kernels.h"

namespace parallelsdk {
namespace {

template <std::size_t... I>
constexpr auto entriesOf(std::index_sequence<I...>) {
  using kernels::test::kSharedKernels;
  return std::array{kernelEntry<kSharedKernels[I].body>(kSharedKernels[I].key,
                                                        kSharedKernels[I].publicName)...};
}

}  // namespace

std::span<const xCatalogueEntry> moduleCatalogue() {
  static constexpr auto entries =
      entriesOf(std::make_index_sequence<kernels::test::kSharedKernels.size()>{});
  return entries;
}

}  // namespace parallelsdk
