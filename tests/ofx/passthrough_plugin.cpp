// Copyright Quorvane. All rights reserved.
// QvPassThrough: a tiny OpenFX filter built only for the tests, exercising the whole
// support-layer surface that the effect plug-ins use.
//
// Identifier "com.quorvane.passthrough.ofx", version 1.2, Filter context, clips "Source"
// (RGBA) and "Output" (RGBA, Alpha), 8-bit and float. Parameters on the page "Controls":
//   BTN_1   push button "Reset"       user edit: every value back to its default
//   CODE_2  integer "Frame offset"    -3..3, default 0: renders the source at t + offset,
//                                     clamped to the source clip's frame range
//   GRP_3   group "Tone" (open), holding
//     CODE_4  double "Gain"           0..4, default 1: multiplies R, G and B
//     CODE_5  boolean "Invert"        default off: R, G, B become max - value (after gain);
//                                     a user edit disables "Gain" while it is on
//   CODE_6  choice "Alpha"            "Keep|Opaque", default 0: alpha copied or set to max
// With the defaults the output is the source frame, bit for bit. 8-bit results are
// rounded and clamped to 0..255; float results are not clamped. Rows are processed in
// bands on the host's threads. beginEdit relabels BTN_1 "Reset".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "ofx/support.h"

namespace {

// Renders a source frame, fetched at a shifted time, through a per-pixel tone step chosen by the
// output's bit depth. The factory defines clips and parameters under the constants below and the
// effect's constructor fetches them by the same constants, so describing has to come before
// creating an instance. A render samples the parameters once into a plain settings value, which
// the processor copies and its bands read without changing. Edits take a separate path:
// changedParam writes values back or switches a control on or off, and the next render picks the
// values up.
constexpr const char* kSource = "Source";
constexpr const char* kOutput = "Output";
constexpr const char* kReset = "BTN_1";
constexpr const char* kOffset = "CODE_2";
constexpr const char* kTone = "GRP_3";
constexpr const char* kGain = "CODE_4";
constexpr const char* kInvert = "CODE_5";
constexpr const char* kAlpha = "CODE_6";

// render fills this by position, so the field order has to match the braces there. Swapping the
// two bools would still compile and would exchange their effects.
struct Settings {
  double gain = 1;
  bool invert = false;
  bool opaque = false;
};

// Declared without a body, so a pixel type other than the two specialised below fails to compile.
// max is both the value inversion subtracts from and the opaque alpha.
template <class Pixel>
struct PixelTraits;
template <>
struct PixelTraits<std::uint8_t> {
  static constexpr double max = 255;
  // Clamping comes before rounding and the cast, so the cast cannot wrap: 200 at gain 4 is 800 and
  // stores 255, and its inverse, 255 - 800 = -545, stores 0.
  static std::uint8_t store(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, max))); }
};
template <>
struct PixelTraits<float> {
  static constexpr double max = 1;
  // Values outside 0..1 survive: 0.75 at gain 2 gives 1.5, inverted -0.5. A float multiplied by 1
  // as a double converts back to the same float, which keeps the default settings exact.
  static float store(double v) { return static_cast<float>(v); }
};

// Holds the source by reference, so that image has to outlive multiThread; the settings are a
// copy. The base class keeps the destination set in the constructor.
template <class Pixel>
class ToneProcessor : public OFX::ImageProcessor {
 public:
  ToneProcessor(OFX::ImageEffect& effect, OFX::Image& source, OFX::Image& output, Settings settings)
      : OFX::ImageProcessor(effect), _source(source), _settings(settings) {
    setDstImg(&output);
  }

  // Writes just the pixels of its window and changes no member, so bands with separate windows can
  // run at once without a lock.
  void multiThreadProcessImages(OfxRectI window) override {
    using Traits = PixelTraits<Pixel>;
    const OfxRectI sb = _source.getBounds();
    const OfxRectI db = _dstImg->getBounds();
    auto* src = static_cast<std::uint8_t*>(_source.getPixelData());
    auto* dst = static_cast<std::uint8_t*>(_dstImg->getPixelData());
    for (int y = window.y1; y < window.y2; ++y) {
      // Rows are getRowBytes apart in bytes, which may include padding, so the row step is taken
      // on the byte pointer before the cast. With bounds starting at (10, 5), y 7 and x1 12 lie
      // two rows down and 4 * 2 = 8 components in.
      auto* out = reinterpret_cast<Pixel*>(dst + std::ptrdiff_t(y - db.y1) * _dstImg->getRowBytes()) + 4 * (window.x1 - db.x1);
      const Pixel* in = nullptr;
      // Source and output may have different bounds. in stays null for a row the source lacks, and
      // the upper bound y2 is itself outside.
      if (y >= sb.y1 && y < sb.y2) in = reinterpret_cast<const Pixel*>(src + std::ptrdiff_t(y - sb.y1) * _source.getRowBytes());
      // out advances in the loop header, so the continue for a pixel without source still moves to
      // the next one.
      for (int x = window.x1; x < window.x2; ++x, out += 4) {
        if (!in || x < sb.x1 || x >= sb.x2) {
          std::fill(out, out + 4, Pixel{});  // no source here: transparent black
          continue;
        }
        const Pixel* p = in + 4 * (x - sb.x1);
        for (int c = 0; c < 3; ++c) {
          // Gain comes first: an 8-bit 100 at gain 2 becomes 200, then 55 when inverted. Inverting
          // first would give 155 * 2 = 310, stored as 255.
          double v = p[c] * _settings.gain;
          if (_settings.invert) v = Traits::max - v;
          out[c] = Traits::store(v);
        }
        // Gain and inversion leave alpha alone. Opaque applies where the source has a pixel;
        // outside it alpha stays 0.
        out[3] = _settings.opaque ? Traits::store(Traits::max) : p[3];
      }
    }
  }

 private:
  OFX::Image& _source;
  Settings _settings;
};

class PassThroughEffect : public OFX::ImageEffect {
 public:
  explicit PassThroughEffect(OfxImageEffectHandle handle)
      : OFX::ImageEffect(handle),
        _source(fetchClip(kSource)),
        _output(fetchClip(kOutput)),
        _offset(fetchIntParam(kOffset)),
        _gain(fetchDoubleParam(kGain)),
        _invert(fetchBooleanParam(kInvert)),
        _alpha(fetchChoiceParam(kAlpha)),
        _reset(fetchPushButtonParam(kReset)) {
    // The result is dropped because neither render nor the edit handlers use the group.
    fetchGroupParam(kTone);
  }

  void render(const OFX::RenderArguments& args) override {
    const OFX::BitDepthEnum depth = _output->getPixelDepth();
    // The output clip also lists Alpha as a component, so such an output can arrive here. It is
    // refused because the processor steps four components per pixel.
    if ((depth != OFX::BitDepthEnum::eBitDepthUByte && depth != OFX::BitDepthEnum::eBitDepthFloat) ||
        _output->getPixelComponents() != OFX::PixelComponentEnum::ePixelComponentRGBA) {
      throw OFX::Exception::Suite(kOfxStatErrUnsupported, "output is not 8-bit or float RGBA");
    }
    const OfxRangeD range = _source->getFrameRange();
    // The offset is read at the output's time. At frame 1 with offset -3 and a range of 1..100,
    // the sum -2 is clamped to 1. std::clamp requires range.min not to exceed range.max.
    const double time = std::clamp(args.time + _offset->getValueAtTime(args.time), range.min, range.max);
    std::unique_ptr<OFX::Image> output = _output->fetchImage(args.time);
    std::unique_ptr<OFX::Image> source = _source->fetchImage(time);
    if (!output || !source) throw OFX::Exception::Suite(kOfxStatFailed, "the host gave no image");
    // run uses one pixel type for both images, so a source of another depth or component count
    // would be walked with the wrong pixel size.
    if (source->getPixelDepth() != output->getPixelDepth() ||
        source->getPixelComponents() != output->getPixelComponents()) {
      throw OFX::Exception::Suite(kOfxStatErrValue, "source and output differ in format");
    }
    // Sampled at the output's time, not at the shifted source time. Choice index 1 is "Opaque",
    // the second option appended in describeInContext.
    const Settings settings{_gain->getValueAtTime(args.time), _invert->getValueAtTime(args.time),
                            _alpha->getValueAtTime(args.time) == 1};
    if (depth == OFX::BitDepthEnum::eBitDepthUByte) {
      run<std::uint8_t>(args, *source, *output, settings);
    } else {
      run<float>(args, *source, *output, settings);
    }
  }

  void beginEdit() override { _reset->setLabel("Reset"); }

  void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override {
    // Values set by the code below are not user edits, so a change reported for them with another
    // reason ends here.
    if (args.reason != OFX::InstanceChangeReason::eChangeUserEdit) return;
    if (name == kReset) {
      _offset->setValue(0);
      _gain->setValue(1.0);
      _invert->setValue(false);
      _alpha->setValue(0);
      // Needed beside setValue(false) above: the branch that re-enables Gain runs for a user edit
      // of Invert, not for a value set here.
      _gain->setEnabled(true);
    } else if (name == kInvert) {
      // This affects the control alone; render goes on multiplying by the gain while it is
      // disabled.
      _gain->setEnabled(!_invert->getValueAtTime(args.time));
    }
  }

 private:
  template <class Pixel>
  void run(const OFX::RenderArguments& args, OFX::Image& source, OFX::Image& output, const Settings& settings) {
    const OfxRectI bounds = output.getBounds();
    const OfxRectI& w = args.renderWindow;
    // The processor addresses output pixels without a bounds check, so the window has to lie
    // wholly inside the image. An empty window or one that reaches outside draws nothing.
    if (w.x1 < bounds.x1 || w.y1 < bounds.y1 || w.x2 > bounds.x2 || w.y2 > bounds.y2 || w.x2 <= w.x1 || w.y2 <= w.y1) {
      return;
    }
    ToneProcessor<Pixel> processor(*this, source, output, settings);
    processor.setRenderWindow(w);
    processor.multiThread();
  }

  OFX::Clip* _source;
  OFX::Clip* _output;
  OFX::IntParam* _offset;
  OFX::DoubleParam* _gain;
  OFX::BooleanParam* _invert;
  OFX::ChoiceParam* _alpha;
  OFX::PushButtonParam* _reset;
};

// Returns the same pointer with its own type, so type-specific setters can follow. The script name
// is the parameter's id, such as CODE_4, not its visible label.
template <class Descriptor>
Descriptor* labelled(Descriptor* param, const std::string& label) {
  param->setLabels(label, label, label);
  param->setScriptName(param->getName());
  param->setHint(label);
  return param;
}

class PassThroughFactory : public OFX::PluginFactoryHelper<PassThroughFactory> {
 public:
  PassThroughFactory() : PluginFactoryHelper("com.quorvane.passthrough.ofx", 1, 2) {}

  void describe(OFX::ImageEffectDescriptor& desc) override {
    desc.setLabels("QvPassThrough", "QvPassThrough", "QvPassThrough");
    desc.setPluginGrouping("Quorvane");
    desc.setPluginDescription("Pass-through test effect");
    desc.addSupportedContext(OFX::ContextEnum::eContextFilter);
    desc.addSupportedBitDepth(OFX::BitDepthEnum::eBitDepthUByte);
    desc.addSupportedBitDepth(OFX::BitDepthEnum::eBitDepthFloat);
    desc.setSingleInstance(false);
    desc.setHostFrameThreading(false);
    desc.setSupportsMultiResolution(false);
    desc.setSupportsTiles(false);
    // render fetches the source at times other than the one being rendered, so temporal access is
    // declared here and again on the source clip.
    desc.setTemporalClipAccess(true);
    desc.setRenderTwiceAlways(false);
    desc.setSupportsMultipleClipPARs(false);
  }

  void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) override {
    OFX::ClipDescriptor* source = desc.defineClip(kSource);
    source->addSupportedComponent(OFX::PixelComponentEnum::ePixelComponentRGBA);
    source->setTemporalClipAccess(true);
    source->setSupportsTiles(false);
    source->setIsMask(false);
    OFX::ClipDescriptor* output = desc.defineClip(kOutput);
    output->addSupportedComponent(OFX::PixelComponentEnum::ePixelComponentRGBA);
    output->addSupportedComponent(OFX::PixelComponentEnum::ePixelComponentAlpha);
    output->setSupportsTiles(false);

    OFX::PageParamDescriptor* page = desc.definePageParam("Controls");
    page->addChild(*labelled(desc.definePushButtonParam(kReset), "Reset"));

    auto* offset = labelled(desc.defineIntParam(kOffset), "Frame offset");
    offset->setDefault(0);
    offset->setRange(-3, 3);
    offset->setDisplayRange(-3, 3);
    page->addChild(*offset);

    // The parent sets the nesting and the page lists the controls, so Gain and Invert are given
    // both. The group itself is not added to the page.
    auto* tone = labelled(desc.defineGroupParam(kTone), "Tone");
    tone->setOpen(true);

    auto* gain = labelled(desc.defineDoubleParam(kGain), "Gain");
    gain->setDefault(1.0);
    gain->setRange(0, 4);
    gain->setDisplayRange(0, 4);
    gain->setParent(*tone);
    page->addChild(*gain);

    auto* invert = labelled(desc.defineBooleanParam(kInvert), "Invert");
    invert->setDefault(false);
    // Gain has a single enabled state that follows Invert, which an Invert value varying over time
    // could not match.
    invert->setAnimates(false);
    invert->setParent(*tone);
    page->addChild(*invert);

    auto* alpha = labelled(desc.defineChoiceParam(kAlpha), "Alpha");
    // The order fixes the indices, Keep 0 and Opaque 1, and render compares with 1.
    alpha->appendOption("Keep");
    alpha->appendOption("Opaque");
    alpha->setDefault(0);
    alpha->setIsSecret(false);
    page->addChild(*alpha);
  }

  std::unique_ptr<OFX::ImageEffect> createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
    return std::make_unique<PassThroughEffect>(handle);
  }
};

}  // namespace

void OFX::Plugin::getPluginIDs(PluginFactoryArray& ids) {
  // Static because the array receives a pointer that is used after this call returns.
  static PassThroughFactory factory;
  ids.push_back(&factory);
}
