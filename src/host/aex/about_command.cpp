// Copyright Quorvane. All rights reserved.
#include "host/aex/about_command.h"

#include <cstdlib>

#include "app/video_application.h"
#include "host/aex/suites.h"

namespace video {
namespace {

// Marks the copy as a changed value that must reach the render.
constexpr PF_ChangeFlags kNudgeChangeFlags = 0x400001;

qv::platform::WindowHandle hostMainWindow(PF_InData* in_data) {
  void* window = nullptr;
  if (in_data == nullptr || in_data->utils == nullptr || in_data->utils->get_platform_data == nullptr ||
      in_data->utils->get_platform_data(in_data->effect_ref, PF_PlatData_MAIN_WND, &window) !=
          PF_Err_NONE) {
    return nullptr;
  }
  return static_cast<qv::platform::WindowHandle>(window);
}

}  // namespace

PF_ParamValue settingsNudgeValue(int draw) {
  // Scaled by the generator's own range: a larger RAND_MAX must not push the product past
  // what an int holds.
  return static_cast<PF_ParamValue>(static_cast<float>(draw) / static_cast<float>(RAND_MAX) *
                                    99.9f * 1000000.0f);
}

PF_Err AboutCommand(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[]) {
  if (CVideoApplication* application = qv::app::application()) {
    application->showAboutDialog({qv::platform::getModuleBase(), hostMainWindow(in_data)});
  }

  PF_Err err = PF_Err_NONE;
  if (in_data != nullptr && params != nullptr && params[kSettingsParamIndex] != nullptr) {
    PF_ParamDef copy = *params[kSettingsParamIndex];
    copy.uu.change_flags |= kNudgeChangeFlags;
    copy.u.button_d.value = settingsNudgeValue(std::rand());
    const ScopedSuite<PF_ParamUtilsSuite3> paramUtils(in_data, kPFParamUtilsSuite,
                                                      kPFParamUtilsSuiteVersion3, out_data);
    err = paramUtils ? paramUtils->PF_UpdateParamUI(in_data->effect_ref, kSettingsParamIndex, &copy)
                     : paramUtils.error();
  }
  if (out_data != nullptr) out_data->out_flags |= PF_OutFlag_REFRESH_UI | PF_OutFlag_FORCE_RERENDER;
  return err;
}

}  // namespace video
