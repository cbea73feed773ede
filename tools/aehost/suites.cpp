// Copyright Quorvane. All rights reserved.
// The function suites the simulated host serves through SPBasicSuite, and the broker itself.
//
// Each suite function forwards to its host: through effect_ref where the function takes one,
// else to the active host. AEGP references handed out are small tokens: an effect reference
// stands for the host's one effect, a stream reference for its parameter index.
#include <fmt/format.h>

#include <cstdint>
#include <cstring>

#include "host/aex/sdk/pr_suites.h"
#include "tools/aehost/host.h"

namespace qv::aehost {

namespace {

// The result of fromRef is dereferenced at once, so a suite function may pass on only an
// effect_ref that resolves to a live host.
Host& hostOf(PF_ProgPtr ref) { return *Host::fromRef(ref); }

// PF Pixel Format Suite 1 (Premiere's formats of effect worlds).
PF_Err addSupportedPixelFormat(PF_ProgPtr ref, PrPixelFormat format) {
  // The format is widened to A_u_long so that the host and its log see the same plain number,
  // which the log prints in hex.
  hostOf(ref).addSupportedFormat(static_cast<A_u_long>(format));
  hostOf(ref).note(fmt::format("add_supported_pixel_format {:#x}", static_cast<A_u_long>(format)));
  return PF_Err_NONE;
}
PF_Err clearSupportedPixelFormats(PF_ProgPtr ref) {
  hostOf(ref).clearSupportedFormats();
  hostOf(ref).note("clear_supported_pixel_formats");
  return PF_Err_NONE;
}
// The error comes back even when the caller passes a null format. The output is written on failure
// too: it then holds what premiereFormatOf left in value, or 0 if that wrote nothing.
PF_Err getPremierePixelFormat(PF_EffectWorld* world, PrPixelFormat* format) {
  A_u_long value = 0;
  const PF_Err err = Host::active()->premiereFormatOf(world, &value);
  if (format != nullptr) *format = static_cast<PrPixelFormat>(value);
  return err;
}
// Suite tables are filled by position, so a function has to stay in the slot its suite struct
// gives it. Slots left null have no implementation here, and a module must not call them.
const PF_PixelFormatSuite1 kPixelFormatSuite{addSupportedPixelFormat, clearSupportedPixelFormats, nullptr, nullptr,
                                             getPremierePixelFormat};

// PF Cache On Load Suite 1.
PF_Err setNoCacheOnLoad(PF_ProgPtr ref, long effectAvailable) {
  // The host keeps only zero or nonzero while the log keeps the number as passed: 2 is stored as
  // true and logged as 2.
  hostOf(ref).setNoCacheOnLoad(effectAvailable != 0);
  hostOf(ref).note(fmt::format("set_no_cache_on_load {}", effectAvailable));
  return PF_Err_NONE;
}
const PF_CacheOnLoadSuite1 kCacheOnLoadSuite{setNoCacheOnLoad};

// PF Effect UI Suite 1.
PF_Err setOptionsButtonName(PF_ProgPtr ref, const A_char* name) {
  // A null name reaches the host unchanged. Only the log line replaces it with an empty string,
  // because a null C string cannot be formatted.
  hostOf(ref).setOptionsButtonName(name);
  hostOf(ref).note(fmt::format("set_options_button_name '{}'", name != nullptr ? name : ""));
  return PF_Err_NONE;
}
const PF_EffectUISuite1 kEffectUISuite{setOptionsButtonName};

// PF Param Utils Suite 3.
PF_Err updateParamUI(PF_ProgPtr ref, PF_ParamIndex index, const PF_ParamDef* def) {
  return hostOf(ref).updateParamUI(index, def);
}
const PF_ParamUtilsSuite3 kParamUtilsSuite{updateParamUI};

// PF Handle Suite 1: the same handles as the util callbacks.
PF_Handle newHandle(A_HandleSize size) { return Host::active()->newHandle(size); }
// Handle functions receive no effect_ref, so a host must be active for as long as a module
// creates, uses or disposes of handles.
void* lockHandle(PF_Handle handle) { return Host::active()->lockHandle(handle); }
void unlockHandle(PF_Handle handle) { Host::active()->unlockHandle(handle); }
void disposeHandle(PF_Handle handle) { Host::active()->disposeHandle(handle); }
const PF_HandleSuite1 kHandleSuite{newHandle, lockHandle, unlockHandle, disposeHandle};

// PF World Suite 2: only the pixel format of the host's worlds.
PF_Err getPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format) {
  return Host::active()->pixelFormatOf(world, format);
}
const PF_WorldSuite2 kWorldSuite{nullptr, nullptr, getPixelFormat};

// PF GPU Device Suite 1: the device set with setGpuDevice; a GPU world's data is its pixels.
PF_Err getDeviceCount(PF_ProgPtr ref, A_u_long* count) {
  // The count is 1 when the host's device names a framework and 0 when it is
  // PF_GPU_Framework_NONE, so a module sees at most one device.
  if (count == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  *count = hostOf(ref).gpuDevice().device_framework != PF_GPU_Framework_NONE ? 1 : 0;
  return PF_Err_NONE;
}
PF_Err getDeviceInfo(PF_ProgPtr ref, A_u_long index, PF_GPUDeviceInfo* info) {
  if (info == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  // The index serves the log alone: any index is answered with the host's one device description,
  // copied into the caller's struct.
  hostOf(ref).note(fmt::format("gpu_device_info {}", index));
  *info = hostOf(ref).gpuDevice();
  return PF_Err_NONE;
}
PF_Err getGPUWorldData(PF_ProgPtr, PF_EffectWorld* world, void** data) {
  if (world == nullptr || data == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  *data = world->data;
  return PF_Err_NONE;
}
// The size covers whole rows, padding included. Both factors are widened before the multiplication
// so that large worlds do not overflow int: 30720 bytes per row times 1080 rows gives 33177600.
PF_Err getGPUWorldSize(PF_ProgPtr, PF_EffectWorld* world, size_t* size) {
  if (world == nullptr || size == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  *size = static_cast<size_t>(world->rowbytes) * static_cast<size_t>(world->height);
  return PF_Err_NONE;
}
// The world functions sit in the 13th and 14th slots, after ten null ones. Adding or dropping a
// null would shift them onto other entry points without a type error where the signatures happen
// to match.
const PF_GPUDeviceSuite1 kGPUDeviceSuite{getDeviceCount, getDeviceInfo, nullptr,         nullptr, nullptr,
                                         nullptr,        nullptr,       nullptr,         nullptr, nullptr,
                                         nullptr,        nullptr,       getGPUWorldData, getGPUWorldSize};

// PF Effect Sequence Data Suite 1.
PF_Err getConstSequenceData(PF_ProgPtr ref, PF_ConstHandle* data) {
  // The caller receives the handle sequenceData returns, with no copy made here, so it must treat
  // the data as read-only.
  if (data == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  *data = const_cast<PF_ConstHandle>(hostOf(ref).sequenceData());
  return PF_Err_NONE;
}
const PF_EffectSequenceDataSuite1 kSequenceDataSuite{getConstSequenceData};

// PF AE App Suite 6.
PF_Err isRenderEngine(PF_Boolean* renderEngine) {
  if (renderEngine == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  *renderEngine = Host::active()->options().renderEngine;
  return PF_Err_NONE;
}
const PFAppSuite6 kAppSuite{nullptr, nullptr, nullptr, nullptr, nullptr, isRenderEngine};

// AEGP Utility Suite 7.
A_Err registerWithAEGP(AEGP_GlobalRefcon, const A_char* name, AEGP_PluginID* id) {
  Host& host = *Host::active();
  // The note comes before the checks, so a registration that fails is logged as well. With
  // aegpRegisterError set, that error is returned and id stays untouched.
  host.note(fmt::format("register_with_aegp '{}'", name != nullptr ? name : ""));
  if (id == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  if (host.options().aegpRegisterError != A_Err_NONE) return host.options().aegpRegisterError;
  *id = host.options().aegpPluginId;
  return A_Err_NONE;
}
const AEGP_UtilitySuite7 kUtilitySuite{nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, registerWithAEGP};

// The one effect reference and the stream tokens (parameter index + 1, never null).
AEGP_EffectRefH theEffect() {
  // Only the address of this static matters; its value is never read. The address is non-null and
  // the same for the whole process, which lets other suite functions recognise the reference by
  // comparing pointers.
  static int effect = 0;
  return reinterpret_cast<AEGP_EffectRefH>(&effect);
}
// The offset keeps index 0 from turning into a null reference. Index 4 becomes token 5, and
// streamIndex subtracts 1 to get 4 back; the two functions must change together. A token is never
// dereferenced.
AEGP_StreamRefH streamToken(PF_ParamIndex index) {
  return reinterpret_cast<AEGP_StreamRefH>(static_cast<std::intptr_t>(index) + 1);
}
PF_ParamIndex streamIndex(AEGP_StreamRefH stream) {
  return static_cast<PF_ParamIndex>(reinterpret_cast<std::intptr_t>(stream) - 1);
}

// AEGP PF Interface Suite 1.
A_Err getNewEffectForEffect(AEGP_PluginID id, PF_ProgPtr ref, AEGP_EffectRefH* effect) {
  if (effect == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  // Nothing is allocated or counted for the reference. Repeated calls return the same pointer, and
  // the log is the only record that can be matched against dispose_effect.
  hostOf(ref).note(fmt::format("get_new_effect_for_effect plugin {}", id));
  *effect = theEffect();
  return A_Err_NONE;
}
const AEGP_PFInterfaceSuite1 kPFInterfaceSuite{nullptr, getNewEffectForEffect};

// AEGP Stream Suite 6.
A_Err getNewEffectStreamByIndex(AEGP_PluginID id, AEGP_EffectRefH effect, PF_ParamIndex index,
                                AEGP_StreamRefH* stream) {
  Host& host = *Host::active();
  if (stream == nullptr || effect != theEffect()) return PF_Err_BAD_CALLBACK_PARAM;
  // Index 0, the input layer in After Effects, is refused along with negative indices and those
  // past the end. With 5 parameters, 1 to 4 are accepted. Refused calls leave no log line and do
  // not write stream.
  if (index <= 0 || index >= host.paramCount()) return PF_Err_INVALID_INDEX;
  host.note(fmt::format("get_new_effect_stream {} plugin {}", index, id));
  *stream = streamToken(index);
  return A_Err_NONE;
}
A_Err disposeStream(AEGP_StreamRefH stream) {
  // A stream token owns nothing, so disposal is just a log entry, which can be paired with the
  // get_new_effect_stream entry of the same index.
  Host::active()->note(fmt::format("dispose_stream {}", streamIndex(stream)));
  return A_Err_NONE;
}
const AEGP_StreamSuite6 kStreamSuite{nullptr, nullptr, nullptr, nullptr, nullptr, getNewEffectStreamByIndex,
                                     nullptr, disposeStream};

// AEGP Dynamic Stream Suite 2.
A_Err setDynamicStreamFlag(AEGP_StreamRefH stream, AEGP_DynStreamFlags flag, A_Boolean undoable, A_Boolean set) {
  Host& host = *Host::active();
  host.note(fmt::format("set_dynamic_stream_flag {} flag {} undoable {} set {}", streamIndex(stream), flag,
                        int(undoable), int(set)));
  // Hiding is the one flag that changes host state. Other flags are logged and still report
  // success, and undoable has no effect beyond the log.
  if (flag == AEGP_DynStreamFlag_HIDDEN) host.setStreamHidden(streamIndex(stream), set != 0);
  return A_Err_NONE;
}
const AEGP_DynamicStreamSuite2 kDynamicStreamSuite{nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, setDynamicStreamFlag};

// AEGP Effect Suite 2.
A_Err disposeEffect(AEGP_EffectRefH effect) {
  Host::active()->note("dispose_effect");
  // A foreign reference is logged too but answered with an error. The casts give both arms of the
  // conditional the same type.
  return effect == theEffect() ? A_Err(A_Err_NONE) : A_Err(PF_Err_BAD_CALLBACK_PARAM);
}
const AEGP_EffectSuite2 kEffectSuite{nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, disposeEffect};

// MediaCore App Info Suite 3: After Effects, or Premiere Pro with its application id, at
// the options' version.
prSuiteError getAppInfo(PrSDKAppInfoSelector selector, void* out) {
  // What out must point to depends on the selector: a csSDK_uint32 for the application code, a
  // csSDK_int32 for the build number, and for the version a buffer at least as large as
  // options.appVersion. An unknown selector leaves it untouched.
  if (out == nullptr) return suiteError_InvalidParms;
  const HostOptions& options = Host::active()->options();
  switch (selector) {
    case kAppInfo_AppFourCC:
      *static_cast<csSDK_uint32*>(out) =
          options.applId == PF_APPL_ID_PREMIERE ? kAppHostCode_PremierePro : kAppHostCode_AfterEffects;
      return suiteError_NoError;
    case kAppInfo_Version:
      std::memcpy(out, options.appVersion, sizeof options.appVersion);
      return suiteError_NoError;
    case kAppInfo_BuildNumber:
      *static_cast<csSDK_int32*>(out) = options.appBuild;
      return suiteError_NoError;
    default:
      return suiteError_InvalidParms;
  }
}
const PrSDKAppInfoSuite kAppInfoSuite{getAppInfo};

// The broker's answer for a suite it does not serve ('S!Nf').
constexpr SPErr kSuiteNotFound = static_cast<SPErr>(QV_AE_FOURCC('S', '!', 'N', 'f'));

}  // namespace

// The tables have static storage, so the stored pointers stay valid for the whole process. Suites
// are withheld after this runs, since serveSuite lifts the withholding of each name it registers.
void Host::registerBuiltInSuites() {
  serveSuite(kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1, &kPixelFormatSuite);
  serveSuite(kPFCacheOnLoadSuite, kPFCacheOnLoadSuiteVersion1, &kCacheOnLoadSuite);
  serveSuite(kPFEffectUISuite, kPFEffectUISuiteVersion1, &kEffectUISuite);
  serveSuite(kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3, &kParamUtilsSuite);
  serveSuite(kPFHandleSuite, kPFHandleSuiteVersion1, &kHandleSuite);
  serveSuite(kPFWorldSuite, kPFWorldSuiteVersion2, &kWorldSuite);
  serveSuite(kPFGPUDeviceSuite, kPFGPUDeviceSuiteVersion1, &kGPUDeviceSuite);
  serveSuite(kPFEffectSequenceDataSuite, kPFEffectSequenceDataSuiteVersion1, &kSequenceDataSuite);
  serveSuite(kPFAppSuite, kPFAppSuiteVersion6, &kAppSuite);
  serveSuite(kAEGPUtilitySuite, kAEGPUtilitySuiteVersion7, &kUtilitySuite);
  serveSuite(kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1, &kPFInterfaceSuite);
  serveSuite(kAEGPStreamSuite, kAEGPStreamSuiteVersion6, &kStreamSuite);
  serveSuite(kAEGPDynamicStreamSuite, kAEGPDynamicStreamSuiteVersion2, &kDynamicStreamSuite);
  serveSuite(kAEGPEffectSuite, kAEGPEffectSuiteVersion2, &kEffectSuite);
  serveSuite(kPrSDKAppInfoSuite, kPrSDKAppInfoSuiteVersion, &kAppInfoSuite);
}

// The table is stored by pointer and must outlive its use by the host and by modules. Serving the
// same name and version again replaces the earlier table.
void Host::serveSuite(const std::string& name, A_long version, const void* table) {
  std::lock_guard lock(_mutex);
  _suites[{name, version}] = table;
  _withheld.erase(name);
}

// Withholding goes by name, so it hides every version. The tables stay in _suites, and suites
// already acquired can still be released.
void Host::withholdSuite(const std::string& name) {
  std::lock_guard lock(_mutex);
  _withheld.insert(name);
}

SPErr Host::acquireSuite(const char* name, A_long version, const void** suite) {
  if (name == nullptr || suite == nullptr) return kSuiteNotFound;
  std::lock_guard lock(_mutex);
  const auto found = _suites.find({name, version});
  // A missing version and a withheld name look the same to the module: a null suite and the
  // not-found error. Failed attempts are logged but not counted.
  if (found == _suites.end() || _withheld.count(name) != 0) {
    *suite = nullptr;
    _log.push_back(fmt::format("acquire {} {} missing", name, version));
    return kSuiteNotFound;
  }
  *suite = found->second;
  // The count is kept per name, not per version: acquiring versions 1 and 2 of one suite gives 2.
  // It changes under the same lock as the log.
  ++_acquired[name];
  _log.push_back(fmt::format("acquire {} {}", name, version));
  return kSPNoError;
}

SPErr Host::releaseSuite(const char* name, A_long version) {
  if (name == nullptr) return kSuiteNotFound;
  std::lock_guard lock(_mutex);
  // Looking up an unknown name inserts a count of 0, which does not alter the total. The check
  // below keeps a surplus release from driving the count negative and hiding another suite's
  // missing release.
  int& count = _acquired[name];
  if (count == 0) {
    _log.push_back(fmt::format("release {} {} not acquired", name, version));
    return kSuiteNotFound;
  }
  --count;
  _log.push_back(fmt::format("release {} {}", name, version));
  return kSPNoError;
}

// Acquiring one suite twice and another once, then releasing the first once, gives 2. Zero means
// that acquires and releases balance.
int Host::unreleasedSuites() const {
  std::lock_guard lock(_mutex);
  int count = 0;
  for (const auto& [name, acquired] : _acquired) count += acquired;
  return count;
}

}  // namespace qv::aehost
