// Copyright Quorvane. All rights reserved.
// The effect binding: everything a host adapter asks of an effect goes through `vBase`.
//
// A binding object carries almost no state: adapters make a fresh one for nearly every
// host call (through their host object) and the render paths build a temporary one, without
// a host object, on the stack. What lives longer (the global manager, caches, the previous
// frame's result, the kernel registry) is process-wide storage of the binding's own code.
// Binding objects are never shared between threads.
//
// `record` is always the effect's parameter record, the block an InternalData owns; `data`
// is the InternalData itself, null when the adapter could not read one. Operations with a
// default here are overridden only by the effects that need them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_object.h"
#include "host/internal_data.h"
#include "host/param_values.h"
#include "host/params.h"
#include "host/process_job.h"

namespace pluginroot {

class vBase {
 public:
  // `host` is the host object that made this binding; empty in the render paths'
  // temporaries.
  explicit vBase(std::weak_ptr<vHost> host = {});
  virtual ~vBase();
  vBase(const vBase&) = delete;
  vBase& operator=(const vBase&) = delete;

  // Every start-up of an effect instance: starts the process-wide part when it is not
  // running yet. The OpenFX adapter passes the host code and the build text.
  virtual void start(const std::vector<std::string>& hostStrings) = 0;
  // When the last effect instance goes away: waits for every running render, runs
  // `underLock` under the exclusive global lock and stops the process-wide part.
  virtual void finish(const std::function<void()>& underLock) = 0;

  // A new holder whose record holds the effect's defaults.
  virtual std::unique_ptr<InternalData> makeInternalData() = 0;
  // Frees a record made by makeInternalData; false for null.
  virtual bool releaseRecord(void* record) = 0;
  virtual Params allParams() const = 0;
  virtual bool isEnabled(std::int32_t id, const void* record) const = 0;
  // A visibility override for parameter `id`; no value leaves visibility unchanged.
  virtual std::optional<bool> isHidden(std::int32_t id, const void* record) const;
  virtual std::optional<std::int32_t> optionalId() const = 0;

  // Renders one frame on the host's render thread, straight into the job's output. False
  // when it cannot process; the output is then left as the host delivered it.
  virtual bool ProcessData(const ProcessJob& job, const RenderExtents& extents,
                           const void* record) = 0;
  // Creates or drops the process-wide caches according to `memoryCache`.
  virtual void setupCaches() = 0;
  // How many frames around the current one the effect needs (1, 3, 5 or 7; 0 and 1 mean
  // the current frame only).
  virtual std::int32_t temporalFrameCount(const void* record) const = 0;
  // "VVL" skin, "VMZ" noise, "VHX" grain.
  virtual std::string productCode() const = 0;

  // A control changed (`id` 0: a general refresh) or a button was pressed; may set other
  // parameters through `setter`. By default calls a non-empty setter once with an empty map
  // and answers true; with an empty setter answers false.
  virtual bool controlChanged(std::int32_t id, InternalData* data, ValueSetter setter);
  // The file the export button wrote.
  virtual std::optional<std::filesystem::path> exportFile(std::int32_t id, InternalData* data);
  virtual std::optional<std::int32_t> exportButtonId() const;
  virtual std::optional<std::int32_t> folderButtonId() const;
  // Further buttons with actions of their own.
  virtual std::vector<std::int32_t> extraButtonIds() const;
  // One more than the highest parameter id.
  virtual std::int32_t paramIdLimit() const = 0;
  // Reloads a list that feeds a choice and re-selects the current entry through `setter`.
  virtual bool reloadLUTList(InternalData* data, ValueSetter setter);
  // Takes and clears the mark that a list has changed.
  virtual bool takeListChanged();
  // Pushes values derived from the record to the host.
  virtual void applyStyleSliders(void* record, ValueSetter setter);

  // A copy of `params` refreshed for `record`: every value and choice maps its default into
  // the record, and every entry takes its enabled state and any hidden override.
  virtual Params applyParams(void* record, const Params& params);
  // Maps every value and choice named in `values` into the record; false makes the adapter
  // discard the record.
  virtual bool applyValueMap(void* record, const ValueMap& values, const Params& params);
  // The values to apply, given the values read from the host.
  virtual ValueMap applyDependentParams(const ValueMap& values, const Params& params);

  // The host object's description; two empty texts without a host object.
  HostDescriptor hostDescriptor() const;

  // Inside a render-only host.
  bool renderEngineHost = false;
  // Inside a render-only host with the preview turned off for exports.
  bool previewOffOnExport = false;
  // Detection caches on.
  bool memoryCache = false;
  // The user agreed to share diagnostic data: per-frame statistics go to the log.
  bool collectStatistics = false;

 protected:
  // Converts one user-interface value into the record.
  virtual bool _mapParam(std::int32_t id, void* record, std::int32_t value) = 0;

 private:
  std::weak_ptr<vHost> _host;
};

// Makes a new binding of a build's effect class whose host object is `host` (empty for the
// temporaries of the render paths and the shutdown); never null, with every flag byte 0.
// Each deliverable's composition root names its effect's maker.
using BindingMaker = std::unique_ptr<vBase> (*)(std::weak_ptr<vHost> host);

}  // namespace pluginroot
