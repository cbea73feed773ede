# Copyright Quorvane. All rights reserved.
"""Small synthetic models with the detectors' contracts, for tests that need no network.

- face: outputs fixed, planted faces (PLANTED_FACES) on chosen anchors, with the cases
  the decoder must sort out around them;
- features: outputs fixed evidence whose decoding is a known label map (feature_labels);
- person: fully convolutional, its evidence a 1 x 1 convolution of the input, so a test
  picks the labels with the input colours (person_label), at any patched size; it
  declares one intermediate value (128 x 128) for the patcher to rewrite;
- negative person models the patcher must refuse (PATCHER_NEGATIVES).
Each model reads its input (multiplied by 0 where the output is fixed), so a runtime
sees a used input.
"""
import numpy as np
import onnx
from onnx import helper, TensorProto

from graph import Graph
from wrappers import FACE_INPUT, FACE_OUTPUTS, FACE_STRIDES, FEATURES_INPUT, \
    FEATURES_OUTPUT, PERSON_INPUT, PERSON_OUTPUT

# (stride, anchor index, score, box x0, y0, x1, y1 in input pixels, what it tests)
PLANTED_FACES = [
    (8, 2 * (15 * 80 + 16), 0.9, 100, 90, 160, 170, "kept, first from the left"),
    (8, 2 * (16 * 80 + 16) + 1, 0.6, 104, 92, 164, 172, "overlaps the first: suppressed"),
    (16, 2 * (16 * 40 + 23), 0.8, 330, 200, 420, 330, "kept"),
    (32, 2 * (3 * 20 + 17), 0.7, 500, 50, 640, 200, "kept, reaches the right edge"),
    (16, 2 * (5 * 40 + 5), 0.1, 60, 60, 100, 100, "below the 0.2 threshold"),
    (8, 2 * (40 * 80 + 60), 0.95, 400, 400, 440, 440, "anchor outside its box: ignored"),
]
# The decoder's expected result at threshold 0.2 and at most 5 faces: ids 1.. left to right.
EXPECTED_FACES = [(100, 90, 160, 170, 0.9), (330, 200, 420, 330, 0.8), (500, 50, 640, 200, 0.7)]


def _fixed(g, value, x):
    """value + 0 * mean(x): a constant output that still reads the input."""
    zero = g.op("Mul", [g.op("ReduceMean", [x], keepdims=0), g.const(0.0)])
    return g.op("Add", [g.const(value), zero])


def face():
    g = Graph("face/")
    x = FACE_INPUT[0]
    planted = {}  # output name -> (indices, values)
    for s, j, score, x0, y0, x1, y1, _ in PLANTED_FACES:
        cols = 640 // s
        ax, ay = (j // 2) % cols * s, (j // 2) // cols * s
        distances = [(ax - x0) / s, (ay - y0) / s, (x1 - ax) / s, (y1 - ay) / s]
        planted.setdefault(f"score_{s}", ([], []))
        planted[f"score_{s}"][0].append([0, j, 0])
        planted[f"score_{s}"][1].append(score)
        planted.setdefault(f"bbox_{s}", ([], []))
        planted[f"bbox_{s}"][0].append([0, j])
        planted[f"bbox_{s}"][1].append(distances)
    for name, shape in FACE_OUTPUTS:
        indices, values = planted[name]
        zeros = g.op("Add", [g.op("ConstantOfShape", [g.const(shape, dtype=np.int64)]),
                             _fixed(g, 0.0, x)])
        g.rename_output(g.op("ScatterND", [zeros, g.const(indices, dtype=np.int64),
                                           g.const(values)]), name)
    return g.model(*FACE_INPUT, FACE_OUTPUTS, doc="synthetic face detector: planted faces")


# Evidence of each produced feature class (face outline, mouth level, eye, brow).
FEATURE_EVIDENCE_OF = {0: (0, 0, 0, 0), 4: (1, 0, 0, 0), 1: (1, 1, 0, 0), 6: (1, 2, 0, 0),
                       2: (1, 0, 1, 0), 3: (1, 0, 0, 1)}


def feature_labels():
    """The known 384 x 384 label map: bands of the produced classes, 12 rows each, and in
    every other band a checkerboard of single pixels of two classes, so each sub-pixel of
    the 2 x 2 projection is told apart."""
    produced = sorted(FEATURE_EVIDENCE_OF)
    rows = np.arange(384)[:, None]
    cols = np.arange(384)[None, :]
    band = rows // 12
    first = np.array(produced)[band % len(produced)]
    second = np.array(produced)[(band + 1) % len(produced)]
    checker = ((rows + cols) % 2 == 1) & (band % 2 == 1)
    return np.where(checker, second, first).astype(np.uint8)


def features():
    table = np.zeros((11, 4), np.float32)
    for k, e in FEATURE_EVIDENCE_OF.items():
        table[k] = e
    g = Graph("features/")
    labels = g.op("Cast", [g.const(feature_labels(), dtype=np.uint8)], to=TensorProto.INT32)
    full = g.op("Gather", [g.const(table), labels], axis=0)                  # [384, 384, 4]
    full = g.op("Unsqueeze", [g.op("Transpose", [full], perm=[2, 0, 1]),
                              g.const([0], dtype=np.int64)])                 # [1, 4, 384, 384]
    out = g.op("SpaceToDepth", [full], blocksize=2)
    g.rename_output(g.op("Add", [out, _fixed(g, 0.0, FEATURES_INPUT[0])]), FEATURES_OUTPUT[0])
    return g.model(*FEATURES_INPUT, [FEATURES_OUTPUT], doc="synthetic face features: known labels")


def person_label(rgb):
    """The synthetic person model's label for an input pixel (three channel values):
    the largest of (1 - r - g - b, r, g, b), ties to the lower class."""
    r, g, b = rgb
    return int(np.argmax([1 - r - g - b, r, g, b]))


def person():
    g = Graph("person/")
    x = PERSON_INPUT[0]
    w = np.array([[-1, -1, -1], [1, 0, 0], [0, 1, 0], [0, 0, 1]], np.float32)[:, :, None, None]
    evidence = g.op("Conv", [x, g.const(w), g.const([1, 0, 0, 0])])
    # A declared 128 x 128 intermediate: the mean colour of 4 x 4 blocks, read as 0.
    pooled = g.op("AveragePool", [x], kernel_shape=[4, 4], strides=[4, 4])
    g.rename_output(pooled, "pooled")
    back = g.op("Resize", ["pooled", "", g.const([1, 1, 4, 4])], mode="nearest")
    zero = g.op("Mul", [g.op("ReduceMean", [back], axes=[1]), g.const(0.0)])
    g.rename_output(g.op("SpaceToDepth", [g.op("Add", [evidence, zero])], blocksize=2),
                    PERSON_OUTPUT[0])
    model = g.model(*PERSON_INPUT, [PERSON_OUTPUT], doc="synthetic person: labels by colour")
    model.graph.value_info.append(
        helper.make_tensor_value_info("pooled", TensorProto.FLOAT, [1, 3, 128, 128]))
    return model


def _second_input(model):
    """The initialisers listed as graph inputs too, as older exporters write them."""
    init = model.graph.initializer[0]
    model.graph.input.append(helper.make_tensor_value_info(
        init.name, init.data_type, list(init.dims)))
    return model


def _symbolic(model):
    dim = model.graph.input[0].type.tensor_type.shape.dim[2]
    dim.dim_param = "height"
    return model


def _renamed(model):
    model.graph.input[0].name = "image"
    for node in model.graph.node:
        node.input[:] = ["image" if i == "input" else i for i in node.input]
    return model


def _serialised(model):
    return model.SerializeToString()


# name -> bytes of a person model the patcher must refuse
def patcher_negatives():
    out = {}
    for name, change in (("two_inputs", _second_input), ("symbolic_dimension", _symbolic),
                         ("wrong_input_name", _renamed)):
        model = person()
        out[name] = _serialised(change(model))
    whole = _serialised(person())
    out["truncated"] = whole[:len(whole) // 2]  # ends inside the graph's bytes
    return out
