// Copyright Quorvane. All rights reserved.
#include "effects/noise/kernels/noise_catalogue.h"

#include <array>
#include <string_view>

#include "effects/noise/kernels/blur_edges_kernels.h"
#include "effects/noise/kernels/combine_levels_kernels.h"
#include "effects/noise/kernels/combine_maps_kernels.h"
#include "effects/noise/kernels/combine_sources_kernels.h"
#include "effects/noise/kernels/edge_kernels.h"
#include "effects/noise/kernels/light_only_kernels.h"
#include "effects/noise/kernels/noise_kernel_names.h"
#include "effects/noise/kernels/smooth_edges_kernels.h"
#include "kernels/box_blur_kernels.h"
#include "kernels/conversion_kernels.h"
#include "kernels/iir_gauss_kernels.h"
#include "kernels/kernel_names.h"
#include "kernels/label_mask_kernels.h"
#include "kernels/mask_combine_kernels.h"
#include "kernels/resample_kernels.h"
#include "kernels/tensor_kernels.h"
#include "kernels/twofold_kernels.h"

namespace mz::kernels {
namespace {

using namespace parallelsdk::kernels;

// Lists the CPU kernel bodies of the noise build in one compile-time table and hands that table
// out as a read-only span. A row binds a kernel function to a key and a public name; the table
// gathers the rows, the noise effect's own kernels first and the shared image kernels after them.
// Nothing is added or changed at run time, so a new kernel needs its declaration included above
// and a row of its own. What a kernel expects as parameters and launch size is described with its
// declaration, since a row carries only the function and two strings.
template <parallelsdk::xKernelBody Body>
constexpr parallelsdk::xCatalogueEntry row(std::string_view key, std::string_view name) {
  // The kernel is a template argument, so a function that does not fit xKernelBody fails to
  // compile. The two strings have no such protection: both are string views, and swapping them, or
  // pairing a name with the wrong body of the same signature, still compiles. The views do not own
  // their text, so they must refer to characters that last as long as the table, as the literals
  // and the constexpr name constants do. Text put together at run time cannot be used, because the
  // table is a constant expression.
  return parallelsdk::kernelEntry<Body>(key, name);
}

// Keys run from func_0 to func_58 and go on at func_72 up to func_126, so a key's number is not
// always its index: func_72 is at index 59 of 114 rows. Names do not always describe the body
// either: the kCombineEdgesMean names without Color belong to the median kernels, and the
// kCombineEdgesMedian names to the orientation votes. The level-combine and light-only families
// are asked for by prefix plus format suffix, but most of their names are spelled out here, so a
// changed prefix or suffix must be changed in these literals too, such as ARGB15 for the Argb16
// bodies.
constexpr auto kEntries = std::to_array<parallelsdk::xCatalogueEntry>({
    // The noise build's own kernels: analysis, smoothing, then the temporal combines.
    row<edgeDetectorKernel>("func_0", kEdgeDetectorName),
    row<edgeDetectorFastKernel>("func_1", kEdgeDetectorFastName),
    row<edgeStrengthKernel>("func_2", kEdgeStrengthName),
    row<gradientTempBufferKernel>("func_3", kGradientName),
    row<gradientCorrectionKernel>("func_4", kGradientCorrectionName),
    row<smoothEdgesKernel>("func_5", kSmoothEdgesName),
    row<combineLevelsKernel_Ycc>("func_6", "process_mz_combineLevels_YCC"),
    row<combineLevelsKernel_Vuya8>("func_7", "process_mz_combineLevels_VUYA8"),
    row<combineLevelsKernel_VuyaF32>("func_8", "process_mz_combineLevels_VUYA32"),
    row<combineLevelsKernel_Bgra8>("func_9", "process_mz_combineLevels_BGRA8"),
    row<combineLevelsKernel_BgraF16>("func_10", "process_mz_combineLevels_BGRAHalf"),
    row<combineLevelsKernel_BgraF32>("func_11", "process_mz_combineLevels_BGRA32"),
    row<combineLevelsKernel_Rgba8>("func_12", "process_mz_combineLevels_RGBA8"),
    row<combineLevelsKernel_RgbaF16a>("func_13", "process_mz_combineLevels_RGBA16"),
    row<combineLevelsKernel_RgbaF16b>("func_14", "process_mz_combineLevels_RGBAHalf"),
    row<combineLevelsKernel_RgbaF32>("func_15", "process_mz_combineLevels_RGBA32"),
    row<combineLevelsKernel_Argb8>("func_16", "process_mz_combineLevels_ARGB8"),
    row<combineLevelsKernel_Argb16>("func_17", "process_mz_combineLevels_ARGB15"),
    row<combineLevelsKernel_ArgbF32>("func_18", "process_mz_combineLevels_ARGB32"),
    row<combineLevelsKernel_YccGraded>("func_19", kCombineLevelsGradedName),
    row<applyLightOnlyKernel_Vuya8>("func_20", "process_mz_applyLightOnly_VUYA8"),
    row<applyLightOnlyKernel_VuyaF32>("func_21", "process_mz_applyLightOnly_VUYA32"),
    row<applyLightOnlyKernel_Bgra8>("func_22", "process_mz_applyLightOnly_BGRA8"),
    row<applyLightOnlyKernel_BgraF16>("func_23", "process_mz_applyLightOnly_BGRAHalf"),
    row<applyLightOnlyKernel_BgraF32>("func_24", "process_mz_applyLightOnly_BGRA32"),
    row<applyLightOnlyKernel_Rgba8>("func_25", "process_mz_applyLightOnly_RGBA8"),
    row<applyLightOnlyKernel_RgbaF16a>("func_26", "process_mz_applyLightOnly_RGBA16"),
    row<applyLightOnlyKernel_RgbaF16b>("func_27", "process_mz_applyLightOnly_RGBAHalf"),
    row<applyLightOnlyKernel_RgbaF32>("func_28", "process_mz_applyLightOnly_RGBA32"),
    row<applyLightOnlyKernel_Argb8>("func_29", "process_mz_applyLightOnly_ARGB8"),
    row<applyLightOnlyKernel_Argb16>("func_30", "process_mz_applyLightOnly_ARGB15"),
    row<applyLightOnlyKernel_ArgbF32>("func_31", "process_mz_applyLightOnly_ARGB32"),
    row<applyLightOnlyKernel_Ycc>("func_32", "process_mz_applyLightOnly_YCC"),
    row<combineEdgeMedian3Kernel>("func_33", kCombineEdgesMean3Name),
    row<combineOrientationVote3Kernel>("func_34", kCombineEdgesMedian3Name),
    row<combineEdgeMedian5Kernel>("func_35", kCombineEdgesMean5Name),
    row<combineOrientationVote5Kernel>("func_36", kCombineEdgesMedian5Name),
    row<combineEdgeMedian7Kernel>("func_37", kCombineEdgesMean7Name),
    row<combineOrientationVote7Kernel>("func_38", kCombineEdgesMedian7Name),
    row<combineColourEdges3Kernel>("func_39", kCombineEdgesMean3ColorName),
    row<combineColourOrientations3Kernel>("func_40", kCombineEdgesMedian3ColorName),
    row<combineColourEdges5Kernel>("func_41", kCombineEdgesMean5ColorName),
    row<combineColourOrientations5Kernel>("func_42", kCombineEdgesMedian5ColorName),
    row<combineColourEdges7Kernel>("func_43", kCombineEdgesMean7ColorName),
    row<combineColourOrientations7Kernel>("func_44", kCombineEdgesMedian7ColorName),
    row<combineSources7Kernel>("func_45", kCombineSources7Name),
    row<blurEdgesKernel>("func_46", kBlurEdgesName),
    // Shared image kernels: the recursive Gaussian passes, then the conversions, scaling,
    // resampling, tensors, masks and box blurs.
    row<iirGaussMonoBackwardKernel>("func_47", kIirGaussYccLumaHName),
    row<iirGaussMonoVerticalKernel>("func_48", kIirGaussYccLumaVDownName),
    row<iirGaussMonoBlendYccKernel>("func_49", kIirGaussYccLumaVUpName),
    row<iirGaussQuadHorizontalKernel>("func_50", kIirGaussYccHName),
    row<iirGaussQuadVerticalKernel>("func_51", kIirGaussYccVDownName),
    row<iirGaussQuadBlendYccKernel>("func_52", kIirGaussYccVUpName),
    row<iirGaussQuadHorizontalBKernel>("func_53", kIirGaussRgba8HName),
    row<iirGaussQuadVerticalBKernel>("func_54", kIirGaussRgba8VDownName),
    row<iirGaussQuadBlendRgba8Kernel>("func_55", kIirGaussRgba8VUpName),
    row<iirGaussMonoBackwardBKernel>("func_56", kIirGaussGray8HName),
    row<iirGaussMonoVerticalBKernel>("func_57", kIirGaussGray8VDownName),
    row<iirGaussMonoBlendGray8Kernel>("func_58", kIirGaussGray8VUpName),
    row<floatToRgb8Kernel>("func_72", kFloatToRgb8Name),
    row<yccToRgb8Kernel>("func_73", kYccToRgb8Name),
    row<yccFromVuya8Kernel>("func_74", kYccFromVuya8Name),
    row<yccFromVuyaFloatKernel>("func_75", kYccFromVuyaFloatName),
    row<yccFromBgra8Kernel>("func_76", kYccFromBgra8Name),
    row<yccFromHalfKernel>("func_77", kYccFromHalfName),
    row<yccFromBgraFloatKernel>("func_78", kYccFromBgraFloatName),
    row<yccFromRgba8Kernel>("func_79", kYccFromRgba8Name),
    row<yccFromHalfBKernel>("func_80", kYccFromHalfBName),
    row<yccFromHalfCKernel>("func_81", kYccFromHalfCName),
    row<yccFromRgbaFloatKernel>("func_82", kYccFromRgbaFloatName),
    row<yccFromArgb8Kernel>("func_83", kYccFromArgb8Name),
    row<yccFromArgb15Kernel>("func_84", kYccFromArgb15Name),
    row<yccFromArgbFloatKernel>("func_85", kYccFromArgbFloatName),
    row<yccRowSum3Kernel>("func_86", kYccRowSum3Name),
    row<yccDownsample2Kernel>("func_87", kYccDownsample2Name),
    row<yccBoxDown2Kernel>("func_88", kYccBoxDown2Name),
    row<yccUpsample2Stage1Kernel>("func_89", kYccUpsample2Stage1Name),
    row<yccUpsample2Stage2Kernel>("func_90", kYccUpsample2Stage2Name),
    row<stridedGatherKernel>("func_91", kStridedGatherName),
    row<resample4Tap8Kernel>("func_92", kResample4Tap8Name),
    row<resample4TapFloatKernel>("func_93", kResample4TapFloatName),
    row<areaDownscaleMonoKernel>("func_94", kAreaDownscaleMonoName),
    row<areaDownscaleGray8Kernel>("func_95", kAreaDownscaleGray8Name),
    row<yccLinearToFloatKernel>("func_96", kYccLinearToFloatName),
    row<yccLinearToRgb8Kernel>("func_97", kYccLinearToRgb8Name),
    row<yccAreaDownscaleKernel>("func_98", kYccAreaDownscaleName),
    row<yccAreaDownscaleRgb8Kernel>("func_99", kYccAreaDownscaleRgb8Name),
    row<yccToTensorLinearKernel>("func_100", kTensorFaceLinearName),
    row<yccToTensorAreaKernel>("func_101", kTensorFaceAreaName),
    row<yccToTensorImageNetKernel>("func_102", kTensorFeatLinearName),
    row<yccToTensorImageNetBKernel>("func_103", kTensorHumanLinearName),
    row<labelMaskLinearKernel>("func_104", kLabelMaskLinearName),
    row<labelMaskAreaKernel>("func_105", kLabelMaskAreaName),
    row<labelBitMaskLinearKernel>("func_106", kLabelBitMaskLinearName),
    row<labelBitMaskAreaKernel>("func_107", kLabelBitMaskAreaName),
    row<labelIndexMaskLinearKernel>("func_108", kLabelIndexMaskLinearName),
    row<labelIndexMaskAreaKernel>("func_109", kLabelIndexMaskAreaName),
    row<areaResampleRgba8Kernel>("func_110", kAreaResampleRgba8Name),
    row<linearResampleRgba8Kernel>("func_111", kLinearResampleRgba8Name),
    row<yccToTensorImageNetAreaKernel>("func_112", kTensorFeatAreaName),
    row<yccToTensorImageNetAreaBKernel>("func_113", kTensorHumanAreaName),
    row<iirGaussQuadHorizontalCKernel>("func_114", kIirGaussMask8Stage1Name),
    row<iirGaussQuadHorizontalDKernel>("func_115", kIirGaussMask16Stage1Name),
    row<iirGaussQuadVerticalCKernel>("func_116", kIirGaussMaskStage2Name),
    row<iirGaussQuadBlendMaskKernel>("func_117", kIirGaussMaskStage3Name),
    row<maskMaxKernel>("func_118", kMaskMaxName),
    row<planeAverage3Kernel>("func_119", kPlaneAverage3Name),
    row<maskAverage3Kernel>("func_120", kMaskAverage3Name),
    row<maskAverage5Kernel>("func_121", kMaskAverage5Name),
    row<boxBlurRowsTransposed16Kernel>("func_122", kBoxBlurMask16Name),
    row<boxBlurRowsTransposed8Kernel>("func_123", kBoxBlurMask8Name),
    row<boxBlurRowsTransposed16BKernel>("func_124", kBoxBlurChannels16Name),
    row<boxBlurRowsTransposed16CKernel>("func_125", kBoxBlurChannels8To16Name),
    row<boxBlurRowsTransposed8BKernel>("func_126", kBoxBlurChannels16To8Name),
});

}  // namespace

// The span points straight at the constant array, so nothing is copied and it stays valid for the
// whole run; a caller may keep it but cannot change the entries through it. The array is
// initialised at compile time, which means this can be called from several threads without a lock,
// and even while other static objects are still being constructed. The length follows from the
// number of rows, so adding or removing one needs no count to be updated, but it moves the index
// of the rows after it. Code that needs a particular kernel should therefore go by its key or
// name, not by its position.
std::span<const parallelsdk::xCatalogueEntry> noiseCatalogue() { return kEntries; }

}  // namespace mz::kernels
