# Copyright Quorvane. All rights reserved.
# Runs scripts/check_layering over tiny source trees, one include each, and checks that the
# includes the layer map forbids fail with the file, the line and the broken rule, and that
# the ones it allows pass.

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layering")

# (including file, include text, file the include reaches or None when it reaches nothing,
#  expected message after the file's path, or None when the include is allowed)
CASES = [
    # A kernel never includes a runner header.
    ("kernels/noise/edge_pixels.h", "runner/noise/edge_settings.h", "runner/noise/edge_settings.h",
     ":3: kernels/noise may not include runner/noise"),
    ("kernels/blur_pixels.h", "runner/context.h", "runner/context.h", ":3: kernels may not include runner"),
    ("kernels/noise/edge_pixels.h", "../../runner/noise/edge_settings.h", "runner/noise/edge_settings.h",
     ":3: kernels/noise may not include runner/noise"),
    # An effect knows the binding interface, never an adapter, never another effect.
    ("effects/noise/noise_binding.cpp", "host/ofx/instance.h", "host/ofx/instance.h",
     ":3: effects/noise may not include host/ofx"),
    ("effects/grain/grain_binding.cpp", "host/aex/effect_main.h", "host/aex/effect_main.h",
     ":3: effects/grain may not include host/aex"),
    ("effects/noise/noise_binding.cpp", "effects/grain/grain_params.h", "effects/grain/grain_params.h",
     ":3: effects/noise may not include effects/grain"),
    # The platform stand-ins sit below the utilities; the assertion facility below both.
    ("platform/window/window.cpp", "util/logger.h", "util/logger.h", ":3: platform may not include util"),
    ("base/assertion.cpp", "platform/folders/known_folders.h", "platform/folders/known_folders.h",
     ":3: base may not include platform"),
    # Effects keep to their own kernels and pipeline; the shared layers know no effect.
    ("kernels/noise/edge_pixels.h", "kernels/grain/grain_pixels.h", "kernels/grain/grain_pixels.h",
     ":3: kernels/noise may not include kernels/grain"),
    ("runner/noise/noise_run.cpp", "kernels/skin/skin_pixels.h", "kernels/skin/skin_pixels.h",
     ":3: runner/noise may not include kernels/skin"),
    ("runner/context.cpp", "kernels/noise/edge_args.h", "kernels/noise/edge_args.h",
     ":3: runner may not include kernels/noise"),
    ("host/binding.cpp", "runner/noise/noise_run.h", "runner/noise/noise_run.h",
     ":3: host may not include runner/noise"),
    ("ui/dialog.cpp", "effects/noise/noise_params.h", "effects/noise/noise_params.h",
     ":3: ui may not include effects/noise"),
    # No host, user interface or application below them.
    ("compute/device.cpp", "host/binding.h", "host/binding.h", ":3: compute may not include host"),
    ("app/system_info.cpp", "compute/device.h", "compute/device.h", ":3: app may not include compute"),
    ("host/binding.cpp", "host/ofx/instance.h", "host/ofx/instance.h", ":3: host may not include host/ofx"),
    ("host/ofx/instance.cpp", "effects/noise/noise_binding.h", "effects/noise/noise_binding.h",
     ":3: host/ofx may not include effects/noise"),
    ("host/aex/effect_main.cpp", "ofx/api/core.h", "ofx/api/core.h", ":3: host/aex may not include ofx"),
    ("installer/setup.cpp", "host/binding.h", "host/binding.h", ":3: installer may not include host"),
    # Paths the map cannot place.
    ("kernels/blur_pixels.h", "runner/gone.h", None, ':3: unknown include "runner/gone.h"'),
    ("tools/probe.cpp", "base/assertion.h", "base/assertion.h", ": file lies in no layer"),
    # Allowed.
    ("kernels/noise/edge_pixels.h", "kernels/noise/edge_args.h", "kernels/noise/edge_args.h", None),
    ("kernels/noise/edge_pixels.h", "kernels/scalar_math.h", "kernels/scalar_math.h", None),
    ("kernels/noise/edge_kernels.cpp", "edge_pixels.h", "kernels/noise/edge_pixels.h", None),
    ("kernels/noise/edge_kernels.cpp", "noise_ptx.h", None, None),
    ("compute/cuda/cuda_device.cpp", "compute/device.h", "compute/device.h", None),
    ("runner/noise/noise_run.cpp", "kernels/noise/edge_args.h", "kernels/noise/edge_args.h", None),
    ("runner/noise/noise_run.cpp", "runner/context.h", "runner/context.h", None),
    ("effects/noise/noise_binding.cpp", "host/binding.h", "host/binding.h", None),
    ("effects/noise/noise_binding.cpp", "runner/noise/noise_run.h", "runner/noise/noise_run.h", None),
    ("effects/noise/noise_binding.cpp", "ui/dialog.h", "ui/dialog.h", None),
    ("host/ofx/instance.cpp", "ofx/api/core.h", "ofx/api/core.h", None),
    ("host/ofx/instance.cpp", "host/binding.h", "host/binding.h", None),
    ("plugins/mutenza6/ofx.cpp", "host/ofx/instance.h", "host/ofx/instance.h", None),
    ("plugins/mutenza6/ofx.cpp", "effects/noise/noise_binding.h", "effects/noise/noise_binding.h", None),
    ("installer/setup.cpp", "ui/dialog.h", "ui/dialog.h", None),
]


def write(path, text=""):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def check(src):
    return subprocess.run([sys.executable, SCRIPT, src], capture_output=True, text=True)


class CheckLayering(unittest.TestCase):
    def test_cases(self):
        for including, include, reached, expected in CASES:
            with self.subTest(including=including, include=include), tempfile.TemporaryDirectory() as src:
                # The include sits on line 3, after a system include the check must skip.
                write(os.path.join(src, including), f'// probe\n#include <vector>\n#include "{include}"\n')
                if reached:
                    write(os.path.join(src, reached))
                result = check(src)
                if expected is None:
                    self.assertEqual((result.returncode, result.stdout), (0, ""))
                else:
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(os.path.join(src, including) + expected, result.stdout)

    def test_missing_folder_is_a_usage_error(self):
        with tempfile.TemporaryDirectory() as root:
            result = check(os.path.join(root, "absent"))
        self.assertEqual(result.returncode, 2)
        self.assertIn("usage:", result.stderr)


if __name__ == "__main__":
    unittest.main()
