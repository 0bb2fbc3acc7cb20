#!/usr/bin/env python3
"""The layer check on small trees of its own: the services including a subsystem, or a subsystem's core
including app/, and a core including window code fail; windows, app/ and platform includes pass."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers.py")


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = os.path.join(root, "src", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as fh:
                fh.write(text)
        r = subprocess.run([sys.executable, CHECK, "--repo", root], capture_output=True, text=True)
        return r.returncode, r.stdout


GOOD = {
    "shell/Files.h": '#pragma once\n#include "platform/win/Keys.h"\n#include <string>\n',
    "shell/windows/Alert.cpp": '#include "shell/Files.h"\n',
    "room/Loader.cpp": '#include "shell/Files.h"\n#include "render/View.h"\n',
    "room/windows/Panel.cpp": '#include "app/Program.h"\n',
    "app/Program.h": '#pragma once\n#include "room/Loader.h"\n#include "render/View.h"\n',
    "app/windows/Main.cpp": '#include "app/Program.h"\n',
    "main.cpp": '#include "app/windows/Main.h"\n',
}


class LayerCheck(unittest.TestCase):
    def test_one_way_tree_passes(self):
        self.assertEqual(run(GOOD)[0], 0)

    def test_wrong_way_includes_fail(self):
        cases = [
            ("shell/Alerts.cpp", '#include "room/RoomHeader.h"\n', "the services include room/RoomHeader.h"),
            ("shell/windows/Log.h", '  #  include "app/Program.h"\n', "the services include app/Program.h"),
            ("render/Draw.h", '#include "app/Program.h"\n', "the core of render/ includes app/Program.h"),
            ("app/Saver.cpp", '#include "app/windows/Main.h"\n', "the core of app/ includes the window code app/windows/Main.h"),
            ("room/Loader.h", '#include "render/windows/View.h"\n', "the core of room/ includes the window code render/windows/View.h"),
        ]
        for name, text, message in cases:
            with self.subTest(name=name):
                code, out = run({**GOOD, name: text})
                self.assertEqual(code, 1)
                self.assertIn(f"src/{name}:1: {message}", out)


if __name__ == "__main__":
    unittest.main()
