// Copyright Quorvane. All rights reserved.
// Descriptors and instances: what describing sets on the host, and the type-checked
// parameters, clips and images an instance fetches.
#include <gtest/gtest.h>

#include "ofx/ofx_fixture.h"

namespace qv::test::ofx {
namespace {

// Every parameter type the effects use, each with the properties they set.
void describeEveryKind(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
  // The page lists its children in the order of the addChild calls. GRP_2 is never added, so the
  // page ends up with five of the seven parameters defined here.
  OFX::PageParamDescriptor* page = desc.definePageParam("Controls");
  auto* button = desc.definePushButtonParam("BTN_1");
  // Label, short label and long label, in that order.
  button->setLabels("Settings", "Set", "Settings dialog");
  button->setScriptName("BTN_1");
  button->setHint("Opens the settings");
  page->addChild(*button);

  // Defined ahead of CODE_3, whose setParent needs this descriptor.
  auto* group = desc.defineGroupParam("GRP_2");
  group->setOpen(false);

  auto* count = desc.defineIntParam("CODE_3");
  count->setDefault(4);
  // The hard limits are wider than the display range set next; a mix-up of the two pairs would
  // show, as -9..9 and 0..5 share no number.
  count->setRange(-9, 9);
  count->setDisplayRange(0, 5);
  count->setParent(*group);
  count->setIsSecret(true);
  page->addChild(*count);

  auto* amount = desc.defineDoubleParam("CODE_4");
  amount->setDefault(50);
  amount->setRange(0, 100);
  amount->setDisplayRange(0, 100);
  page->addChild(*amount);

  auto* flag = desc.defineBooleanParam("CODE_5");
  flag->setDefault(true);
  flag->setAnimates(false);
  page->addChild(*flag);

  auto* mode = desc.defineChoiceParam("CODE_6");
  // Options are appended in this order, so the default of 2 below picks the third one, "Hard".
  for (const char* option : {"Soft", "", "Hard"}) mode->appendOption(option);
  mode->setDefault(2);
  page->addChild(*mode);

  OFX::ClipDescriptor* source = desc.defineClip("Source");
  source->addSupportedComponent(OFX::PixelComponentEnum::ePixelComponentRGBA);
  source->setTemporalClipAccess(false);
  source->setSupportsTiles(false);
  source->setIsMask(false);
  OFX::ClipDescriptor* output = desc.defineClip("Output");
  output->addSupportedComponent(OFX::PixelComponentEnum::ePixelComponentRGBA);
  // A second component on the same clip shows that the call appends to the list and does not
  // replace its first entry.
  output->addSupportedComponent(OFX::PixelComponentEnum::ePixelComponentAlpha);
}

class OfxInstance : public OfxFixture {
 protected:
  // Only installs the description. Each test then decides between describe() and create(), and can
  // still change the probe or the descriptor before any action runs.
  void SetUp() override {
    OfxFixture::SetUp();
    probe().describeInContext = describeEveryKind;
  }
};

TEST_F(OfxInstance, DescribeSetsTheEffectsProperties) {
  // Stored now and run inside describe() below, which hands back the descriptor with the
  // properties these calls set.
  probe().describe = [](OFX::ImageEffectDescriptor& desc) {
    desc.setLabels("Mutenza", "Mutenza", "Mutenza");
    desc.setPluginGrouping("Quorvane");
    desc.setPluginDescription("Mutnza plugin for DaVinci Resolve");
    desc.addSupportedContext(OFX::ContextEnum::eContextFilter);
    desc.addSupportedBitDepth(OFX::BitDepthEnum::eBitDepthUByte);
    desc.addSupportedBitDepth(OFX::BitDepthEnum::eBitDepthFloat);
    desc.setSingleInstance(false);
    desc.setTemporalClipAccess(true);
    desc.setSupportsTiles(false);
    desc.setSupportsOpenCLRender(false);
    desc.setSupportsCudaRender(true);
    desc.setSupportsCudaStream(false);
    desc.setNoSpatialAwareness(false);
  };
  auto d = describe();
  // get<T> throws when a property is absent or holds another type, so the reads below check the
  // stored type as well as the value.
  const FakeProps& p = d->props;
  EXPECT_EQ(p.get<std::string>(kOfxPropLabel), "Mutenza");
  EXPECT_EQ(p.get<std::string>(kOfxImageEffectPluginPropGrouping), "Quorvane");
  EXPECT_EQ(p.get<std::string>(kOfxPropPluginDescription), "Mutnza plugin for DaVinci Resolve");
  // The host starts these lists empty, so comparing the whole list also catches an entry added
  // twice or one nobody asked for.
  EXPECT_EQ(p.strings(kOfxImageEffectPropSupportedContexts), std::vector<std::string>{kOfxImageEffectContextFilter});
  EXPECT_EQ(p.strings(kOfxImageEffectPropSupportedPixelDepths),
            (std::vector<std::string>{kOfxBitDepthByte, kOfxBitDepthFloat}));
  EXPECT_EQ(p.get<int>(kOfxImageEffectPluginPropSingleInstance), 0);
  EXPECT_EQ(p.get<int>(kOfxImageEffectPropTemporalClipAccess), 1);
  // The GPU and spatial awareness switches are the strings "true" and "false" on the host, while
  // single instance and temporal access above are the ints 0 and 1. The setters take a bool in
  // both cases, so the layer has to pick the right form for each property.
  EXPECT_EQ(p.get<std::string>(kOfxImageEffectPropOpenCLRenderSupported), "false");
  EXPECT_EQ(p.get<std::string>(kOfxImageEffectPropCudaRenderSupported), "true");
  EXPECT_EQ(p.get<std::string>(kOfxImageEffectPropCudaStreamSupported), "false");
  EXPECT_EQ(p.get<std::string>(kOfxImageEffectPropNoSpatialAwareness), "false");
  // The describe above never sets the thread safety, so the property must not appear: the layer
  // may not write values the plug-in did not ask for.
  EXPECT_FALSE(p.has(kOfxImageEffectPluginRenderThreadSafety));
}

TEST_F(OfxInstance, DescribeInContextDefinesClipsAndEveryParameterKind) {
  auto d = describe();
  EXPECT_EQ(d->paramOrder, (std::vector<std::string>{"Controls", "BTN_1", "GRP_2", "CODE_3", "CODE_4", "CODE_5", "CODE_6"}));
  const std::pair<const char*, const char*> types[] = {
      {"Controls", kOfxParamTypePage}, {"BTN_1", kOfxParamTypePushButton}, {"GRP_2", kOfxParamTypeGroup},
      {"CODE_3", kOfxParamTypeInteger}, {"CODE_4", kOfxParamTypeDouble},  {"CODE_5", kOfxParamTypeBoolean},
      {"CODE_6", kOfxParamTypeChoice},
  };
  // type() returns a std::string, so this compares the text and not two pointers.
  for (const auto& [name, type] : types) EXPECT_EQ(d->param(name).type(), type) << name;

  // GRP_2 is missing because it was never added to the page, not because groups are filtered out.
  EXPECT_EQ(d->param("Controls").props.strings(kOfxParamPropPageChild),
            (std::vector<std::string>{"BTN_1", "CODE_3", "CODE_4", "CODE_5", "CODE_6"}));
  const FakeProps& button = d->param("BTN_1").props;
  EXPECT_EQ(button.get<std::string>(kOfxPropLabel), "Settings");
  EXPECT_EQ(button.get<std::string>(kOfxPropShortLabel), "Set");
  EXPECT_EQ(button.get<std::string>(kOfxPropLongLabel), "Settings dialog");
  EXPECT_EQ(button.get<std::string>(kOfxParamPropScriptName), "BTN_1");
  EXPECT_EQ(button.get<std::string>(kOfxParamPropHint), "Opens the settings");
  EXPECT_EQ(d->param("GRP_2").props.get<int>(kOfxParamPropGroupOpen), 0);

  const FakeProps& count = d->param("CODE_3").props;
  EXPECT_EQ(count.get<int>(kOfxParamPropDefault), 4);
  EXPECT_EQ(count.get<int>(kOfxParamPropMin), -9);
  EXPECT_EQ(count.get<int>(kOfxParamPropMax), 9);
  EXPECT_EQ(count.get<int>(kOfxParamPropDisplayMin), 0);
  EXPECT_EQ(count.get<int>(kOfxParamPropDisplayMax), 5);
  // The parent was given as a descriptor object but is stored as its name.
  EXPECT_EQ(count.get<std::string>(kOfxParamPropParent), "GRP_2");
  EXPECT_EQ(count.get<int>(kOfxParamPropSecret), 1);

  // The setters were given the ints 50 and 100, yet the host must hold doubles, or get<double>
  // throws.
  const FakeProps& amount = d->param("CODE_4").props;
  EXPECT_EQ(amount.get<double>(kOfxParamPropDefault), 50.0);
  EXPECT_EQ(amount.get<double>(kOfxParamPropMax), 100.0);
  // Booleans are stored as ints, true as 1 and false as 0.
  EXPECT_EQ(d->param("CODE_5").props.get<int>(kOfxParamPropDefault), 1);
  EXPECT_EQ(d->param("CODE_5").props.get<int>(kOfxParamPropAnimates), 0);
  EXPECT_EQ(d->param("CODE_6").props.strings(kOfxParamPropChoiceOption),
            (std::vector<std::string>{"Soft", "", "Hard"}));
  EXPECT_EQ(d->param("CODE_6").props.get<int>(kOfxParamPropDefault), 2);

  EXPECT_EQ(d->clip("Source").props.strings(kOfxImageEffectPropSupportedComponents),
            std::vector<std::string>{kOfxImageComponentRGBA});
  EXPECT_EQ(d->clip("Source").props.get<int>(kOfxImageEffectPropTemporalClipAccess), 0);
  EXPECT_EQ(d->clip("Source").props.get<int>(kOfxImageClipPropIsMask), 0);
  EXPECT_EQ(d->clip("Output").props.strings(kOfxImageEffectPropSupportedComponents),
            (std::vector<std::string>{kOfxImageComponentRGBA, kOfxImageComponentAlpha}));
}

TEST_F(OfxInstance, AHostRefusingAPropertyFailsTheDescribeWithItsStatus) {
  probe().describe = [](OFX::ImageEffectDescriptor& desc) { desc.setPluginGrouping("Quorvane"); };
  // describe() would run the actions before a refusal could be arranged, so the descriptor is made
  // and the action called by hand.
  auto d = host.makeDescriptor();
  d->props.refused.insert(kOfxImageEffectPluginPropGrouping);
  // The status the host gave for the refused property must come out of the action unchanged, not
  // be replaced by a general failure.
  EXPECT_EQ(call(kOfxActionDescribe, *d), kOfxStatErrUnknown);
  // Defining a parameter twice is the host's kOfxStatErrExists.
  FakeProps in;
  // The action reads the context from its in arguments, so they are filled before the first call
  // and used for both.
  in.set(kOfxImageEffectPropContext, {std::string(kOfxImageEffectContextFilter)});
  EXPECT_EQ(call(kOfxImageEffectActionDescribeInContext, *d, &in), kOfxStatOK);
  // The same descriptor still holds the parameters of the first pass, so the second one already
  // collides at its first definition, "Controls".
  EXPECT_EQ(call(kOfxImageEffectActionDescribeInContext, *d, &in), kOfxStatErrExists);
}

TEST_F(OfxInstance, ParametersAreFetchedOnlyAsTheirOwnType) {
  ASSERT_EQ(create(), kOfxStatOK);
  ProbeEffect& e = *live;
  using Fetch = std::function<OFX::Param*(const std::string&)>;
  // The lambdas bring six return types down to OFX::Param*, so one loop can try every fetcher on
  // every parameter.
  const std::pair<OFX::ParamTypeEnum, Fetch> fetchers[] = {
      {OFX::ParamTypeEnum::eParamTypeInteger, [&](const std::string& n) { return e.fetchIntParam(n); }},
      {OFX::ParamTypeEnum::eParamTypeDouble, [&](const std::string& n) { return e.fetchDoubleParam(n); }},
      {OFX::ParamTypeEnum::eParamTypeBoolean, [&](const std::string& n) { return e.fetchBooleanParam(n); }},
      {OFX::ParamTypeEnum::eParamTypeChoice, [&](const std::string& n) { return e.fetchChoiceParam(n); }},
      {OFX::ParamTypeEnum::eParamTypeGroup, [&](const std::string& n) { return e.fetchGroupParam(n); }},
      {OFX::ParamTypeEnum::eParamTypePushButton, [&](const std::string& n) { return e.fetchPushButtonParam(n); }},
  };
  // Seven parameters meet six fetchers. The page has no fetcher of its own kind in the list, so
  // every fetch of "Controls" must throw.
  const std::pair<const char*, OFX::ParamTypeEnum> params[] = {
      {"CODE_3", OFX::ParamTypeEnum::eParamTypeInteger}, {"CODE_4", OFX::ParamTypeEnum::eParamTypeDouble},
      {"CODE_5", OFX::ParamTypeEnum::eParamTypeBoolean}, {"CODE_6", OFX::ParamTypeEnum::eParamTypeChoice},
      {"GRP_2", OFX::ParamTypeEnum::eParamTypeGroup},    {"BTN_1", OFX::ParamTypeEnum::eParamTypePushButton},
      {"Controls", OFX::ParamTypeEnum::eParamTypePage},
  };
  // Wrong kinds first, so the cached object of the right kind cannot hide them.
  for (int pass = 0; pass < 2; ++pass) {
    // By the second pass the instance already keeps each parameter fetched as its right type;
    // asking for it as another type must still throw and not hand out the kept object.
    for (const auto& [name, type] : params) {
      for (const auto& [kind, fetch] : fetchers) {
        SCOPED_TRACE(std::string(name) + " as " + std::to_string(static_cast<int>(kind)));
        if (kind == type) {
          OFX::Param* param = fetch(name);
          ASSERT_NE(param, nullptr);
          EXPECT_EQ(param->getName(), name);
          EXPECT_EQ(fetch(name), param) << "fetched once, kept by the instance";
        } else {
          // A wrong type is a TypeRequest, while an unknown name, further down, is a Suite error
          // carrying the host's status.
          EXPECT_THROW(fetch(name), OFX::Exception::TypeRequest);
        }
      }
      EXPECT_TRUE(e.paramExists(name));
      EXPECT_EQ(e.getParamType(name), type);
    }
  }
  EXPECT_FALSE(e.paramExists("CODE_99"));
  // Written as try and catch because the status and the text are checked too, which EXPECT_THROW
  // cannot do. Without ADD_FAILURE a fetch that did not throw would pass unnoticed.
  try {
    e.fetchDoubleParam("CODE_99");
    ADD_FAILURE() << "no exception";
  } catch (const OFX::Exception::Suite& error) {
    EXPECT_EQ(error.status(), kOfxStatErrUnknown);
    EXPECT_STREQ(error.what(), "paramGetHandle(CODE_99): kOfxStatErrUnknown");
  }
}

TEST_F(OfxInstance, ParameterValuesGoBothWays) {
  ASSERT_EQ(create(), kOfxStatOK);
  OFX::IntParam* count = live->fetchIntParam("CODE_3");
  OFX::DoubleParam* amount = live->fetchDoubleParam("CODE_4");
  OFX::BooleanParam* flag = live->fetchBooleanParam("CODE_5");
  OFX::ChoiceParam* mode = live->fetchChoiceParam("CODE_6");
  // No value has been set yet: 4, 50, true and 2 are the defaults from describeEveryKind, which
  // the new instance starts with.
  EXPECT_EQ(count->getValue(), 4);
  EXPECT_EQ(amount->getValue(), 50.0);
  EXPECT_TRUE(flag->getValue());
  EXPECT_EQ(mode->getValue(), 2);

  count->setValue(-7);
  amount->setValue(0.257);
  flag->setValue(false);
  mode->setValue(1);
  // Read from the host's own storage, not through getValue, so a value that only stayed in the
  // plug-in's object would be found. The flag arrives as the int 0 and the choice as its index.
  EXPECT_EQ(std::get<int>(instance->param("CODE_3").value), -7);
  EXPECT_EQ(std::get<double>(instance->param("CODE_4").value), 0.257);
  EXPECT_EQ(std::get<int>(instance->param("CODE_5").value), 0);
  EXPECT_EQ(std::get<int>(instance->param("CODE_6").value), 1);

  // The values were set without a time, so any time gives the same answer. The times differ per
  // parameter so that the host's record below shows each one was passed on as it was, 4.5 without
  // rounding.
  EXPECT_EQ(count->getValueAtTime(3), -7);
  EXPECT_EQ(amount->getValueAtTime(4.5), 0.257);
  EXPECT_FALSE(flag->getValueAtTime(5));
  EXPECT_EQ(mode->getValueAtTime(6), 1);
  EXPECT_EQ(instance->param("CODE_3").readTimes, std::vector<double>{3});
  EXPECT_EQ(instance->param("CODE_4").readTimes, std::vector<double>{4.5});
  EXPECT_EQ(instance->param("CODE_6").readTimes, std::vector<double>{6});

}

TEST_F(OfxInstance, ParameterStatesAndChoiceOptionsReachTheHost) {
  ASSERT_EQ(create(), kOfxStatOK);
  OFX::PushButtonParam* button = live->fetchPushButtonParam("BTN_1");
  // The ellipsis is not ASCII; the label must reach the host with its bytes unchanged.
  button->setLabel("Settings…");
  button->setEnabled(false);
  button->setIsSecret(true);
  const FakeProps& props = instance->param("BTN_1").props;
  EXPECT_EQ(props.get<std::string>(kOfxPropLabel), "Settings…");
  EXPECT_EQ(props.get<int>(kOfxParamPropEnabled), 0);
  EXPECT_EQ(props.get<int>(kOfxParamPropSecret), 1);

  OFX::ChoiceParam* mode = live->fetchChoiceParam("CODE_6");
  // An ASSERT, because the reads by index below make sense only with all three options there.
  ASSERT_EQ(mode->getNOptions(), 3);
  EXPECT_EQ(mode->getOption(0), "Soft");
  EXPECT_EQ(mode->getOption(1), "");
  EXPECT_EQ(mode->getOption(2), "Hard");
  mode->resetOptions();
  EXPECT_EQ(mode->getNOptions(), 0);
  // After the reset, "A" and "B" must take indices 0 and 1; a reset that left the host's list
  // alone would put them at 3 and 4.
  mode->appendOption("A");
  mode->appendOption("B");
  EXPECT_EQ(instance->param("CODE_6").props.strings(kOfxParamPropChoiceOption), (std::vector<std::string>{"A", "B"}));
  // With two options, index 2 is one past the end. The host answers kOfxStatErrBadIndex, which has
  // to surface as an exception.
  EXPECT_THROW(mode->getOption(2), OFX::Exception::Suite);
}

TEST_F(OfxInstance, ClipsAreFetchedOnceAndDescribeTheirFrames) {
  // A float instance, so the depth read below has to come from the host and cannot pass on the
  // byte default of makeInstance.
  ASSERT_EQ(create(kOfxBitDepthFloat), kOfxStatOK);
  OFX::Clip* source = live->fetchClip("Source");
  EXPECT_EQ(live->fetchClip("Source"), source);
  EXPECT_EQ(source->getName(), "Source");
  EXPECT_EQ(source->getPixelDepth(), OFX::BitDepthEnum::eBitDepthFloat);
  EXPECT_EQ(source->getPixelComponents(), OFX::PixelComponentEnum::ePixelComponentRGBA);
  EXPECT_EQ(source->getFrameRange().min, 0.0);
  EXPECT_EQ(source->getFrameRange().max, 10.0);
  EXPECT_TRUE(source->isConnected());
  // No "Matte" clip was described, so the host has no handle to give.
  EXPECT_THROW(live->fetchClip("Matte"), OFX::Exception::Suite);

  // A depth or layout this layer does not know is reported as custom, not guessed.
  instance->clip("Source").props.set(kOfxImageEffectPropPixelDepth, {std::string("OfxBitDepthDouble")});
  instance->clip("Source").props.set(kOfxImageEffectPropComponents, {std::string("OfxImageComponentYUVA")});
  // The Clip was fetched before the properties changed, so these reads also show that it asks the
  // host each time and keeps no copy of the depth or the components.
  EXPECT_EQ(source->getPixelDepth(), OFX::BitDepthEnum::eBitDepthCustom);
  EXPECT_EQ(source->getPixelComponents(), OFX::PixelComponentEnum::ePixelComponentCustom);
}

TEST_F(OfxInstance, ImagesDescribeTheirPixelsAndGoBackToTheHost) {
  ASSERT_EQ(create(), kOfxStatOK);
  FakeClip& clip = instance->clip("Source");
  // The return type is spelled out because the two returns, nullptr and a unique_ptr, would not
  // deduce to one type. The fill gives columns 0, 1 and 2 the values 0, 0.5 and 1 in all channels.
  clip.source = [](double time) -> std::unique_ptr<FakeImage> {
    if (time > 5) return nullptr;
    return makeImage(false, 3, 2, [](int x, int, int) { return x / 2.0; });
  };
  OFX::Clip* source = live->fetchClip("Source");
  {
    // Held in a scope of its own: destroying the image is what releases it to the host, and
    // liveImages is checked right after the scope ends.
    std::unique_ptr<OFX::Image> image = source->fetchImage(2);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(host.liveImages.size(), 1u);
    const OfxRectI bounds = image->getBounds();
    EXPECT_EQ(bounds.x1, 0);
    EXPECT_EQ(bounds.y1, 0);
    EXPECT_EQ(bounds.x2, 3);
    EXPECT_EQ(bounds.y2, 2);
    // 3 pixels of 4 one-byte channels, with no padding, since makeImage packs its rows.
    EXPECT_EQ(image->getRowBytes(), 12);
    EXPECT_EQ(image->getPixelDepth(), OFX::BitDepthEnum::eBitDepthUByte);
    EXPECT_EQ(image->getPixelComponents(), OFX::PixelComponentEnum::ePixelComponentRGBA);
    EXPECT_EQ(image->getPixelComponentCount(), 4);
    // With 4 bytes a pixel, byte 8 is the first channel of pixel x = 2 in the bottom row. Its fill
    // is 2 / 2.0 = 1, scaled to 255.
    EXPECT_EQ(static_cast<unsigned char*>(image->getPixelData())[8], 255);
  }
  EXPECT_TRUE(host.liveImages.empty()) << "the image went back to the host";
  // Time 6 is past the source's limit of 5, so the host answers the clip's missingStatus,
  // kOfxStatFailed by default. That must become a null image and not an exception.
  EXPECT_EQ(source->fetchImage(6), nullptr) << "no image at that time";
  // The fetch that found no image counts too, so both times must have reached the host, in the
  // order they were asked for.
  EXPECT_EQ(clip.fetchedTimes, (std::vector<double>{2, 6}));
}

}  // namespace
}  // namespace qv::test::ofx
