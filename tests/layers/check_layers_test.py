"""The layering check on small trees of its own: what it lets through and what it stops."""

import importlib.machinery
import importlib.util
import os
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-layers")

loader = importlib.machinery.SourceFileLoader("check_layers", SCRIPT)
spec = importlib.util.spec_from_loader("check_layers", loader)
check_layers = importlib.util.module_from_spec(spec)
loader.exec_module(check_layers)

LAYERS = """\
# bottom first
low:  src/low
      tests/low
mid:  src/mid
high: src/high src/mid/top
      tests
"""

# Files every case starts from: one header per layer.
BASE = {
    "src/low/Low.h": "#pragma once\n",
    "src/mid/Mid.h": '#pragma once\n#include "low/Low.h"\n',
    "src/mid/top/Top.h": '#pragma once\n#include "mid/Mid.h"\n',
    "src/high/High.h": '#pragma once\n#include "mid/top/Top.h"\n#include "low/Low.h"\n',
    "tests/low/LowTest.cpp": '#include "low/Low.h"\n',
    "tests/high/HighTest.cpp": '#include "high/High.h"\n',
}

CASES = [
    # (what, files added to BASE, expected problems as (file, words in the message))
    ("includes that go down or stay in their layer", {
        "src/mid/Other.cpp": '#include "Mid.h"\n#include "mid/Mid.h"\n#include <low/Low.h>\n',
    }, []),
    ("angle brackets name a higher file too", {
        "src/mid/Angle.cpp": '#include <vector>\n#include <high/High.h>\n',
    }, [("src/mid/Angle.cpp:2", "mid includes high")]),
    ("a lower folder includes a higher one", {
        "src/low/Bad.cpp": '#include "low/Low.h"\n#include "high/High.h"\n',
    }, [("src/low/Bad.cpp:2", "low includes high")]),
    ("a lower test folder includes a higher source folder", {
        "tests/low/BadTest.cpp": '#include "mid/Mid.h"\n',
    }, [("tests/low/BadTest.cpp:1", "low includes mid")]),
    ("a relative path climbs into a higher folder", {
        "src/mid/Climb.cpp": '  #  include "../high/High.h"\n',
    }, [("src/mid/Climb.cpp:1", "mid includes high")]),
    ("the longest listed path decides a file's layer", {
        "src/mid/Down.cpp": '#include "mid/top/Top.h"\n',
    }, [("src/mid/Down.cpp:1", "mid includes high")]),
    ("a source folder in no layer", {
        "src/stray/Stray.cpp": '#include "low/Low.h"\n',
    }, [("src/stray/Stray.cpp", "in no layer")]),
    ("an include of no file of the tree is left to the compiler", {
        "src/low/Missing.cpp": '#include "high/Gone.h"\n#include "JuceHeader.h"\n#include <Low.h>\n',
    }, []),
]


def make_tree(root, files, layers=LAYERS):
    for relative, text in files.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    os.makedirs(os.path.join(root, "scripts"), exist_ok=True)
    with open(os.path.join(root, "scripts", "layers.txt"), "w", encoding="utf-8") as f:
        f.write(layers)


class CheckLayers(unittest.TestCase):
    def run_check(self, files, layers=LAYERS):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, files, layers)
            return check_layers.check(root, os.path.join(root, "scripts", "layers.txt"))

    def test_cases(self):
        for what, added, expected in CASES:
            with self.subTest(what):
                problems = self.run_check({**BASE, **added})
                self.assertEqual(len(problems), len(expected), problems)
                for (where, words), problem in zip(expected, problems):
                    self.assertTrue(problem.startswith(where), problem)
                    self.assertIn(words, problem)

    def test_a_listed_path_that_does_not_exist(self):
        problems = self.run_check(BASE, LAYERS + "top: src/gone\n")
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("src/gone does not exist", problems[0])


if __name__ == "__main__":
    unittest.main()
