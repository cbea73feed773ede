// Copyright Quorvane. All rights reserved.
// The process-wide start-up and shutdown that every OpenFX effect instance takes part in.
//
// The first instance of a process creates the application object (with the preferences
// read from their file) and starts the binding's process-wide part; every later instance
// reuses them but still identifies the host, offers the binding its start, prunes the log
// folder and, when the user agreed to share diagnostic data, restarts the upload of the
// newest logs. The last instance to go deletes the application object and finishes the
// binding; an instance made after that starts everything again.
//
// Threads: hosts may create and destroy instances on several threads at once. Every
// start-up and every instance's end run under one process-wide mutex, so a new instance
// never starts while the last one's shutdown is still tearing the binding down, and the
// instance count always agrees with the application object's existence. Renders take no
// part in this lock; the binding's finish waits for them through its own shared lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

class CVideoApplication;

namespace qv {

// Acquires the process-wide CUDA driver binding (compute/cuda/cuda_module.h); true when the
// driver library was found. The binding's global finish releases it (host/binding_globals.h).
bool acquireCudaBinding();
// Whether this plug-in can render on a host's CUDA device: the driver is there and the
// plug-in carries the PTX module of its kernels. Asked when the plug-in is described, before
// any instance has started, so it acquires the binding itself when none exists yet.
bool cudaRenderAvailable();

// One live effect instance's share of the process-wide state: made once per instance
// construction, it counts the instance and runs the start-up sequence; destroyed with the
// instance, it uncounts it, and the last one shuts the suite down. A start-up that throws
// undoes its own count before the exception leaves.
class PluginStartup {
 public:
  PluginStartup();
  ~PluginStartup();
  PluginStartup(const PluginStartup&) = delete;
  PluginStartup& operator=(const PluginStartup&) = delete;

  // Live instances in this process.
  static std::int32_t instanceCount();
};

}  // namespace qv
