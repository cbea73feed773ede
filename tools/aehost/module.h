// Copyright Quorvane. All rights reserved.
// An effect module as a host finds it: the entry points of a loaded .aex, or entry points
// handed over directly by a test that links an adapter into itself.
//
// Registration calls PluginDataEntryFunction2 once, as a host does when it scans its plug-in
// folder, and keeps what the module's callback reported.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/aex/sdk/ae_effect.h"

namespace qv::aehost {

// What PluginDataEntryFunction2 reported through the host's callback.
struct Registration {
  std::string name;
  std::string matchName;
  std::string category;
  std::string entryPoint;
  A_long kind = 0;
  A_long apiMajor = 0;
  A_long apiMinor = 0;
  A_long reservedInfo = 0;
  std::string supportUrl;
  int calls = 0;  // how many times the callback ran
};

class Module {
 public:
  // The module's entry points, none of them owned.
  Module(PF_EffectMainFunc effectMain, PF_PluginDataEntryFunction2Func registration, void* gpuFilterEntry);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // The shared object at `path` loaded (dlopen) with its entry points; null, with a
  // message, when it cannot be loaded or lacks EffectMain.
  static std::unique_ptr<Module> open(const std::filesystem::path& path, std::string& error);

  PF_EffectMainFunc effectMain() const { return _effectMain; }
  void* gpuFilterEntry() const { return _gpuFilterEntry; }
  // The loader's handle, or null for entry points handed over directly.
  void* libraryHandle() const { return _library; }

  // Calls PluginDataEntryFunction2; none when the module has none. `result` is its error.
  std::optional<Registration> registration(SPBasicSuite* basic, const char* hostName, const char* hostVersion,
                                           PF_Err& result) const;

 private:
  PF_EffectMainFunc _effectMain;
  PF_PluginDataEntryFunction2Func _registration;
  void* _gpuFilterEntry;
  void* _library = nullptr;
};

}  // namespace qv::aehost
