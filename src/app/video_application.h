// Copyright Quorvane. All rights reserved.
// The application object of the video plug-ins and the process-wide services around it:
// the build identity of the product, the host family and its host codes, the
// render-engine-host flag, the application singleton and the dialogs the application opens
// over the host's window.
//
// The singleton exists while at least one effect instance does: the first instance to
// start creates it (with the host description and the preferences read from their file),
// the last one to end deletes it. Everything else reaches it through `application()`.
//
// Threads: `acquireApplication` and `releaseApplication` may be called from any thread.
// The host family and the render-engine-host flag are atomics read by render threads.
// Preference copies and replacements take the application's preference mutex. The dialogs
// run on the host's user-interface thread and block it while they are open.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "app/application_dialogs.h"
#include "app/host_info.h"
#include "platform/module/module_base.h"
#include "platform/window/window_handle.h"

// What the host adapter hands to showAboutDialog.
struct HostWindowRef {
  qv::platform::ModuleHandle module = nullptr;
  // The host's foreground window when the user asked for the dialog; may be null.
  qv::platform::WindowHandle hostWindow = nullptr;
};

class CVideoApplication : public CApplication {
 public:
  CVideoApplication() = default;

  // Copies the description under `hostMutex`.
  void setHostInfo(const qv::app::HostInfo& host);

  // Taken and replaced under the preference mutex, so a copy never sees a half-replaced
  // list.
  CPreferences copyPreferences() override;
  void setPreferences(CPreferences preferences) override;
  // The preference table with every default, in its fixed order.
  void definePreferences() override;

  // Presets carry no id value in the video plug-ins: 0.
  std::int64_t getPresetIdValueId() override;

  std::int32_t getBuildNumber() const override;
  std::string getHostCode() const override;
  // The codes registered with registerSupportedHostCodes; "DVC" (the OpenFX hosts) until
  // an adapter registers others.
  std::vector<std::string> getSupportedHostCodes() const override;

  // Runs the Preferences dialog, owned by the main window.
  void showPreferencesDialog() override;
  // Runs the About and Settings dialog over the host window (disabled meanwhile), then asks
  // the "Data Collection" question. A request while the About dialog is open opens nothing.
  // True.
  bool showAboutDialog(const HostWindowRef& ref);
  // Asks whether the user agrees to share diagnostic data, unless the user already agreed
  // (prDc 1) or asked not to be asked (prDa not 1), and saves the answer: prDc 1 for "Yes",
  // 0 otherwise, prDa the final state of the box "Ask about sharing data.". When no dialog
  // could be shown, nothing is changed or saved.
  void askDataCollection();

  // Installs the dialogs the application opens; null restores the default, which shows
  // none (ApplicationDialogs).
  void setDialogs(std::shared_ptr<ApplicationDialogs> dialogs);

  // The owner window of the last About dialog; kept until the next one or the end.
  CFakeWindow* getOwnerWindow() const;

 private:
  ApplicationDialogs& dialogs();
  void enableHostWindow(bool enable);

  // Deleted before the base's members go.
  std::unique_ptr<CFakeWindow> ownerWindow;
  std::mutex preferencesMutex;
  // Set while the About dialog runs.
  bool aboutDialogOpen = false;
  std::shared_ptr<ApplicationDialogs> _dialogs;
};

namespace qv::app {

// The release a product's plug-ins carry, shown in the About dialog's version text.
struct ReleaseNumbers {
  std::int32_t major;
  std::int32_t minor;
  std::int32_t patch;
};

// The identity of one product's plug-ins. The build text is the build number followed by
// ".V153".
struct ProductIdentity {
  std::int32_t buildNumber;
  std::wstring_view productName;
  std::wstring_view aboutTitle;
  ReleaseNumbers release;
};

inline constexpr ProductIdentity kSkinProduct{5071, L"Velourn Video Plugin", L"About Velourn", {5, 0, 7}};
inline constexpr ProductIdentity kGrainProduct{3071, L"Halvix Video Plugin", L"About Halvix", {3, 0, 7}};
inline constexpr ProductIdentity kNoiseProduct{6071, L"Mutenza Video Plugin", L"About Mutenza", {6, 0, 7}};

// The product this plug-in belongs to, registered by the plug-in's composition root before
// the host's first call reaches the application layer. The identity must outlive the
// module. Asked before any registration, an assertion reports it and an empty identity
// (build number 0, no names) stands in.
void registerProduct(const ProductIdentity& product);
const ProductIdentity& thisProduct();

std::string getBuildString();
std::wstring getBuildStringW();
std::wstring getProductName();

// Makes the dialogs an application opens (a toolkit's implementation of
// ApplicationDialogs). The plug-in's composition root registers one; every application
// created afterwards gets its own set. Without one (null) applications show no dialogs.
using DialogsMaker = std::shared_ptr<ApplicationDialogs> (*)();
void registerDialogsMaker(DialogsMaker maker);

// The host codes the build serves, registered by the host adapter with the build; the
// codes must outlive the module. The OpenFX builds keep the default {"DVC"}.
void registerSupportedHostCodes(std::span<const std::string_view> codes);

// The host family: 0 After Effects, 1 Premiere Pro, 2 FPX, 3 the OpenFX hosts. The host
// adapter sets it before it creates the application.
void setHostFamily(std::int32_t family);
// "AEX", "PPR", "FPX" or "DVC" by host family; empty for any other family.
std::string hostCodeNarrow();
std::wstring getHostCodeW();

// 1 when the host renders without a user interface; 0 in the OpenFX builds.
void setRenderEngineHost(std::int32_t flag);
std::int32_t isRenderEngineHost();

// The running application; null while no effect instance exists.
CVideoApplication* application();

// An effect instance starts. The first one (while no application exists) creates the
// application with the host description and the registered dialogs, defines the
// preferences and reads their file, then publishes it; later ones reuse it and `host` is not looked at.
CVideoApplication& acquireApplication(const HostInfo& host);
// An effect instance ends. The last one clears the singleton, then deletes the application.
void releaseApplication();

}  // namespace qv::app
