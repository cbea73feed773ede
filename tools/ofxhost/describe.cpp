// Copyright Quorvane. All rights reserved.
// The --describe listing.
#include "tools/ofxhost/describe.h"

#include <fmt/format.h>

namespace qv::ofxhost {
namespace {

// Prints an effect, its clips and its parameters as text. printDescription writes a heading for
// each object and passes its property set to printProperties, which turns each value into text
// through the shown overload for its type.
std::string shown(int v) { return fmt::format("{}", v); }
std::string shown(double v) { return fmt::format("{}", v); }
std::string shown(void* v) { return v == nullptr ? "null" : fmt::format("{}", v); }
std::string shown(const std::string& v) {
  std::string quoted = "\"";
  for (char c : v) {
    // The value a"b comes out as "a\"b", so a quote inside a string can't be taken for its end.
    if (c == '"' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

void printProperties(const PropertySet& props, std::ostream& out) {
  for (const auto& [name, property] : props.properties()) {
    std::string values;
    std::visit(
        [&](const auto& list) {
          // Empty text so far marks the first element. This works because shown gives no empty
          // text: even an empty string comes out as two quotes.
          for (const auto& v : list) values += (values.empty() ? "" : ", ") + shown(v);
        },
        property.values);
    out << "  " << name << " =" << (values.empty() ? "" : " ") << values << '\n';
  }
}

}  // namespace

void printDescription(const OfxPlugin& plugin, const Effect& descriptor, std::ostream& out) {
  out << fmt::format("effect {} {}.{}\n", plugin.pluginIdentifier, plugin.pluginVersionMajor,
                     plugin.pluginVersionMinor);
  printProperties(descriptor.props(), out);
  for (const auto& clip : descriptor.clips()) {
    out << "clip " << clip->name() << '\n';
    printProperties(clip->props(), out);
  }
  for (const auto& param : descriptor.params().params()) {
    out << "param " << param->name() << ' ' << param->type() << '\n';
    printProperties(param->props(), out);
  }
}

}  // namespace qv::ofxhost
