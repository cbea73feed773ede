// Copyright Quorvane. All rights reserved.
// The noise build's kernel catalogue: its own kernels at func_0 .. func_46 and the shared
// image kernels at func_47 .. func_58 and func_72 .. func_126, made from the noise kernel
// table (noise_kernel_table.h). The same table generates the entry points of the build's
// CUDA module, so a public name resolves to the same kernel on either device. The Mutenza
// plug-in and the noise tests register it as their catalogue.
#pragma once

#include <span>

#include "compute/catalogue.h"

namespace mz::kernels {

std::span<const parallelsdk::xCatalogueEntry> noiseCatalogue();

}  // namespace mz::kernels
