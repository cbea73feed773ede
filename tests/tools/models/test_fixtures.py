# Copyright Quorvane. All rights reserved.
"""The synthetic models and the projection tables: what the runtime's tests rely on."""
import json
import unittest

import numpy as np
import onnx

from support import FIXTURES, decode_faces, runtime, session
import classes
import stored
import synthetic
from wrappers import FACE_OUTPUTS


class ProjectionTables(unittest.TestCase):
    def test_each_evidence_recipe_decodes_to_its_class_at_every_sub_pixel(self):
        # (evidence: face outline, mouth level, eye, brow) -> class
        cases = [((0, 0, 0, 0), 0), ((1, 0, 0, 0), 4), ((1, 1, 0, 0), 1), ((0, 1, 0, 0), 1),
                 ((1, 2, 0, 0), 6), ((1, 0, 1, 0), 2), ((1, 0, 0, 1), 3), ((1, 0, 1, 1), 2),
                 ((0, 0, 0, 1), 3)]
        for evidence, label in cases:
            for q in range(4):
                channels = np.zeros((16, 1, 1), np.float32)
                channels[4 * q:4 * q + 4, 0, 0] = evidence
                labels = classes.decode_labels(channels, *classes.FEATURE_PROJECTION)
                with self.subTest(evidence=evidence, q=q):
                    self.assertEqual(labels[q // 2, q % 2], label)
                    # the other three sub-pixels hold no evidence: background
                    self.assertEqual((labels == 0).sum(), 3 if label else 4)

    def test_person_shares_pick_the_largest(self):
        for shares, label in [((0.7, 0.1, 0.1, 0.1), 0), ((0.2, 0.5, 0.2, 0.1), 1),
                              ((0.1, 0.2, 0.4, 0.3), 2), ((0.1, 0.1, 0.1, 0.7), 3),
                              ((0.25, 0.25, 0.25, 0.25), 0)]:
            channels = np.tile(np.array(shares, np.float32), 4)[:, None, None]
            labels = classes.decode_labels(channels, *classes.PERSON_PROJECTION)
            self.assertTrue((labels == label).all(), (shares, labels))

    def test_classes_the_models_do_not_produce_never_win(self):
        weights, biases = classes.FEATURE_PROJECTION
        for k in (5, 7, 8, 9, 10):
            self.assertFalse(weights[k].any())
            self.assertLessEqual(biases[k], -1000)


class SyntheticModels(unittest.TestCase):
    def test_planted_faces_are_the_documented_ones(self):
        planted = json.loads((FIXTURES / "planted_faces.json").read_text())
        outputs = session(FIXTURES / "face.onnx").run(
            {"input.1": np.zeros((1, 3, 480, 640), np.float32)})
        self.assertEqual(list(outputs), [n for n, _ in FACE_OUTPUTS])
        for name, shape in FACE_OUTPUTS:
            self.assertEqual(list(outputs[name].shape), shape)
        found = decode_faces(outputs, planted["threshold"])
        boxes = sorted((round(f[0]), round(f[1]), round(f[2]), round(f[3])) for f in found)
        # All but the low score and the anchor outside its box, overlap not suppressed yet.
        self.assertEqual(boxes, sorted([(100, 90, 160, 170), (104, 92, 164, 172),
                                        (330, 200, 420, 330), (500, 50, 640, 200)]))
        self.assertEqual([e["box"] for e in planted["expected"]],
                         [[100, 90, 160, 170], [330, 200, 420, 330], [500, 50, 640, 200]])

    def test_features_model_decodes_to_the_known_labels(self):
        known = np.frombuffer((FIXTURES / "features_labels.bin").read_bytes(), np.uint8)
        out = session(FIXTURES / "features.onnx").run(
            {"input": np.ones((1, 3, 384, 384), np.float32)})["output"]
        self.assertEqual(out.shape, (1, 16, 192, 192))
        labels = classes.decode_labels(out[0], *classes.FEATURE_PROJECTION)
        np.testing.assert_array_equal(labels.ravel(), known)
        self.assertEqual(set(np.unique(known)), {0, 1, 2, 3, 4, 6})
        # single-pixel checkerboards: neighbouring sub-pixels differ
        self.assertNotEqual(known.reshape(384, 384)[12, 0], known.reshape(384, 384)[12, 1])

    def test_person_model_labels_by_colour_at_every_patched_size(self):
        model = onnx.load(FIXTURES / "person.onnx")
        for width, height in ((512, 512), (512, 288), (288, 512)):
            patched = onnx.ModelProto()
            patched.CopyFrom(model)
            dims = lambda v: v.type.tensor_type.shape.dim
            for v, scale in ((patched.graph.input[0], 1), (patched.graph.output[0], 2),
                             (patched.graph.value_info[0], 4)):
                dims(v)[2].dim_value = height // scale
                dims(v)[3].dim_value = width // scale
            rng = np.random.default_rng(7)
            picks = rng.integers(0, 4, (height, width))
            colours = np.array([[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]], np.float32)
            x = colours[picks].transpose(2, 0, 1)[None]
            out = runtime().session(patched.SerializeToString()).run({"input": x})["output"]
            self.assertEqual(out.shape, (1, 16, height // 2, width // 2))
            labels = classes.decode_labels(out[0], *classes.PERSON_PROJECTION)
            self.assertEqual([synthetic.person_label(c) for c in colours], [0, 1, 2, 3])
            np.testing.assert_array_equal(labels, picks)

    def test_patcher_negatives_each_break_one_rule(self):
        folder = FIXTURES / "patcher"
        two = onnx.load(folder / "two_inputs.onnx")
        self.assertEqual(len(two.graph.input), 2)
        symbolic = onnx.load(folder / "symbolic_dimension.onnx")
        self.assertEqual(symbolic.graph.input[0].type.tensor_type.shape.dim[2].dim_param, "height")
        self.assertEqual(onnx.load(folder / "wrong_input_name.onnx").graph.input[0].name, "image")
        with self.assertRaises(Exception):
            onnx.load_from_string((folder / "truncated.onnx").read_bytes())

    def test_stored_resources_restore_to_the_plain_models(self):
        for role, (_, name, kind) in stored.RESOURCES.items():
            plain = (FIXTURES / f"{role}.onnx").read_bytes()
            data = (FIXTURES / name).read_bytes()
            self.assertNotEqual(data, plain)
            self.assertEqual(stored.restore(data, kind), plain)

    def test_fnv1a64_matches_the_published_vectors(self):
        for text, digest in ((b"", 0xcbf29ce484222325), (b"a", 0xaf63dc4c8601ec8c),
                             (b"foobar", 0x85944171f73967e8)):
            self.assertEqual(stored.fnv1a64(text), digest, text)


if __name__ == "__main__":
    unittest.main()
