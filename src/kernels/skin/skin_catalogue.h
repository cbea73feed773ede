// Copyright Quorvane. All rights reserved.
// The skin build's kernel catalogue: its own kernels at keys of func_0 .. func_41 and the
// shared image kernels at func_42 .. func_53 and func_67 .. func_121, made from the skin
// kernel table (skin_kernel_table.h). The same table generates the entry points of the
// build's CUDA module, so a public name resolves to the same kernel on either device. The
// skin tests and benchmarks register it as their catalogue.
#pragma once

#include <span>

#include "compute/catalogue.h"

namespace vl::kernels {

std::span<const parallelsdk::xCatalogueEntry> skinCatalogue();

}  // namespace vl::kernels
