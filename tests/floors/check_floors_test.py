#!/usr/bin/env python3
"""The floor check refuses an include that goes up a floor and a loop between folders, and passes a clean tree."""

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOP = Path(__file__).resolve().parents[2]
CHECK = TOP / "tools" / "check_floors.py"


def run_check(source_dir):
    result = subprocess.run([sys.executable, str(CHECK), str(source_dir)], capture_output=True, text=True)
    return result.returncode, result.stdout


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


class FloorCheck(unittest.TestCase):
    def setUp(self):
        self.tree = Path(tempfile.mkdtemp())
        self.src = self.tree / "src"
        shutil.copytree(TOP / "src", self.src)

    def tearDown(self):
        shutil.rmtree(self.tree)

    def test_the_project_tree_passes(self):
        code, output = run_check(self.src)
        self.assertEqual(code, 0, output)

    def test_an_include_from_the_document_to_a_window_fails_with_its_line(self):
        doc = self.src / "model" / "KivrelDoc.cpp"
        doc.write_text(doc.read_text() + '#include "chartable/CharTableWnd.h"\n')
        code, output = run_check(self.src)
        self.assertEqual(code, 1, output)
        self.assertIn('src/model/KivrelDoc.cpp', output)
        self.assertIn('#include "chartable/CharTableWnd.h"', output)

    def test_wings_that_include_each_other_fail_as_a_loop(self):
        write(self.src / "editor" / "PlantedA.h", '#pragma once\n#include "chartable/PlantedB.h"\n')
        write(self.src / "chartable" / "PlantedB.h", '#pragma once\n#include "editor/PlantedA.h"\n')
        code, output = run_check(self.src)
        self.assertEqual(code, 1, output)
        self.assertIn("folders include each other: chartable -> editor -> chartable", output)

    def test_a_lower_floor_included_from_above_passes(self):
        write(self.src / "app" / "Planted.cpp", '#include "platform/Settings.h"\n#include "model/KivrelDoc.h"\n')
        code, output = run_check(self.src)
        self.assertEqual(code, 0, output)


if __name__ == "__main__":
    unittest.main()
