# Copyright Quorvane. All rights reserved.
"""TFLite operators as ONNX nodes, in NCHW layout.

TFLite computes in NHWC; the detectors hand planar (NCHW) tensors, and ONNX's
convolutions are NCHW, so the converted graph keeps every activation in NCHW and turns
the constants around instead: convolution weights OHWI -> OIHW, depthwise weights
1HWC -> C1HW with one group per input channel, per-channel constants to (1, C, 1, 1),
axes and paddings to the NCHW order. SAME padding becomes explicit pads from the model's
static shapes (the odd pixel after, as TensorFlow pads); they stay right for any input
whose sizes have the same parities at every stride, which keeps the person model valid
at the loader's three input sizes. Resizes are written with scales, never fixed sizes,
for the same reason.
"""
import struct

import numpy as np

from reference import same_pads

NHWC_TO_NCHW_AXIS = {0: 0, 1: 2, 2: 3, 3: 1, -1: 1, -3: 2, -2: 3, -4: 0}


def _pads(shape, kernel, stride, padding):
    if padding == "VALID":
        return [0, 0, 0, 0]
    (t, b), (l, r) = (same_pads(shape[1], kernel[0], stride[0]),
                      same_pads(shape[2], kernel[1], stride[1]))
    return [t, l, b, r]


def _nchw_const(value):
    """A constant operand of an elementwise operator, laid out for NCHW broadcasting."""
    v = np.asarray(value, dtype=np.float32)
    if v.ndim == 4:
        return v.transpose(0, 3, 1, 2)
    if v.ndim in (1, 3) and v.size == v.shape[-1]:
        return v.reshape(1, -1, 1, 1)
    if v.size == 1:
        return v.reshape(())
    raise ValueError(f"constant of shape {v.shape} has no NCHW layout here")


class Converter:
    """Adds a TFLite model's operators to an ONNX graph (graph.Graph)."""

    def __init__(self, graph, model):
        self.g = graph
        self.m = model
        self.values = {}  # TFLite tensor index -> ONNX value name

    def _value(self, index):
        if index not in self.values:
            t = self.m.tensors[index]
            if t.data is None:
                raise ValueError(f"tensor {t.name} is used before it is computed")
            self.values[index] = self.g.const(_nchw_const(t.data), "c")
        return self.values[index]

    def _activate(self, x, name):
        if name is None:
            return x
        if name == "RELU":
            return self.g.op("Relu", [x])
        if name == "RELU6":
            return self.g.op("Clip", [x, self.g.const(0.0), self.g.const(6.0)])
        raise ValueError(f"activation {name} not supported")

    def convert(self, input_value):
        """Converts the whole model on the NCHW value `input_value`; returns the ONNX
        names of the model's outputs (NCHW)."""
        self.values[self.m.inputs[0]] = input_value
        for o in self.m.operators:
            self.values[o.outputs[0]] = self._operator(o)
        return [self.values[i] for i in self.m.outputs]

    def _operator(self, o):
        g, t, opt = self.g, self.m.tensors, o.options
        x = lambda k: self._value(o.inputs[k])
        data = lambda k: t[o.inputs[k]].data
        shape = t[o.inputs[0]].shape
        if o.op == "CONV_2D":
            w = data(1)
            y = g.op("Conv", [x(0), g.const(w.transpose(0, 3, 1, 2)), g.const(data(2))],
                     strides=list(opt["stride"]), dilations=list(opt["dilation"]),
                     pads=_pads(shape, w.shape[1:3], opt["stride"], opt["padding"]))
            return self._activate(y, opt["activation"])
        if o.op == "DEPTHWISE_CONV_2D":
            w = data(1)
            y = g.op("Conv", [x(0), g.const(w.transpose(3, 0, 1, 2)), g.const(data(2))],
                     group=shape[3], strides=list(opt["stride"]), dilations=list(opt["dilation"]),
                     pads=_pads(shape, w.shape[1:3], opt["stride"], opt["padding"]))
            return self._activate(y, opt["activation"])
        if o.op in ("ADD", "MUL", "SUB"):
            y = g.op({"ADD": "Add", "MUL": "Mul", "SUB": "Sub"}[o.op], [x(0), x(1)])
            return self._activate(y, opt["activation"])
        if o.op == "RELU":
            return g.op("Relu", [x(0)])
        if o.op == "RELU6":
            return self._activate(x(0), "RELU6")
        if o.op == "LOGISTIC":
            return g.op("Sigmoid", [x(0)])
        if o.op == "HARD_SWISH":  # x * relu6(x + 3) / 6
            return g.op("Mul", [x(0), g.op("HardSigmoid", [x(0)], alpha=1 / 6, beta=0.5)])
        if o.op == "PRELU":
            return g.op("PRelu", [x(0), g.const(data(1).reshape(-1, 1, 1))])
        if o.op == "MEAN":
            axes = sorted(NHWC_TO_NCHW_AXIS[int(a)] for a in data(1).ravel())
            return g.op("ReduceMean", [x(0)], axes=axes, keepdims=int(opt["keep_dims"]))
        if o.op in ("MAX_POOL_2D", "AVERAGE_POOL_2D"):
            y = g.op("MaxPool" if o.op == "MAX_POOL_2D" else "AveragePool", [x(0)],
                     kernel_shape=list(opt["kernel"]), strides=list(opt["stride"]),
                     pads=_pads(shape, opt["kernel"], opt["stride"], opt["padding"]))
            return self._activate(y, opt["activation"])
        if o.op == "PAD":
            p = data(1).astype(np.int64)[[0, 3, 1, 2]]  # NHWC rows -> NCHW
            return g.op("Pad", [x(0), g.const(np.concatenate([p[:, 0], p[:, 1]]), dtype=np.int64)])
        if o.op == "CONCATENATION":
            y = g.op("Concat", [self._value(i) for i in o.inputs],
                     axis=NHWC_TO_NCHW_AXIS[opt["axis"]])
            return self._activate(y, opt["activation"])
        if o.op == "RESIZE_BILINEAR":
            size = [int(v) for v in data(1)]
            scales = [1.0, 1.0, size[0] / shape[1], size[1] / shape[2]]
            mode = "half_pixel" if opt["half_pixel_centers"] else (
                "align_corners" if opt["align_corners"] else "asymmetric")
            return g.op("Resize", [x(0), "", g.const(scales)], mode="linear",
                        coordinate_transformation_mode=mode)
        if o.op == "Convolution2DTransposeBias":
            padding, sw, sh = struct.unpack_from("<iii", opt["raw"])
            w = data(1)
            if w.shape[1] > sh or w.shape[2] > sw:
                raise ValueError("transposed convolution with overlapping kernels not supported")
            return g.op("ConvTranspose", [x(0), g.const(w.transpose(3, 0, 1, 2)), g.const(data(2))],
                        strides=[sh, sw], kernel_shape=list(w.shape[1:3]))
        raise ValueError(f"operator {o.op} not supported by the converter")
