// Copyright Quorvane. All rights reserved.
// Loading bundles and enumerating their plug-ins.
#include "tools/ofxhost/bundle.h"

#include <dlfcn.h>

#include <fmt/format.h>

namespace qv::ofxhost {
namespace {

constexpr std::string_view kBundleSuffix = ".ofx.bundle";

// "X.ofx.bundle" -> "X.ofx.bundle/Contents/Linux-x86-64/X.ofx"; empty for another name.
std::filesystem::path binaryOf(const std::filesystem::path& folder) {
  std::string name = folder.filename().string();
  if (name.empty()) name = folder.parent_path().filename().string();  // a trailing slash
  if (name.size() <= kBundleSuffix.size() || !name.ends_with(kBundleSuffix)) return {};
  const std::string stem = name.substr(0, name.size() - kBundleSuffix.size());
  return folder / "Contents" / "Linux-x86-64" / (stem + ".ofx");
}

}  // namespace

std::unique_ptr<Bundle> Bundle::open(const std::filesystem::path& folder, std::string& error) {
  const std::filesystem::path binary = binaryOf(folder);
  if (binary.empty()) {
    error = fmt::format("{} is not named like an OpenFX bundle (X.ofx.bundle)", folder.string());
    return nullptr;
  }
  // The binary stays mapped until the process ends, as hosts keep a plug-in loaded for the
  // session: a plug-in whose threads used thread-local storage leaves that storage behind
  // when it is unmapped, and LeakSanitizer's exit scan then reads freed memory.
  void* library = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) {
    error = fmt::format("can't load {}: {}", binary.string(), dlerror());
    return nullptr;
  }
  std::unique_ptr<Bundle> bundle(new Bundle(binary, library));
  auto count = reinterpret_cast<OfxGetNumberOfPluginsFunc>(dlsym(library, "OfxGetNumberOfPlugins"));
  auto get = reinterpret_cast<OfxGetPluginFunc>(dlsym(library, "OfxGetPlugin"));
  if (count == nullptr || get == nullptr) {
    error = fmt::format("{} does not export OfxGetNumberOfPlugins and OfxGetPlugin", binary.string());
    return nullptr;
  }
  const int n = count();
  for (int i = 0; i < n; ++i) {
    OfxPlugin* plugin = get(i);
    if (plugin == nullptr || plugin->pluginApi == nullptr || plugin->pluginIdentifier == nullptr) {
      error = fmt::format("{}: OfxGetPlugin({}) gives no complete plug-in", binary.string(), i);
      return nullptr;
    }
    bundle->_plugins.push_back(plugin);
  }
  return bundle;
}

Bundle::~Bundle() { dlclose(_library); }

}  // namespace qv::ofxhost
