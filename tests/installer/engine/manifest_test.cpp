// Copyright Quorvane. All rights reserved.
// Variable expansion, the quoting of written lines and the reading rules, on small texts.
#include "installer/engine/manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace installer {
namespace {

// Feeds small texts to the manifest code and checks what comes out, from variable expansion up to
// the paths used on disk. expandVariables and quoteWriteLine are first tested alone with tables of
// cases. parseManifest then reads JSON texts with groups, variables and written lines, so the same
// expansion is seen through whole plugin entries. The last tests turn parsed files into
// destination and payload paths and order plugin keys. The tests share no state; each builds its
// own maps and texts.
struct ExpandCase {
  const char* what;
  const char* text;
  const char* expected;
};

TEST(ManifestVariables, ExpandReferencesAndLeaveTheRestAsWritten) {
  // Values are stored with their references unexpanded; $PSPLUGIN, for example, becomes
  // $CC\Quorvane and then /h/cc\Quorvane.
  const VariableMap variables{
      {"CC", "/h/cc"},
      {"PSPLUGIN", "$CC\\Quorvane"},
      {"VCOMMON", "$APPS\\Quorvane\\Kite Suite\\Common\\v3"},
      {"APPS", "/opt"},
      {"PLUGIN_NAME", "Quorvane Velourn 5"},
      {"PLUGIN", "short"},
      {"SELF", "$SELF"},
      {"GROW", "x$GROW"},
      {"PING", "a$PONG"},
      {"PONG", "b$PING"},
      {"LOOP", "$PING!"},
      {"MISSING", "$CC2\\Quorvane"},
      {"EMPTY", ""},
      {"HALF", "$PS"},
      {"TAIL", "PLUGIN"},
  };
  // A name runs over letters, digits and underscores, so $PLUGIN_X is looked up whole and never
  // falls back to PLUGIN. A cycle stops at the name already being expanded: $PING gives a$PONG,
  // then ab$PING, and that last reference stays as text. In the glued case, $HALF$TAIL passes
  // through $PS followed by PLUGIN, which reads as $PSPLUGIN.
  const ExpandCase cases[] = {
      {"nested value", "$PSPLUGIN", "/h/cc\\Quorvane"},
      {"name ends at a backslash", "$VCOMMON\\", "/opt\\Quorvane\\Kite Suite\\Common\\v3\\"},
      {"name is the longest run", "$PLUGIN_NAME.lrtemplate", "Quorvane Velourn 5.lrtemplate"},
      {"shorter key is not taken", "$PLUGIN_X", "$PLUGIN_X"},
      {"several references", "$APPS/$PLUGIN/$APPS", "/opt/short//opt"},
      {"unknown name stays", "$NOPE\\a", "$NOPE\\a"},
      {"undefined reference inside a value stays", "$MISSING", "$CC2\\Quorvane"},
      {"dollar at the end stays", "a$", "a$"},
      {"empty name stays", "$\\$APPS", "$\\/opt"},
      {"double dollar", "$$APPS", "$/opt"},
      {"empty value", "[$EMPTY]", "[]"},
      {"no reference", "plain\\text", "plain\\text"},
      {"self reference is cut off", "$SELF/x", "$SELF/x"},
      {"growing self reference expands once", "$GROW", "x$GROW"},
      {"cycle is cut off where it closes", "$PING", "ab$PING"},
      {"cycle entered from outside", "$LOOP", "ab$PING!"},
      // The joined text is scanned again: a value ending in a partial name completes it.
      {"value glued to the following name", "$HALF$TAIL", "/h/cc\\Quorvane"},
  };
  for (const ExpandCase& c : cases) {
    EXPECT_EQ(expandVariables(c.text, variables), c.expected) << c.what;
  }
}

TEST(ManifestVariables, QuoteDoublesBackslashesInsideQuotesOnly) {
  const ExpandCase cases[] = {
      {"no quotes", "C:\\a\\b", "C:\\a\\b"},
      {"quoted path", "path = \"C:\\a\\b\",", "path = \"C:\\\\a\\\\b\","},
      {"outside kept", "a\\\"b\\\"c\\", "a\\\"b\\\\\"c\\"},
      {"two quoted parts", "\"\\\" = \"\\\\\"", "\"\\\\\" = \"\\\\\\\\\""},
      {"unclosed quote is closed", "x \"a\\b", "x \"a\\\\b\""},
      {"empty", "", ""},
  };
  for (const ExpandCase& c : cases) {
    EXPECT_EQ(quoteWriteLine(c.text), c.expected) << c.what;
  }
}

// Wraps the given members in the v1 object that parseManifest requires; without a host map, only
// the manifest's own variables apply.
std::vector<ManifestPlugin> parse(const std::string& v1, const VariableMap& host = {}) {
  return parseManifest("{\"v1\":{" + v1 + "}}", host);
}

// Keeps the order of the parsed files, so that the group test checks where a group's files land as
// well as which ones they are.
std::vector<std::string> names(const ManifestPlugin& plugin) {
  std::vector<std::string> out;
  for (const ManifestFile& file : plugin.files) out.push_back(file.name);
  return out;
}

TEST(ManifestReading, UnreadableTextsGiveNoPlugins) {
  const std::string entry = R"({"plugins":[{"name":"VMZ","host":"DVC","files":[]}]})";
  EXPECT_EQ(parseManifest(entry, {}).size(), 0u) << "no v1";
  // The closing brace of the outer object is left out.
  EXPECT_EQ(parseManifest("{\"v1\":" + entry, {}).size(), 0u) << "syntax error";
  EXPECT_EQ(parseManifest("[]", {}).size(), 0u) << "root not an object";
  // The same entry, wrapped and closed properly, is read, so the refusals above come from the
  // wrapping and not from the entry itself.
  EXPECT_EQ(parseManifest("{\"v1\":" + entry + "}", {}).size(), 1u);
  // Deeper than the reader's nesting limit.
  std::string deep = R"({"v1":{"plugins":[{"name":"A","x":)" + std::string(20, '[') +
                     std::string(20, ']') + "}]}}";
  // The 20 arrays sit inside four more levels: root, v1, plugins and the entry. The whole text is
  // dropped, not just the member x.
  EXPECT_EQ(parseManifest(deep, {}).size(), 0u);
}

TEST(ManifestReading, MembersReadAsTextIntegerAndStrictBooleans) {
  const auto plugins = parse(R"("plugins":[
    {"name":"VMZ","host":"DVC","licver":3,"files":[{"name":"a","dst":"d","main":true,"run":true,"zip":true}]},
    {"name":"VHX","licver":"3","files":[{"name":"b","main":1,"run":"true"},{"name":"c","main":false}]},
    {"host":"PPR","licver":3.0,"files":{"name":"single","dst":"x\\y"}},
    {"name":"VVL","host":"PPR","licver":4294967299,"files":"none"}])");
  // All four entries survive: a missing or wrongly typed member falls back to an empty text, 0 or
  // false instead of dropping its entry.
  ASSERT_EQ(plugins.size(), 4u);
  EXPECT_EQ(plugins[0].name, "VMZ");
  EXPECT_EQ(plugins[0].host, "DVC");
  EXPECT_EQ(plugins[0].licver, 3);
  ASSERT_EQ(plugins[0].files.size(), 1u);
  EXPECT_TRUE(plugins[0].files[0].main && plugins[0].files[0].run && plugins[0].files[0].zip);
  EXPECT_EQ(plugins[1].host, "");
  EXPECT_EQ(plugins[1].licver, 0) << "a text is not an integer";
  ASSERT_EQ(plugins[1].files.size(), 2u);
  EXPECT_FALSE(plugins[1].files[0].main) << "1 is not true";
  EXPECT_FALSE(plugins[1].files[0].run) << "\"true\" is not true";
  EXPECT_TRUE(plugins[1].files[0].dst.empty());
  EXPECT_TRUE(plugins[1].files[0].src.empty());
  EXPECT_EQ(plugins[2].name, "");
  EXPECT_EQ(plugins[2].licver, 0) << "a double is not an integer";
  ASSERT_EQ(plugins[2].files.size(), 1u) << "one object stands for an array of one";
  // The JSON text holds one backslash, which becomes a path separator here.
  EXPECT_EQ(plugins[2].files[0].dst, std::filesystem::path("x/y"));
  // 4294967299 is 2^32 + 3, so cutting it to 32 bits would give 3; the expected 0 shows that it is
  // rejected instead.
  EXPECT_EQ(plugins[3].licver, 0) << "beyond 32 bits";
  EXPECT_TRUE(plugins[3].files.empty()) << "a text has no elements";
}

TEST(ManifestReading, GroupsExpandInPlace) {
  // Group names are collected over all objects of the list before use: g1 refers to g2, which only
  // the next object defines. The unknown group nobody adds no file and does not spoil the entry.
  const auto plugins = parse(R"(
    "groups":[{"g1":[{"name":"a"},{"group":"g2"}],"loop":[{"name":"l"},{"group":"loop"}]},
              {"g2":[{"name":"b"}]},
              {"g1":[{"name":"c"}],"ab":[{"group":"ba"}],"ba":[{"name":"x"},{"group":"ab"}]}],
    "plugins":[{"name":"P","files":[{"name":"first"},{"group":"g1"},{"group":"nobody"},{"name":"last"}]},
               {"name":"Q","files":[{"group":"loop"},{"group":"ab"}]}])");
  ASSERT_EQ(plugins.size(), 2u);
  // g1 is defined twice: both lists, and g1's own reference to g2.
  EXPECT_EQ(names(plugins[0]), (std::vector<std::string>{"first", "a", "b", "c", "last"}));
  // A group that names itself, or two that name each other, end.
  EXPECT_EQ(names(plugins[1]), (std::vector<std::string>{"l", "x"}));
}

TEST(ManifestReading, VariablesHostFirstThenManifestThenWorkingMap) {
  const VariableMap host{{"APPS", "/opt"}, {"OFX", "/usr/OFX/Plugins"}};
  // Only the second entry sets PLUGIN_FOLDER and replaces APPS, so the three entries show the
  // variables before, during and after that change.
  const auto plugins = parse(R"(
    "vars":[{"name":"OFX","value":"/elsewhere"},{"name":"V","value":"one"},{"name":"V","value":"$APPS\\two"}],
    "plugins":[
      {"name":"VL","host":"LR","files":[{"name":"$OFX|$V","src":"$PLUGININDEX","dst":"$PLUGIN_FOLDER"}]},
      {"name":"VL","host":"LR","vars":[{"name":"PLUGIN_FOLDER","value":"Lr\\$V"},{"name":"APPS","value":"/mine"}],
       "files":[{"name":"$PLUGIN_FOLDER","dst":"$APPS\\$PLUGIN_FOLDER\\"}]},
      {"name":"HX","host":"PS","files":[{"name":"$PLUGIN_FOLDER","src":"$PLUGININDEX"}]}])",
                             host);
  ASSERT_EQ(plugins.size(), 3u);
  // The host's OFX wins over the manifest's; a later manifest V overwrites the earlier.
  EXPECT_EQ(plugins[0].files[0].name, "/usr/OFX/Plugins|/opt\\two");
  // PLUGININDEX is the entry's name followed directly by its host: VL and LR give VLLR.
  EXPECT_EQ(plugins[0].files[0].src, std::filesystem::path("VLLR"));
  // No variable of this name exists yet when the first entry is read, so the reference stays as
  // written.
  EXPECT_EQ(plugins[0].files[0].dst, std::filesystem::path("$PLUGIN_FOLDER"));
  // An entry's variables overwrite the working map, host variables included.
  EXPECT_EQ(plugins[1].files[0].name, "Lr\\/mine\\two");
  // V is expanded at use, so it sees the new APPS: $V becomes /mine\two and PLUGIN_FOLDER becomes
  // Lr\/mine\two. The doubled separator this leaves does not matter, as paths compare by their
  // parts.
  EXPECT_EQ(plugins[1].files[0].dst, std::filesystem::path("/mine/Lr/mine/two/"));
  // Entries after it still see them; PLUGININDEX follows each entry.
  EXPECT_EQ(plugins[2].files[0].name, "Lr\\/mine\\two");
  EXPECT_EQ(plugins[2].files[0].src, std::filesystem::path("HXPS"));
}

TEST(ManifestReading, WrittenLinesDropEmptyTextsThenExpandAndQuote) {
  // Expansion has to come before quoting: the backslash that $P brings in is doubled inside the
  // quotes of the first line of q.txt, but kept single where $P stands alone.
  const auto plugins = parse(R"(
    "vars":[{"name":"P","value":"C:\\x"},{"name":"NONE","value":""}],
    "plugins":[{"name":"VL","files":[
      {"name":"a.txt","write":["a","","b"]},
      {"name":"q.txt","write":["path = \"$P\"","$P","$NONE","end"]},
      {"name":"o.txt","write":{"line":"x"}},
      {"name":"n.txt","write":[1,true]}]}])");
  ASSERT_EQ(plugins.size(), 1u);
  const auto& files = plugins[0].files;
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0].write, (std::vector<std::string>{"a", "b"}));
  // Only the text as written is tested for emptiness: a line that expands to nothing stays.
  EXPECT_EQ(files[1].write, (std::vector<std::string>{"path = \"C:\\\\x\"", "C:\\x", "", "end"}));
  EXPECT_TRUE(files[2].write.empty()) << "only an array holds lines";
  // Numbers and booleans in the array are turned into their text, not skipped.
  EXPECT_EQ(files[3].write, (std::vector<std::string>{"1", "true"}));
}

TEST(ManifestPaths, DestinationsAndPayloadSourcesUseThisPlatformsNames) {
  const auto plugins = parse(R"("plugins":[{"name":"VVL","host":"DVC","files":[
      {"name":"onnxruntime.dll","dst":"/c\\Common\\v3\\"},
      {"name":"Velourn5.ofx","src":"sub\\dir","dst":"/o\\V.ofx.bundle\\Contents\\Win64\\"}]}])");
  ASSERT_EQ(plugins.size(), 1u);
  const auto& files = plugins[0].files;
  ASSERT_EQ(files.size(), 2u);
  // The name stays as the manifest gives it; only the two path functions swap in this platform's
  // library name.
  EXPECT_EQ(files[0].name, "onnxruntime.dll");
  EXPECT_EQ(destinationPath(files[0]), std::filesystem::path("/c/Common/v3/libonnxruntime.so.1"));
  // With no src, the file lies directly in the payload folder.
  EXPECT_EQ(payloadPath("/w/ks_plugins", files[0]),
            std::filesystem::path("/w/ks_plugins/libonnxruntime.so.1"));
  // The Win64 folder of the bundle is replaced by this platform's folder name.
  EXPECT_EQ(destinationPath(files[1]),
            std::filesystem::path("/o/V.ofx.bundle/Contents/Linux-x86-64/Velourn5.ofx"));
  // Sources keep their src folder below the payload root, whatever the destination looks like.
  EXPECT_EQ(payloadPath("/w/ks_plugins", files[1]),
            std::filesystem::path("/w/ks_plugins/sub/dir/Velourn5.ofx"));
}

TEST(ManifestPaths, PluginKeysOrderByNameHostThenLicver) {
  // The full order is a, d, b, c: licver decides only between equal name and host, so d with 4
  // still comes before b with 0, because DVC sorts before PPR.
  const PluginKey a{"VMZ", "DVC", 3}, b{"VMZ", "PPR", 0}, c{"VVL", "DVC", 0}, d{"VMZ", "DVC", 4};
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_LT(a, d);
  EXPECT_LT(d, b);
  EXPECT_LT((PluginKey{"VHX", "PPR", 3}), (PluginKey{"VMZ", "DVC", 3})) << "name first";
  // Uppercase letters have lower byte values than lowercase ones, so Z sorts before a; an order
  // that ignored case would reverse this.
  EXPECT_LT((PluginKey{"Z", "", 0}), (PluginKey{"a", "", 0})) << "byte order";
}

}  // namespace
}  // namespace installer
