// Copyright Quorvane. All rights reserved.
#include "kernels/tensor_kernels.h"

#include "kernels/resample_passes.h"
#include "kernels/tensor_pixels.h"

namespace parallelsdk::kernels {
namespace {

// Column c of tensor row r in each of the three planes.
struct TensorRow {
  float* plane[kTensorPlanes];
  // locate fills all three pointers or none, so testing plane 0 answers for the whole row.
  QV_HD explicit operator bool() const { return plane[0] != nullptr; }
};

template <class Filter, class Normalisation>
struct TensorRows {
  using Row = TensorRow;
  // The descriptor covers one plane, so only plane 0 is looked up and the other two are reached by
  // adding the stride. With a pitch of 1024 bytes, 256 rows and 4-byte pixels the stride is 65536
  // floats.
  QV_HD static TensorRow locate(const TImageInfo& tensor, std::int32_t r) {
    float* first = tensor.row<float>(r);
    const std::int64_t stride = tensorPlaneStride(tensor.desc);
    // Without a pixel size the stride is -1, and the row returned tests false.
    if (first == nullptr || stride < 0) return TensorRow{};
    return TensorRow{{first, first + stride, first + 2 * stride}};
  }
  // One decoded YCC pixel yields all three channels, so they are computed together and then spread
  // over the planes. Column c is not checked.
  QV_HD static void store(const TensorRow& row, std::int32_t c, const Float4& v) {
    const TensorPixel p = tensorFrom<Filter, Normalisation>(v);
    for (std::int32_t k = 0; k < kTensorPlanes; ++k) row.plane[k][c] = p.plane[k];
  }
};

template <class Filter>
using SymmetricRows = TensorRows<Filter, SymmetricNormalisation>;
template <class Filter>
using ImageNetRows = TensorRows<Filter, ImageNetNormalisation>;

}  // namespace

QV_BODY void yccToTensorLinearKernel(xParamRange p, xRowSpan s) {
  downBody<LinearFilter, Float4, SymmetricRows>(p, s);
}
QV_BODY void yccToTensorAreaKernel(xParamRange p, xRowSpan s) {
  downBody<AreaFilter, Float4, SymmetricRows>(p, s);
}
QV_BODY void yccToTensorImageNetKernel(xParamRange p, xRowSpan s) {
  downBody<LinearFilter, Float4, ImageNetRows>(p, s);
}
// Same instantiation as yccToTensorImageNetKernel; a change to one must be made in both to keep
// their results equal.
QV_BODY void yccToTensorImageNetBKernel(xParamRange p, xRowSpan s) {
  downBody<LinearFilter, Float4, ImageNetRows>(p, s);
}
QV_BODY void yccToTensorImageNetAreaKernel(xParamRange p, xRowSpan s) {
  downBody<AreaFilter, Float4, ImageNetRows>(p, s);
}
QV_BODY void yccToTensorImageNetAreaBKernel(xParamRange p, xRowSpan s) {
  downBody<AreaFilter, Float4, ImageNetRows>(p, s);
}

}  // namespace parallelsdk::kernels
