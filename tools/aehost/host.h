// Copyright Quorvane. All rights reserved.
// The simulated After Effects host: drives one effect module through its commands as After
// Effects does, with working callbacks and suites, and writes down what happened.
//
// Use:
//   std::string error;
//   auto module = qv::aehost::Module::open("Mutenza6.aex", error);   // or Module(main, reg, gpu)
//   qv::aehost::Host host(*module);                 // HostOptions: appl_id 'PrMr' for Premiere, ...
//   host.setClip(frames);                           // Worlds, one per frame, ARGB 8/16/32
//   host.start();                                   // GLOBAL_SETUP, PARAMS_SETUP, SEQUENCE_SETUP
//   host.param(3).u.sd.value = 40;                  // params as registered; index 0 is the layer
//   host.userChangedParam(3);                       // PF_Cmd_USER_CHANGED_PARAM
//   qv::aehost::World out = ...; host.renderFrame(2, out);   // SMART_PRE_RENDER + SMART_RENDER
//   host.stop();                                    // SEQUENCE_SETDOWN, GLOBAL_SETDOWN
//   host.log();                                     // "cmd GLOBAL_SETUP -> 0", "acquire ...", ...
//
// Every command goes through send(): the host fills PF_InData (times, size, downsample,
// appl_id, global and sequence data, the callbacks and pica_basicP), mirrors global and
// sequence data into PF_OutData, clears the out flags and message, calls EffectMain and
// keeps the effect's answers (global data after GLOBAL_SETUP, sequence data after the
// sequence commands, the out flags of GLOBAL_SETUP). A message the effect leaves with
// PF_OutFlag_DISPLAY_ERROR_MESSAGE is logged and kept (lastMessage()).
//
// Times: the clip's frame k starts at k * timeStep (in units of timeScale per second);
// total_time is frames * timeStep. A layer checked out at a time outside the clip has no
// pixels (null data), like a layer that does not exist then.
//
// Suites: SPBasicSuite serves the suites this host implements by exact name and version
// (PF Pixel Format 1, PF Cache On Load 1, PF Effect UI 1, PF Param Utils 3, PF Handle 1,
// PF World 2, PF GPU Device 1, PF Effect Sequence Data 1, PF AE App 6, AEGP Utility 7,
// AEGP PF Interface 1, AEGP Stream 6, AEGP Dynamic Stream 2, AEGP Effect 2, and MediaCore
// App Info 3, which names the host 'FXTC', or 'PPro' with appl_id 'PrMr'); serveSuite adds
// or replaces one (a Premiere host adds its own), withholdSuite makes a suite missing so a
// test sees the effect's missing-suite error. Slots this host does not implement are null.
//
// Handles from host_new_handle (util callbacks and PF Handle Suite) are tracked: liveHandles()
// counts those not yet disposed, and a call with a handle the host never gave out is logged
// as "bad handle". checkout_param and checkin_param must pair up: outstandingCheckouts().
//
// SPBasicSuite and the handle callbacks carry no reference to their host, so one Host at a
// time serves them: the most recently constructed one still alive. Commands are sent from
// one thread; callbacks may come from any thread (the log and the stores are locked).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/aex/sdk/ae_smart_render.h"
#include "host/aex/sdk/ae_suites.h"
#include "tools/aehost/module.h"
#include "tools/aehost/world.h"

namespace qv::aehost {

struct HostOptions {
  A_long applId = PF_APPL_ID_AFTER_EFFECTS;  // PF_APPL_ID_PREMIERE for Premiere Pro
  PF_Boolean renderEngine = 0;              // PF_IsRenderEngine's answer
  AEGP_PluginID aegpPluginId = 77;          // what AEGP_RegisterWithAEGP hands out
  A_Err aegpRegisterError = A_Err_NONE;     // AEGP_RegisterWithAEGP's result
  void* mainWindow = nullptr;               // get_platform_data(PF_PlatData_MAIN_WND)
  A_long timeStep = 1001;                   // one frame, in time-scale units (29.97 fps)
  A_u_long timeScale = 30000;
  PF_RationalScale downsampleX{1, 1};
  PF_RationalScale downsampleY{1, 1};
  std::int32_t appVersion[3] = {25, 0, 0};  // the App Info suite's version, and build
  std::int32_t appBuild = 1;
};

// How renderFrame renders: on the CPU (PF_Cmd_SMART_RENDER) or, with gpu, through
// PF_Cmd_SMART_RENDER_GPU with the given framework and device.
struct RenderOptions {
  bool gpu = false;
  PF_GPU_Framework framework = PF_GPU_Framework_NONE;
  A_u_long deviceIndex = 0;
};

class Host {
 public:
  explicit Host(const Module& module, HostOptions options = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  HostOptions& options() { return _options; }
  PF_InData& inData() { return _inData; }
  PF_OutData& outData() { return _outData; }

  // The effect's registration (PluginDataEntryFunction2); none when it exports none.
  std::optional<Registration> registration(PF_Err& result);

  // --- commands ---------------------------------------------------------------------------
  // One command as the host sends it (params: the host's parameter array; output may be null).
  PF_Err send(PF_Cmd cmd, PF_LayerDef* output = nullptr, void* extra = nullptr);
  // GLOBAL_SETUP, PARAMS_SETUP and SEQUENCE_SETUP, stopping at the first error.
  PF_Err start();
  // SEQUENCE_SETDOWN (when there is sequence data) and GLOBAL_SETDOWN.
  PF_Err stop();
  PF_Err globalSetup() { return send(PF_Cmd_GLOBAL_SETUP); }
  PF_Err paramsSetup();
  // A new sequence: SEQUENCE_SETUP with no sequence data of its own yet.
  PF_Err sequenceSetup();
  PF_Err sequenceSetdown() { return send(PF_Cmd_SEQUENCE_SETDOWN); }
  PF_Err userChangedParam(PF_ParamIndex index);
  PF_Err updateParamsUI() { return send(PF_Cmd_UPDATE_PARAMS_UI); }

  // Saving a project: the sequence data as stored (flattened first with SEQUENCE_FLATTEN when
  // the effect said it needs flattening); none without sequence data.
  std::optional<std::vector<std::uint8_t>> flattenSequenceData();
  // Opening a saved project: the stored bytes in a new handle, then SEQUENCE_RESETUP.
  PF_Err restoreSequence(const std::vector<std::uint8_t>& bytes);
  PF_Handle sequenceData() const { return _inData.sequence_data; }
  PF_Handle globalData() const { return _inData.global_data; }
  PF_OutFlags globalOutFlags() const { return _globalOutFlags; }
  PF_OutFlags2 globalOutFlags2() const { return _globalOutFlags2; }
  const std::string& lastMessage() const { return _lastMessage; }

  // --- the clip and rendering ---------------------------------------------------------------
  void setClip(std::vector<World> frames);
  int frameCount() const { return static_cast<int>(_clip.size()); }
  A_long frameTime(int frame) const { return frame * _options.timeStep; }
  // Frame `frame` rendered as After Effects renders a smart effect: SMART_PRE_RENDER for the
  // whole frame, then the smart render into a new output world of the frame's size and depth
  // (returned in `output`), then the pre-render data deleted through the effect's function.
  PF_Err renderFrame(int frame, World& output, RenderOptions options = {});
  // Frame `frame` through PF_Cmd_RENDER with `input` as the layer and `output` to fill (the
  // legacy render Premiere Pro sends).
  PF_Err renderLegacy(int frame, PF_EffectWorld* input, PF_EffectWorld* output);
  // What the pixel-format suite reports for a world (Premiere mode); 0 when not set.
  void setPremiereFormat(const PF_EffectWorld* world, A_u_long format);
  const std::vector<A_u_long>& supportedPixelFormats() const { return _supportedFormats; }
  // The GPU device the GPU device suite describes.
  void setGpuDevice(const PF_GPUDeviceInfo& info) { _gpuDevice = info; }

  // --- parameters ---------------------------------------------------------------------------
  // 1 + the registered parameters; index 0 is the input layer.
  int paramCount() const { return static_cast<int>(_params.size()); }
  PF_ParamDef& param(PF_ParamIndex index) { return _params.at(static_cast<std::size_t>(index)); }
  // The index of the first parameter named `name`; -1 when none is.
  PF_ParamIndex findParam(std::string_view name) const;
  // A popup's choices, split at '|'.
  std::vector<std::string> popupChoices(PF_ParamIndex index) const;
  // The AEGP hidden flag a parameter's stream last got; none when never set.
  std::optional<bool> streamHidden(PF_ParamIndex index) const;
  const std::string& optionsButtonName() const { return _optionsButtonName; }
  bool noCacheOnLoad() const { return _noCacheOnLoad; }

  // --- suites, handles and the log -----------------------------------------------------------
  void serveSuite(const std::string& name, A_long version, const void* table);
  void withholdSuite(const std::string& name);
  // Suites acquired and not yet released.
  int unreleasedSuites() const;
  int liveHandles() const;
  int outstandingCheckouts() const;
  std::vector<std::string> log() const;
  void clearLog();
  void note(const std::string& line);  // adds a line to the log

  // The host serving the callbacks that carry no reference to theirs.
  static Host* active();
  static Host* fromRef(PF_ProgPtr effect_ref);

  // Callback bodies (public for the C callbacks that forward to them).
  SPErr acquireSuite(const char* name, A_long version, const void** suite);
  SPErr releaseSuite(const char* name, A_long version);
  PF_Handle newHandle(A_HandleSize size);
  void* lockHandle(PF_Handle handle);
  void unlockHandle(PF_Handle handle);
  void disposeHandle(PF_Handle handle);
  A_HandleSize handleSize(PF_Handle handle);
  PF_Err platformData(PF_PlatDataID which, void* data);
  PF_Err addParam(PF_ParamIndex index, const PF_ParamDef* def);
  PF_Err checkoutParam(PF_ParamIndex index, A_long time, PF_ParamDef* param);
  PF_Err checkinParam(PF_ParamDef* param);
  PF_Err updateParamUI(PF_ParamIndex index, const PF_ParamDef* def);
  PF_Err checkoutLayer(PF_ParamIndex index, A_long checkoutId, const PF_RenderRequest* request, A_long time,
                       PF_CheckoutResult* result);
  PF_Err checkoutLayerPixels(A_long checkoutId, PF_EffectWorld** pixels);
  PF_Err checkinLayerPixels(A_long checkoutId);
  PF_Err checkoutOutput(PF_EffectWorld** output);
  PF_Err pixelFormatOf(const PF_EffectWorld* world, PF_PixelFormat* format);
  PF_Err premiereFormatOf(const PF_EffectWorld* world, A_u_long* format);
  void addSupportedFormat(A_u_long format);
  void clearSupportedFormats();
  void setNoCacheOnLoad(bool value) { _noCacheOnLoad = value; }
  void setOptionsButtonName(const char* name);
  const PF_GPUDeviceInfo& gpuDevice() const { return _gpuDevice; }
  void setStreamHidden(PF_ParamIndex index, bool hidden);

 private:
  struct HandleBlock {
    void* data = nullptr;
    A_HandleSize size = 0;
  };
  struct LayerCheckout {
    PF_ParamIndex index = 0;
    A_long time = 0;
    int checkedOut = 0;
  };

  // The clip's world at `time`; null outside the clip.
  World* frameAt(A_long time);
  PF_LayerDef layerAt(A_long time);
  // The parameter definition with its texts copied into the host's own storage.
  PF_ParamDef owned(const PF_ParamDef& def);
  void refreshLayer();
  void registerBuiltInSuites();
  bool knownHandle(PF_Handle handle) const;

  const Module& _module;
  HostOptions _options;
  Host* _previous;
  PF_InData _inData{};
  PF_OutData _outData{};
  PF_UtilCallbacks _utils{};
  SPBasicSuite _basic{};
  PF_OutFlags _globalOutFlags = 0;
  PF_OutFlags2 _globalOutFlags2 = 0;
  std::string _lastMessage;

  std::vector<World> _clip;
  const PF_LayerDef* _layerOverride = nullptr;  // the layer of a legacy render
  bool _gpuRender = false;
  std::deque<PF_ParamDef> _params;
  std::vector<PF_ParamDef*> _paramPointers;
  std::deque<std::string> _texts;
  bool _settingUpParams = false;

  mutable std::mutex _mutex;  // guards everything below and the log
  std::vector<std::string> _log;
  std::map<std::pair<std::string, A_long>, const void*> _suites;
  std::set<std::string> _withheld;
  std::map<std::string, int> _acquired;
  std::map<PF_Handle, std::unique_ptr<HandleBlock>> _handles;
  int _checkouts = 0;
  std::map<A_long, LayerCheckout> _layerCheckouts;
  World* _output = nullptr;
  std::map<const PF_EffectWorld*, A_u_long> _premiereFormats;
  std::vector<A_u_long> _supportedFormats;
  bool _noCacheOnLoad = false;
  std::string _optionsButtonName;
  PF_GPUDeviceInfo _gpuDevice{};
  std::map<PF_ParamIndex, bool> _streamHidden;
};

// The name of a command selector ("GLOBAL_SETUP"), or its number as text.
std::string commandName(PF_Cmd cmd);

}  // namespace qv::aehost
