// Copyright Quorvane. All rights reserved.
// Loading an effect module and reading its registration.
#include "tools/aehost/module.h"

#include <dlfcn.h>

namespace qv::aehost {

Module::Module(PF_EffectMainFunc effectMain, PF_PluginDataEntryFunction2Func registration, void* gpuFilterEntry)
    : _effectMain(effectMain), _registration(registration), _gpuFilterEntry(gpuFilterEntry) {}

Module::~Module() {
  if (_library != nullptr) dlclose(_library);
}

std::unique_ptr<Module> Module::open(const std::filesystem::path& path, std::string& error) {
  // Like After Effects, which keeps an effect's library for the whole session, the host never
  // unmaps a module: what a plug-in keeps for the process (the window state of a dialog it
  // opened) stays reachable until the process ends.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) {
    const char* why = dlerror();
    error = "cannot load " + path.string() + ": " + (why != nullptr ? why : "unknown error");
    return nullptr;
  }
  auto effectMain = reinterpret_cast<PF_EffectMainFunc>(dlsym(library, "EffectMain"));
  if (effectMain == nullptr) {
    error = path.string() + " exports no EffectMain";
    dlclose(library);
    return nullptr;
  }
  auto module = std::make_unique<Module>(
      effectMain, reinterpret_cast<PF_PluginDataEntryFunction2Func>(dlsym(library, "PluginDataEntryFunction2")),
      dlsym(library, "xGPUFilterEntry"));
  module->_library = library;
  return module;
}

namespace {

std::string text(const A_u_char* value) {
  return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string();
}

PF_Err recordRegistration(PF_PluginDataPtr inPtr, const A_u_char* name, const A_u_char* matchName,
                          const A_u_char* category, const A_u_char* entryPoint, A_long kind, A_long apiMajor,
                          A_long apiMinor, A_long reservedInfo, const A_u_char* supportUrl) {
  auto* out = reinterpret_cast<Registration*>(inPtr);
  out->name = text(name);
  out->matchName = text(matchName);
  out->category = text(category);
  out->entryPoint = text(entryPoint);
  out->kind = kind;
  out->apiMajor = apiMajor;
  out->apiMinor = apiMinor;
  out->reservedInfo = reservedInfo;
  out->supportUrl = text(supportUrl);
  ++out->calls;
  return PF_Err_NONE;
}

}  // namespace

std::optional<Registration> Module::registration(SPBasicSuite* basic, const char* hostName,
                                                 const char* hostVersion, PF_Err& result) const {
  if (_registration == nullptr) return std::nullopt;
  Registration out;
  result = _registration(reinterpret_cast<PF_PluginDataPtr>(&out), recordRegistration, basic, hostName,
                         hostVersion);
  return out;
}

}  // namespace qv::aehost
