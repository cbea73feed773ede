# Copyright Quorvane. All rights reserved.
"""A reader of TensorFlow Lite model files: the tensors, buffers and operators of the main
subgraph, and the options of the operators the skin models use.

A model file is a FlatBuffer of the public TensorFlow Lite schema (schema.fbs). Only the
fields named below are read, through the flatbuffers runtime's table access: field n of
a table sits at vtable slot 4 + 2n.
"""
from dataclasses import dataclass, field
import struct

import flatbuffers
from flatbuffers import number_types as N
import numpy as np

# BuiltinOperator codes of schema.fbs that the reader names.
BUILTIN = {
    0: "ADD", 1: "AVERAGE_POOL_2D", 2: "CONCATENATION", 3: "CONV_2D",
    4: "DEPTHWISE_CONV_2D", 14: "LOGISTIC", 17: "MAX_POOL_2D", 18: "MUL", 19: "RELU",
    6: "DEQUANTIZE", 21: "RELU6", 22: "RESHAPE", 23: "RESIZE_BILINEAR", 32: "CUSTOM", 34: "PAD", 40: "MEAN",
    41: "SUB", 54: "PRELU", 67: "TRANSPOSE_CONV", 117: "HARD_SWISH",
}
# TensorType codes: the float and integer element types these models store.
DTYPES = {0: np.float32, 1: np.float16, 2: np.int32, 3: np.uint8, 4: np.int64}
PADDING = {0: "SAME", 1: "VALID"}
ACTIVATION = {0: None, 1: "RELU", 2: "RELU_N1_TO_1", 3: "RELU6", 4: "TANH"}


class _Table:
    """Field access on one FlatBuffers table."""

    def __init__(self, buf, pos):
        self.t = flatbuffers.table.Table(buf, pos)

    def _off(self, n):
        return self.t.Offset(4 + 2 * n)

    def scalar(self, n, kind, default=0):
        o = self._off(n)
        return self.t.Get(kind, o + self.t.Pos) if o else default

    def table(self, n):
        o = self._off(n)
        return _Table(self.t.Bytes, self.t.Indirect(o + self.t.Pos)) if o else None

    def string(self, n):
        o = self._off(n)
        return self.t.String(o + self.t.Pos).decode() if o else ""

    def vector(self, n, kind):
        o = self._off(n)
        if not o:
            return np.zeros(0, dtype=kind.dtype if hasattr(kind, "dtype") else np.uint8)
        return self.t.GetVectorAsNumpy(kind, o)

    def tables(self, n):
        o = self._off(n)
        if not o:
            return []
        start = self.t.Vector(o)
        return [_Table(self.t.Bytes, self.t.Indirect(start + 4 * i))
                for i in range(self.t.VectorLen(o))]


@dataclass
class Tensor:
    name: str
    shape: tuple
    dtype: type
    data: np.ndarray = None  # the constant's values, or None for a computed tensor


@dataclass
class Operator:
    op: str                  # builtin name, or the custom code of a CUSTOM operator
    inputs: list             # tensor indices; -1 for an absent optional input
    outputs: list
    options: dict = field(default_factory=dict)


@dataclass
class Model:
    tensors: list
    operators: list
    inputs: list
    outputs: list


def _options(op, custom_op, table, custom):
    """The options of the operators these models use, in readable form; a custom operator
    keeps its raw option bytes."""
    if custom_op:
        return {"raw": bytes(custom)}
    if table is None:
        return {}
    i8, i32, b = N.Int8Flags, N.Int32Flags, N.BoolFlags
    if op == "CONV_2D":
        return dict(padding=PADDING[table.scalar(0, i8)], stride=(table.scalar(2, i32), table.scalar(1, i32)),
                    activation=ACTIVATION[table.scalar(3, i8)],
                    dilation=(table.scalar(5, i32, 1), table.scalar(4, i32, 1)))
    if op == "DEPTHWISE_CONV_2D":
        return dict(padding=PADDING[table.scalar(0, i8)], stride=(table.scalar(2, i32), table.scalar(1, i32)),
                    multiplier=table.scalar(3, i32), activation=ACTIVATION[table.scalar(4, i8)],
                    dilation=(table.scalar(6, i32, 1), table.scalar(5, i32, 1)))
    if op in ("AVERAGE_POOL_2D", "MAX_POOL_2D"):
        return dict(padding=PADDING[table.scalar(0, i8)], stride=(table.scalar(2, i32), table.scalar(1, i32)),
                    kernel=(table.scalar(4, i32), table.scalar(3, i32)),
                    activation=ACTIVATION[table.scalar(5, i8)])
    if op in ("ADD", "MUL", "SUB"):
        return dict(activation=ACTIVATION[table.scalar(0, i8)])
    if op == "CONCATENATION":
        return dict(axis=table.scalar(0, i32), activation=ACTIVATION[table.scalar(1, i8)])
    if op == "RESIZE_BILINEAR":
        return dict(align_corners=bool(table.scalar(2, b)), half_pixel_centers=bool(table.scalar(3, b)))
    if op == "MEAN":
        return dict(keep_dims=bool(table.scalar(0, b)))
    if op == "TRANSPOSE_CONV":
        return dict(padding=PADDING[table.scalar(0, i8)], stride=(table.scalar(2, i32), table.scalar(1, i32)),
                    activation=ACTIVATION[table.scalar(3, i8)])
    return {}


def read(data):
    """Reads a TFLite model's first subgraph from the file's bytes."""
    data = bytes(data)
    if len(data) < 8 or data[4:8] != b"TFL3":
        raise ValueError("not a TensorFlow Lite model (no TFL3 identifier)")
    buf = bytearray(data)
    root = _Table(buf, struct.unpack_from("<I", buf, 0)[0])
    codes = []  # (name, custom)
    for c in root.tables(1):
        code = max(c.scalar(0, N.Int8Flags), c.scalar(3, N.Int32Flags))
        custom = BUILTIN.get(code) == "CUSTOM"
        codes.append((c.string(1) if custom else BUILTIN.get(code, f"#{code}"), custom))
    buffers = [bt.vector(0, N.Uint8Flags) for bt in root.tables(4)]
    graph = root.tables(2)[0]
    tensors = []
    for t in graph.tables(0):
        dtype = DTYPES.get(t.scalar(1, N.Int8Flags))
        shape = tuple(int(d) for d in t.vector(0, N.Int32Flags))
        raw = buffers[t.scalar(2, N.Uint32Flags)]
        values = None
        if len(raw):
            if dtype is None:
                raise ValueError(f"tensor {t.string(3)}: element type not supported")
            values = np.frombuffer(bytes(raw), dtype=dtype).reshape(shape).astype(
                np.float32 if dtype == np.float16 else dtype)
        tensors.append(Tensor(t.string(3), shape, dtype, values))
    operators = []
    for o in graph.tables(3):
        op, custom = codes[o.scalar(0, N.Uint32Flags)]
        inputs = [int(i) for i in o.vector(1, N.Int32Flags)]
        outputs = [int(i) for i in o.vector(2, N.Int32Flags)]
        operators.append(Operator(op, inputs, outputs,
                                  _options(op, custom, o.table(4), o.vector(5, N.Uint8Flags))))
    # Half-float weights are stored with an operator that widens them: fold it away.
    kept = []
    for o in operators:
        source = tensors[o.inputs[0]] if o.inputs else None
        if o.op == "DEQUANTIZE" and source is not None and source.data is not None:
            tensors[o.outputs[0]].data = source.data.astype(np.float32)
        else:
            kept.append(o)
    operators = kept
    return Model(tensors, operators, [int(i) for i in graph.vector(1, N.Int32Flags)],
                 [int(i) for i in graph.vector(2, N.Int32Flags)])
