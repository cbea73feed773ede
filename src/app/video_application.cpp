// Copyright Quorvane. All rights reserved.
#include "app/video_application.h"

#include <fmt/format.h>

#include <atomic>
#include <optional>
#include <span>
#include <utility>

#include "base/assertion.h"
#include "util/utf16.h"

namespace {

// One row of the preference table. Every preference has step 1, page 100, the further
// numbers 0, -1 and -1, no alternative name, flags 0 and keeps only its default slot.
struct PreferenceRow {
  std::int64_t id;
  const wchar_t* label;
  const wchar_t* nameAndTip;  // null: the label
  std::int32_t minimum;
  std::int32_t maximum;
  std::int32_t defaultValue;
  std::int32_t kind;
  // Views one of the static arrays below, so the row owns no texts; rows without choices leave it
  // empty.
  std::span<const wchar_t* const> choices;
};

// The position of a text is the value it stands for, so a row's maximum must be the number of its
// texts less one: 1 for the two themes, 8 for the nine thread counts, where 0 is "Auto".
constexpr const wchar_t* kThemeChoices[] = {L"Black", L"Silver"};
constexpr const wchar_t* kThreadChoices[] = {L"Auto", L"1", L"2", L"3", L"4",
                                             L"5",    L"6", L"7", L"8"};

// With the defaults of prDa (1) and prDc (-1), askDataCollection puts its question until the
// stored values say otherwise. Changing either default changes that first run.
const PreferenceRow kPreferenceTable[] = {
    {prWw, L"Window Width", nullptr, 1366, 10000, 1366, CValue::kNumber, {}},
    {prWh, L"Window Height", nullptr, 752, 10000, 752, CValue::kNumber, {}},
    {prWx, L"Window Pos X", nullptr, -10000, 10000, -1, CValue::kNumber, {}},
    {prWy, L"Window Pos Y", nullptr, -10000, 10000, -1, CValue::kNumber, {}},
    {prWz, L"Window Maximized", nullptr, 0, 1, 0, CValue::kNumber, {}},
    {prCg, L"Collapsed Groups", nullptr, 0, 2147483647, 0, CValue::kNumber, {}},
    {prTm, L"Color Theme", nullptr, 0, 1, 0, CValue::kChoice, kThemeChoices},
    {prBl, L"Brightness", nullptr, 0, 100, 80, CValue::kNumber, {}},
    {prPb, L"Background Color", L"Main Preview Background Color", 0, 100, 50, CValue::kPercentage,
     {}},
    {prTb, L"Thumbnail", L"Thumbnail Background Color", 0, 100, 20, CValue::kPercentage, {}},
    {prMm, L"Match Background with Mask Color", nullptr, 0, 1, 1, CValue::kNumber, {}},
    {prXX, L"Open preview at 100%", nullptr, 0, 1, 0, CValue::kNumber, {}},
    {prTc, L"Thread Count", nullptr, 0, 8, 0, CValue::kChoice, kThreadChoices},
    {prPm, L"Preview Mode", nullptr, 0, 1, 1, CValue::kNumber, {}},
    {prPs, L"Preview Split View", nullptr, 0, 2, 0, CValue::kNumber, {}},
    {prMe, L"Auto Expand Preview", L"Auto Expand Mask Preview", 0, 1, 1, CValue::kNumber, {}},
    {prDc, L"Data Collection Accepted", nullptr, -1, 1, -1, CValue::kNumber, {}},
    {prDa, L"Ask about Data Collection", nullptr, -1, 1, 1, CValue::kNumber, {}},
    {prGp, L"Use GPU", nullptr, -1, 1, 1, CValue::kNumber, {}},
    {prTf, L"Turn off preview", nullptr, -1, 1, -1, CValue::kNumber, {}},
    {prMc, L"Enable Cache", nullptr, -1, 1, 1, CValue::kNumber, {}},
    // A choice without choice texts.
    {prLn, L"Language", nullptr, 0, 3, 0, CValue::kChoice, {}},
};

// The name and the tip share one text. prWw passes "Window Width" three times, while prPb passes
// "Background Color" once and then "Main Preview Background Color" twice.
CValue definitionOf(const PreferenceRow& row) {
  const wchar_t* nameAndTip = row.nameAndTip ? row.nameAndTip : row.label;
  return CValue(row.id, row.label, nameAndTip, nameAndTip, row.minimum, row.maximum,
                row.defaultValue, 1, 100, row.kind, 0, -1, -1, L"", 0);
}

// The value of a preference at its current key; nothing when it is not defined.
std::optional<std::int32_t> valueOf(const CPreferences& preferences, std::int64_t id) {
  const CValue* value = preferences.find(id);
  if (!value) return std::nullopt;
  return value->map.GetValue(value->map.currentKey);
}

// An id without a definition is ignored, so no preference comes into being here.
void setValue(CPreferences& preferences, std::int64_t id, std::int32_t value) {
  if (CValue* entry = preferences.find(id)) entry->map.SetValue(value);
}

constexpr std::wstring_view kPreferencesTitle = L"Preferences";
constexpr std::wstring_view kDataCollectionTitle = L"Data Collection";

std::atomic<std::int32_t> gHostFamily{0};
std::atomic<const qv::app::ProductIdentity*> gProduct{nullptr};
std::atomic<std::int32_t> gRenderEngineHost{0};
std::atomic<qv::app::DialogsMaker> gDialogsMaker{nullptr};

constexpr std::string_view kOfxHostCodes[] = {"DVC"};
// Guards the span below. Its pointer and length must change together, or a reader could pair the
// new pointer with the old length.
std::mutex gHostCodesMutex;
std::span<const std::string_view> gSupportedHostCodes{kOfxHostCodes};

// The singleton and the number of live effect instances. The mutex serialises the first
// start and the last end; readers load the pointer without it.
std::mutex gLifetimeMutex;
std::int32_t gInstanceCount = 0;
std::atomic<CVideoApplication*> gApplication{nullptr};

}  // namespace

void CVideoApplication::setHostInfo(const qv::app::HostInfo& host) {
  std::lock_guard lock(hostMutex);
  hostInfo = host;
}

// The lock lasts until the returned copy is built. The mutex is not recursive, so the base's
// version must not call back into this override or into setPreferences.
CPreferences CVideoApplication::copyPreferences() {
  std::lock_guard lock(preferencesMutex);
  return CApplication::copyPreferences();
}

void CVideoApplication::setPreferences(CPreferences replacement) {
  std::lock_guard lock(preferencesMutex);
  CApplication::setPreferences(std::move(replacement));
}

void CVideoApplication::definePreferences() {
  for (const PreferenceRow& row : kPreferenceTable) {
    // The returned entry is used only until the next preference is added, so it need not stay
    // valid while the list grows.
    CValue* entry = addPreference(definitionOf(row));
    for (const wchar_t* choice : row.choices) entry->addChoice(choice);
  }
}

std::int64_t CVideoApplication::getPresetIdValueId() { return 0; }

std::int32_t CVideoApplication::getBuildNumber() const {
  return qv::app::thisProduct().buildNumber;
}

std::string CVideoApplication::getHostCode() const { return qv::app::hostCodeNarrow(); }

std::vector<std::string> CVideoApplication::getSupportedHostCodes() const {
  std::lock_guard lock(gHostCodesMutex);
  // The views are copied into owning strings under the lock, so the caller's result does not
  // depend on a later registration.
  return {gSupportedHostCodes.begin(), gSupportedHostCodes.end()};
}

void CVideoApplication::showPreferencesDialog() {
  dialogs().runPreferencesDialog(*this, getMainWindow(), kPreferencesTitle);
}

bool CVideoApplication::showAboutDialog(const HostWindowRef& ref) {
  // A modal dialog can let a second request in on the same thread. Going on would replace
  // ownerWindow, the owner of the dialog that is still open.
  if (aboutDialogOpen) return true;
  aboutDialogOpen = true;
  // The owner must exist before the calls below: enableHostWindow dereferences it, and the dialogs
  // take it through getMainWindow.
  ownerWindow = std::make_unique<CFakeWindow>(ref.hostWindow);
  setMainWindow(ownerWindow.get());
  // The About dialog is a main dialog: its modal run leaves the owner enabled, so the
  // host's window is disabled here for as long as it and the question are open.
  enableHostWindow(false);
  dialogs().runAboutDialog(*this, getMainWindow(), qv::app::thisProduct().aboutTitle);
  // The calls come in pairs, one pair around each dialog. The second pair runs even when
  // askDataCollection returns without opening anything.
  enableHostWindow(true);
  enableHostWindow(false);
  askDataCollection();
  enableHostWindow(true);
  setMainWindow(nullptr);
  aboutDialogOpen = false;
  return true;
}

void CVideoApplication::askDataCollection() {
  // Working on a copy keeps the preference mutex free while the dialog is open, so other threads
  // can still read preferences.
  CPreferences preferences = copyPreferences();
  // A missing preference compares unequal to 1 and so ends the routine, just as 0 and -1 do.
  if (valueOf(preferences, prDa) != 1) return;
  const auto accepted = valueOf(preferences, prDc);
  // Here both 0 (declined earlier) and -1 (the default) lead on to the question.
  if (!accepted || *accepted == 1) return;

  DataCollectionQuestion question;
  const DataCollectionAnswer answer =
      dialogs().runDataCollectionQuestion(*this, getMainWindow(), kDataCollectionTitle, question);
  // Where no dialog could be shown the user declined nothing: the question stays open for
  // the next time one can be.
  if (answer == DataCollectionAnswer::notAsked) return;
  setValue(preferences, prDc, answer == DataCollectionAnswer::yes ? 1 : 0);
  setValue(preferences, prDa, question.askAgain);
  // The local copy has to be installed first, because savePreferences is given no list and could
  // not see the answer in it.
  setPreferences(std::move(preferences));
  savePreferences();
}

// dialogs() hands out a plain reference, so the set must not be replaced while one of its dialogs
// runs: that could destroy the object in use.
void CVideoApplication::setDialogs(std::shared_ptr<ApplicationDialogs> dialogs) {
  _dialogs = std::move(dialogs);
}

CFakeWindow* CVideoApplication::getOwnerWindow() const { return ownerWindow.get(); }

// Callers need no null check, since one default object stands in when no set is installed.
ApplicationDialogs& CVideoApplication::dialogs() {
  static ApplicationDialogs closed;
  return _dialogs ? *_dialogs : closed;
}

// Needs ownerWindow to be set. A null host window makes the call do nothing.
void CVideoApplication::enableHostWindow(bool enable) {
  if (const qv::platform::WindowHandle window = ownerWindow->windowHandle()) {
    dialogs().enableHostWindow(window, enable);
  }
}

namespace qv::app {

void registerProduct(const ProductIdentity& product) { gProduct.store(&product); }

const ProductIdentity& thisProduct() {
  static constexpr ProductIdentity kUnregistered{0, L"", L"", {0, 0, 0}};
  const ProductIdentity* product = gProduct.load();
  if (!QV_ASSERT(product != nullptr, "No product was registered")) return kUnregistered;
  return *product;
}

// A build number of 6071 gives "6071.V153".
std::string getBuildString() { return fmt::format("{}.{}{}", thisProduct().buildNumber, "V", 153); }

std::wstring getBuildStringW() { return util::utf8ToWide(getBuildString()); }

std::wstring getProductName() { return std::wstring(thisProduct().productName); }

void registerDialogsMaker(DialogsMaker maker) { gDialogsMaker.store(maker); }

void registerSupportedHostCodes(std::span<const std::string_view> codes) {
  std::lock_guard lock(gHostCodesMutex);
  gSupportedHostCodes = codes;
}

void setHostFamily(std::int32_t family) { gHostFamily.store(family); }

std::string hostCodeNarrow() {
  static constexpr const char* kCodes[] = {"AEX", "PPR", "FPX", "DVC"};
  // Loaded once, so that the range check and the index see the same value even if another thread
  // sets the family in between. Family 3 gives "DVC"; -1 and 4 give an empty text.
  const std::int32_t family = gHostFamily.load();
  return family >= 0 && family < 4 ? kCodes[family] : "";
}

std::wstring getHostCodeW() { return util::utf8ToWide(hostCodeNarrow()); }

void setRenderEngineHost(std::int32_t flag) { gRenderEngineHost.store(flag); }

std::int32_t isRenderEngineHost() { return gRenderEngineHost.load(); }

// Takes no share in the lifetime: the pointer is good only while some instance still holds its
// acquireApplication.
CVideoApplication* application() { return gApplication.load(); }

// The lock is held through creation and loading, so a second instance starting meanwhile waits and
// gets the finished application. Nothing called from here may acquire or release, as the mutex is
// not recursive.
CVideoApplication& acquireApplication(const HostInfo& host) {
  std::lock_guard lock(gLifetimeMutex);
  ++gInstanceCount;
  if (CVideoApplication* running = gApplication.load()) return *running;
  // Published only once complete: nothing reads the application before the first
  // instance's start has finished.
  auto created = std::make_unique<CVideoApplication>();
  created->setHostInfo(host);
  // A maker that returns null leaves the application with the default dialogs.
  if (const DialogsMaker makeDialogs = gDialogsMaker.load()) created->setDialogs(makeDialogs());
  // Defaults go in before the file is read, so they cannot replace what was loaded. During both
  // steps application() still returns null.
  created->definePreferences();
  created->loadPreferences();
  gApplication.store(created.get());
  // From here the raw pointer in gApplication is the owner, and releaseApplication deletes it.
  return *created.release();
}

void releaseApplication() {
  // Held through the delete, so an instance starting meanwhile waits and then creates a new
  // application.
  std::lock_guard lock(gLifetimeMutex);
  // Returning here keeps the count from going below zero, which would upset the next start.
  if (!QV_ASSERT(gInstanceCount > 0, "Application released more often than acquired")) return;
  if (--gInstanceCount > 0) return;
  // Cleared before the delete, so no reader finds an application that is going.
  delete gApplication.exchange(nullptr);
}

}  // namespace qv::app
