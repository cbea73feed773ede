// Copyright Quorvane. All rights reserved.
// The three detectors on the real models, on photographs of python3-skimage's data: faces
// found where they are (the astronaut, a composite of her face at three sizes), none on
// pictures without a face; the person labels covering her; the facial features in their
// places. Each test writes its overlays and figures to the picture folder of the build
// tree. Skipped when the real models were not built.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "detector_models.h"
#include "detector_pictures.h"
#include "model_test_support.h"

namespace model {
namespace {

using test::Letterbox;
using test::Picture;

const std::filesystem::path kPictures = QV_DETECTOR_PICTURE_DIR;

Picture skimagePicture(const char* name) {
  const std::optional<Picture> p = test::loadPicture(std::filesystem::path(QV_SKIMAGE_DATA_DIR) / name);
  EXPECT_TRUE(p.has_value()) << name;
  return p.value_or(Picture(8, 8));
}

void writeOverlay(const std::string& name, const qv::png::RgbaImage& image) {
  std::filesystem::create_directories(kPictures);
  std::string error;
  EXPECT_TRUE(qv::png::writePng(kPictures / name, image, error)) << error;
}

// One line of figures, to the test's output and to a figures file of the running test
// beside the pictures (made anew when the test starts writing it; ctest runs each test in
// a process of its own).
void record(const std::string& line) {
  static std::set<std::string> started;
  const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
  const bool first = started.insert(name).second;
  std::filesystem::create_directories(kPictures);
  std::ofstream(kPictures / (name + ".txt"), first ? std::ios::trunc : std::ios::app) << line << "\n";
  std::cout << line << "\n";
}

class RealDetectors : public testing::Test {
 protected:
  void SetUp() override {
    if (std::string(QV_SKIN_MODEL_DIR).empty()) GTEST_SKIP() << "the real models are not built";
    runner = test::detectorRunner(QV_SKIN_MODEL_DIR);
    ASSERT_NE(runner, nullptr);
  }

  // The faces of a picture letterboxed into the face input, as the skin run asks for them.
  FaceList faces(const Picture& p, Letterbox& box) {
    const std::vector<float> tensor = test::faceTensor(p, box);
    return filterFaces(runner->find<QvFaceDetector>()->run(runner.get(), tensor, 640), 0.2f, 20);
  }

  void writeFaces(const std::string& name, const Picture& p, const FaceList& list, const Letterbox& box) {
    qv::png::RgbaImage image = test::rgbaOf(p);
    for (const Face& f : list.faces) {
      const auto b = test::inPicture(f.box, box);
      test::drawBox(image, {int(b[0]), int(b[1]), int(b[2]), int(b[3])}, {255, 40, 40});
      record(fmt::format("{}: face {} at ({:.0f}, {:.0f})-({:.0f}, {:.0f}), {:.0f} px wide, score {:.3f}",
                         name, f.id, b[0], b[1], b[2], b[3], b[2] - b[0], f.score));
    }
    if (list.faces.empty()) record(fmt::format("{}: no face", name));
    writeOverlay(name + ".png", image);
  }

  const test::RuntimeRoot _root;
  const test::DiagnosticCapture _quiet;
  std::shared_ptr<ModelRunner> runner;
};

// The astronaut's face: its centre and its width in her picture's pixels (the detector's
// box is half as wide again: it takes in forehead, chin and surround).
constexpr double kFaceX = 226, kFaceY = 126, kFaceWidth = 98;

bool inside(double x, double y, const std::array<double, 4>& b) {
  return b[0] <= x && x < b[2] && b[1] <= y && y < b[3];
}

TEST_F(RealDetectors, FindTheAstronautsFace) {
  const Picture astronaut = skimagePicture("astronaut.png");
  Letterbox box;
  const FaceList list = faces(astronaut, box);
  writeFaces("astronaut_faces", astronaut, list, box);
  ASSERT_EQ(list.faces.size(), 1u);
  const auto b = test::inPicture(list.faces[0].box, box);
  EXPECT_TRUE(inside(kFaceX, kFaceY, b));
  EXPECT_GT(b[2] - b[0], 1.0 * kFaceWidth);
  EXPECT_LT(b[2] - b[0], 2.2 * kFaceWidth);
}

TEST_F(RealDetectors, FindFacesAtThreeSizesInOnePicture) {
  // Her head (160 x 180 about the face) at three scales, faces about 60, 120 and 250
  // pixels wide, on grey.
  const Picture astronaut = skimagePicture("astronaut.png");
  const Picture head = test::cropped(astronaut, {146, 36, 306, 216});
  struct Planted {
    double faceWidth;
    int left, top;
  };
  const Planted planted[] = {{60, 60, 300}, {120, 16, 16}, {250, 226, 6}};
  Picture composite(640, 480, 0.5f);
  for (const Planted& p : planted) {
    const double s = p.faceWidth / kFaceWidth;
    test::paste(composite, test::resized(head, int(head.width * s), int(head.height * s)), p.left, p.top);
  }
  Letterbox box;
  const FaceList list = faces(composite, box);
  writeFaces("three_sizes_faces", composite, list, box);
  EXPECT_EQ(list.faces.size(), 3u);
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.faceWidth);
    const double s = p.faceWidth / kFaceWidth;
    const double x = p.left + (kFaceX - 146) * s, y = p.top + (kFaceY - 36) * s;
    int found = 0;
    for (const Face& f : list.faces) {
      const auto b = test::inPicture(f.box, box);
      if (!inside(x, y, b)) continue;
      ++found;
      EXPECT_GT(b[2] - b[0], 1.0 * p.faceWidth);
      EXPECT_LT(b[2] - b[0], 2.2 * p.faceWidth);
    }
    EXPECT_EQ(found, 1);
  }
}

TEST_F(RealDetectors, FindNoFaceInPicturesWithoutOne) {
  for (const char* name : {"coffee.png", "coins.png", "brick.png"}) {
    SCOPED_TRACE(name);
    const Picture p = skimagePicture(name);
    Letterbox box;
    const FaceList list = faces(p, box);
    writeFaces(std::string("no_face_") + std::filesystem::path(name).stem().string(), p, list, box);
    EXPECT_TRUE(list.faces.empty());
  }
}

// Share of the pixels of `region` (in the labels' pixels) whose label passes `test`.
template <class Test>
double share(const std::vector<std::uint8_t>& labels, int width, const Rect& region, Test test) {
  std::size_t hits = 0, all = 0;
  for (int y = region.y0; y < region.y1; ++y)
    for (int x = region.x0; x < region.x1; ++x, ++all) hits += test(labels[std::size_t(y) * width + x]);
  return all == 0 ? 0.0 : double(hits) / all;
}

// A rectangle of the astronaut's pixels in a letterboxed input's pixels.
Rect inInput(const Rect& r, const Letterbox& box) {
  return {box.left + int(r.x0 * box.scale), box.top + int(r.y0 * box.scale),
          box.left + int(r.x1 * box.scale), box.top + int(r.y1 * box.scale)};
}

template <int Variant>
void checkPerson(ModelRunner& runner, const Picture& astronaut) {
  constexpr HumanModelSize size = QvHumanDetector<Variant>::kSize;
  SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
  Letterbox box;
  const std::vector<float> tensor = test::imagenetTensor(astronaut, size.width, size.height, box);
  const ModelOutput out = runner.find<QvHumanDetector<Variant>>()->run(&runner, tensor, size.width);
  ASSERT_NE(out.labels, nullptr);
  const std::vector<std::uint8_t>& labels = *out.labels;
  writeOverlay(fmt::format("person_{}x{}.png", size.width, size.height),
               test::labelOverlay(test::imagenetPicture(tensor, size.width, size.height), labels,
                                  {{0, 0, 0}, {255, 160, 0}, {160, 0, 255}, {0, 200, 255}}));
  // Her suit and helmet-free head, the wall behind her and her cheeks, in her pixels.
  const double person = share(labels, size.width, inInput({100, 300, 350, 500}, box), [](auto l) { return l > 0; });
  const double wall = share(labels, size.width, inInput({380, 0, 512, 80}, box), [](auto l) { return l == 0; });
  const double cheeks = share(labels, size.width, inInput({190, 110, 240, 150}, box), [](auto l) { return l == 1; });
  record(fmt::format("person {}x{}: suit {:.3f} person, wall {:.3f} background, cheeks {:.3f} skin",
                     size.width, size.height, person, wall, cheeks));
  EXPECT_GT(person, 0.9);
  EXPECT_GT(wall, 0.9);
  EXPECT_GT(cheeks, 0.5);
}

TEST_F(RealDetectors, PersonLabelsCoverTheAstronautAtEveryVariantSize) {
  const Picture astronaut = skimagePicture("astronaut.png");
  checkPerson<0>(*runner, astronaut);
  checkPerson<1>(*runner, astronaut);
  checkPerson<2>(*runner, astronaut);
}

TEST_F(RealDetectors, FeatureMapSeparatesSkinBrowsEyesNoseAndLips) {
  // Her face as the run would cut it for the feature model.
  const Picture crop = test::cropped(skimagePicture("astronaut.png"), {153, 52, 300, 200});
  Letterbox box;
  const std::vector<float> tensor = test::imagenetTensor(crop, 384, 384, box);
  const ModelOutput out = runner->find<QvFaceFeaturesDetector>()->run(runner.get(), tensor, 384);
  ASSERT_NE(out.labels, nullptr);
  const std::vector<std::uint8_t>& labels = *out.labels;
  writeOverlay("features.png", test::labelOverlay(test::imagenetPicture(tensor, 384, 384), labels,
                                                  {{0, 0, 0}, {255, 0, 80}, {0, 120, 255}, {120, 60, 0},
                                                   {255, 200, 0}, {0, 0, 0}, {0, 255, 0}}));
  // Classes: 1 lips, 2 eyes, 3 eyebrows, 4 face skin, 6 mouth opening.
  struct Region {
    const char* name;
    int label;
    std::size_t pixels = 0;
    double meanRow = 0;
  };
  std::array<Region, 5> regions{{{"lips", 1}, {"eyes", 2}, {"brows", 3}, {"skin", 4}, {"mouth", 6}}};
  for (Region& r : regions) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (labels[i] != r.label) continue;
      ++r.pixels;
      r.meanRow += double(i / 384);
    }
    if (r.pixels > 0) r.meanRow /= double(r.pixels);
  }
  // The nose, from between the eyes to above the lips on the face's middle line, is skin.
  const double nose = share(labels, 384, {170, 140, 210, 200}, [](auto l) { return l == 4; });
  const double cheeks = share(labels, 384, {100, 150, 280, 250}, [](auto l) { return l == 4; });
  for (const Region& r : regions) {
    record(fmt::format("features: {} {} pixels, mean row {:.1f}", r.name, r.pixels, r.meanRow));
  }
  record(fmt::format("features: nose {:.3f} skin, cheeks and nose {:.3f} skin", nose, cheeks));
  for (const Region& r : regions) EXPECT_GT(r.pixels, 500u) << r.name;
  EXPECT_LT(regions[2].meanRow, regions[1].meanRow);  // brows above the eyes
  EXPECT_LT(regions[1].meanRow, regions[0].meanRow);  // eyes above the lips
  EXPECT_GT(nose, 0.8);
  EXPECT_GT(cheeks, 0.5);
}

}  // namespace
}  // namespace model
