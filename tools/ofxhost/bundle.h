// Copyright Quorvane. All rights reserved.
// An OpenFX bundle on Linux: X.ofx.bundle/Contents/Linux-x86-64/X.ofx, loaded with dlopen,
// its plug-ins enumerated through OfxGetNumberOfPlugins and OfxGetPlugin.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ofx/api/core.h"

namespace qv::ofxhost {

class Bundle {
 public:
  // None, with a message in `error`, when the folder is not a bundle, its binary can't be
  // loaded, it lacks either entry point or a plug-in it lists is missing.
  static std::unique_ptr<Bundle> open(const std::filesystem::path& folder, std::string& error);
  ~Bundle();
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  const std::filesystem::path& binary() const { return _binary; }
  const std::vector<OfxPlugin*>& plugins() const { return _plugins; }

 private:
  Bundle(std::filesystem::path binary, void* library) : _binary(std::move(binary)), _library(library) {}

  std::filesystem::path _binary;
  void* _library;
  std::vector<OfxPlugin*> _plugins;
};

}  // namespace qv::ofxhost
