// Copyright Quorvane. All rights reserved.
#include "util/dialogs.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "platform/dialogs/dialogs.h"
#include "util/utf16.h"

namespace qv::util {
namespace {

// The dialog's name field holds 260 characters with the terminator, and the name it
// starts with leaves room for at least one more.
constexpr std::size_t kInitialNameLength = 259;

// Display names and patterns, each closed by a zero character.
std::wstring fileFilter(const std::vector<FileType>& fileTypes) {
  std::wstring filter;
  if (fileTypes.empty()) filter = L"All Files (*.*)|*.*|";
  for (const FileType& type : fileTypes) {
    filter += fmt::format(L"{} (*.{})|*.{}|", type.name, type.extension, type.extension);
  }
  std::replace(filter.begin(), filter.end(), L'|', L'\0');
  return filter;
}

std::wstring defaultExtension(const std::vector<FileType>& fileTypes) {
  const auto found = std::find_if(fileTypes.begin(), fileTypes.end(),
                                  [](const FileType& t) { return t.extension != L"*"; });
  return found == fileTypes.end() ? std::wstring() : found->extension;
}

// The system's dialog, or without a script the environment's answer (kDialogAnswerVariable).
template <class Request>
std::optional<std::wstring> answer(const Request& request,
                                   platform::DialogAnswer (*show)(const Request&)) {
  if (platform::dialogScripted()) return show(request);
  const char* chosen = std::getenv(kDialogAnswerVariable);
  if (chosen == nullptr || *chosen == '\0') return show(request);
  return utf8ToWide(chosen);
}

}  // namespace

std::optional<std::wstring> ShowSaveFileDialog(platform::WindowHandle owner,
                                               std::wstring_view initialName,
                                               const std::vector<FileType>& fileTypes,
                                               std::wstring_view title) {
  platform::SaveFileDialogRequest request;
  request.owner = owner;
  request.fileName = initialName.substr(0, kInitialNameLength);
  request.filter = fileFilter(fileTypes);
  request.title = title;
  request.defaultExtension = defaultExtension(fileTypes);
  return answer(request, &platform::showSaveFileDialog);
}

std::optional<StoredFolder> ShowFolderDialog(platform::WindowHandle owner,
                                             std::wstring_view title,
                                             const std::optional<StoredFolder>& current) {
  platform::FolderDialogRequest request;
  request.owner = owner;
  request.title = title;
  // The stored form is what survives between sessions, so it decides where to open.
  if (current) request.initialFolder = DecodeStoredPath(current->storedPath).value_or(L"");
  const std::optional<std::wstring> chosen = answer(request, &platform::showFolderDialog);
  if (!chosen || chosen->empty()) return std::nullopt;
  std::optional<std::string> stored = EncodeStoredPath(*chosen);
  if (!stored) return std::nullopt;
  return StoredFolder{*chosen, std::move(*stored)};
}

}  // namespace qv::util
