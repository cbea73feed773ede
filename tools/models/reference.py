# Copyright Quorvane. All rights reserved.
"""A plain numpy interpreter of the TFLite operators the skin models use, in the model's
own NHWC layout and in double precision: the reference the converted graphs are checked
against. Written from the operators' definitions, not for speed.
"""
import struct

import numpy as np


def same_pads(size, kernel, stride, dilation=1):
    """TensorFlow's SAME padding of one axis: (before, after), the odd pixel after."""
    out = -(-size // stride)
    total = max((out - 1) * stride + (kernel - 1) * dilation + 1 - size, 0)
    return total // 2, total - total // 2


def _pad_hw(x, kh, kw, stride, padding, value=0.0):
    if padding == "VALID":
        return x
    ph = same_pads(x.shape[1], kh, stride[0])
    pw = same_pads(x.shape[2], kw, stride[1])
    return np.pad(x, ((0, 0), ph, pw, (0, 0)), constant_values=value)


def _windows(x, kh, kw, stride):
    """Yields (i, j, view) for each kernel tap: the input samples that tap meets for every
    output position."""
    sh, sw = stride
    oh = (x.shape[1] - kh) // sh + 1
    ow = (x.shape[2] - kw) // sw + 1
    for i in range(kh):
        for j in range(kw):
            yield i, j, x[:, i:i + sh * (oh - 1) + 1:sh, j:j + sw * (ow - 1) + 1:sw, :]


def _activate(x, name):
    if name is None:
        return x
    if name == "RELU":
        return np.maximum(x, 0)
    if name == "RELU6":
        return np.clip(x, 0, 6)
    raise ValueError(f"activation {name} not supported")


def conv2d(x, w, b, stride, padding):
    _, kh, kw, _ = w.shape
    x = _pad_hw(x, kh, kw, stride, padding)
    out = 0
    for i, j, v in _windows(x, kh, kw, stride):
        out = out + v @ w[:, i, j, :].T
    return out + b


def depthwise(x, w, b, stride, padding, multiplier):
    _, kh, kw, _ = w.shape
    x = np.repeat(_pad_hw(x, kh, kw, stride, padding), multiplier, axis=3)
    out = 0
    for i, j, v in _windows(x, kh, kw, stride):
        out = out + v * w[0, i, j, :]
    return out + b


def pool(x, kernel, stride, padding, kind):
    kh, kw = kernel
    if kind == "max":
        x = _pad_hw(x, kh, kw, stride, padding, -np.inf)
        taps = [v for _, _, v in _windows(x, kh, kw, stride)]
        return np.max(taps, axis=0)
    ones = _pad_hw(np.ones_like(x[..., :1]), kh, kw, stride, padding)
    x = _pad_hw(x, kh, kw, stride, padding)
    total = sum(v for _, _, v in _windows(x, kh, kw, stride))
    count = sum(v for _, _, v in _windows(ones, kh, kw, stride))
    return total / count  # padding does not count


def resize_bilinear(x, size, half_pixel):
    """TensorFlow's bilinear resize with half-pixel centres, edges clamped."""
    def axis(n_in, n_out):
        src = (np.arange(n_out) + 0.5) * n_in / n_out - 0.5 if half_pixel else \
            np.arange(n_out) * n_in / n_out
        lo = np.floor(src)
        f = src - lo
        i0 = np.clip(lo, 0, n_in - 1).astype(int)
        i1 = np.clip(lo + 1, 0, n_in - 1).astype(int)
        return i0, i1, f
    y0, y1, fy = axis(x.shape[1], size[0])
    x0, x1, fx = axis(x.shape[2], size[1])
    fy = fy[None, :, None, None]
    fx = fx[None, None, :, None]
    top = x[:, y0][:, :, x0] * (1 - fx) + x[:, y0][:, :, x1] * fx
    bottom = x[:, y1][:, :, x0] * (1 - fx) + x[:, y1][:, :, x1] * fx
    return top * (1 - fy) + bottom * fy


def transpose_conv_bias(x, w, b, stride):
    """MediaPipe's transposed convolution with bias, for kernels no larger than the stride
    (each input pixel writes its own block of outputs)."""
    o, kh, kw, _ = w.shape
    sh, sw = stride
    n, h, wd, _ = x.shape
    out = np.zeros((n, h * sh, wd * sw, o))
    for i in range(kh):
        for j in range(kw):
            out[:, i::sh, j::sw, :] += x @ w[:, i, j, :].T
    return out + b


def run(model, inputs):
    """Runs the model on {input tensor index: NHWC array}; returns the output arrays."""
    values = {i: t.data.astype(np.float64) for i, t in enumerate(model.tensors) if t.data is not None}
    values.update({i: np.asarray(a, dtype=np.float64) for i, a in inputs.items()})
    for o in model.operators:
        a = [values[i] if i >= 0 else None for i in o.inputs]
        opt = o.options
        if o.op == "CONV_2D":
            r = _activate(conv2d(a[0], a[1], a[2], opt["stride"], opt["padding"]), opt["activation"])
        elif o.op == "DEPTHWISE_CONV_2D":
            r = _activate(depthwise(a[0], a[1], a[2], opt["stride"], opt["padding"],
                                    opt["multiplier"]), opt["activation"])
        elif o.op in ("ADD", "MUL", "SUB"):
            f = {"ADD": np.add, "MUL": np.multiply, "SUB": np.subtract}[o.op]
            r = _activate(f(a[0], a[1]), opt["activation"])
        elif o.op == "RELU":
            r = np.maximum(a[0], 0)
        elif o.op == "RELU6":
            r = np.clip(a[0], 0, 6)
        elif o.op == "LOGISTIC":
            r = 1 / (1 + np.exp(-a[0]))
        elif o.op == "HARD_SWISH":
            r = a[0] * np.clip(a[0] + 3, 0, 6) / 6
        elif o.op == "PRELU":
            r = np.where(a[0] >= 0, a[0], a[0] * a[1])
        elif o.op == "MEAN":
            r = a[0].mean(axis=tuple(int(v) for v in a[1].ravel()), keepdims=opt["keep_dims"])
        elif o.op in ("MAX_POOL_2D", "AVERAGE_POOL_2D"):
            r = _activate(pool(a[0], opt["kernel"], opt["stride"], opt["padding"],
                               "max" if o.op == "MAX_POOL_2D" else "average"), opt["activation"])
        elif o.op == "PAD":
            r = np.pad(a[0], [tuple(int(v) for v in p) for p in a[1]])
        elif o.op == "CONCATENATION":
            r = _activate(np.concatenate(a, axis=opt["axis"]), opt["activation"])
        elif o.op == "RESIZE_BILINEAR":
            r = resize_bilinear(a[0], [int(v) for v in a[1]], opt["half_pixel_centers"])
        elif o.op == "Convolution2DTransposeBias":
            padding, sw, sh = struct.unpack_from("<iii", opt["raw"])
            r = transpose_conv_bias(a[0], a[1], a[2], (sh, sw))
        else:
            raise ValueError(f"operator {o.op} not supported by the reference")
        values[o.outputs[0]] = r
    return [values[i] for i in model.outputs]
