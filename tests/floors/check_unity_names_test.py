#!/usr/bin/env python3
"""The unity-name check finds a file-local name two files of a folder define, whatever kind of name it is,
and lets pass what a batch compiles: names of other folders, of files compiled alone, of inner scopes."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOP = Path(__file__).resolve().parents[2]
CHECK = TOP / "tools" / "check_unity_names.py"

CMAKE = """set(KIVREL_FOLDERS geometry model)
set_source_files_properties(
  geometry/Alone.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUDE ON)
"""


def run_check(top):
    result = subprocess.run([sys.executable, str(CHECK), str(top)], capture_output=True, text=True)
    return result.returncode, result.stdout


class UnityNameCheck(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.top = Path(self.temp.name)
        self.write("src/CMakeLists.txt", CMAKE)
        self.write("src/geometry/Base.cpp", "namespace {\nint Helper(int v)\n{\n    return v;\n}\n} // namespace\n")

    def tearDown(self):
        self.temp.cleanup()

    def write(self, name, text):
        path = self.top / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)

    def test_a_second_definition_in_the_folder_fails_with_both_places(self):
        cases = {
            "anonymous function": ("namespace {\nbool Helper(const char* text) { return text; }\n}\n", "Helper"),
            "static function": ("static int Helper(double v) { return int(v); }\n", "Helper"),
            "anonymous variable": ("namespace {\nconst QString Helper = QStringLiteral(\"x\");\n}\n", "Helper"),
            "namespace constant": ("constexpr int kLimit = 3;\nnamespace {\nint Other() { return kLimit; }\n}\n"
                                   "namespace geometry {\nconstexpr int kLimit2 = 4;\n}\n", "kLimit"),
            "anonymous type": ("namespace {\nstruct Helper {\n    int v;\n};\n}\n", "Helper"),
            "enumerator": ("namespace {\nenum Kind { Helper, Other };\n}\n", "Helper"),
            "alias of another type": ("namespace {\nusing Helper = int;\n}\n", "Helper"),
            "after a default argument in braces": ("void First(const QStringList& extra = {}, int v = int{2}) {}\n"
                                                   "namespace {\nint Helper() { return 1; }\n}\n", "Helper"),
        }
        for kind, (source, name) in cases.items():
            with self.subTest(kind):
                self.write("src/geometry/Planted.cpp", source)
                if name != "Helper":
                    self.write("src/geometry/Base.cpp", source.replace("Other", "Third"))
                code, output = run_check(self.top)
                self.assertEqual(code, 1, output)
                self.assertIn(f"src/geometry: {name} is defined in", output)
                self.assertIn("src/geometry/Base.cpp:", output)
                self.assertIn("src/geometry/Planted.cpp:", output)
                self.write("src/geometry/Base.cpp", "namespace {\nint Helper(int v)\n{\n    return v;\n}\n}\n")

    def test_a_macro_left_defined_in_two_files_fails_unless_undefined(self):
        self.write("src/model/A.cpp", "#define SHORT_HAND(x) ((x) + 1)\n")
        self.write("src/model/B.cpp", "#define SHORT_HAND(x) ((x) + 2)\n")
        code, output = run_check(self.top)
        self.assertEqual(code, 1, output)
        self.assertIn("src/model: SHORT_HAND is defined in src/model/A.cpp:1, src/model/B.cpp:1", output)
        self.write("src/model/B.cpp", "#define SHORT_HAND(x) ((x) + 2)\nint f() { return SHORT_HAND(1); }\n"
                                      "#undef SHORT_HAND\n")
        self.assertEqual(run_check(self.top)[0], 0)

    def test_a_name_a_header_of_the_folder_opens_to_the_batch_fails_beside_a_file_local_one(self):
        self.write("src/model/Shared.h", "#pragma once\nnamespace Shared {\ninline constexpr double kNear = 1e-4;\n}\n"
                                         "inline constexpr int kGlobal = 2;\nclass Later;\n")
        self.write("src/model/Near.cpp", "namespace {\nconstexpr double kNear = 1e-9;\n}\n")
        self.write("src/model/Later.cpp", "#include \"model/Shared.h\"\nclass Later {\n};\n")
        self.assertEqual(run_check(self.top)[0], 0, "a namespace's names stay behind its name; a class declared is no clash")
        self.write("src/model/Opens.cpp", "#include \"model/Shared.h\"\nusing namespace Shared;\n")
        code, output = run_check(self.top)
        self.assertEqual(code, 1, output)
        self.assertIn("src/model/Near.cpp:2: kNear is also declared in src/model/Shared.h:3", output)
        self.write("src/model/Opens.cpp", "namespace {\nconst int kGlobal = 3;\n}\n")
        code, output = run_check(self.top)
        self.assertEqual(code, 1, output)
        self.assertIn("src/model/Opens.cpp:2: kGlobal is also declared in src/model/Shared.h:5", output)

    def test_the_test_program_of_a_folder_is_a_folder_of_its_own(self):
        self.write("tests/geometry/ATest.cpp", "namespace {\nconst char* const kFont = \"a\";\n}\n")
        self.write("tests/geometry/BTest.cpp", "namespace {\nconst char* const kFont = \"b\";\n}\n")
        code, output = run_check(self.top)
        self.assertEqual(code, 1, output)
        self.assertIn("tests/geometry: kFont is defined in", output)
        self.assertNotIn("src/geometry", output)

    def test_what_a_batch_compiles_passes(self):
        self.write("src/model/Other.cpp", "namespace {\nint Helper(int v) { return v; }\n}\n")
        self.write("src/geometry/Alone.cpp", "namespace {\nint Helper(int v) { return v; }\n}\n")
        self.write("src/geometry/Inner.cpp",
                   "// Helper in a comment, \"Helper\" in a string.\n"
                   "namespace {\nusing Outline = std::vector<int>;\n"
                   "struct Box {\n    static int Helper(int v) { return v; }\n    int kLimit = 2;\n};\n}\n"
                   "int Box2::Helper(int v) { return v; }\n"
                   "TEST(Geometry, Helper)\n{\n    const int Helper = 1;\n    auto kLimit = [](int Helper) { return Helper; };\n}\n")
        self.write("src/geometry/Same.cpp", "namespace {\nusing Outline = std::vector<int>;\n}\nconst char* g_name = \"x\";\n")
        self.write("src/geometry/Same2.cpp", "namespace {\nusing Outline = std::vector<int>;\n}\nconst char* g_name2 = \"x\";\n")
        code, output = run_check(self.top)
        self.assertEqual(code, 0, output)


if __name__ == "__main__":
    unittest.main()
