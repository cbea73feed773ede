// Copyright Quorvane. All rights reserved.
// Reading the manifests: variables, groups, plug-in entries and their files.
#include "installer/engine/manifest.h"

#include <algorithm>
#include <limits>

#include "platform/installer/host_locations.h"
#include "util/json.h"

namespace installer {
namespace {

using qv::util::JsonKind;
using qv::util::JsonValue;

// Manifests nest five levels at most; deeper texts are refused.
constexpr int kNestingLimit = 20;

// Plain ASCII ranges keep the result independent of the locale. The caller takes the longest run
// of these characters, so in "$PLUGIN_NAME.lrtemplate" the name ends at the dot.
bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// `active` holds the names whose values are being expanded further up.
std::string expand(std::string_view text, const VariableMap& variables,
                   std::vector<std::string_view>& active) {
  for (std::size_t at = text.find('$'); at != std::string_view::npos; at = text.find('$', at)) {
    std::size_t end = at + 1;
    while (end < text.size() && isNameCharacter(text[end])) ++end;
    const std::string_view name = text.substr(at + 1, end - at - 1);
    const auto found = name.empty() ? variables.end() : variables.find(std::string(name));
    if (found == variables.end() ||
        std::find(active.begin(), active.end(), name) != active.end()) {
      // For an empty name only the '$' is skipped, so in "$$A" the second '$' can still start a
      // reference.
      at = name.empty() ? at + 1 : end;
      continue;
    }
    // The joined text is scanned again, so references inside the value resolve too.
    std::string joined(text.substr(0, at));
    joined += found->second;
    // The tail is expanded before this name becomes active. With A = x, "$A/$A" gives the tail
    // "/x" and then "x/x"; if the tail waited for the rescan below, its "$A" would count as a
    // self-reference and stay as written.
    joined += expand(text.substr(end), variables, active);
    active.push_back(found->first);
    std::string result = expand(joined, variables, active);
    active.pop_back();
    return result;
  }
  return std::string(text);
}

// readFiles relies on an absent member giving empty text: that is how it tells a file entry from a
// group reference.
std::string member(const JsonValue& value, std::string_view name) { return value.at(name).dump(); }

// A number outside the 32-bit range becomes 0, the default of ManifestPlugin::licver, instead of
// being cut to its low bits.
std::int32_t licenceVersion(const JsonValue& entry) {
  const std::int64_t value = entry.at("licver").asInt64();
  const bool fits = value >= std::numeric_limits<std::int32_t>::min() &&
                    value <= std::numeric_limits<std::int32_t>::max();
  return fits ? static_cast<std::int32_t>(value) : 0;
}

// Values are stored unexpanded, so a variable may refer to one defined later. Names found in
// `keep` are passed over; otherwise a repeated name takes the last value.
void readVariables(const JsonValue& vars, VariableMap& into, const VariableMap* keep) {
  for (std::size_t i = 0; i < vars.size(); ++i) {
    const JsonValue& variable = vars.at(i);
    std::string name = member(variable, "name");
    if (keep != nullptr && keep->contains(name)) continue;
    into[std::move(name)] = member(variable, "value");
  }
}

// Turns plug-in entries into records while carrying variables from one to the next, so entries
// must be passed in manifest order. Expansion waits until a file record is made, which lets one
// group serve several plug-ins with different values.
class Reader {
 public:
  Reader(const JsonValue& groups, VariableMap variables)
      : _groups(groups), _variables(std::move(variables)) {}

  ManifestPlugin plugin(const JsonValue& entry) {
    ManifestPlugin plugin{member(entry, "name"), member(entry, "host"), licenceVersion(entry), {}};
    // For name "VL" and host "LR" this is "VLLR". It is set before the files are read because
    // their "src" may refer to it.
    _variables["PLUGININDEX"] = plugin.name + plugin.host;
    // The working map is shared by all entries: a variable an entry sets stays visible to
    // the entries after it.
    readVariables(entry.at("vars"), _variables, nullptr);
    readFiles(entry.at("files"), plugin.files);
    return plugin;
  }

 private:
  // Recurses with readGroup, so a group may name further groups and their files land at the place
  // of the reference. An entry with a group is not read as a file, whatever else it holds.
  void readFiles(const JsonValue& files, std::vector<ManifestFile>& into) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      const JsonValue& entry = files.at(i);
      const std::string group = member(entry, "group");
      if (group.empty()) {
        into.push_back(file(entry));
      } else {
        readGroup(group, into);
      }
    }
  }

  // Every definition of the group, in order. A group met again while its own entries are
  // being read adds nothing, so groups that name each other still end.
  void readGroup(const std::string& group, std::vector<ManifestFile>& into) {
    if (std::find(_openGroups.begin(), _openGroups.end(), group) != _openGroups.end()) return;
    _openGroups.push_back(group);
    for (std::size_t i = 0; i < _groups.size(); ++i) {
      // The groups lie in an array of objects, each of which may define several. A name that no
      // object defines adds nothing.
      const JsonValue& definition = _groups.at(i).at(group);
      if (!definition.isNone()) readFiles(definition, into);
    }
    _openGroups.pop_back();
  }

  ManifestFile file(const JsonValue& entry) const {
    ManifestFile file;
    file.name = expandVariables(member(entry, "name"), _variables);
    // Expansion comes before the path conversion, so backslashes brought in by variable values are
    // converted together with the entry's own.
    file.dst = qv::platform::manifestPath(expandVariables(member(entry, "dst"), _variables));
    file.src = qv::platform::manifestPath(expandVariables(member(entry, "src"), _variables));
    const JsonValue& write = entry.at("write");
    if (write.kind() == JsonKind::Array) {
      for (std::size_t i = 0; i < write.size(); ++i) {
        const std::string line = write.at(i).dump();
        // Quoting must follow expansion, since the backslashes to double mostly come out of the
        // variables. A line without quotes, as in Path.txt, keeps its single backslashes.
        if (!line.empty()) file.write.push_back(quoteWriteLine(expandVariables(line, _variables)));
      }
    }
    file.main = entry.at("main").isTrue();
    file.run = entry.at("run").isTrue();
    file.zip = entry.at("zip").isTrue();
    return file;
  }

  // Not owned: the parsed JSON must outlive the reader.
  const JsonValue& _groups;
  VariableMap _variables;
  std::vector<std::string> _openGroups;
};

// The result refers to the elements of `plugins` and copies none, so that list must outlive it;
// both callers pass a static one.
ManifestView view(const std::vector<ManifestPlugin>& plugins, const std::vector<int>& categories) {
  ManifestView selected;
  for (const ManifestPlugin& plugin : plugins) {
    const int category = static_cast<int>(hostCategory(hostCode(plugin)));
    if (categories.empty() ||
        std::find(categories.begin(), categories.end(), category) != categories.end()) {
      selected.emplace_back(plugin);
    }
  }
  return selected;
}

}  // namespace

PluginKey pluginKey(const ManifestPlugin& plugin) {
  return {plugin.name, plugin.host, plugin.licver};
}

HostCode hostCode(const ManifestPlugin& plugin) { return hostCode(plugin.host); }

ProductCode productCode(const ManifestPlugin& plugin) { return productCode(plugin.name); }

std::wstring pluginTitle(const ManifestPlugin& plugin) {
  return pluginTitle(plugin.name, plugin.host);
}

std::filesystem::path destinationPath(const ManifestFile& file) {
  return file.dst / qv::platform::platformFileName(file.name);
}

std::filesystem::path payloadPath(const std::filesystem::path& payloadFolder,
                                  const ManifestFile& file) {
  const std::filesystem::path folder = file.src.empty() ? payloadFolder : payloadFolder / file.src;
  return folder / qv::platform::platformFileName(file.name);
}

std::vector<ManifestPlugin> parseManifest(std::string_view text, const VariableMap& hostVariables) {
  const auto parsed = qv::util::parseJson(kNestingLimit, text.data(), text.data() + text.size());
  if (parsed.code != qv::util::kJsonOk) return {};
  const JsonValue& root = parsed.value.at("v1");
  if (root.isNone()) return {};
  VariableMap variables = hostVariables;
  // Passing the host variables as `keep` lets this machine's values win over the manifest's own of
  // the same name. Variables of a plug-in entry are read without that guard and do replace them.
  readVariables(root.at("vars"), variables, &hostVariables);
  Reader reader(root.at("groups"), std::move(variables));
  std::vector<ManifestPlugin> plugins;
  const JsonValue& entries = root.at("plugins");
  for (std::size_t i = 0; i < entries.size(); ++i) plugins.push_back(reader.plugin(entries.at(i)));
  return plugins;
}

ManifestView installManifest(const std::vector<int>& categories) {
  static const std::vector<ManifestPlugin> plugins =
      parseManifest(installManifestText(), hostVariables());
  return view(plugins, categories);
}

ManifestView uninstallManifest(const std::vector<int>& categories) {
  static const std::vector<ManifestPlugin> plugins =
      parseManifest(uninstallManifestText(), hostVariables());
  return view(plugins, categories);
}

std::string expandVariables(std::string_view text, const VariableMap& variables) {
  std::vector<std::string_view> active;
  return expand(text, variables, active);
}

// Splits the line at each quote and flips `inside` there. For name = "a\b" the pieces are [name =
// ], [a\b] and an empty one, giving name = "a\\b".
std::string quoteWriteLine(std::string_view line) {
  std::string quoted;
  bool inside = false;
  std::size_t start = 0;
  while (true) {
    const std::size_t quote = line.find('"', start);
    const std::string_view piece = line.substr(start, quote == std::string_view::npos
                                                          ? std::string_view::npos
                                                          : quote - start);
    if (inside) {
      // The search drops both quotes from the pieces, so they are put back here around the inner
      // text.
      quoted += '"';
      for (char c : piece) {
        quoted += c;
        if (c == '\\') quoted += '\\';
      }
      quoted += '"';
    } else {
      quoted += piece;
    }
    // Tested after the piece is written, so the text behind the last quote is kept.
    if (quote == std::string_view::npos) break;
    inside = !inside;
    start = quote + 1;
  }
  return quoted;
}

}  // namespace installer
