// Copyright Quorvane. All rights reserved.
// The grain build's kernel catalogue: its own kernels at keys of func_0 .. func_83 and the
// shared image kernels at func_84 .. func_95 and func_109 .. func_163, made from the grain
// kernel table (grain_kernel_table.h). The same table generates the entry points of the
// build's CUDA module, so a public name resolves to the same kernel on either device. The
// grain tests and benchmarks register it as their catalogue.
#pragma once

#include <span>

#include "compute/catalogue.h"

namespace hx::kernels {

std::span<const parallelsdk::xCatalogueEntry> grainCatalogue();

}  // namespace hx::kernels
