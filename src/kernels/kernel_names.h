// Copyright Quorvane. All rights reserved.
// Public names of the shared kernels, as pipelines ask for them and as every build's
// catalogue declares them under its own keys: the conversions between host formats and
// YCC, the twofold reduction and enlargement, the resampling passes with the model input
// tensors, label masks and mask combinations, the recursive Gaussian blur passes and the
// running-sum box blur. Each family's section says how its names are formed.
#pragma once

#include <string_view>

#include "compute/pyramid.h"

namespace parallelsdk::kernels {

// --- Conversions and twofold scaling ------------------------------------------------------
// An input conversion is asked for as kYccFromPrefix followed by the source's format
// suffix (filter::pixelFormatSuffix). The second RGBA half-float entry of the host-format
// list has the same layout as the first and no suffix of its own, so it is declared as
// "RGBAHalf", which no image's format produces.
inline constexpr std::string_view kYccFromPrefix = "process_YCC_from_";

inline constexpr std::string_view kFloatToRgb8Name = "process_RGB8_from_Float";
inline constexpr std::string_view kYccToRgb8Name = "process_RGB8_from_YCC";

// In host-format order.
inline constexpr std::string_view kYccFromVuya8Name = "process_YCC_from_VUYA8";
inline constexpr std::string_view kYccFromVuyaFloatName = "process_YCC_from_VUYA32";
inline constexpr std::string_view kYccFromBgra8Name = "process_YCC_from_BGRA8";
inline constexpr std::string_view kYccFromHalfName = "process_YCC_from_BGRAHalf";
inline constexpr std::string_view kYccFromBgraFloatName = "process_YCC_from_BGRA32";
inline constexpr std::string_view kYccFromRgba8Name = "process_YCC_from_RGBA8";
inline constexpr std::string_view kYccFromHalfBName = "process_YCC_from_RGBA16";
inline constexpr std::string_view kYccFromHalfCName = "process_YCC_from_RGBAHalf";
inline constexpr std::string_view kYccFromRgbaFloatName = "process_YCC_from_RGBA32";
inline constexpr std::string_view kYccFromArgb8Name = "process_YCC_from_ARGB8";
inline constexpr std::string_view kYccFromArgb15Name = "process_YCC_from_ARGB15";
inline constexpr std::string_view kYccFromArgbFloatName = "process_YCC_from_ARGB32";

// The two passes of the two-pass reduction, the one-pass reduction the pyramids queue,
// and the two stages of the enlargement.
inline constexpr std::string_view kYccRowSum3Name = "process_scaleDown2Average2x_stage1";
inline constexpr std::string_view kYccDownsample2Name = "process_scaleDown2Average2x_stage2";
inline constexpr std::string_view kYccBoxDown2Name = kScaleDownKernel;
inline constexpr std::string_view kYccUpsample2Stage1Name = "process_scaleUp2Bicubic_stage1";
inline constexpr std::string_view kYccUpsample2Stage2Name = "process_scaleUp2Bicubic_stage2";

// --- Resampling, model input tensors, label masks and mask combination ---------------------
// A rescale is a pass across ("_stage1") and a pass down ("_stage2"), each by area when
// that direction shrinks ("scaleDown") and linear otherwise ("scaleBilinear"). The cubic
// and 8-bit plane rescalers and the passes down to 3-byte RGB are asked for by no
// pipeline and carry names of the same pattern.
inline constexpr std::string_view kStridedGatherName = "process_fillHashBuffer";
inline constexpr std::string_view kResample4Tap8Name = "process_scaleBicubicGray8_stage1";
inline constexpr std::string_view kResample4TapFloatName = "process_scaleBicubicGray8_stage2";
inline constexpr std::string_view kAreaDownscaleMonoName = "process_scaleDownGray8_stage1";
inline constexpr std::string_view kAreaDownscaleGray8Name = "process_scaleDownGray8_stage2";
inline constexpr std::string_view kYccLinearToFloatName = "process_scaleBilinearYCC_stage1";
inline constexpr std::string_view kYccLinearToRgb8Name = "process_scaleBilinearYCCtoRGB8_stage2";
inline constexpr std::string_view kYccAreaDownscaleName = "process_scaleDownYCC_stage1";
inline constexpr std::string_view kYccAreaDownscaleRgb8Name = "process_scaleDownYCCtoRGB8_stage2";
inline constexpr std::string_view kAreaResampleRgba8Name = "process_scaleDownModelMask_stage2";
inline constexpr std::string_view kLinearResampleRgba8Name =
    "process_scaleBilinearModelMask_stage2";

// Model input tensors, the pass down after a YCC pass across: "process_scaleDownFloat" or
// "process_scaleBilinearFloat", the model's name, "_stage2". The face detector takes the
// symmetric normalisation, the feature and person models the ImageNet one, each under
// keys of its own.
inline constexpr std::string_view kTensorFaceLinearName = "process_scaleBilinearFloatFace3_stage2";
inline constexpr std::string_view kTensorFaceAreaName = "process_scaleDownFloatFace3_stage2";
inline constexpr std::string_view kTensorFeatLinearName = "process_scaleBilinearFloatFeat_stage2";
inline constexpr std::string_view kTensorHumanLinearName = "process_scaleBilinearFloatHuman_stage2";
inline constexpr std::string_view kTensorFeatAreaName = "process_scaleDownFloatFeat_stage2";
inline constexpr std::string_view kTensorHumanAreaName = "process_scaleDownFloatHuman_stage2";

// Label passes across, "process_scaleBilinearModelMask" or "process_scaleDownModelMask",
// the model's name, "_stage1": the person model ("Human") takes the label variant, the
// per-face model ("Full") the bit-set variant; the index variant answers to "Index".
inline constexpr std::string_view kLabelMaskLinearName =
    "process_scaleBilinearModelMaskHuman_stage1";
inline constexpr std::string_view kLabelMaskAreaName = "process_scaleDownModelMaskHuman_stage1";
inline constexpr std::string_view kLabelBitMaskLinearName =
    "process_scaleBilinearModelMaskFull_stage1";
inline constexpr std::string_view kLabelBitMaskAreaName = "process_scaleDownModelMaskFull_stage1";
inline constexpr std::string_view kLabelIndexMaskLinearName =
    "process_scaleBilinearModelMaskIndex_stage1";
inline constexpr std::string_view kLabelIndexMaskAreaName =
    "process_scaleDownModelMaskIndex_stage1";

// Mask combination.
inline constexpr std::string_view kMaskMaxName = "process_faceMasksCombine";
inline constexpr std::string_view kPlaneAverage3Name = "process_averagePlanes3";
inline constexpr std::string_view kMaskAverage3Name = "process_combineMasks3";
inline constexpr std::string_view kMaskAverage5Name = "process_combineMasks5";

// --- Recursive Gaussian blur passes ------------------------------------------------------
// Each chain is a horizontal pass ("_H"), a vertical downward pass ("_V_down") and the
// final upward pass ("_V_up"). The 8-bit chains are asked for by no pipeline and carry
// names of the same pattern. The vertical passes of the mask chain and of the 8-bit
// four-channel chain compute what the YCC four-word vertical pass computes, and the
// vertical pass of the byte-0 chain what the luma one computes, under names of their own.
inline constexpr std::string_view kIirGaussYccLumaHName = "process_gaussianPixelYccY_H";
inline constexpr std::string_view kIirGaussYccLumaVDownName = "process_gaussianPixelYccY_V_down";
inline constexpr std::string_view kIirGaussYccLumaVUpName = "process_gaussianPixelYccY_V_up";
inline constexpr std::string_view kIirGaussYccHName = "process_gaussianPixelYcc_H";
inline constexpr std::string_view kIirGaussYccVDownName = "process_gaussianPixelYcc_V_down";
inline constexpr std::string_view kIirGaussYccVUpName = "process_gaussianPixelYcc_V_up";
inline constexpr std::string_view kIirGaussRgba8HName = "process_gaussianPixelRgba8_H";
inline constexpr std::string_view kIirGaussRgba8VDownName = "process_gaussianPixelRgba8_V_down";
inline constexpr std::string_view kIirGaussRgba8VUpName = "process_gaussianPixelRgba8_V_up";
inline constexpr std::string_view kIirGaussGray8HName = "process_gaussianPixelGray8_H";
inline constexpr std::string_view kIirGaussGray8VDownName = "process_gaussianPixelGray8_V_down";
inline constexpr std::string_view kIirGaussGray8VUpName = "process_gaussianPixelGray8_V_up";
// The mask chain: stage 1 from an 8-bit or a 16-bit mask, then stages 2 and 3. The names
// are spelled "guassian" in every build; pipelines ask for them that way.
inline constexpr std::string_view kIirGaussMask8Stage1Name = "process_guassianBlurMask8_stage1";
inline constexpr std::string_view kIirGaussMask16Stage1Name =
    "process_guassianBlurMaskMask_stage1";
inline constexpr std::string_view kIirGaussMaskStage2Name = "process_guassianBlurMask_stage2";
inline constexpr std::string_view kIirGaussMaskStage3Name = "process_guassianBlurMask_stage3";

// --- Running-sum box blur with transposed output -----------------------------------------
// The 8-bit single-radius member blurs masks; the others are asked for by no pipeline.
inline constexpr std::string_view kBoxBlurMask8Name = "process_boxBlurHorTransposeMask8";
inline constexpr std::string_view kBoxBlurMask16Name = "process_boxBlurHorTransposeMask16";
inline constexpr std::string_view kBoxBlurChannels16Name = "process_boxBlurHorTransposeChannels16";
inline constexpr std::string_view kBoxBlurChannels8To16Name =
    "process_boxBlurHorTransposeChannels8to16";
inline constexpr std::string_view kBoxBlurChannels16To8Name =
    "process_boxBlurHorTransposeChannels16to8";

}  // namespace parallelsdk::kernels
