// Copyright Quorvane. All rights reserved.
#include "host/aex/global_setup.h"

#include "app/preferences.h"
#include "app/video_application.h"
#include "compute/cuda/cuda_module.h"
#include "host/aex/adapter_state.h"
#include "host/aex/four_cc.h"
#include "host/aex/host_identity.h"
#include "host/aex/registration.h"
#include "host/aex/sdk/pr_types.h"
#include "host/aex/shared_context_pool.h"
#include "host/aex/suites.h"
#include "host/aex/vaex.h"
#include "platform/module/module_base.h"
#include "util/logger.h"

namespace video {
namespace {

constexpr std::int32_t kAfterEffectsFamily = 0;
constexpr std::int32_t kPremiereFamily = 1;

// The four formats of Premiere's CPU render, in the order Premiere is to prefer them.
constexpr PrPixelFormat kPremiereFormats[] = {
    PrPixelFormat_BGRA_4444_8u, PrPixelFormat_BGRA_4444_32f,
    PrPixelFormat_VUYA_4444_8u, PrPixelFormat_VUYA_4444_32f};

PF_Err declarePremiereFormats(PF_InData* in_data, PF_OutData* out_data) {
  const ScopedSuite<PF_PixelFormatSuite1> formats(in_data, kPFPixelFormatSuite,
                                                  kPFPixelFormatSuiteVersion1, out_data);
  if (!formats) return formats.error();
  PF_Err err = formats->ClearSupportedPixelFormats(in_data->effect_ref);
  for (const PrPixelFormat format : kPremiereFormats) {
    if (err != PF_Err_NONE) break;
    err = formats->AddSupportedPixelFormat(in_data->effect_ref, format);
  }
  if (err != PF_Err_NONE) return err;

  const ScopedSuite<PF_CacheOnLoadSuite1> cache(in_data, kPFCacheOnLoadSuite,
                                                kPFCacheOnLoadSuiteVersion1, out_data);
  if (!cache) return cache.error();
  return cache->PF_SetNoCacheOnLoad(in_data->effect_ref, 1);
}

// The plug-in's module: what the host names, when that is a loaded library's base; this
// library otherwise (a host may hand something that only it can interpret).
qv::platform::ModuleHandle moduleFromHost(PF_InData* in_data) {
  void* instance = nullptr;
  if (in_data->utils == nullptr || in_data->utils->get_platform_data == nullptr ||
      in_data->utils->get_platform_data(in_data->effect_ref, PF_PlatData_RES_DLLINSTANCE,
                                        &instance) != PF_Err_NONE) {
    return nullptr;
  }
  return qv::platform::moduleOf(instance) == instance ? instance : nullptr;
}

// A render-only host (Media Encoder) is "AME" with no name or version.
PF_Err identifyHost(PF_InData* in_data, PF_OutData* out_data, qv::app::HostInfo& host) {
  if (!isPremiere(in_data)) {
    const ScopedSuite<PFAppSuite6> app(in_data, kPFAppSuite, kPFAppSuiteVersion6, out_data);
    if (!app) return app.error();
    PF_Boolean renderEngine = 0;
    if (const PF_Err err = app->PF_IsRenderEngine(&renderEngine); err != PF_Err_NONE) return err;
    if (renderEngine) {
      host.hostCode = "AME";
      return PF_Err_NONE;
    }
  }
  host = identifyAdobeHost(in_data);
  return PF_Err_NONE;
}

// Registers the effect with AEGP under its name; the id goes into `global`.
PF_Err registerWithAegp(PF_InData* in_data, PF_OutData* out_data, AexGlobalData& global) {
  const ScopedSuite<AEGP_UtilitySuite7> utility(in_data, kAEGPUtilitySuite,
                                                kAEGPUtilitySuiteVersion7, out_data);
  if (!utility) return utility.error();
  AEGP_PluginID id = 0;
  const A_Err err = utility->AEGP_RegisterWithAEGP(nullptr, qv::registeredAexPlugin()->effect.name, &id);
  if (err == A_Err_NONE) global.aegpPluginId = id;
  return err;
}

}  // namespace

bool isPremiere(const PF_InData* in_data) {
  return in_data != nullptr && static_cast<std::uint32_t>(in_data->appl_id) == kPremiereApplId;
}

PF_Err startAexPlugin(PF_InData* in_data, PF_OutData* out_data) {
  qv::platform::initModuleBase(moduleFromHost(in_data));
  // A missing driver only disables the CUDA paths.
  parallelsdk::xCUDAModule::acquire();

  qv::app::HostInfo host;
  if (const PF_Err err = identifyHost(in_data, out_data, host); err != PF_Err_NONE) return err;
  qv::app::setRenderEngineHost(host.hostCode == "AME" ? 1 : 0);

  // Creates the application only when none exists; an existing one keeps its host.
  CVideoApplication& application = qv::app::acquireApplication(host);

  const std::shared_ptr<vAEX> hostObject = vAEX::make();
  pluginroot::vBase& binding = hostObject->base();
  binding.memoryCache = qv::app::isMemoryCacheEnabled();
  binding.start({host.hostCode, qv::app::getBuildString()});

  helper::Logger::clean_log_folder(false);
  if (qv::app::isDataCollectionAccepted()) {
    application.startDataCollectionUpload(helper::Logger::collect_files(), binding.productCode());
  }
  return PF_Err_NONE;
}

PF_Err GlobalSetup(PF_InData* in_data, PF_OutData* out_data) {
  if (in_data == nullptr || out_data == nullptr) return PF_Err_UNRECOGNIZED_PARAM_TYPE;
  out_data->my_version = qv::registeredAexPlugin()->effect.version;
  out_data->out_flags |= qv::kAexOutFlags;
  out_data->out_flags2 |= qv::kAexOutFlags2;

  const bool premiere = isPremiere(in_data);
  if (premiere) {
    if (const PF_Err err = declarePremiereFormats(in_data, out_data); err != PF_Err_NONE) return err;
  }
  qv::app::setHostFamily(premiere ? kPremiereFamily : kAfterEffectsFamily);

  PF_Err result = startAexPlugin(in_data, out_data);

  PF_Handle handle = newHostHandle(in_data, sizeof(AexGlobalData));
  if (handle == nullptr) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  auto* global = static_cast<AexGlobalData*>(in_data->utils->host_lock_handle(handle));
  *global = AexGlobalData{};
  global->ready = 1;
  // Premiere has no AEGP: its effects are never registered there.
  if (result == PF_Err_NONE && !premiere) result = registerWithAegp(in_data, out_data, *global);
  in_data->utils->host_unlock_handle(handle);
  if (result == PF_Err_NONE) {
    out_data->global_data = handle;
  } else {
    // Nobody would ever dispose a block the host was not given.
    in_data->utils->host_dispose_handle(handle);
  }
  return result;
}

PF_Err GlobalSetdown(PF_InData* in_data, PF_OutData* /*out_data*/) {
  qv::app::releaseApplication();
  makeAexBuildBinding({})->finish([] { getSharedContextPool(true); });
  if (in_data == nullptr || in_data->global_data == nullptr) return PF_Err_NONE;
  // Through the host's suite handler: a missing suite is a bad callback.
  const ScopedSuite<PF_HandleSuite1> handles(in_data, kPFHandleSuite, kPFHandleSuiteVersion1,
                                             nullptr, SuiteMiss::handler);
  if (!handles) return handles.error();
  handles->host_dispose_handle(in_data->global_data);
  return PF_Err_NONE;
}

}  // namespace video
