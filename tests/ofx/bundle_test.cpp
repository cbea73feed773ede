// Copyright Quorvane. All rights reserved.
// The built pass-through bundle: loaded with dlopen like a host loads it, enumerated, and
// driven through the fake host (describe, instance changes, renders of both depths).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "ofx/fake_host.h"

namespace qv::test::ofx {
namespace {

// Opens the built plug-in binary with the dynamic loader and checks it through its exported C
// functions. Bundle owns the library handle, and the fixture pairs it with a FakeHost that answers
// the plug-in's suite calls from memory. Set-up loads and describes the plug-in, a test creates an
// instance from that descriptor, changes parameters or clips and sends actions, and tear-down
// destroys the instance before unloading. Rendered pixels are compared with values computed here
// from the source image.
class Bundle {
 public:
  // RTLD_NOW resolves undefined functions at once, so a missing symbol fails the open and not some
  // later call. RTLD_LOCAL keeps the bundle's symbols from satisfying libraries loaded after it.
  Bundle() : _handle(dlopen(QV_OFX_TEST_BUNDLE, RTLD_NOW | RTLD_LOCAL)) {}
  ~Bundle() {
    if (_handle) dlclose(_handle);
  }
  void* handle() const { return _handle; }
  template <class F>
  F symbol(const char* name) const {
    // On Linux a null handle means the default search scope to dlsym, so tests assert handle()
    // before they look anything up.
    return reinterpret_cast<F>(dlsym(_handle, name));
  }
  // Needs an open bundle that exports OfxGetPlugin, because the pointer found is called at once.
  OfxPlugin* plugin() const { return symbol<OfxGetPluginFunc>("OfxGetPlugin")(0); }

 private:
  void* _handle;
};

TEST(OfxBundle, LiesWhereHostsLookForIt) {
  // Nothing is opened here. The checks climb the path from QvPassThrough.ofx through Linux-x86-64
  // and Contents to QvPassThrough.ofx.bundle, the folder layout an OpenFX host scans.
  const std::filesystem::path binary = QV_OFX_TEST_BUNDLE;
  EXPECT_EQ(binary.filename(), "QvPassThrough.ofx");
  EXPECT_EQ(binary.parent_path().filename(), "Linux-x86-64");
  EXPECT_EQ(binary.parent_path().parent_path().filename(), "Contents");
  EXPECT_EQ(binary.parent_path().parent_path().parent_path().filename(), "QvPassThrough.ofx.bundle");
}

TEST(OfxBundle, ExportsItsEntryPointsAndOneFilter) {
  Bundle bundle;
  ASSERT_NE(bundle.handle(), nullptr) << dlerror();
  auto count = bundle.symbol<OfxGetNumberOfPluginsFunc>("OfxGetNumberOfPlugins");
  auto get = bundle.symbol<OfxGetPluginFunc>("OfxGetPlugin");
  ASSERT_NE(count, nullptr);
  ASSERT_NE(get, nullptr);
  EXPECT_EQ(count(), 1);
  OfxPlugin* plugin = get(0);
  ASSERT_NE(plugin, nullptr);
  EXPECT_STREQ(plugin->pluginApi, "OfxImageEffectPluginAPI");
  EXPECT_EQ(plugin->apiVersion, 1);
  EXPECT_STREQ(plugin->pluginIdentifier, "com.quorvane.passthrough.ofx");
  EXPECT_EQ(plugin->pluginVersionMajor, 1u);
  EXPECT_EQ(plugin->pluginVersionMinor, 2u);
  EXPECT_NE(plugin->setHost, nullptr);
  EXPECT_NE(plugin->mainEntry, nullptr);
  // The plug-in struct must keep its address between calls, and index 1 is already past the count
  // of one.
  EXPECT_EQ(get(0), plugin);
  EXPECT_EQ(get(1), nullptr);
  // Its own copy of the support layer stays private, so two plug-ins in one host never mix.
  EXPECT_EQ(dlsym(bundle.handle(), "_ZN3OFX6Plugin12getPluginIDsERSt6vectorIPNS_13PluginFactoryESaIS3_EE"), nullptr);
}

TEST(OfxBundle, CanBeUnloaded) {
  {
    // The inner scope makes the destructor call dlclose before the check below. Fetching the
    // plug-in first means the library has really been used when it is closed.
    Bundle bundle;
    ASSERT_NE(bundle.handle(), nullptr) << dlerror();
    ASSERT_NE(bundle.plugin(), nullptr);
  }
  // RTLD_NOLOAD loads nothing and gives a handle only if the library is still resident, so null
  // proves the last reference is gone.
  EXPECT_EQ(dlopen(QV_OFX_TEST_BUNDLE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "still mapped after dlclose";
}

class OfxBundleInHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(bundle.handle(), nullptr) << dlerror();
    plugin = bundle.plugin();
    // Loading comes first because describing needs the suites fetched from the host. The
    // descriptor must then pass through both describe actions, since makeInstance copies the
    // parameters and clips they define.
    ASSERT_EQ(host.load(plugin), kOfxStatOK);
    descriptor = host.makeDescriptor();
    FakeProps in;
    in.set(kOfxImageEffectPropContext, {std::string(kOfxImageEffectContextFilter)});
    ASSERT_EQ(host.call(plugin, kOfxActionDescribe, descriptor->handle()), kOfxStatOK);
    ASSERT_EQ(host.call(plugin, kOfxImageEffectActionDescribeInContext, descriptor->handle(), &in), kOfxStatOK);
  }

  void TearDown() override {
    // The pointer is null when a test made no instance, or when it destroyed its own and reset the
    // pointer.
    if (instance) {
      EXPECT_EQ(host.call(plugin, kOfxActionDestroyInstance, instance->handle()), kOfxStatOK);
    }
    EXPECT_EQ(host.call(plugin, kOfxActionUnload, nullptr), kOfxStatOK);
    // An image leaves liveImages when the plug-in releases it, so an entry left here is a fetched
    // image that was not given back.
    EXPECT_TRUE(host.liveImages.empty());
  }

  // The depth goes on all the instance's clips, and their frame range becomes 0 to lastFrame,
  // which is what a shifted source time is held to.
  void createInstance(const char* depth, double lastFrame = 10) {
    instance = host.makeInstance(*descriptor, kOfxImageEffectContextFilter, depth, lastFrame);
    ASSERT_EQ(host.call(plugin, kOfxActionCreateInstance, instance->handle()), kOfxStatOK);
  }

  // Announces an edit without making one: the test stores the new value in the FakeParam first,
  // then calls this for the plug-in to react.
  OfxStatus userEdit(const char* name) {
    FakeProps in;
    in.set(kOfxPropType, {std::string(kOfxTypeParameter)});
    in.set(kOfxPropName, {std::string(name)});
    in.set(kOfxPropChangeReason, {std::string(kOfxChangeUserEdited)});
    in.set(kOfxPropTime, {0.0});
    return host.call(plugin, kOfxActionInstanceChanged, instance->handle(), &in);
  }

  // Members are destroyed in reverse order, so the library is closed last, after the host and the
  // fake effects.
  Bundle bundle;
  FakeHost host;
  OfxPlugin* plugin = nullptr;
  std::unique_ptr<FakeEffect> descriptor;
  std::unique_ptr<FakeEffect> instance;
};

TEST_F(OfxBundleInHost, DescribesEveryParameterKind) {
  // paramOrder gains a name with each definition, so this checks the order of the controls as well
  // as their names.
  EXPECT_EQ(descriptor->paramOrder,
            (std::vector<std::string>{"Controls", "BTN_1", "CODE_2", "GRP_3", "CODE_4", "CODE_5", "CODE_6"}));
  EXPECT_EQ(descriptor->props.strings(kOfxImageEffectPropSupportedContexts),
            std::vector<std::string>{kOfxImageEffectContextFilter});
  EXPECT_EQ(descriptor->props.strings(kOfxImageEffectPropSupportedPixelDepths),
            (std::vector<std::string>{kOfxBitDepthByte, kOfxBitDepthFloat}));
  EXPECT_EQ(descriptor->clip("Output").props.strings(kOfxImageEffectPropSupportedComponents),
            (std::vector<std::string>{kOfxImageComponentRGBA, kOfxImageComponentAlpha}));
  EXPECT_EQ(descriptor->param("CODE_4").props.get<std::string>(kOfxParamPropParent), "GRP_3");
  EXPECT_EQ(descriptor->param("CODE_6").props.strings(kOfxParamPropChoiceOption),
            (std::vector<std::string>{"Keep", "Opaque"}));
}

TEST_F(OfxBundleInHost, InstanceChangesAndEditsReachTheParameters) {
  createInstance(kOfxBitDepthByte);
  // These values differ from the ones expected after the reset, so the button's effect shows. The
  // edit of CODE_5 at 1 must first disable CODE_4, and the reset must enable it again.
  instance->param("CODE_2").value = 2;
  instance->param("CODE_4").value = 3.5;
  instance->param("CODE_5").value = 1;
  ASSERT_EQ(userEdit("CODE_5"), kOfxStatOK);
  EXPECT_EQ(instance->param("CODE_4").props.get<int>(kOfxParamPropEnabled), 0);
  ASSERT_EQ(userEdit("BTN_1"), kOfxStatOK);
  EXPECT_EQ(std::get<int>(instance->param("CODE_2").value), 0);
  EXPECT_EQ(std::get<double>(instance->param("CODE_4").value), 1.0);
  EXPECT_EQ(std::get<int>(instance->param("CODE_5").value), 0);
  EXPECT_EQ(instance->param("CODE_4").props.get<int>(kOfxParamPropEnabled), 1);
  ASSERT_EQ(host.call(plugin, kOfxActionBeginInstanceEdit, instance->handle()), kOfxStatOK);
  EXPECT_EQ(instance->param("BTN_1").props.get<std::string>(kOfxPropLabel), "Reset");
}

// Source pixel (x, y) channel c, in 0..1.
double sourceValue(int x, int y, int c) { return c == 3 ? 0.4 : (x * 3 + y * 5 + c * 7) % 11 / 10.0; }

// What the plug-in computes from one stored source channel.
template <class Pixel>
Pixel expected(Pixel in, int c, double gain, bool invert, bool opaque) {
  // Full scale is 255 for a byte and 1 for a float. A byte of 77 with gain 0.5 and invert gives
  // 38.5, then 216.5, and rounds to 217.
  const double max = sizeof(Pixel) == 1 ? 255 : 1;
  double v = c == 3 ? (opaque ? max : in) : in * gain;
  // Inversion follows the gain and leaves alpha alone. Swapping the two steps would change the
  // result for gains other than 1.
  if (c < 3 && invert) v = max - v;
  // Bytes are clamped and rounded, so 200 at gain 1.5 gives 300 and is stored as 255. Floats skip
  // this and may lie outside 0 to 1.
  if constexpr (sizeof(Pixel) == 1) return static_cast<Pixel>(std::lround(std::clamp(v, 0.0, max)));
  return static_cast<Pixel>(v);
}

template <class Pixel>
void expectImage(const FakeImage& out, const FakeImage& in, double gain, bool invert, bool opaque) {
  const auto* o = reinterpret_cast<const Pixel*>(out.pixels.data());
  const auto* s = reinterpret_cast<const Pixel*>(in.pixels.data());
  // Walks the buffers as one run of values. The index modulo 4 is the channel because makeImage
  // packs four channels per pixel with no row padding.
  for (std::size_t i = 0; i < out.pixels.size() / sizeof(Pixel); ++i) {
    ASSERT_EQ(o[i], expected(s[i], static_cast<int>(i % 4), gain, invert, opaque)) << "value " << i;
  }
}

TEST_F(OfxBundleInHost, RendersBothDepths) {
  struct Case {
    const char* depth;
    double gain;
    int invert, alpha, offset;
    double time, sourceTime;
  };
  // The source time is time plus offset, held to frames 0 to 10: 4 + 2 gives 6, 9 + 2 gives 10,
  // and 1 - 3 gives 0.
  const Case cases[] = {
      {kOfxBitDepthByte, 1, 0, 0, 0, 4, 4},     {kOfxBitDepthFloat, 1, 0, 0, 0, 4, 4},
      {kOfxBitDepthByte, 1.5, 0, 1, 2, 4, 6},   {kOfxBitDepthFloat, 1.5, 0, 1, 2, 9, 10},
      {kOfxBitDepthByte, 0.5, 1, 0, -3, 1, 0},  {kOfxBitDepthFloat, 0.5, 1, 0, -1, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.depth) + " gain " + std::to_string(c.gain));
    const bool isFloat = std::strcmp(c.depth, kOfxBitDepthFloat) == 0;
    createInstance(c.depth, 10);
    instance->param("CODE_2").value = c.offset;
    instance->param("CODE_4").value = c.gain;
    instance->param("CODE_5").value = c.invert;
    instance->param("CODE_6").value = c.alpha;
    // These pointers outlive the render action because the host keeps released images in
    // releasedImages instead of freeing them.
    FakeImage* source = nullptr;
    FakeImage* output = nullptr;
    instance->clip("Source").source = [&](double) {
      auto image = makeImage(isFloat, 5, 7, sourceValue);
      source = image.get();
      return image;
    };
    instance->clip("Output").source = [&](double) {
      // The 0.9 fill exposes pixels that were not written: expected alpha is 0.4 or full scale, so
      // leftover alpha cannot match.
      auto image = makeImage(isFloat, 5, 7, [](int, int, int) { return 0.9; });
      output = image.get();
      return image;
    };
    FakeProps in;
    in.set(kOfxPropTime, {c.time});
    in.set(kOfxImageEffectPropRenderWindow, {0, 0, 5, 7});
    ASSERT_EQ(host.call(plugin, kOfxImageEffectActionRender, instance->handle(), &in), kOfxStatOK);
    EXPECT_EQ(instance->clip("Source").fetchedTimes, std::vector<double>{c.sourceTime});
    EXPECT_EQ(host.threadCalls.size(), host.cpus) << "rows ran in bands on the host's threads";
    ASSERT_TRUE(source && output);
    if (isFloat) {
      expectImage<float>(*output, *source, c.gain, c.invert, c.alpha);
    } else {
      expectImage<unsigned char>(*output, *source, c.gain, c.invert, c.alpha);
    }
    // Each case uses a fresh instance. Resetting the pointer after the destroy action keeps
    // TearDown from destroying it a second time.
    ASSERT_EQ(host.call(plugin, kOfxActionDestroyInstance, instance->handle()), kOfxStatOK);
    instance.reset();
    // Without this, the thread indices of one case would carry over into the next case's count.
    host.threadCalls.clear();
  }
}

TEST_F(OfxBundleInHost, RefusesAnOutputItCannotWrite) {
  createInstance(kOfxBitDepthShort);
  FakeProps in;
  in.set(kOfxPropTime, {0.0});
  in.set(kOfxImageEffectPropRenderWindow, {0, 0, 5, 7});
  EXPECT_EQ(host.call(plugin, kOfxImageEffectActionRender, instance->handle(), &in), kOfxStatErrUnsupported);
  // An empty list shows that the refusal came before any source image was requested.
  EXPECT_TRUE(instance->clip("Source").fetchedTimes.empty());
}

}  // namespace
}  // namespace qv::test::ofx
