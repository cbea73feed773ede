// Copyright Quorvane. All rights reserved.
#include "host/aex/fake_ae_host.h"

#include <fmt/format.h>

#include <cstring>

namespace qv::test::aex {

namespace {
// Plays the After Effects side of the parameter calls through static callbacks that find the
// test's fake with FakeAeHost::current(). The constructor wires them into the input block and the
// broker, whose acquire() hands out the suite tables. Definitions gathered by addParam() become
// the parameter array in adoptAdded(), which has to run before a checkout or an update, since
// param() throws on an empty array.
AEGP_EffectRefH theEffect() { return reinterpret_cast<AEGP_EffectRefH>(0x1000); }
// The handle carries the index, so parameter 4 gets 0x2004 and setFlag() gets 4 back by
// subtracting 0x2000. It is a number in pointer form and must not be dereferenced.
AEGP_StreamRefH streamOf(PF_ParamIndex index) { return reinterpret_cast<AEGP_StreamRefH>(0x2000 + index); }
}  // namespace

struct FakeCallbacks {
  static FakeAeHost& host() { return FakeAeHost::current(); }

  static PF_Err addParam(PF_ProgPtr, PF_ParamIndex, PF_ParamDefPtr def) {
    // The count of accepted definitions stands for the call number. A refused call adds nothing,
    // so with refuseAddAt at 2 the third call fails and so does each one after it.
    if (static_cast<int>(host().added.size()) == host().refuseAddAt) return PF_Err_OUT_OF_MEMORY;
    host().added.push_back(*def);
    const char* text = nullptr;
    if (def->param_type == PF_Param_CHECKBOX) text = def->u.bd.u.nameptr;
    if (def->param_type == PF_Param_BUTTON) text = def->u.button_d.u.namesptr;
    if (def->param_type == PF_Param_POPUP) text = def->u.pd.u.namesptr;
    // One entry is added per definition, empty for other kinds, so that addedTexts[i] belongs to
    // added[i]; adoptAdded() relies on this pairing.
    host().addedTexts.emplace_back(text != nullptr ? text : "");
    return PF_Err_NONE;
  }
  static PF_Err checkout(PF_ProgPtr, PF_ParamIndex index, A_long, A_long, A_u_long, PF_ParamDef* param) {
    host().calls.push_back(fmt::format("checkout {}", index));
    if (host().failingCheckouts.contains(index)) return PF_Err_BAD_CALLBACK_PARAM;
    *param = host().param(index);
    return PF_Err_NONE;
  }
  static PF_Err checkin(PF_ProgPtr, PF_ParamDef* param) {
    // Only the definition arrives here, so the line shows its uu.id, whereas the checkout line
    // shows the index.
    host().calls.push_back(fmt::format("checkin {}", param->uu.id));
    return PF_Err_NONE;
  }
  static PF_Err updateParamUi(PF_ProgPtr, PF_ParamIndex index, const PF_ParamDef* def) {
    UiUpdate update{index, *def, {}};
    PF_ParamDef& held = host().param(index);
    held = *def;
    if (def->param_type == PF_Param_POPUP && def->u.pd.u.namesptr != nullptr) {
      update.names = def->u.pd.u.namesptr;
      // The caller's text may be gone after this call, so the array points at a copy. Appending to
      // a deque leaves its existing strings in place, which keeps earlier c_str() pointers valid.
      held.u.pd.u.namesptr = host()._texts.emplace_back(update.names).c_str();
    }
    host().updates.push_back(update);
    return PF_Err_NONE;
  }
  static A_Err newEffect(AEGP_PluginID id, PF_ProgPtr, AEGP_EffectRefH* effect) {
    host().calls.push_back(fmt::format("effect {}", id));
    *effect = theEffect();
    return A_Err_NONE;
  }
  static A_Err newStream(AEGP_PluginID, AEGP_EffectRefH effect, PF_ParamIndex index, AEGP_StreamRefH* stream) {
    if (effect != theEffect()) return PF_Err_BAD_CALLBACK_PARAM;
    host().calls.push_back(fmt::format("stream {}", index));
    *stream = host().streamless.contains(index) ? nullptr : streamOf(index);
    return A_Err_NONE;
  }
  static A_Err setFlag(AEGP_StreamRefH stream, AEGP_DynStreamFlags flag, A_Boolean undoable, A_Boolean set) {
    const auto index = reinterpret_cast<std::intptr_t>(stream) - 0x2000;
    host().calls.push_back(fmt::format("hide {} {} flag={} undoable={}", index, int{set}, flag, int{undoable}));
    return A_Err_NONE;
  }
  static A_Err disposeStream(AEGP_StreamRefH) {
    host().calls.push_back("dispose stream");
    return A_Err_NONE;
  }
  static A_Err disposeEffect(AEGP_EffectRefH) {
    host().calls.push_back("dispose effect");
    return A_Err_NONE;
  }
  // Name and version must both match; a refusal returns 1 and leaves *suite unwritten. The tables
  // are static, so their addresses outlive the call, and the null entries keep each function in
  // its positional slot.
  static SPErr acquire(const char* name, A_long version, const void** suite) {
    if (host().missingSuites.contains(name)) return 1;
    static const PF_ParamUtilsSuite3 paramUtils{&updateParamUi};
    static const AEGP_PFInterfaceSuite1 pfInterface{nullptr, &newEffect};
    static const AEGP_StreamSuite6 streams{nullptr, nullptr, nullptr, nullptr, nullptr, &newStream, nullptr,
                                           &disposeStream};
    static const AEGP_DynamicStreamSuite2 dynamic{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &setFlag};
    static const AEGP_EffectSuite2 effects{nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, &disposeEffect};
    const std::string wanted = fmt::format("{} {}", name, version);
    if (wanted == fmt::format("{} {}", kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3)) *suite = &paramUtils;
    else if (wanted == fmt::format("{} {}", kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1)) *suite = &pfInterface;
    else if (wanted == fmt::format("{} {}", kAEGPStreamSuite, kAEGPStreamSuiteVersion6)) *suite = &streams;
    else if (wanted == fmt::format("{} {}", kAEGPDynamicStreamSuite, kAEGPDynamicStreamSuiteVersion2)) *suite = &dynamic;
    else if (wanted == fmt::format("{} {}", kAEGPEffectSuite, kAEGPEffectSuiteVersion2)) *suite = &effects;
    else return 1;
    host().acquired.push_back(name);
    return kSPNoError;
  }
  static SPErr release(const char*, A_long) {
    ++host().released;
    return kSPNoError;
  }
};

FakeAeHost::FakeAeHost() {
  in.inter.add_param = &FakeCallbacks::addParam;
  in.inter.checkout_param = &FakeCallbacks::checkout;
  in.inter.checkin_param = &FakeCallbacks::checkin;
  _broker.AcquireSuite = &FakeCallbacks::acquire;
  _broker.ReleaseSuite = &FakeCallbacks::release;
  in.pica_basicP = &_broker;
  in.effect_ref = reinterpret_cast<PF_ProgPtr>(0x42);
  in.appl_id = PF_APPL_ID_AFTER_EFFECTS;
  // Global data is a handle, a pointer to a pointer, hence the extra member between this field and
  // _global.
  in.global_data = &_globalPointer;
}

void FakeAeHost::adoptAdded() {
  // The id reaches the global data only here, so a test that changes pluginId must do so before
  // this call.
  _global.pluginId = pluginId;
  _defs.assign(1, PF_ParamDef{});
  _defs.front().param_type = PF_Param_LAYER;
  _defs.insert(_defs.end(), added.begin(), added.end());
  for (std::size_t i = 0; i < added.size(); ++i) {
    PF_ParamDef& def = _defs[i + 1];
    if (def.param_type == PF_Param_POPUP) def.u.pd.u.namesptr = _texts.emplace_back(addedTexts[i]).c_str();
  }
  _array.clear();
  // The addresses are taken once _defs has its final size, because growing the vector would move
  // the definitions.
  for (PF_ParamDef& def : _defs) _array.push_back(&def);
  // The layer at index 0 counts too: three added definitions give 4.
  in.num_params = static_cast<A_long>(_defs.size());
}

}  // namespace qv::test::aex
