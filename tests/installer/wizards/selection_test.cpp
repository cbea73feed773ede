// Copyright Quorvane. All rights reserved.
// The wizards' selections and lists over the built-in install manifest: the ticks the
// install wizard starts with for the hosts present, the selection made from ticked host
// groups, and the two lists' line breaks and groups.
#include "installer/wizards/selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace installer {
namespace {

using Key = std::pair<HostCode, ProductCode>;

// A plug-in is identified by host and product together: the same three products appear under both
// hosts, so neither half is enough alone.
const Key kPrVelourn{HostCode::PremierePro, ProductCode::VideoVelourn};
const Key kPrMutenza{HostCode::PremierePro, ProductCode::VideoMutenza};
const Key kPrHalvix{HostCode::PremierePro, ProductCode::VideoHalvix};
const Key kDvVelourn{HostCode::Resolve, ProductCode::VideoVelourn};
const Key kDvMutenza{HostCode::Resolve, ProductCode::VideoMutenza};
const Key kDvHalvix{HostCode::Resolve, ProductCode::VideoHalvix};
// The full key set that selecting() fills in. A key missing here would be absent from every
// expected selection, and the whole-map comparisons below would fail.
const std::vector<Key> kAll{kPrVelourn, kPrMutenza, kPrHalvix, kDvVelourn, kDvMutenza, kDvHalvix};

// Indexed in the order of the kPr keys above, so kPrTitles[1] belongs to kPrMutenza; kDvTitles
// follows the kDv keys the same way.
const std::wstring kPrTitles[] = {L"Velourn plugin for Premiere Pro / After Effects",
                                  L"Mutenza plugin for Premiere Pro / After Effects",
                                  L"Halvix plugin for Premiere Pro / After Effects"};
const std::wstring kDvTitles[] = {L"Velourn plugin for DaVinci Resolve", L"Mutenza plugin for DaVinci Resolve",
                                  L"Halvix plugin for DaVinci Resolve"};

// Key 1 is the video category's flag; a list is empty unless that flag is set, whatever is
// selected.
const CategoryStates kVideoOnly{{0, 0}, {1, 1}};

ManifestView video() { return offeredPlugins({HostCategory::Video}); }

// Every one of the six keys gets an entry, false unless chosen, because EXPECT_EQ tells a missing
// key from one that is false. selecting({}) is therefore six false entries, not an empty
// selection.
PluginSelection selecting(const std::vector<Key>& chosen) {
  PluginSelection selection;
  for (const Key& key : kAll) selection[key] = false;
  for (const Key& key : chosen) selection[key] = true;
  return selection;
}

TEST(WizardSelection, TheInstallListStartsWithALineBreakAndSetsTheHostsApart) {
  struct Case {
    const char* name;
    std::vector<Key> chosen;
    CategoryStates flags;
    std::wstring expected;
  };
  const std::wstring br = L"\r\n";
  // Each title follows one line break, and a change of host adds another. Premiere's Halvix with
  // Resolve's Velourn gives break, title, two breaks, title, which shows as an empty line between
  // the hosts. Resolve alone gets just the leading break, and an empty list gets none.
  const Case cases[] = {
      {"all six", kAll, kVideoOnly,
       br + kPrTitles[0] + br + kPrTitles[1] + br + kPrTitles[2] + br + br + kDvTitles[0] + br + kDvTitles[1] + br +
           kDvTitles[2]},
      {"one of each host", {kPrHalvix, kDvVelourn}, kVideoOnly, br + kPrTitles[2] + br + br + kDvTitles[0]},
      {"Resolve only", {kDvMutenza}, kVideoOnly, br + kDvTitles[1]},
      {"nothing chosen", {}, kVideoOnly, L""},
      {"the video flag cleared", kAll, {{0, 1}, {1, 0}}, L""},
      {"no flags at all", kAll, {}, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(installSummaryText(video(), selecting(c.chosen), c.flags), c.expected) << c.name;
  }
}

TEST(WizardSelection, TheUninstallListHasNoLeadingLineBreak) {
  struct Case {
    const char* name;
    std::vector<Key> chosen;
    std::wstring expected;
  };
  const std::wstring br = L"\r\n";
  const Case cases[] = {
      {"both hosts", kAll,
       kPrTitles[0] + br + kPrTitles[1] + br + kPrTitles[2] + br + br + kDvTitles[0] + br + kDvTitles[1] + br +
           kDvTitles[2]},
      {"Resolve only", {kDvVelourn, kDvMutenza, kDvHalvix}, kDvTitles[0] + br + kDvTitles[1] + br + kDvTitles[2]},
      {"Premiere only", {kPrVelourn, kPrMutenza, kPrHalvix}, kPrTitles[0] + br + kPrTitles[1] + br + kPrTitles[2]},
      {"nothing", {}, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(uninstallSummaryText(video(), selecting(c.chosen), kVideoOnly), c.expected) << c.name;
  }
  // An entry that no plug-in of the manifest names is left out.
  PluginSelection stray = selecting({kDvHalvix});
  // The stray entry is ticked on top of the six usual keys, and must add neither a title nor a
  // line break.
  stray[{HostCode::FinalCutPro, ProductCode::VideoHalvix}] = true;
  EXPECT_EQ(uninstallSummaryText(video(), stray, kVideoOnly), kDvTitles[2]);
}

TEST(WizardSelection, PluginsStartTickedWhereTheirHostIsPresent) {
  struct Case {
    const char* name;
    HostPresence present;
    std::vector<Key> ticked;
  };
  // A host missing from the presence map counts as absent: the Premiere case never mentions
  // Resolve, yet expects its three entries to be false.
  const Case cases[] = {
      {"no host", {}, {}},
      {"Resolve", {{HostCode::Resolve, true}, {HostCode::PremierePro, false}}, {kDvVelourn, kDvMutenza, kDvHalvix}},
      {"Premiere", {{HostCode::PremierePro, true}}, {kPrVelourn, kPrMutenza, kPrHalvix}},
      {"both", {{HostCode::PremierePro, true}, {HostCode::Resolve, true}}, kAll},
  };
  for (const Case& c : cases) {
    // Fresh for each case: a filled selection is kept as it is, so the Resolve case's ticks would
    // otherwise survive into the Premiere case.
    PluginSelection selection;
    CategoryStates flags;
    fillDefaultSelection(video(), c.present, selection, flags);
    EXPECT_EQ(selection, selecting(c.ticked)) << c.name;
    // Only video plug-ins are offered: the video flag alone is set.
    EXPECT_EQ(flags, (CategoryStates{{1, 1}})) << c.name;
  }
  // A selection the user already made is kept.
  PluginSelection chosen = selecting({kPrMutenza});
  CategoryStates flags;
  // Resolve is present, so an empty selection would get its three plug-ins ticked; here Premiere's
  // Mutenza must stay the only tick.
  fillDefaultSelection(video(), {{HostCode::Resolve, true}}, chosen, flags);
  EXPECT_EQ(chosen, selecting({kPrMutenza}));
}

TEST(WizardSelection, TickedHostGroupsSelectEveryPluginOfTheirHost) {
  struct Case {
    const char* name;
    HostGroupTicks ticks;
    std::vector<Key> selected;
  };
  // Group 4 is Premiere and group 5 is Resolve. A group left out of the ticks counts as unticked,
  // as in the Premiere case.
  const Case cases[] = {
      {"none", {{4, 0}, {5, 0}}, {}},
      {"Resolve", {{4, 0}, {5, 1}}, {kDvVelourn, kDvMutenza, kDvHalvix}},
      {"Premiere", {{4, 1}}, {kPrVelourn, kPrMutenza, kPrHalvix}},
      {"both", {{4, 1}, {5, 1}}, kAll},
  };
  for (const Case& c : cases) {
    // Earlier choices are cleared first.
    PluginSelection selection = selecting({kPrVelourn, kDvHalvix});
    // The starting selection holds one plug-in of each host, so every case but the last must
    // untick something. Unticked entries stay in the map as false: with no group ticked, all six
    // keys are still expected.
    selectHostGroups(c.ticks, selection);
    EXPECT_EQ(selection, selecting(c.selected)) << c.name;
  }
}

}  // namespace
}  // namespace installer

namespace installer {
namespace {

// In this program's root DaVinci Resolve is installed with its OpenFX folder; Premiere
// Pro's MediaCore folder exists, but neither Premiere Pro nor After Effects does.
TEST(WizardHostPresence, ApplicationsWithTheirFoldersOrTheFoldersAlone) {
  // Only the video expectation depends on the build; the folder expectations below hold with or
  // without the host applications.
  const bool resolveInstalled =
#ifdef QV_NO_HOST_APPLICATIONS
      false;
#else
      true;
#endif
  const HostPresence applications{{HostCode::Photoshop, false},   {HostCode::Lightroom, false},
                                  {HostCode::Affinity, false},    {HostCode::PremierePro, false},
                                  {HostCode::Resolve, resolveInstalled}, {HostCode::FinalCutPro, false}};
  // For video a folder is not enough: Premiere Pro is expected absent although its MediaCore
  // folder exists.
  EXPECT_EQ(hostPresence(static_cast<int>(HostCategory::Video)), applications);
  const HostPresence folders{{HostCode::Photoshop, false},  {HostCode::Lightroom, true},
                             {HostCode::Affinity, false},   {HostCode::PremierePro, true},
                             {HostCode::Resolve, true},     {HostCode::FinalCutPro, false}};
  // For photo the folders alone decide, so Premiere Pro turns true here. Both results list all six
  // hosts, absent ones as false.
  EXPECT_EQ(hostPresence(static_cast<int>(HostCategory::Photo)), folders);
}

}  // namespace
}  // namespace installer
