# Copyright Quorvane. All rights reserved.
"""The three detector models: each real model inside a graph that has exactly the input
and outputs its detector expects.

Every wrapper takes the detector's planar tensor, undoes the normalisation the
detector's input step applied (symmetric [-1, 1] for the face model, ImageNet mean and
deviation for the other two) into what the real model was trained on, brings it to the
real model's size, and lays the real model's results out as the detector decodes them.
"""
import numpy as np
import onnx

import classes
from convert import Converter
from graph import Graph

IMAGENET_MEAN = np.array([0.485, 0.456, 0.406], dtype=np.float32)
IMAGENET_STD = np.array([0.229, 0.224, 0.225], dtype=np.float32)
SYMMETRIC_OFFSET = np.float32(127 / 255)


def imagenet_to_unit(g, x):
    """The ImageNet-normalised tensor back to RGB in [0, 1]."""
    return g.op("Add", [g.op("Mul", [x, g.const(IMAGENET_STD.reshape(1, 3, 1, 1))]),
                        g.const(IMAGENET_MEAN.reshape(1, 3, 1, 1))])


def area_down(g, x, block):
    """Averages block x block pixels into one (sizes divisible by the block)."""
    return g.op("AveragePool", [x], kernel_shape=[block, block], strides=[block, block])


# ---------------------------------------------------------------------------------------
# Face detector: BlazeFace (256 x 256, 896 anchors) on the 640 x 480 letterboxed frame.

FACE_INPUT = ("input.1", [1, 3, 480, 640])
FACE_STRIDES = (8, 16, 32)
FACE_OUTPUTS = [(f"score_{s}", [1, (640 // s) * (480 // s) * 2, 1]) for s in FACE_STRIDES] + \
               [(f"bbox_{s}", [1, (640 // s) * (480 // s) * 2, 4]) for s in FACE_STRIDES]
BLAZE_SIZE = 256
BLAZE_SCALE = 640 / BLAZE_SIZE   # 2.5 input pixels per BlazeFace pixel
BLAZE_TOP = (BLAZE_SIZE - 480 / BLAZE_SCALE) / 2  # 32 rows of bars above and below
# BlazeFace's anchor layout: (stride, grid side, anchors per position); its regressors are
# in BlazeFace pixels from the anchor centre: centre dx, dy, width, height, 6 key points.
BLAZE_LAYERS = ((16, 16, 2), (32, 8, 6))
# The face box handed on is the BlazeFace box grown about its centre: the features model
# expects the face with its forehead, chin and some surround in its crop.
FACE_BOX_GROWTH = 1.5
# BlazeFace's own probabilities reach 0.5 to 0.57 on plain photographs without faces
# (skimage's coffee, rocket, coins) and 0.87 to 0.95 on portraits, while the skin run
# keeps faces from 0.2 and tracks them from 0.4: the score handed on is
# sigmoid(slope (logit - centre)), which puts those thresholds at BlazeFace
# probabilities of about 0.62 and 0.70.
FACE_LOGIT_CENTRE = 1.0
FACE_LOGIT_SLOPE = 3.0


def blaze_anchors():
    """BlazeFace anchor centres in its own pixels, in its output order."""
    centres = []
    for stride, side, per in BLAZE_LAYERS:
        for row in range(side):
            for col in range(side):
                centres += [((col + 0.5) * stride, (row + 0.5) * stride)] * per
    return np.array(centres, dtype=np.float32)


def face_slots():
    """Where each BlazeFace anchor lands on the detector's grids.

    Returns, per detector stride s, the BlazeFace anchor index of every slot (896, the
    index of an empty row, where none lands) and each slot's anchor point. Each anchor
    whose centre lies inside the 640 x 480 input goes to a slot of its own near its
    centre: the 16-pixel anchors (two per position) to the two slots of the nearest
    stride-8 position below-left of it, the 32-pixel anchors (six per position) to the
    two slots of three neighbouring stride-16 positions. The stride-32 grid stays empty.
    Anchors of the letterbox bars are dropped: their faces would be centred outside the
    picture.
    """
    anchors = blaze_anchors()
    index = {s: np.full((480 // s) * (640 // s) * 2, len(anchors), dtype=np.int64)
             for s in FACE_STRIDES}
    first = 0
    for (stride, side, per), target in zip(BLAZE_LAYERS, (8, 16)):
        cols = 640 // target
        spots = [(0, 0)] if per == 2 else [(0, 0), (0, 1), (1, 0)]
        for pos in range(side * side):
            cx, cy = anchors[first + pos * per]
            x, y = cx * BLAZE_SCALE, (cy - BLAZE_TOP) * BLAZE_SCALE
            if not (0 <= x < 640 and 0 <= y < 480):
                continue
            r, c = int(y // target), int(x // target)
            for k in range(per):
                dr, dc = spots[k // 2]
                index[target][((r + dr) * cols + c + dc) * 2 + k % 2] = first + pos * per + k
        first += side * side * per
    points = {}
    for s in FACE_STRIDES:
        cols = 640 // s
        pos = np.arange(len(index[s])) // 2
        points[s] = np.stack([(pos % cols) * s, (pos // cols) * s], axis=1).astype(np.float32)
    return index, points


def _import_graph(g, model, input_value):
    """Copies an ONNX model's nodes and constants into g under g's prefix, its input fed
    by input_value; returns the prefixed names of its outputs."""
    rename = {model.graph.input[0].name: input_value}
    for init in model.graph.initializer:
        rename[init.name] = g.prefix + init.name
        copy = onnx.TensorProto()
        copy.CopyFrom(init)
        copy.name = rename[init.name]
        g.initializers.append(copy)
    for node in model.graph.node:
        for out in node.output:
            rename[out] = g.prefix + out
        copy = onnx.NodeProto()
        copy.CopyFrom(node)
        copy.name = g.prefix + (node.name or node.output[0])
        copy.input[:] = [rename.get(i, i) if i else "" for i in node.input]
        copy.output[:] = [rename[o] for o in node.output]
        g.nodes.append(copy)
    return [rename[o.name] for o in model.graph.output]


def face_detector(blazeface):
    """The face detector model around the BlazeFace ONNX model."""
    g = Graph("face/")
    x = FACE_INPUT[0]
    # Symmetric tensor -> BlazeFace's [-1, 1] range: rgb = (x / 2 + 127/255) * 65536/65535.
    unit_scale = np.float32(65536 / 65535)
    a, b = 2 * 0.5 * unit_scale, 2 * SYMMETRIC_OFFSET * unit_scale - 1
    z = g.op("Add", [g.op("Mul", [x, g.const(a)]), g.const(b)])
    # 640 x 480 -> 256 x 192 by area: each 5 x 5 block gives a 2 x 2 block, with weights
    # (1, 1, 1/2, 0, 0) and (0, 0, 1/2, 1, 1) of 2.5 per axis.
    taps = np.array([[1, 1, 0.5, 0, 0], [0, 0, 0.5, 1, 1]], dtype=np.float32) / 2.5
    w = np.stack([np.outer(taps[dy], taps[dx]) for dy in range(2) for dx in range(2)])
    w = np.tile(w, (3, 1, 1))[:, None]  # [12, 1, 5, 5]: channel c, sub-pixel q at 4c + q
    z = g.op("Conv", [z, g.const(w)], group=3, kernel_shape=[5, 5], strides=[5, 5])
    z = g.op("DepthToSpace", [z], blocksize=2, mode="CRD")
    top = int(BLAZE_TOP)
    z = g.op("Pad", [z, g.const([0, 0, top, 0, 0, 0, top, 0], dtype=np.int64)])
    z = g.op("Transpose", [z], perm=[0, 2, 3, 1])
    score16, score32, reg16, reg32 = _import_graph(g, blazeface, z)

    # Boxes of all 896 anchors in input pixels, plus one empty row for empty slots.
    logits = g.op("Concat", [score16, score32], axis=1)                       # [1, 896, 1]
    calibrated = g.op("Mul", [g.op("Sub", [logits, g.const(FACE_LOGIT_CENTRE)]),
                              g.const(FACE_LOGIT_SLOPE)])
    scores = g.op("Reshape", [g.op("Sigmoid", [calibrated]), g.const([-1], dtype=np.int64)])
    scores = g.op("Concat", [scores, g.const([0.0])], axis=0)                  # [897]
    regs = g.op("Concat", [reg16, reg32], axis=1)                              # [1, 896, 16]
    regs = g.op("Reshape", [regs, g.const([-1, 16], dtype=np.int64)])
    start, end = g.const([0], dtype=np.int64), g.const([4], dtype=np.int64)
    axis1 = g.const([1], dtype=np.int64)
    geometry = g.op("Slice", [regs, start, end, axis1])                        # [896, 4]
    centres = np.tile(blaze_anchors(), (1, 2))                                 # cx, cy, cx, cy
    half = FACE_BOX_GROWTH / 2
    # x0, y0, x1, y1 = centre + offset -/+ size * half, then into input pixels.
    centre = g.op("Add", [g.op("Gather", [geometry, g.const([0, 1, 0, 1], dtype=np.int64)],
                               axis=1), g.const(centres)])
    extent = g.op("Mul", [g.op("Gather", [geometry, g.const([2, 3, 2, 3], dtype=np.int64)],
                               axis=1), g.const([-half, -half, half, half])])
    box = g.op("Add", [g.op("Mul", [g.op("Add", [centre, extent]), g.const(BLAZE_SCALE)]),
                       g.const([0, -BLAZE_TOP * BLAZE_SCALE, 0, -BLAZE_TOP * BLAZE_SCALE])])
    box = g.op("Concat", [box, g.const(np.zeros((1, 4)))], axis=0)            # [897, 4]

    index, points = face_slots()
    for s in FACE_STRIDES:
        taken = (index[s] < 896).astype(np.float32)[:, None]
        slot_scores = g.op("Gather", [scores, g.const(index[s], dtype=np.int64)], axis=0)
        g.rename_output(g.op("Reshape", [slot_scores, g.const([1, -1, 1], dtype=np.int64)]),
                        f"score_{s}")
        # Distances from the slot's anchor point to the box edges, in strides:
        # (ax - x0, ay - y0, x1 - ax, y1 - ay) / s; 0 for an empty slot.
        slot_box = g.op("Gather", [box, g.const(index[s], dtype=np.int64)], axis=0)
        offsets = np.concatenate([points[s], -points[s]], axis=1)
        d = g.op("Add", [g.op("Mul", [slot_box, g.const([-1, -1, 1, 1])]), g.const(offsets)])
        d = g.op("Mul", [d, g.const(taken / s)])
        g.rename_output(g.op("Unsqueeze", [d, g.const([0], dtype=np.int64)]), f"bbox_{s}")
    return g.model(*FACE_INPUT, FACE_OUTPUTS, doc="face detector around BlazeFace (Apache-2.0)")


# ---------------------------------------------------------------------------------------
# Face features: MediaPipe face mesh (192 x 192, 468 landmarks) on the 384 x 384 face crop.

FEATURES_INPUT = ("input", [1, 3, 384, 384])
FEATURES_OUTPUT = ("output", [1, 16, 192, 192])
MESH_SIZE = 192
BIG = 1.0e6


def _polygon_rows(g, points, ys):
    """For a closed polygon [n, 2] (x, y) and row positions ys [rows], the leftmost and
    rightmost crossing of each row with the outline ([rows] each; +BIG and -BIG for a row
    that misses it). A crossing counts where one end of an edge lies at or above the row
    and the other below it."""
    nxt = g.op("Concat", [g.op("Slice", [points, g.const([1], dtype=np.int64),
                                         g.const([BIG], dtype=np.int64),
                                         g.const([0], dtype=np.int64)]),
                          g.op("Slice", [points, g.const([0], dtype=np.int64),
                                         g.const([1], dtype=np.int64),
                                         g.const([0], dtype=np.int64)])], axis=0)
    col = lambda p, k: g.op("Gather", [p, g.const([k], dtype=np.int64)], axis=1)  # [n, 1]
    x1, y1, x2, y2 = col(points, 0), col(points, 1), col(nxt, 0), col(nxt, 1)
    spans = g.op("Xor", [g.op("LessOrEqual", [y1, ys]), g.op("LessOrEqual", [y2, ys])])
    t = g.op("Div", [g.op("Sub", [ys, y1]), g.op("Sub", [y2, y1])])            # [n, rows]
    xc = g.op("Add", [x1, g.op("Mul", [t, g.op("Sub", [x2, x1])])])
    left = g.op("ReduceMin", [g.op("Where", [spans, xc, g.const(BIG)])], axes=[0], keepdims=0)
    right = g.op("ReduceMax", [g.op("Where", [spans, xc, g.const(-BIG)])], axes=[0], keepdims=0)
    return left, right


def _fill(g, points, size, scale):
    """A [size, size] map, 1 inside the polygon: between the leftmost and the rightmost
    crossing of the pixel centre's row. Pixel (r, c) has its centre at ((c + 0.5) / scale,
    (r + 0.5) / scale) in the polygon's units."""
    centres = ((np.arange(size) + 0.5) / scale).astype(np.float32)
    left, right = _polygon_rows(g, points, g.const(centres[None, :]))
    xs = g.const(centres[None, :])
    column = lambda v: g.op("Unsqueeze", [v, g.const([1], dtype=np.int64)])
    inside = g.op("And", [g.op("GreaterOrEqual", [xs, column(left)]),
                          g.op("Less", [xs, column(right)])])
    return g.op("Cast", [inside], to=onnx.TensorProto.FLOAT)


def face_features(mesh_tflite):
    """The face-features model around the face mesh TFLite model."""
    g = Graph("features/")
    x = FEATURES_INPUT[0]
    rgb = area_down(g, imagenet_to_unit(g, x), 384 // MESH_SIZE)
    landmarks, presence = Converter(g, mesh_tflite).convert(rgb)
    points = g.op("Reshape", [landmarks, g.const([468, 3], dtype=np.int64)])
    points = g.op("Slice", [points, g.const([0], dtype=np.int64), g.const([2], dtype=np.int64),
                            g.const([1], dtype=np.int64)])                    # x, y
    size = FEATURES_INPUT[1][2]
    channels = []
    for how, outlines in classes.FEATURE_EVIDENCE:
        maps = [_fill(g, g.op("Gather", [points, g.const(o, dtype=np.int64)], axis=0), size,
                      size / MESH_SIZE) for o in outlines]
        channels.append(maps[0] if len(maps) == 1 else
                        g.op("Sum" if how == "sum" else "Max", maps))
    evidence = g.op("Concat", [g.op("Unsqueeze", [c, g.const([0], dtype=np.int64)])
                               for c in channels], axis=0)                    # [4, s, s]
    # No face in the crop (presence logit below 0): no evidence at all.
    face = g.op("Cast", [g.op("Greater", [presence, g.const(0.0)])], to=onnx.TensorProto.FLOAT)
    evidence = g.op("Mul", [g.op("Unsqueeze", [evidence, g.const([0], dtype=np.int64)]),
                            g.op("Reshape", [face, g.const([1, 1, 1, 1], dtype=np.int64)])])
    g.rename_output(g.op("SpaceToDepth", [evidence], blocksize=2), FEATURES_OUTPUT[0])
    return g.model(*FEATURES_INPUT, [FEATURES_OUTPUT],
                   doc="face features around MediaPipe face mesh (Apache-2.0)")


# ---------------------------------------------------------------------------------------
# Person: MediaPipe selfie segmentation (landscape, 256 x 144) on the letterboxed frame.

PERSON_INPUT = ("input", [1, 3, 512, 512])
PERSON_OUTPUT = ("output", [1, 16, 256, 256])
# BT.601 colour differences of RGB in [0, 1], and the skin cluster in them: chroma about
# (Cb, Cr) = (-0.075, 0.085), with these spreads; pixels darker than SKIN_DARK hold too
# little colour to tell.
YCC = np.array([[0.299, 0.587, 0.114], [-0.168736, -0.331264, 0.5], [0.5, -0.418688, -0.081312]],
               dtype=np.float32)
SKIN_CHROMA = ((-0.075, 0.045), (0.085, 0.04))  # (centre, spread) of Cb and Cr
SKIN_DARK = (0.15, 0.20)                    # luma where skin starts to count, and the ramp
HAIR_DARK = (0.55, 0.30)                    # luma under which a non-skin part is hair-like


def _on_landscape(g, x, model):
    """Runs model on x, a portrait input first widened to a square with grey bars on
    both sides, and cuts the bars off its output again. The landscape selfie model finds
    people well at its own shape and on squares, poorly on tall inputs. Computed from the
    input's shape in the graph, so each patched size gets its own bars (none unless the
    input is taller than wide)."""
    shape = g.op("Shape", [x])
    dim = lambda k: g.op("Gather", [shape, g.const([k], dtype=np.int64)], axis=0)
    height, width = dim(2), dim(3)
    extra = g.op("Max", [g.op("Sub", [height, width]), g.const([0], dtype=np.int64)])
    left = g.op("Div", [extra, g.const([2], dtype=np.int64)])
    right = g.op("Sub", [extra, left])
    zero = g.const([0, 0, 0], dtype=np.int64)
    pads = g.op("Concat", [zero, left, zero, right], axis=0)
    wide = g.op("Pad", [x, pads, g.const(0.5)])
    outputs = model(wide)
    cut = lambda v: g.op("Slice", [v, left, g.op("Add", [left, width]),
                                   g.const([3], dtype=np.int64)])
    return [cut(v) for v in outputs]


def person(selfie_tflite):
    """The person model around the selfie segmentation TFLite model; fully convolutional,
    so the loader's patched input sizes run the same graph."""
    g = Graph("person/")
    x = PERSON_INPUT[0]
    rgb = imagenet_to_unit(g, x)
    (p,) = _on_landscape(g, area_down(g, rgb, 2),
                         lambda v: Converter(g, selfie_tflite).convert(v))     # [1, 1, h/2, w/2]
    p = g.op("Resize", [p, "", g.const([1, 1, 2, 2])], mode="linear",
             coordinate_transformation_mode="half_pixel")
    # 1 x 1 convolution to (luma, (Cb - centre) / spread, (Cr - centre) / spread).
    (cb0, cbs), (cr0, crs) = SKIN_CHROMA
    w = YCC / np.array([[1], [cbs], [crs]], dtype=np.float32)
    ycc = g.op("Conv", [rgb, g.const(w[:, :, None, None]),
                        g.const([0, -cb0 / cbs, -cr0 / crs])])
    part = lambda k: g.op("Slice", [ycc, g.const([k], dtype=np.int64),
                                    g.const([k + 1], dtype=np.int64), g.const([1], dtype=np.int64)])
    luma, u, v = part(0), part(1), part(2)
    ramp = lambda y, at, width, sign: g.op(
        "Clip", [g.op("Mul", [g.op("Sub", [y, g.const(at)]), g.const(sign / width)]),
                 g.const(0.0), g.const(1.0)])
    chroma = g.op("Exp", [g.op("Mul", [g.op("Add", [g.op("Mul", [u, u]), g.op("Mul", [v, v])]),
                                      g.const(-0.5)])])
    s = g.op("Mul", [chroma, ramp(luma, *SKIN_DARK, 1.0)])
    h = ramp(luma, *HAIR_DARK, -1.0)
    one = g.const(1.0)
    not_skin = g.op("Mul", [p, g.op("Sub", [one, s])])
    shares = [g.op("Sub", [one, p]), g.op("Mul", [p, s]), g.op("Mul", [not_skin, h]),
              g.op("Mul", [not_skin, g.op("Sub", [one, h])])]
    evidence = g.op("Concat", shares, axis=1)                                  # [1, 4, h, w]
    g.rename_output(g.op("SpaceToDepth", [evidence], blocksize=2), PERSON_OUTPUT[0])
    return g.model(*PERSON_INPUT, [PERSON_OUTPUT],
                   doc="person model around MediaPipe selfie segmentation (Apache-2.0)")
