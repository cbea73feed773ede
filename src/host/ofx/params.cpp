// Copyright Quorvane. All rights reserved.
// The description side of the parameter exchange: defining, registering and reading the
// host parameters of the binding's list, and applying its enabled and hidden states.
#include "host/ofx/params.h"

#include <fmt/format.h>

#include <cctype>
#include <limits>

#include "host/param_makers.h"
#include "ofx/image_effect.h"
#include "ofx/params.h"

namespace video {

using namespace pluginroot;

namespace {

// Leading decimal digits after `prefix`, like atoi; 0 when the name is shorter than
// `minimumLength`, has another prefix or no digits. A number past the int32 range stops
// at its last digit that fits.
std::int32_t indexAfter(std::string_view name, std::string_view prefix, std::size_t minimumLength) {
  if (name.size() < minimumLength || !name.starts_with(prefix)) return 0;
  std::int64_t index = 0;
  for (const char c : name.substr(prefix.size())) {
    // isdigit is undefined for a negative char, hence the cast. The first non-digit ends the
    // number: "BTN_12x" gives 1, then 12, and stops at the x.
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    const std::int64_t next = index * 10 + (c - '0');
    // The product is formed in 64 bits, so it can pass the int32 limit without overflowing and
    // still be compared with it. "CODE_2147483648" gives 214748364: the final 8 would pass
    // 2147483647 and is dropped.
    if (next > std::numeric_limits<std::int32_t>::max()) break;
    index = next;
  }
  return static_cast<std::int32_t>(index);
}

// Label, short and long label, script name and hint of a value, choice or button.
template <class Descriptor>
Descriptor* labelled(Descriptor* param, std::string_view label) {
  const std::string text(label);
  param->setLabels(text, text, text);
  // The script name repeats the id-based parameter name, so relabelling an entry leaves the name
  // that scripts use unchanged.
  param->setScriptName(param->getName());
  param->setHint(text);
  return param;
}

// Defines the host parameters of `params` in order, listing all but groups on `page`.
class ParamDescriber {
 public:
  ParamDescriber(OFX::ImageEffectDescriptor& descriptor, OFX::PageParamDescriptor& page)
      : _descriptor(descriptor), _page(page) {}

  void define(const Params& params, const OFX::GroupParamDescriptor* parent) {
    for (const Param& param : params.entries) {
      // The type of the variant's alternative picks the private define for it. The group overload
      // comes back here with its children and itself as parent, so nesting in the list becomes
      // nesting in the host.
      std::visit([&](const auto& entry) { define(entry, parent); }, param);
    }
  }

 private:
  void define(const ParamValue& entry, const OFX::GroupParamDescriptor* parent) {
    const std::string name = codeName(entry.id);
    switch (entry.type) {
      case kParamInt:
        numeric(labelled(_descriptor.defineIntParam(name), entry.name), entry, parent);
        return;
      case kParamDouble:
      case kParamPercent:
        numeric(labelled(_descriptor.defineDoubleParam(name), entry.name), entry, parent);
        return;
      case kParamBool:
      case kParamBoolStatic: {
        OFX::BooleanParamDescriptor* param = labelled(_descriptor.defineBooleanParam(name), entry.name);
        param->setDefault(entry.defaultValue != 0);
        if (entry.type == kParamBoolStatic) param->setAnimates(false);
        place(*param, entry.secret, parent);
        return;
      }
    }
  }

  void define(const ParamChoice& entry, const OFX::GroupParamDescriptor* parent) {
    OFX::ChoiceParamDescriptor* param = labelled(_descriptor.defineChoiceParam(codeName(entry.id)), entry.name);
    // A negative default marks a choice that cannot be animated: -1 selects option 0 and turns
    // animation off, while 2 selects option 2 and leaves animation alone. Options are appended in
    // text order, so a choice's value is the position of its label.
    param->setDefault(entry.defaultValue < 0 ? 0 : entry.defaultValue);
    if (entry.defaultValue < 0) param->setAnimates(false);
    for (const std::string& label : splitOptions(entry.options)) param->appendOption(label);
    place(*param, entry.secret, parent);
  }

  void define(const ParamButton& entry, const OFX::GroupParamDescriptor* parent) {
    place(*labelled(_descriptor.definePushButtonParam(buttonName(entry.id)), entry.name), entry.secret,
          parent);
  }

  // A group is not listed on the page itself; its children are. Only the hidden walk of
  // an instance hides a group.
  void define(const ParamGroup& entry, const OFX::GroupParamDescriptor* parent) {
    OFX::GroupParamDescriptor* group = _descriptor.defineGroupParam(groupName(entry.id));
    const std::string label(entry.name);
    group->setHint(label);
    group->setLabels(label, label, label);
    group->setOpen(entry.open);
    if (parent) group->setParent(*parent);
    // The children take this group's descriptor as their parent, so the group has to be defined
    // before them.
    define(entry.children, group);
  }

  // Integer and double parameters take the entry's integers as they are.
  template <class Descriptor>
  void numeric(Descriptor* param, const ParamValue& entry, const OFX::GroupParamDescriptor* parent) {
    // Default and limits are in host units, with no scaling here. A double entry with range 0..1
    // and default 1 shows 1.0 in the host; readParamValues later turns that into 100 for the
    // binding.
    param->setDefault(entry.defaultValue);
    param->setRange(entry.min, entry.max);
    param->setDisplayRange(entry.min, entry.max);
    place(*param, entry.secret, parent);
  }

  void place(OFX::ParamDescriptor& param, bool secret, const OFX::GroupParamDescriptor* parent) {
    if (parent) param.setParent(*parent);
    param.setIsSecret(secret);
    _page.addChild(param);
  }

  OFX::ImageEffectDescriptor& _descriptor;
  OFX::PageParamDescriptor& _page;
};

// One overload for each kind walkLinked hands out, so the generic lambdas of applyParamStates can
// name an entry without knowing its kind.
std::string hostName(const ParamValue& entry) { return codeName(entry.id); }
std::string hostName(const ParamChoice& entry) { return codeName(entry.id); }
std::string hostName(const ParamGroup& entry) { return groupName(entry.id); }

}  // namespace

std::string codeName(std::int32_t id) { return fmt::format("CODE_{}", id); }

std::string buttonName(std::int32_t id) { return fmt::format("BTN_{}", id); }

std::string groupName(std::int32_t id) { return fmt::format("GRP_{}", id); }

// The 4, like the 5 in codeIndex, is the prefix's length, so a bare "BTN_" passes the test but has
// no digits and gives 0. ParamEffect::changedParam takes 0 as "not this kind", so an entry with id
// 0 would not be recognised by its name.
std::int32_t buttonIndex(std::string_view name) { return indexAfter(name, "BTN_", 4); }

std::int32_t codeIndex(std::string_view name) { return indexAfter(name, "CODE_", 5); }

std::vector<std::string> splitOptions(const std::string& options) {
  std::vector<std::string> labels;
  std::size_t begin = 0;
  for (std::size_t end; (end = options.find('|', begin)) != std::string::npos; begin = end + 1) {
    labels.push_back(options.substr(begin, end - begin));
  }
  // The text after the last separator, or the whole text when there is none. "A||B" gives "A", ""
  // and "B"; a trailing "|" adds an empty label, and an empty text gives one empty label, so the
  // result has at least one entry.
  labels.push_back(options.substr(begin));
  return labels;
}

ValueMap readParamValues(const ValueGetter& getter, const Params& params) {
  return pluginroot::readParamValues([&](std::int32_t id) { return getter(codeName(id)); }, params);
}

Params topParams() { return Params{{makeSettingsButton(kSettingsButtonId)}}; }

std::int32_t describeParams(const vBase& binding, OFX::ImageEffectDescriptor& descriptor) {
  OFX::PageParamDescriptor* page = descriptor.definePageParam(kPageName);
  ParamDescriber describer(descriptor, *page);
  describer.define(topParams(), nullptr);
  describer.define(binding.allParams(), nullptr);
  return 0;
}

std::int32_t registerParams(const vBase& binding, const ParamRegistrar& registrar) {
  if (!registrar) return -1;
  // Choices and groups go out as kParamInt; the control type is what tells them from a plain
  // integer when ParamEffect::_registerParam picks the fetch. A false from the registrar ends the
  // walk and becomes -1.
  const bool all = walkLinked(binding.allParams(), Overloaded{
                                                      [&](const ParamValue& entry) {
                                                        return registrar(hostName(entry), entry.type, kControlValue);
                                                      },
                                                      [&](const ParamChoice& entry) {
                                                        return registrar(hostName(entry), kParamInt, kControlChoice);
                                                      },
                                                      [&](const ParamGroup& entry) {
                                                        return registrar(hostName(entry), kParamInt, kControlGroup);
                                                      },
                                                  });
  return all ? 0 : -1;
}

std::unique_ptr<InternalData> loadInternalData(vBase& binding, const ValueGetter& getter) {
  // Calling an empty std::function throws std::bad_function_call, so an empty getter is answered
  // before the lambda can use it.
  if (!getter) return nullptr;
  return pluginroot::loadInternalData(binding, [&](std::int32_t id) { return getter(codeName(id)); });
}

void applyParamStates(vBase& binding, const ValueGetter& getter, const StateSetter& enabledSetter,
                      const StateSetter& hiddenSetter) {
  // Both walks use this one record, so enabled and hidden states come from the same reading of the
  // host's values.
  const std::unique_ptr<InternalData> data = loadInternalData(binding, getter);
  if (!data) return;
  const Params params = binding.allParams();
  if (enabledSetter) {
    walkLinked(params, [&](const auto& entry) {
      enabledSetter(hostName(entry), binding.isEnabled(entry.id, data->record));
      return true;
    });
  }
  if (hiddenSetter) {
    walkLinked(params, [&](const auto& entry) {
      // An empty optional means the binding has no say about this entry, and its hidden state
      // stays as it is.
      if (const std::optional<bool> hidden = binding.isHidden(entry.id, data->record)) {
        hiddenSetter(hostName(entry), *hidden);
      }
      return true;
    });
  }
}

}  // namespace video
