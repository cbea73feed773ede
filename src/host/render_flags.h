// Copyright Quorvane. All rights reserved.
// The four flags every host adapter gives a binding before each frame it hands over: they
// come from the application layer's process-wide state and preferences, which may change
// between renders, so they are read afresh every time.
#pragma once

#include "host/binding.h"

namespace pluginroot {

// renderEngineHost from the application's render-engine flag; previewOffOnExport when the
// user turned the preview off for exports and the host only renders; memoryCache and
// collectStatistics from their preferences.
void setRenderFlags(vBase& binding);

}  // namespace pluginroot
