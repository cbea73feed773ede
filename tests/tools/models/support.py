# Copyright Quorvane. All rights reserved.
"""What the model tool's tests share: the folders ctest hands them, the tool's modules,
ONNX Runtime, pictures in the detectors' tensor forms, and a plain face decoder."""
import os
import pathlib
import sys
import unittest

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.environ["QV_MODELS_TOOL"])

import ort  # noqa: E402
import wrappers  # noqa: E402

FIXTURES = pathlib.Path(os.environ.get("QV_SKIN_FIXTURE_DIR", ""))
MODELS = pathlib.Path(os.environ.get("QV_SKIN_MODEL_DIR", "") or "/nonexistent")
NPM = pathlib.Path(os.environ.get("QV_NPM_CACHE", "") or "/nonexistent")
_runtime = None


def runtime():
    global _runtime
    if _runtime is None:
        _runtime = ort.Runtime(os.environ["QV_ONNXRUNTIME_LIBRARY"])
    return _runtime


def session(path):
    return runtime().session(pathlib.Path(path).read_bytes())


def imagenet(rgb):
    """HWC RGB in [0, 1] -> the ImageNet-normalised planar tensor [1, 3, h, w]."""
    x = (rgb - wrappers.IMAGENET_MEAN) / wrappers.IMAGENET_STD
    return x.transpose(2, 0, 1)[None].astype(np.float32)


def face_tensor(rgb):
    """A picture letterboxed into the 640 x 480 face tensor as the skin run makes it:
    16-bit values, symmetric normalisation, zero bars. Returns (tensor, left, top, scale)."""
    from skimage import transform
    h, w = rgb.shape[:2]
    scale = min(640 / w, 480 / h)
    vw, vh = int(w * scale), int(h * scale)
    left, top = (640 - vw) // 2, (480 - vh) // 2
    v = np.round(transform.resize(rgb, (vh, vw), order=1, anti_aliasing=True) * 65535)
    t = np.zeros((1, 3, 480, 640), np.float32)
    t[0, :, top:top + vh, left:left + vw] = np.clip(
        (v / 65536 - np.float32(127 / 255)) * 2, -1, 1).transpose(2, 0, 1)
    return t, left, top, scale


def decode_faces(outputs, threshold):
    """Face boxes (x0, y0, x1, y1, score) from the six outputs: every anchor with a score
    of at least the threshold and no negative distance, without overlap suppression."""
    faces = []
    for s in (8, 16, 32):
        scores = outputs[f"score_{s}"][0, :, 0]
        boxes = outputs[f"bbox_{s}"][0]
        for j in np.flatnonzero(scores >= threshold):
            d = boxes[j]
            if (d < 0).any():
                continue
            ax, ay = (j // 2) % (640 // s) * s, (j // 2) // (640 // s) * s
            faces.append((ax - d[0] * s, ay - d[1] * s, ax + d[2] * s, ay + d[3] * s, scores[j]))
    return faces


needs_models = unittest.skipUnless(MODELS.is_dir(), "the real models are not built")
