// Copyright Quorvane. All rights reserved.
// What the wizards choose and list, apart from their pages: the ticks a plug-in selection
// starts with, the selection made from ticked host groups, and the list of plug-ins a
// wizard shows before it runs.
//
// A category flag is kept per page category: index 0 for photo hosts, 1 for video hosts;
// a plug-in counts only when the flag of its host's category is positive. Lists are one
// plug-in title a line, lines ending in CR LF, with an empty line between hosts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "installer/engine/drivers.h"
#include "installer/engine/manifest.h"
#include "installer/engine/product_listing.h"
#include "installer/wizards/host_presence.h"

namespace installer {

// The install manifest's plug-ins of the categories, in manifest order; none when the
// manifest can't be read against this machine's host folders.
ManifestView offeredPlugins(const std::vector<HostCategory>& categories);
// The kept product listing of the categories; empty when the machine can't be read.
ProductListing listedProducts(const std::vector<HostCategory>& categories);

// Host code to the tick of its group.
using HostGroupTicks = std::map<std::int32_t, std::int32_t>;

// Whether the category flag of the host's category is positive.
bool categoryListed(const CategoryStates& flags, HostCode host);

// Each plug-in ticked when its host is present (unticked for a host the map lacks), and
// the flag of its host's category set; an existing selection is kept as it is.
void fillDefaultSelection(const ManifestView& plugins, const HostPresence& present,
                          PluginSelection& selection, CategoryStates& flags);

// One cleared entry per row of the listing.
PluginSelection selectionOfListing(const ProductListing& listing);

// Clears every entry, then sets those whose host's group is ticked.
void selectHostGroups(const HostGroupTicks& ticks, PluginSelection& selection);

// The plug-ins in manifest order that are selected and listed; the text starts with a
// line break (every host's group is preceded by one).
std::wstring installSummaryText(const ManifestView& plugins, const PluginSelection& selection,
                                const CategoryStates& flags);

// The selected entries in key order, each named by the first plug-in of `plugins` with
// its codes that is listed; entries with no such plug-in are left out. No leading line
// break.
std::wstring uninstallSummaryText(const ManifestView& plugins, const PluginSelection& selection,
                                  const CategoryStates& flags);

}  // namespace installer
