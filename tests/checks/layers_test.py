#!/usr/bin/env python3
"""The layer check: the repository passes, and the fixture tree's forbidden includes are each reported."""
import pathlib
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(ROOT / "tools" / "checks"))
import check_layers  # noqa: E402


class LayerCheck(unittest.TestCase):
    def test_repository_keeps_its_layers(self):
        self.assertEqual(list(check_layers.violations(ROOT)), [])

    def test_each_forbidden_include_is_reported_and_allowed_ones_are_not(self):
        self.assertEqual(
            list(check_layers.violations(HERE / "layer_fixture")),
            [
                'engine/Node.cpp:2: engine/ may not include "Game/GameScene.h"',
                'Classes/Game/GameScene.cpp:2: Classes/ may not include "app/Program.h"',
                'Classes/Game/GameScene.cpp:4: Classes/ may not include "engine/internal/Plist.h"',
            ],
        )


if __name__ == "__main__":
    unittest.main()
