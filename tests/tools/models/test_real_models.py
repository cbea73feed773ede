# Copyright Quorvane. All rights reserved.
"""The real models: the converted graphs against the numpy reference of the TFLite
originals, the wrapped models' contracts, and a smoke run on photographs."""
import unittest

import numpy as np
import onnx
from skimage import data, transform

from support import MODELS, NPM, decode_faces, face_tensor, imagenet, needs_models, runtime, session
import build_models
import classes
import convert
import graph
import reference
import stored
import tflite
import wrappers


def _tflite(spec, path, part=None):
    data_ = build_models.read_package_file(NPM, spec, path)
    return tflite.read(data_[slice(*part)] if part else data_)


def mesh_model():
    return _tflite("@mediapipe/face_mesh@0.4.1657299874",
                   "package/face_mesh_solution_packed_assets.data", build_models.FACE_LANDMARK_RANGE)


def selfie_model():
    return _tflite("@mediapipe/selfie_segmentation@0.1.1675465747",
                   "package/selfie_segmentation_landscape.tflite")


@needs_models
class Conversion(unittest.TestCase):
    """Each converted TFLite model, alone, in ONNX Runtime against the numpy reference."""

    def check(self, model, inputs):
        g = graph.Graph()
        outs = convert.Converter(g, model).convert("x")
        shapes = [model.tensors[i].shape for i in model.outputs]
        names = [g.rename_output(o, f"y{k}") for k, o in enumerate(outs)]
        n, h, w, c = model.tensors[model.inputs[0]].shape
        built = g.model("x", [n, c, h, w], [(k, [s[0], s[3], s[1], s[2]]) for k, s in zip(names, shapes)])
        s = runtime().session(built.SerializeToString())
        for x in inputs:
            expected = reference.run(model, {model.inputs[0]: x})
            got = s.run({"x": x.transpose(0, 3, 1, 2)})
            for k, e in enumerate(expected):
                g_ = got[f"y{k}"].transpose(0, 2, 3, 1)
                np.testing.assert_allclose(g_, e, rtol=1e-3, atol=1e-4 * max(1.0, np.abs(e).max()))

    def test_face_mesh(self):
        face = transform.resize(data.astronaut()[40:220, 130:310] / 255.0, (192, 192))
        rng = np.random.default_rng(3)
        self.check(mesh_model(), [face[None].astype(np.float32),
                                  rng.random((1, 192, 192, 3), dtype=np.float32)])

    def test_selfie_segmentation(self):
        picture = transform.resize(data.astronaut() / 255.0, (144, 256))
        rng = np.random.default_rng(4)
        self.check(selfie_model(), [picture[None].astype(np.float32),
                                    rng.random((1, 144, 256, 3), dtype=np.float32)])


@needs_models
class Contracts(unittest.TestCase):
    def test_names_shapes_and_stored_form(self):
        contracts = {
            "face": (wrappers.FACE_INPUT, wrappers.FACE_OUTPUTS),
            "features": (wrappers.FEATURES_INPUT, [wrappers.FEATURES_OUTPUT]),
            "person": (wrappers.PERSON_INPUT, [wrappers.PERSON_OUTPUT]),
        }
        dims = lambda v: [d.dim_value for d in v.type.tensor_type.shape.dim]
        for role, ((name, shape), outputs) in contracts.items():
            plain = (MODELS / f"{role}.onnx").read_bytes()
            model = onnx.load_from_string(plain)
            with self.subTest(role=role):
                self.assertEqual([(i.name, dims(i)) for i in model.graph.input], [(name, shape)])
                self.assertEqual([(o.name, dims(o)) for o in model.graph.output],
                                 [(n, s) for n, s in outputs])
                for v in list(model.graph.input) + list(model.graph.output):
                    self.assertEqual(v.type.tensor_type.elem_type, onnx.TensorProto.FLOAT)
                self.assertEqual(len(model.graph.value_info), 0)
                _, resource, kind = stored.RESOURCES[role]
                self.assertEqual(stored.restore((MODELS / resource).read_bytes(), kind), plain)
                run = session(MODELS / f"{role}.onnx").run(
                    {name: np.zeros(shape, np.float32)})
                self.assertEqual(list(run), [n for n, _ in outputs])
                for n, s in outputs:
                    self.assertEqual(list(run[n].shape), s)

    def test_person_model_runs_at_the_patched_sizes(self):
        model = onnx.load(MODELS / "person.onnx")
        picture = data.astronaut() / 255.0
        for width, height in ((512, 288), (288, 512)):
            patched = onnx.ModelProto()
            patched.CopyFrom(model)
            for v, scale in ((patched.graph.input[0], 1), (patched.graph.output[0], 2)):
                v.type.tensor_type.shape.dim[2].dim_value = height // scale
                v.type.tensor_type.shape.dim[3].dim_value = width // scale
            x = imagenet(transform.resize(picture, (height, width)))
            out = runtime().session(patched.SerializeToString()).run({"input": x})["output"]
            with self.subTest(size=(width, height)):
                self.assertEqual(out.shape, (1, 16, height // 2, width // 2))
                labels = classes.decode_labels(out[0], *classes.PERSON_PROJECTION)
                self.assertGreater((labels[height // 2:, width // 3:2 * width // 3] > 0).mean(), 0.8)


@needs_models
class Photographs(unittest.TestCase):
    # Where skimage's astronaut has her face, in the picture's pixels.
    FACE = (150, 50, 300, 210)

    def faces(self, picture):
        t, left, top, scale = face_tensor(picture)
        found = decode_faces(session(MODELS / "face.onnx").run({"input.1": t}), 0.2)
        return [((x0 - left) / scale, (y0 - top) / scale, (x1 - left) / scale,
                 (y1 - top) / scale, s) for x0, y0, x1, y1, s in found]

    def test_the_astronaut_has_one_face_where_it_is(self):
        faces = self.faces(data.astronaut() / 255.0)
        self.assertGreater(len(faces), 0)
        fx0, fy0, fx1, fy1 = self.FACE
        for x0, y0, x1, y1, _ in faces:
            self.assertTrue(fx0 < (x0 + x1) / 2 < fx1 and fy0 < (y0 + y1) / 2 < fy1)
            self.assertTrue(100 < x1 - x0 < 260, x1 - x0)

    def test_pictures_without_a_face_have_none(self):
        for picture in (data.coffee(), data.rocket(), data.coins(), data.hubble_deep_field()):
            rgb = picture / 255.0
            if rgb.ndim == 2:
                rgb = np.repeat(rgb[..., None], 3, axis=2)
            self.assertEqual(self.faces(rgb), [])

    def test_the_astronauts_features_lie_where_a_face_has_them(self):
        crop = transform.resize(data.astronaut()[52:200, 153:300] / 255.0, (384, 384))
        out = session(MODELS / "features.onnx").run({"input": imagenet(crop)})["output"]
        labels = classes.decode_labels(out[0], *classes.FEATURE_PROJECTION)
        rows = {k: np.nonzero(labels == k)[0] for k in (1, 2, 3, 4, 6)}
        for k, r in rows.items():
            self.assertGreater(len(r), 500, k)
        self.assertLess(rows[3].mean(), rows[2].mean())   # brows above the eyes
        self.assertLess(rows[2].mean(), rows[1].mean())   # eyes above the lips
        self.assertGreater((labels[150:250, 100:280] == 4).mean(), 0.5)  # cheeks and nose

    def test_the_astronaut_is_a_person_and_her_background_is_not(self):
        picture = transform.resize(data.astronaut() / 255.0, (512, 512))
        out = session(MODELS / "person.onnx").run({"input": imagenet(picture)})["output"]
        labels = classes.decode_labels(out[0], *classes.PERSON_PROJECTION)
        self.assertGreater((labels[300:500, 100:350] > 0).mean(), 0.9)   # her suit
        self.assertGreater((labels[0:80, 380:512] == 0).mean(), 0.9)     # the wall
        self.assertGreater((labels[110:150, 190:240] == 1).mean(), 0.5)  # her cheeks are skin


if __name__ == "__main__":
    unittest.main()
