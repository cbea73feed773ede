// Copyright Quorvane. All rights reserved.
// The simulated After Effects host: commands, callbacks, parameters, layers and the log.
#include "tools/aehost/host.h"

#include <fmt/format.h>

#include <atomic>
#include <cstring>
#include <utility>

namespace qv::aehost {

namespace {

// Drives one effect module by passing each command through send(), which fills the shared in-data,
// rebuilds the parameter pointers, calls the effect's entry point and keeps what it answers.
// During that call the effect comes back through the C functions below, which find their Host by
// effect_ref or, where the signature carries none, through gActive. Parameters must be set up
// before they can be found or edited, and a clip must be set before a frame renders. The log,
// handles and checkout records share one non-recursive mutex, so code holding it appends to _log
// directly instead of calling note().
std::atomic<Host*> gActive{nullptr};

// Every channel of a render request.
constexpr PF_ChannelMask kAllChannels = 0xF;

// --- C callbacks: each forwards to its host ------------------------------------------------

PF_Err cbCheckoutParam(PF_ProgPtr ref, PF_ParamIndex index, A_long time, A_long, A_u_long, PF_ParamDef* param) {
  return Host::fromRef(ref)->checkoutParam(index, time, param);
}
PF_Err cbCheckinParam(PF_ProgPtr ref, PF_ParamDef* param) { return Host::fromRef(ref)->checkinParam(param); }
PF_Err cbAddParam(PF_ProgPtr ref, PF_ParamIndex index, PF_ParamDefPtr def) {
  return Host::fromRef(ref)->addParam(index, def);
}
// Abort and progress both answer "no error", so an effect that polls them during a render is not
// told to stop.
PF_Err cbAbort(PF_ProgPtr) { return PF_Err_NONE; }
PF_Err cbProgress(PF_ProgPtr, A_long, A_long) { return PF_Err_NONE; }

PF_Handle cbNewHandle(A_HandleSize size) { return Host::active()->newHandle(size); }
void* cbLockHandle(PF_Handle handle) { return Host::active()->lockHandle(handle); }
void cbUnlockHandle(PF_Handle handle) { Host::active()->unlockHandle(handle); }
void cbDisposeHandle(PF_Handle handle) { Host::active()->disposeHandle(handle); }
A_HandleSize cbHandleSize(PF_Handle handle) { return Host::active()->handleSize(handle); }
PF_Err cbPlatformData(PF_ProgPtr ref, PF_PlatDataID which, void* data) {
  return Host::fromRef(ref)->platformData(which, data);
}

SPErr cbAcquireSuite(const char* name, A_long version, const void** suite) {
  return Host::active()->acquireSuite(name, version, suite);
}
SPErr cbReleaseSuite(const char* name, A_long version) { return Host::active()->releaseSuite(name, version); }
A_Boolean cbIsEqual(const char* a, const char* b) { return std::strcmp(a, b) == 0 ? 1 : 0; }

PF_Err cbCheckoutLayer(PF_ProgPtr ref, PF_ParamIndex index, A_long checkoutId, const PF_RenderRequest* request,
                       A_long time, A_long, A_u_long, PF_CheckoutResult* result) {
  return Host::fromRef(ref)->checkoutLayer(index, checkoutId, request, time, result);
}
// The mixed-in bytes are accepted and dropped; this host keeps no frame cache key that they could
// change.
PF_Err cbGuidMixIn(PF_ProgPtr, A_u_long, const void*) { return PF_Err_NONE; }
PF_Err cbCheckoutLayerPixels(PF_ProgPtr ref, A_long checkoutId, PF_EffectWorld** pixels) {
  return Host::fromRef(ref)->checkoutLayerPixels(checkoutId, pixels);
}
PF_Err cbCheckinLayerPixels(PF_ProgPtr ref, A_long checkoutId) {
  return Host::fromRef(ref)->checkinLayerPixels(checkoutId);
}
PF_Err cbCheckoutOutput(PF_ProgPtr ref, PF_EffectWorld** output) {
  return Host::fromRef(ref)->checkoutOutput(output);
}

// commandName indexes this table with the command's number, so the order has to follow the values
// of PF_Cmd. An entry left out or added in the middle would give all later commands the wrong name
// in the log.
const char* const kCommandNames[] = {
    "ABOUT", "GLOBAL_SETUP", "UNUSED_0", "GLOBAL_SETDOWN", "PARAMS_SETUP", "SEQUENCE_SETUP", "SEQUENCE_RESETUP",
    "SEQUENCE_FLATTEN", "SEQUENCE_SETDOWN", "DO_DIALOG", "FRAME_SETUP", "RENDER", "FRAME_SETDOWN",
    "USER_CHANGED_PARAM", "UPDATE_PARAMS_UI", "EVENT", "GET_EXTERNAL_DEPENDENCIES", "COMPLETELY_GENERAL",
    "QUERY_DYNAMIC_FLAGS", "AUDIO_RENDER", "AUDIO_SETUP", "AUDIO_SETDOWN", "ARBITRARY_CALLBACK",
    "SMART_PRE_RENDER", "SMART_RENDER", "RESERVED1", "RESERVED2", "RESERVED3", "GET_FLATTENED_SEQUENCE_DATA",
    "TRANSLATE_PARAMS_TO_PREFS", "RESERVED4", "SMART_RENDER_GPU", "GPU_DEVICE_SETUP", "GPU_DEVICE_SETDOWN"};

// Inverted rectangles count as empty too. Clipping two areas that do not meet produces one:
// columns 200 to 300 clipped to a layer 100 wide give left 200 and right 100.
bool isEmpty(const PF_LRect& r) { return r.left >= r.right || r.top >= r.bottom; }

}  // namespace

std::string commandName(PF_Cmd cmd) {
  // The range check comes before the lookup, so a negative or unknown selector is printed as a
  // number instead of reading outside the table.
  if (cmd >= 0 && cmd < PF_Cmd_NUM_CMDS) return kCommandNames[cmd];
  return std::to_string(cmd);
}

Host* Host::active() { return gActive.load(); }
// Undoes the cast made in the constructor, where the Host's own address becomes effect_ref. It
// holds only for a reference that came from a Host's in-data.
Host* Host::fromRef(PF_ProgPtr effect_ref) { return reinterpret_cast<Host*>(effect_ref); }

Host::Host(const Module& module, HostOptions options)
    : _module(module), _options(options), _previous(gActive.exchange(this)) {
  _inData.inter.checkout_param = cbCheckoutParam;
  _inData.inter.checkin_param = cbCheckinParam;
  _inData.inter.add_param = cbAddParam;
  _inData.inter.abort = cbAbort;
  _inData.inter.progress = cbProgress;
  _utils.host_new_handle = cbNewHandle;
  _utils.host_lock_handle = cbLockHandle;
  _utils.host_unlock_handle = cbUnlockHandle;
  _utils.host_dispose_handle = cbDisposeHandle;
  _utils.host_get_handle_size = cbHandleSize;
  _utils.get_platform_data = cbPlatformData;
  _basic.AcquireSuite = cbAcquireSuite;
  _basic.ReleaseSuite = cbReleaseSuite;
  _basic.IsEqual = cbIsEqual;
  _inData.utils = &_utils;
  _inData.pica_basicP = &_basic;
  _inData.effect_ref = reinterpret_cast<PF_ProgPtr>(this);
  _inData.quality = PF_Quality_HI;
  _inData.version = PF_SpecVersion{13, 28};
  _inData.field = PF_Field_FRAME;
  _inData.pixel_aspect_ratio = PF_RationalScale{1, 1};
  // Index 0 is the input layer and exists from the start, because refreshLayer() writes to the
  // front element on each send(), even before the effect has registered a parameter.
  _params.emplace_back();
  _params.front().param_type = PF_Param_LAYER;
  registerBuiltInSuites();
}

Host::~Host() {
  Host* self = this;
  // The previous host comes back only if this one is still active. With A built first and B
  // second, destroying B makes A active again, while destroying A first leaves B in place. The
  // local copy is needed because a failed exchange overwrites its first argument.
  gActive.compare_exchange_strong(self, _previous);
}

std::optional<Registration> Host::registration(PF_Err& result) {
  return _module.registration(&_basic, "After Effects", "13.28", result);
}

// --- commands ----------------------------------------------------------------------------------

PF_Err Host::send(PF_Cmd cmd, PF_LayerDef* output, void* extra) {
  // Copied from the options on each command, since options() hands out a mutable reference and a
  // change made between commands has to reach the next one.
  _inData.appl_id = _options.applId;
  _inData.time_step = _options.timeStep;
  _inData.local_time_step = _options.timeStep;
  _inData.time_scale = _options.timeScale;
  // With the default step of 1001, a clip of 10 frames gives a total time of 10010.
  _inData.total_time = frameCount() * _options.timeStep;
  _inData.downsample_x = _options.downsampleX;
  _inData.downsample_y = _options.downsampleY;
  _inData.num_params = paramCount();
  // Uses current_time, so a caller that renders another frame has to set that field before calling
  // send().
  refreshLayer();
  // Mirroring the data first lets an effect that leaves these fields alone keep its data: after
  // the call the out fields are read back, and a null here would lose the handle.
  _outData.global_data = _inData.global_data;
  _outData.sequence_data = _inData.sequence_data;
  _outData.frame_data = nullptr;
  // Cleared so that the flags and message examined after the call come from this command and not
  // from an earlier one.
  _outData.out_flags = 0;
  _outData.out_flags2 = 0;
  _outData.return_msg[0] = '\0';
  _paramPointers.clear();
  // _params is a deque, so add_param can append during PARAMS_SETUP without moving the elements
  // these pointers refer to. The pointers to the added parameters appear in the array at the next
  // command.
  for (PF_ParamDef& def : _params) _paramPointers.push_back(&def);

  const PF_Err err =
      _module.effectMain()(cmd, &_inData, &_outData, _paramPointers.data(), output, extra);
  // Written after the effect returns, so the lines logged by its callbacks stand before the line
  // of the command that caused them.
  note(fmt::format("cmd {} -> {}", commandName(cmd), err));
  if ((_outData.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE) != 0) {
    // Ends the text at the buffer's last place in case the effect filled it completely. The
    // message stays in _lastMessage until a later command leaves another.
    _outData.return_msg[PF_MAX_EFFECT_MSG_LEN] = '\0';
    _lastMessage = _outData.return_msg;
    note("message " + _lastMessage);
  }
  // The answers are taken over whatever the error code is. Only the commands named here change the
  // kept state, so a render that writes to the out global or sequence data does not replace the
  // host's.
  switch (cmd) {
    case PF_Cmd_GLOBAL_SETUP:
      _inData.global_data = _outData.global_data;
      _globalOutFlags = _outData.out_flags;
      _globalOutFlags2 = _outData.out_flags2;
      break;
    case PF_Cmd_GLOBAL_SETDOWN:
      _inData.global_data = nullptr;
      break;
    case PF_Cmd_SEQUENCE_SETUP:
    case PF_Cmd_SEQUENCE_RESETUP:
    case PF_Cmd_SEQUENCE_FLATTEN:
    case PF_Cmd_SEQUENCE_SETDOWN:
      _inData.sequence_data = _outData.sequence_data;
      break;
    default:
      break;
  }
  return err;
}

PF_Err Host::paramsSetup() {
  // Drops the parameters of an earlier setup but keeps the layer, so the command can be sent again
  // without registering everything twice.
  _params.resize(1);
  _settingUpParams = true;
  const PF_Err err = send(PF_Cmd_PARAMS_SETUP);
  _settingUpParams = false;
  // The effect's count has to include the layer: five added parameters mean 6. A mismatch is
  // written to the log and does not change the result.
  if (err == PF_Err_NONE && _outData.num_params != paramCount()) {
    note(fmt::format("num_params {} but {} parameters with the layer", _outData.num_params, paramCount()));
  }
  return err;
}

PF_Err Host::sequenceSetup() {
  // Without this, a handle left over from an earlier sequence would be mirrored to the effect as
  // if it belonged to the new one.
  _inData.sequence_data = nullptr;
  return send(PF_Cmd_SEQUENCE_SETUP);
}

PF_Err Host::start() {
  PF_Err err = globalSetup();
  if (err == PF_Err_NONE) err = paramsSetup();
  if (err == PF_Err_NONE) err = sequenceSetup();
  return err;
}

PF_Err Host::stop() {
  // GLOBAL_SETDOWN is sent even when the sequence setdown fails, and the earlier of the two errors
  // is the one returned.
  PF_Err err = PF_Err_NONE;
  if (_inData.sequence_data != nullptr) err = sequenceSetdown();
  const PF_Err down = send(PF_Cmd_GLOBAL_SETDOWN);
  return err != PF_Err_NONE ? err : down;
}

PF_Err Host::userChangedParam(PF_ParamIndex index) {
  PF_UserChangedParamExtra extra{index};
  return send(PF_Cmd_USER_CHANGED_PARAM, nullptr, &extra);
}

std::optional<std::vector<std::uint8_t>> Host::flattenSequenceData() {
  // send() takes over the sequence data that the flatten command leaves, so the handle must be
  // read after it. From then on the host itself holds the flattened form.
  if ((_globalOutFlags & PF_OutFlag_SEQUENCE_DATA_NEEDS_FLATTENING) != 0) send(PF_Cmd_SEQUENCE_FLATTEN);
  PF_Handle handle = _inData.sequence_data;
  // The byte count is known only for handles made by newHandle(), so sequence data from elsewhere
  // cannot be copied and gives no result.
  if (handle == nullptr || !knownHandle(handle)) return std::nullopt;
  const A_HandleSize size = handleSize(handle);
  const auto* bytes = static_cast<const std::uint8_t*>(*handle);
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

PF_Err Host::restoreSequence(const std::vector<std::uint8_t>& bytes) {
  PF_Handle handle = newHandle(bytes.size());
  // An empty vector may have a null data pointer, so the copy is skipped; newHandle() still
  // returns a usable handle for size 0.
  if (!bytes.empty()) std::memcpy(*handle, bytes.data(), bytes.size());
  _inData.sequence_data = handle;
  return send(PF_Cmd_SEQUENCE_RESETUP);
}

// --- the clip and rendering ---------------------------------------------------------------------

void Host::setClip(std::vector<World> frames) { _clip = std::move(frames); }

World* Host::frameAt(A_long time) {
  // Negative times are refused before the division, which rounds toward zero: -500 / 1001 would
  // otherwise give frame 0. A step of zero or less is refused as well, as it cannot be divided by.
  if (time < 0 || _options.timeStep <= 0) return nullptr;
  // A time inside a frame belongs to that frame. With a step of 1001, times 2002 to 3002 give
  // frame 2 and 3003 gives frame 3.
  const A_long frame = time / _options.timeStep;
  return frame < frameCount() ? &_clip[static_cast<std::size_t>(frame)] : nullptr;
}

PF_LayerDef Host::layerAt(A_long time) {
  World* world = frameAt(time);
  // Copies the layer structure but not the pixels, so the copy points into the clip's world and is
  // valid only while that world is.
  if (world != nullptr) return *world->get();
  PF_LayerDef none{};
  // A time without pixels still reports the size of the clip's first frame, so an effect sees the
  // usual dimensions with null data. With an empty clip the size is zero too.
  if (!_clip.empty()) {
    none.width = _clip.front().width();
    none.height = _clip.front().height();
  }
  return none;
}

void Host::refreshLayer() {
  PF_ParamDef& layer = _params.front();
  layer.param_type = PF_Param_LAYER;
  // A legacy render supplies its own layer, which takes precedence over the clip. The sizes below
  // follow whichever was chosen, so in-data and layer agree.
  layer.u.ld = _layerOverride != nullptr ? *_layerOverride : layerAt(_inData.current_time);
  _inData.width = layer.u.ld.width;
  _inData.height = layer.u.ld.height;
  _inData.extent_hint = PF_LRect{0, 0, layer.u.ld.width, layer.u.ld.height};
}

PF_Err Host::renderFrame(int frame, World& output, RenderOptions options) {
  // Set before frameAt() and send(), which both take the frame to use from this time.
  _inData.current_time = frameTime(frame);
  World* input = frameAt(_inData.current_time);
  if (input == nullptr) {
    note(fmt::format("render of frame {} outside the clip", frame));
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  PF_RenderRequest request{};
  request.rect = PF_LRect{0, 0, input->width(), input->height()};
  request.field = PF_Field_FRAME;
  request.channel_mask = kAllChannels;
  const auto bitDepth = static_cast<A_short>(channelBits(input->depth()));
  PF_PreRenderInput preInput{request, bitDepth, nullptr, options.framework, options.deviceIndex};
  PF_PreRenderOutput preOutput{};
  PF_PreRenderCallbacks preCallbacks{cbCheckoutLayer, cbGuidMixIn};
  PF_PreRenderExtra preExtra{&preInput, &preOutput, &preCallbacks};
  PF_Err err = send(PF_Cmd_SMART_PRE_RENDER, nullptr, &preExtra);
  if (err == PF_Err_NONE) {
    // Gives the output the same spare bytes per row as the input. For example, 100 pixels of 4
    // bytes in rows of 416 bytes leave 16, so an effect that assumes tightly packed rows shows up.
    const int padding = input->get()->rowbytes - input->width() * pixelBytes(input->depth());
    output = World(input->width(), input->height(), input->depth(), padding);
    if (options.gpu) output.setFormat(PF_PixelFormat_GPU_BGRA128);
    // Set only for the render command, so checkoutOutput() yields null during the pre-render.
    // _gpuRender likewise makes pixelFormatOf() report clip frames as GPU worlds just for this
    // call.
    _output = &output;
    _gpuRender = options.gpu;
    PF_SmartRenderInput renderInput{request, bitDepth, preOutput.pre_render_data, nullptr, options.framework,
                                    options.deviceIndex};
    PF_SmartRenderCallbacks renderCallbacks{cbCheckoutLayerPixels, cbCheckinLayerPixels, cbCheckoutOutput};
    PF_SmartRenderExtra renderExtra{&renderInput, &renderCallbacks};
    err = send(options.gpu ? PF_Cmd_SMART_RENDER_GPU : PF_Cmd_SMART_RENDER, nullptr, &renderExtra);
    _output = nullptr;
    _gpuRender = false;
  }
  // Done after the render, which still reads this data, and also when either command failed, since
  // the effect may have allocated it before the error.
  if (preOutput.pre_render_data != nullptr && preOutput.delete_pre_render_data_func != nullptr) {
    preOutput.delete_pre_render_data_func(preOutput.pre_render_data);
  }
  // Taken only after the effect's calls have returned, because the callbacks lock the same mutex.
  std::lock_guard lock(_mutex);
  for (const auto& [id, checkout] : _layerCheckouts) {
    if (checkout.checkedOut != 0) _log.push_back(fmt::format("layer pixels {} not checked in", id));
  }
  // Checkout ids last for one frame, so the next render can use the same ids without meeting old
  // records.
  _layerCheckouts.clear();
  return err;
}

PF_Err Host::renderLegacy(int frame, PF_EffectWorld* input, PF_EffectWorld* output) {
  _inData.current_time = frameTime(frame);
  // Makes refreshLayer() take size and pixels from this world, so the frame need not lie in the
  // clip. A null input falls back to the clip's frame at that time.
  _layerOverride = input;
  const PF_Err err = send(PF_Cmd_RENDER, output);
  _layerOverride = nullptr;
  return err;
}

void Host::setPremiereFormat(const PF_EffectWorld* world, A_u_long format) {
  std::lock_guard lock(_mutex);
  // The key is the address of the structure, so the effect must ask about this same world; a copy
  // of it with the same pixels is not found.
  _premiereFormats[world] = format;
}

PF_Err Host::checkoutLayer(PF_ParamIndex index, A_long checkoutId, const PF_RenderRequest* request, A_long time,
                           PF_CheckoutResult* result) {
  if (request == nullptr || result == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  // The input layer is the only one that can be checked out.
  if (index != 0) return PF_Err_INVALID_INDEX;
  const PF_LayerDef layer = layerAt(time);
  *result = PF_CheckoutResult{};
  const PF_LRect whole{0, 0, layer.width, layer.height};
  // The host renders what was asked of the layer's extent.
  result->result_rect = PF_LRect{std::max(request->rect.left, 0), std::max(request->rect.top, 0),
                                 std::min(request->rect.right, layer.width), std::min(request->rect.bottom, layer.height)};
  // An area that misses the layer, or a layer without pixels, is reported as all zeros instead of
  // an inverted rectangle. A request for columns -10 to 50 of a layer 100 wide has become 0 to 50
  // by now.
  if (isEmpty(result->result_rect) || layer.data == nullptr) result->result_rect = PF_LRect{};
  result->max_result_rect = layer.data != nullptr ? whole : PF_LRect{};
  result->par = PF_RationalScale{1, 1};
  result->ref_width = layer.width;
  result->ref_height = layer.height;
  std::lock_guard lock(_mutex);
  // Keeps the time under the effect's id, because the later pixel checkout passes the id alone.
  // Using an id again within a frame replaces its record and starts its count at 0.
  _layerCheckouts[checkoutId] = LayerCheckout{index, time, 0};
  _log.push_back(fmt::format("checkout_layer {} id {} time {}", index, checkoutId, time));
  return PF_Err_NONE;
}

PF_Err Host::checkoutLayerPixels(A_long checkoutId, PF_EffectWorld** pixels) {
  if (pixels == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  A_long time = 0;
  {
    std::lock_guard lock(_mutex);
    const auto found = _layerCheckouts.find(checkoutId);
    if (found == _layerCheckouts.end()) {
      _log.push_back(fmt::format("checkout_layer_pixels {} without checkout_layer", checkoutId));
      *pixels = nullptr;
      return PF_Err_BAD_CALLBACK_PARAM;
    }
    // Counted before the frame is looked up, so a checkout that yields null pixels must be checked
    // in like one that yields an image.
    ++found->second.checkedOut;
    time = found->second.time;
    _log.push_back(fmt::format("checkout_layer_pixels {}", checkoutId));
  }
  World* world = frameAt(time);
  *pixels = world != nullptr ? world->get() : nullptr;
  return PF_Err_NONE;
}

PF_Err Host::checkinLayerPixels(A_long checkoutId) {
  std::lock_guard lock(_mutex);
  const auto found = _layerCheckouts.find(checkoutId);
  // A record stays after its count returns to 0, so the same id can have its pixels checked out
  // again within the frame; one checkin too many is an error.
  if (found == _layerCheckouts.end() || found->second.checkedOut == 0) {
    _log.push_back(fmt::format("checkin_layer_pixels {} not checked out", checkoutId));
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  --found->second.checkedOut;
  _log.push_back(fmt::format("checkin_layer_pixels {}", checkoutId));
  return PF_Err_NONE;
}

PF_Err Host::checkoutOutput(PF_EffectWorld** output) {
  if (output == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  *output = _output != nullptr ? _output->get() : nullptr;
  note("checkout_output");
  return PF_Err_NONE;
}

PF_Err Host::pixelFormatOf(const PF_EffectWorld* world, PF_PixelFormat* format) {
  if (world == nullptr || format == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  // Compares pixel addresses, not structure addresses, because the effect may hold a copy of a
  // layer such as the one in its parameters. Null data is excluded, or two layers without pixels
  // would count as the same world.
  const auto matches = [world](const World& w) { return w.get()->data == world->data && world->data != nullptr; };
  // The output is not part of the clip, so it is checked separately, and it carries its own
  // format, set in renderFrame().
  if (_output != nullptr && matches(*_output)) {
    *format = _output->format();
    return PF_Err_NONE;
  }
  for (const World& frame : _clip) {
    if (matches(frame)) {
      *format = _gpuRender ? PF_PixelFormat(PF_PixelFormat_GPU_BGRA128) : frame.format();
      return PF_Err_NONE;
    }
  }
  note("pixel format of a world the host does not know");
  *format = PF_PixelFormat_INVALID;
  return PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err Host::premiereFormatOf(const PF_EffectWorld* world, A_u_long* format) {
  if (world == nullptr || format == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  std::lock_guard lock(_mutex);
  const auto found = _premiereFormats.find(world);
  *format = found != _premiereFormats.end() ? found->second : 0;
  return PF_Err_NONE;
}

void Host::addSupportedFormat(A_u_long format) {
  std::lock_guard lock(_mutex);
  _supportedFormats.push_back(format);
}

void Host::clearSupportedFormats() {
  std::lock_guard lock(_mutex);
  _supportedFormats.clear();
}

void Host::setOptionsButtonName(const char* name) { _optionsButtonName = name != nullptr ? name : ""; }

// --- parameters ---------------------------------------------------------------------------------

PF_ParamDef Host::owned(const PF_ParamDef& def) {
  // The copy still points at the effect's strings, which may be gone once the callback returns.
  // The three types below have their text copied and the pointer replaced; other types are taken
  // as they are.
  PF_ParamDef copy = def;
  const auto keep = [this](const A_char* text) -> const A_char* {
    if (text == nullptr) return nullptr;
    std::lock_guard lock(_mutex);
    // A deque does not move its strings when it grows, so the pointers given out earlier stay
    // valid. Texts are not removed when a parameter is replaced, so the store grows with each
    // update.
    return _texts.emplace_back(text).c_str();
  };
  switch (def.param_type) {
    case PF_Param_POPUP: copy.u.pd.u.namesptr = keep(def.u.pd.u.namesptr); break;
    case PF_Param_CHECKBOX: copy.u.bd.u.nameptr = keep(def.u.bd.u.nameptr); break;
    case PF_Param_BUTTON: copy.u.button_d.u.namesptr = keep(def.u.button_d.u.namesptr); break;
    default: break;
  }
  // Ends a name that fills its buffer, since findParam() and the log read it as a C string.
  copy.name[PF_MAX_EFFECT_PARAM_NAME_LEN] = '\0';
  return copy;
}

PF_Err Host::addParam(PF_ParamIndex index, const PF_ParamDef* def) {
  if (def == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  // The array passed to the effect has a fixed length during other commands, so registration is
  // accepted only while paramsSetup() is running.
  if (!_settingUpParams) {
    note("add_param outside PARAMS_SETUP");
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  _params.push_back(owned(*def));
  // A parameter's position is the order of registration; the index the effect asked for is logged
  // beside it and has no other use.
  note(fmt::format("add_param {} {} type {} id {} '{}'", index, paramCount() - 1, def->param_type, def->uu.id,
                   _params.back().name));
  return PF_Err_NONE;
}

PF_Err Host::checkoutParam(PF_ParamIndex index, A_long time, PF_ParamDef* param) {
  if (param == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  if (index < 0 || index >= paramCount()) return PF_Err_INVALID_INDEX;
  // The time matters only for the layer, whose pixels differ per frame. Other parameters have one
  // value for the whole clip. The effect gets a copy, so its changes do not reach the host's
  // parameter.
  if (index == 0) {
    *param = _params.front();
    param->u.ld = layerAt(time);
  } else {
    *param = _params[static_cast<std::size_t>(index)];
  }
  std::lock_guard lock(_mutex);
  ++_checkouts;
  _log.push_back(fmt::format("checkout_param {} time {}", index, time));
  return PF_Err_NONE;
}

PF_Err Host::checkinParam(PF_ParamDef* param) {
  if (param == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  std::lock_guard lock(_mutex);
  // One total covers all parameters: a checkin lowers the count without checking which parameter
  // it belongs to.
  if (_checkouts == 0) {
    _log.push_back("checkin_param without checkout");
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  --_checkouts;
  _log.push_back("checkin_param");
  return PF_Err_NONE;
}

PF_Err Host::updateParamUI(PF_ParamIndex index, const PF_ParamDef* def) {
  if (def == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  if (index <= 0 || index >= paramCount()) return PF_Err_INVALID_INDEX;
  // Replaces the whole definition, value included, in place, so the pointers already handed to the
  // effect now show the new one.
  _params[static_cast<std::size_t>(index)] = owned(*def);
  note(fmt::format("update_param_ui {}", index));
  return PF_Err_NONE;
}

PF_ParamIndex Host::findParam(std::string_view name) const {
  // Starts after the layer, so a result of 0 is not possible.
  for (std::size_t i = 1; i < _params.size(); ++i) {
    if (name == _params[i].name) return static_cast<PF_ParamIndex>(i);
  }
  return -1;
}

std::vector<std::string> Host::popupChoices(PF_ParamIndex index) const {
  std::vector<std::string> choices;
  // at() throws for an index outside the list, while a parameter that is not a popup gives an
  // empty list.
  const PF_ParamDef& def = _params.at(static_cast<std::size_t>(index));
  if (def.param_type != PF_Param_POPUP || def.u.pd.u.namesptr == nullptr) return choices;
  std::string_view names = def.u.pd.u.namesptr;
  // Takes the text up to each bar and then the remainder. "Low|Mid|High" gives three choices, so a
  // popup value of 2 is element 1; a bar at the end adds an empty choice, which keeps the
  // numbering intact.
  while (true) {
    const std::size_t bar = names.find('|');
    choices.emplace_back(names.substr(0, bar));
    if (bar == std::string_view::npos) break;
    names.remove_prefix(bar + 1);
  }
  return choices;
}

std::optional<bool> Host::streamHidden(PF_ParamIndex index) const {
  std::lock_guard lock(_mutex);
  const auto found = _streamHidden.find(index);
  if (found == _streamHidden.end()) return std::nullopt;
  return found->second;
}

void Host::setStreamHidden(PF_ParamIndex index, bool hidden) {
  std::lock_guard lock(_mutex);
  _streamHidden[index] = hidden;
}

// --- handles, platform data and the log --------------------------------------------------------

PF_Handle Host::newHandle(A_HandleSize size) {
  auto block = std::make_unique<HandleBlock>();
  block->size = size;
  // Size 0 still allocates one byte, so an empty handle has a non-null address to give out.
  block->data = ::operator new(size == 0 ? 1 : size);
  std::memset(block->data, 0, size);
  // The handle is the address of the block's data field, so reading through it gives the memory.
  // The block is held by pointer and keeps its address when the map changes.
  PF_Handle handle = &block->data;
  std::lock_guard lock(_mutex);
  _handles.emplace(handle, std::move(block));
  _log.push_back(fmt::format("new_handle {}", size));
  return handle;
}

bool Host::knownHandle(PF_Handle handle) const {
  std::lock_guard lock(_mutex);
  return _handles.count(handle) != 0;
}

void* Host::lockHandle(PF_Handle handle) {
  // Checked before the handle is read, as an unknown one may point anywhere. The memory does not
  // move, so locking needs no count and unlocking only checks the handle.
  if (!knownHandle(handle)) {
    note("bad handle locked");
    return nullptr;
  }
  return *handle;
}

void Host::unlockHandle(PF_Handle handle) {
  if (!knownHandle(handle)) note("bad handle unlocked");
}

void Host::disposeHandle(PF_Handle handle) {
  std::unique_ptr<HandleBlock> block;
  {
    std::lock_guard lock(_mutex);
    const auto found = _handles.find(handle);
    if (found == _handles.end()) {
      _log.push_back("bad handle disposed");
      return;
    }
    // Moved out before the erase, which would otherwise destroy the block while its data pointer
    // is still needed. The memory itself is released after the lock is given up.
    block = std::move(found->second);
    _handles.erase(found);
    _log.push_back("dispose_handle");
  }
  ::operator delete(block->data);
}

A_HandleSize Host::handleSize(PF_Handle handle) {
  std::lock_guard lock(_mutex);
  const auto found = _handles.find(handle);
  // An unknown handle reports size 0, the same as an empty one, and is not logged.
  return found != _handles.end() ? found->second->size : 0;
}

int Host::liveHandles() const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(_handles.size());
}

PF_Err Host::platformData(PF_PlatDataID which, void* data) {
  if (data == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  switch (which) {
    case PF_PlatData_MAIN_WND: *static_cast<void**>(data) = _options.mainWindow; return PF_Err_NONE;
    case PF_PlatData_RES_DLLINSTANCE: *static_cast<void**>(data) = _module.libraryHandle(); return PF_Err_NONE;
    default: return PF_Err_BAD_CALLBACK_PARAM;
  }
}

int Host::outstandingCheckouts() const {
  std::lock_guard lock(_mutex);
  return _checkouts;
}

std::vector<std::string> Host::log() const {
  std::lock_guard lock(_mutex);
  // Returns a copy made under the lock, so the caller can read it while callbacks on other threads
  // add lines.
  return _log;
}

void Host::clearLog() {
  std::lock_guard lock(_mutex);
  _log.clear();
}

void Host::note(const std::string& line) {
  // Takes the mutex itself, so calling this with the mutex already held would deadlock.
  std::lock_guard lock(_mutex);
  _log.push_back(line);
}

}  // namespace qv::aehost
