// Copyright Quorvane. All rights reserved.
#include "installer/wizards/selection.h"

#include <filesystem>

namespace installer {

namespace {

// Turns the manifest, the product listing and the wizards' ticks into a plug-in selection and into
// the text of the list page. A selection is a map keyed by host code and product code, and the
// category flags decide beside it which plug-ins are listed. It is first filled, by
// fillDefaultSelection or selectionOfListing, then changed by ticks, and finally read together
// with the flags by one of the two summary functions. No state is kept here between calls:
// whatever changes is passed in by reference.
constexpr wchar_t kLineBreak[] = L"\r\n";

std::vector<int> categoryNumbers(const std::vector<HostCategory>& categories) {
  std::vector<int> numbers;
  for (HostCategory category : categories) numbers.push_back(static_cast<int>(category));
  return numbers;
}

}  // namespace

// An existence test that fails for another reason than "not found" ends the reading; the
// wizard then offers nothing rather than failing to open.
ManifestView offeredPlugins(const std::vector<HostCategory>& categories) {
  // Only filesystem_error becomes an empty view; an exception of another type still leaves the
  // function.
  try {
    return installManifest(categoryNumbers(categories));
  } catch (const std::filesystem::filesystem_error&) {
    return {};
  }
}

ProductListing listedProducts(const std::vector<HostCategory>& categories) {
  try {
    return productListing(categoryNumbers(categories), false);
  } catch (const std::filesystem::filesystem_error&) {
    return {};
  }
}

bool categoryListed(const CategoryStates& flags, HostCode host) {
  // Flags are indexed by the category's number less one, so category 2 reads flag 1. A missing
  // flag counts the same as a zero one.
  const int index = static_cast<int>(hostCategory(host)) - 1;
  const auto flag = flags.find(index);
  return flag != flags.end() && flag->second > 0;
}

void fillDefaultSelection(const ManifestView& plugins, const HostPresence& present,
                          PluginSelection& selection, CategoryStates& flags) {
  // The flags are left alone too in this case, so a caller with a filled selection must bring
  // flags that are already set.
  if (!selection.empty()) return;
  for (const ManifestPlugin& plugin : plugins) {
    const HostCode host = hostCode(plugin);
    const auto found = present.find(host);
    selection[{host, productCode(plugin)}] = found != present.end() && found->second;
    const HostCategory category = hostCategory(host);
    if (category != HostCategory::None) flags[static_cast<int>(category) - 1] = 1;
  }
}

PluginSelection selectionOfListing(const ProductListing& listing) {
  PluginSelection selection;
  for (const ProductState& row : listing) selection[{hostCode(row), productCode(row)}] = false;
  return selection;
}

void selectHostGroups(const HostGroupTicks& ticks, PluginSelection& selection) {
  // Only the values change: a ticked host without an entry in the selection adds nothing.
  for (auto& [key, selected] : selection) {
    const auto tick = ticks.find(static_cast<std::int32_t>(key.first));
    selected = tick != ticks.end() && tick->second != 0;
  }
}

std::wstring installSummaryText(const ManifestView& plugins, const PluginSelection& selection,
                                const CategoryStates& flags) {
  std::wstring text;
  HostCode previous = HostCode::None;
  for (const ManifestPlugin& plugin : plugins) {
    const HostCode host = hostCode(plugin);
    const auto entry = selection.find({host, productCode(plugin)});
    if (entry == selection.end() || !entry->second || !categoryListed(flags, host)) continue;
    // Hosts A, A and B give a break, A1, a break, A2, two breaks, B1. The previous host moves on
    // only for plug-ins that are written, so a skipped host leaves no gap.
    if (!text.empty()) text += kLineBreak;
    if (host != previous) text += kLineBreak;
    previous = host;
    text += pluginTitle(plugin);
  }
  return text;
}

std::wstring uninstallSummaryText(const ManifestView& plugins, const PluginSelection& selection,
                                  const CategoryStates& flags) {
  std::wstring text;
  HostCode preceding = HostCode::None;
  for (const auto& [key, selected] : selection) {
    const HostCode host = key.first;
    const HostCode before = preceding;
    preceding = host;
    if (!selected) continue;
    const ManifestPlugin* named = nullptr;
    // The search stops at the first match, so an entry gives at most one line even when several
    // plug-ins share its codes.
    for (const ManifestPlugin& plugin : plugins) {
      if (hostCode(plugin) == host && productCode(plugin) == key.second &&
          categoryListed(flags, host)) {
        named = &plugin;
        break;
      }
    }
    if (!named) continue;
    // A group's first line is set apart from the group before it; the first line of the
    // whole list has nothing above it to be set apart from.
    if (!text.empty()) {
      text += kLineBreak;
      if (host != before && before != HostCode::None) text += kLineBreak;
    }
    text += pluginTitle(*named);
  }
  return text;
}

}  // namespace installer
