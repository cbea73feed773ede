// Copyright Quorvane. All rights reserved.
// The benchmark module's kernel table: the shared kernels at the keys the skin build uses.
#include <array>

#include "compute/catalogue.h"
#include "kernels/box_blur_kernels.h"
#include "kernels/conversion_kernels.h"
#include "kernels/iir_gauss_kernels.h"
#include "kernels/kernel_names.h"
#include "kernels/label_mask_kernels.h"
#include "kernels/mask_combine_kernels.h"
#include "kernels/resample_kernels.h"
#include "kernels/tensor_kernels.h"
#include "kernels/twofold_kernels.h"

namespace parallelsdk {

std::span<const xCatalogueEntry> moduleCatalogue() {
  using namespace kernels;
  static constexpr std::array entries = {
      kernelEntry<floatToRgb8Kernel>("func_67", kFloatToRgb8Name),
      kernelEntry<yccToRgb8Kernel>("func_68", kYccToRgb8Name),
      kernelEntry<yccFromVuya8Kernel>("func_69", kYccFromVuya8Name),
      kernelEntry<yccFromVuyaFloatKernel>("func_70", kYccFromVuyaFloatName),
      kernelEntry<yccFromBgra8Kernel>("func_71", kYccFromBgra8Name),
      kernelEntry<yccFromHalfKernel>("func_72", kYccFromHalfName),
      kernelEntry<yccFromBgraFloatKernel>("func_73", kYccFromBgraFloatName),
      kernelEntry<yccFromRgba8Kernel>("func_74", kYccFromRgba8Name),
      kernelEntry<yccFromHalfBKernel>("func_75", kYccFromHalfBName),
      kernelEntry<yccFromHalfCKernel>("func_76", kYccFromHalfCName),
      kernelEntry<yccFromRgbaFloatKernel>("func_77", kYccFromRgbaFloatName),
      kernelEntry<yccFromArgb8Kernel>("func_78", kYccFromArgb8Name),
      kernelEntry<yccFromArgb15Kernel>("func_79", kYccFromArgb15Name),
      kernelEntry<yccFromArgbFloatKernel>("func_80", kYccFromArgbFloatName),
      kernelEntry<yccRowSum3Kernel>("func_81", kYccRowSum3Name),
      kernelEntry<yccDownsample2Kernel>("func_82", kYccDownsample2Name),
      kernelEntry<yccBoxDown2Kernel>("func_83", kYccBoxDown2Name),
      kernelEntry<yccUpsample2Stage1Kernel>("func_84", kYccUpsample2Stage1Name),
      kernelEntry<yccUpsample2Stage2Kernel>("func_85", kYccUpsample2Stage2Name),
      // Resampling, model input tensors, label masks and mask combination.
      kernelEntry<stridedGatherKernel>("func_86", kStridedGatherName),
      kernelEntry<resample4Tap8Kernel>("func_87", kResample4Tap8Name),
      kernelEntry<resample4TapFloatKernel>("func_88", kResample4TapFloatName),
      kernelEntry<areaDownscaleMonoKernel>("func_89", kAreaDownscaleMonoName),
      kernelEntry<areaDownscaleGray8Kernel>("func_90", kAreaDownscaleGray8Name),
      kernelEntry<yccLinearToFloatKernel>("func_91", kYccLinearToFloatName),
      kernelEntry<yccLinearToRgb8Kernel>("func_92", kYccLinearToRgb8Name),
      kernelEntry<yccAreaDownscaleKernel>("func_93", kYccAreaDownscaleName),
      kernelEntry<yccAreaDownscaleRgb8Kernel>("func_94", kYccAreaDownscaleRgb8Name),
      kernelEntry<yccToTensorLinearKernel>("func_95", kTensorFaceLinearName),
      kernelEntry<yccToTensorAreaKernel>("func_96", kTensorFaceAreaName),
      kernelEntry<yccToTensorImageNetKernel>("func_97", kTensorFeatLinearName),
      kernelEntry<yccToTensorImageNetBKernel>("func_98", kTensorHumanLinearName),
      kernelEntry<labelMaskLinearKernel>("func_99", kLabelMaskLinearName),
      kernelEntry<labelMaskAreaKernel>("func_100", kLabelMaskAreaName),
      kernelEntry<labelBitMaskLinearKernel>("func_101", kLabelBitMaskLinearName),
      kernelEntry<labelBitMaskAreaKernel>("func_102", kLabelBitMaskAreaName),
      kernelEntry<labelIndexMaskLinearKernel>("func_103", kLabelIndexMaskLinearName),
      kernelEntry<labelIndexMaskAreaKernel>("func_104", kLabelIndexMaskAreaName),
      kernelEntry<areaResampleRgba8Kernel>("func_105", kAreaResampleRgba8Name),
      kernelEntry<linearResampleRgba8Kernel>("func_106", kLinearResampleRgba8Name),
      kernelEntry<yccToTensorImageNetAreaKernel>("func_107", kTensorFeatAreaName),
      kernelEntry<yccToTensorImageNetAreaBKernel>("func_108", kTensorHumanAreaName),
      kernelEntry<maskMaxKernel>("func_113", kMaskMaxName),
      kernelEntry<planeAverage3Kernel>("func_114", kPlaneAverage3Name),
      kernelEntry<maskAverage3Kernel>("func_115", kMaskAverage3Name),
      kernelEntry<maskAverage5Kernel>("func_116", kMaskAverage5Name),
      // Recursive Gaussian passes and the running-sum box blur.
      kernelEntry<iirGaussMonoBackwardKernel>("func_42", kIirGaussYccLumaHName),
      kernelEntry<iirGaussMonoVerticalKernel>("func_43", kIirGaussYccLumaVDownName),
      kernelEntry<iirGaussMonoBlendYccKernel>("func_44", kIirGaussYccLumaVUpName),
      kernelEntry<iirGaussQuadHorizontalKernel>("func_45", kIirGaussYccHName),
      kernelEntry<iirGaussQuadVerticalKernel>("func_46", kIirGaussYccVDownName),
      kernelEntry<iirGaussQuadBlendYccKernel>("func_47", kIirGaussYccVUpName),
      kernelEntry<iirGaussQuadHorizontalBKernel>("func_48", kIirGaussRgba8HName),
      kernelEntry<iirGaussQuadVerticalBKernel>("func_49", kIirGaussRgba8VDownName),
      kernelEntry<iirGaussQuadBlendRgba8Kernel>("func_50", kIirGaussRgba8VUpName),
      kernelEntry<iirGaussMonoBackwardBKernel>("func_51", kIirGaussGray8HName),
      kernelEntry<iirGaussMonoVerticalBKernel>("func_52", kIirGaussGray8VDownName),
      kernelEntry<iirGaussMonoBlendGray8Kernel>("func_53", kIirGaussGray8VUpName),
      kernelEntry<iirGaussQuadHorizontalCKernel>("func_109", kIirGaussMask8Stage1Name),
      kernelEntry<iirGaussQuadHorizontalDKernel>("func_110", kIirGaussMask16Stage1Name),
      kernelEntry<iirGaussQuadVerticalCKernel>("func_111", kIirGaussMaskStage2Name),
      kernelEntry<iirGaussQuadBlendMaskKernel>("func_112", kIirGaussMaskStage3Name),
      kernelEntry<boxBlurRowsTransposed16Kernel>("func_117", kBoxBlurMask16Name),
      kernelEntry<boxBlurRowsTransposed8Kernel>("func_118", kBoxBlurMask8Name),
      kernelEntry<boxBlurRowsTransposed16BKernel>("func_119", kBoxBlurChannels16Name),
      kernelEntry<boxBlurRowsTransposed16CKernel>("func_120", kBoxBlurChannels8To16Name),
      kernelEntry<boxBlurRowsTransposed8BKernel>("func_121", kBoxBlurChannels16To8Name),
  };
  return entries;
}

}  // namespace parallelsdk
