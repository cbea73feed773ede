// Copyright Quorvane. All rights reserved.
#include "platform/window/window_class.h"

#include <cwctype>
#include <map>
#include <memory>
#include <mutex>

#include "platform/window/class_registry.h"
#include "platform/window/dialog.h"
#include "platform/window/menu.h"
#include "platform/window/tooltip.h"

namespace qv::platform {
namespace {

// Keeps the process-wide table of window classes, keyed by upper-cased name and guarded by one
// mutex. Both registerClass and findClass first put the system's own classes in the table, so a
// caller can neither take one of those names first nor look one up too early. Entries are shared
// pointers: findClass hands out a share, and the number of shares tells unregisterClass whether a
// class is still in use.
std::wstring foldCase(const std::wstring& name) {
  std::wstring folded = name;
  for (wchar_t& c : folded) c = static_cast<wchar_t>(std::towupper(c));
  return folded;
}

struct Registry {
  std::mutex mutex;
  std::map<std::wstring, std::shared_ptr<WindowClass>> classes;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

bool registerClass(const WindowClass& windowClass) {
  detail::registerSystemClasses();
  return detail::addClass(windowClass);
}

// Stores a copy of the description. emplace leaves an existing entry alone, so "button" after
// "BUTTON" answers false. It must not call registerSystemClasses, which calls it from inside
// call_once and would wait for itself.
bool detail::addClass(const WindowClass& windowClass) {
  if (windowClass.name.empty() || windowClass.procedure == nullptr || windowClass.extraWords < 0) {
    return false;
  }
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.classes.emplace(foldCase(windowClass.name), std::make_shared<WindowClass>(windowClass))
      .second;
}

bool unregisterClass(const std::wstring& name) {
  Registry& r = registry();
  // findClass takes its shares under the same lock, so no lookup can slip in between the count and
  // the erase.
  std::lock_guard lock(r.mutex);
  const auto found = r.classes.find(foldCase(name));
  // Every window holds its class; one more holder than the registry means windows exist.
  if (found == r.classes.end() || found->second.use_count() > 1) return false;
  r.classes.erase(found);
  return true;
}

namespace detail {

std::shared_ptr<WindowClass> findClass(const std::wstring& name) {
  registerSystemClasses();
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto found = r.classes.find(foldCase(name));
  return found == r.classes.end() ? nullptr : found->second;
}

void registerSystemClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The face colour of buttons and dialogs.
    constexpr std::uint32_t kFace = 0xF0F0F0;
    addClass({L"BUTTON", &buttonProc, 0, 1, std::nullopt});
    addClass({L"STATIC", &staticProc, 0, 0, std::nullopt});
    addClass({L"EDIT", &editProc, 0, 0, std::nullopt});
    addClass({L"msctls_progress32", &progressProc, 0, kProgressExtraWords, std::nullopt});
    addClass({kDialogClassName, &dialogWindowProc, 0, kDialogExtraWords, kFace});
    addClass({kMenuClassName, &menuWindowProc, 0, 0, std::nullopt});
    addClass({kTooltipClassName, &tooltipProc, 0, 0, std::nullopt});
  });
}

}  // namespace detail
}  // namespace qv::platform
