// Copyright Quorvane. All rights reserved.
#include "host/render_flags.h"

#include "app/preferences.h"
#include "app/video_application.h"

namespace pluginroot {

// Copies application-wide settings into the binding's flags, setting renderEngineHost first
// because previewOffOnExport reads it back from the binding.
void setRenderFlags(vBase& binding) {
  binding.renderEngineHost = qv::app::isRenderEngineHost() != 0;
  binding.previewOffOnExport = qv::app::isTurnOffPreviewOnExport() && binding.renderEngineHost;
  binding.memoryCache = qv::app::isMemoryCacheEnabled();
  binding.collectStatistics = qv::app::isDataCollectionAccepted();
}

}  // namespace pluginroot
