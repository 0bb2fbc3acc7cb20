#!/usr/bin/env python3
"""The hook check on small trees of its own: an unfilled hook fails unless it is pending, a filled one
passes, a pending one that is filled fails, and two structs with a hook of one name are told apart."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_hooks.py")

HEADER = """#pragma once
#include <functional>
struct Seams {
  std::function<void()> Open;
  // A comment naming Close = nothing
  std::function<void(int)> KeyCommand = [](int) {};
};
struct CanvasHooks {
  std::function<void(int)> KeyCommand;
  void Take(std::function<void()> callback = {});
};
"""


def run(files, pending=""):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = os.path.join(root, "src", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as fh:
                fh.write(text)
        with open(os.path.join(root, "pending.txt"), "w") as fh:
            fh.write(pending)
        r = subprocess.run([sys.executable, CHECK, "--repo", root, "--pending", os.path.join(root, "pending.txt")],
                           capture_output=True, text=True)
        return r.returncode, r.stdout


class HookCheck(unittest.TestCase):
    def test_unfilled_hooks_fail_and_name_their_struct(self):
        code, out = run({"a/Hooks.h": HEADER})
        self.assertEqual(code, 1)
        self.assertIn("Seams::Open", out)
        self.assertIn("Seams::KeyCommand", out)  # a default in the declaration fills nothing
        self.assertIn("CanvasHooks::KeyCommand", out)
        self.assertNotIn("callback", out)  # a parameter is no hook

    def test_filled_by_struct_or_pending_passes(self):
        wiring = """#include "a/Hooks.h"
struct Window { CanvasHooks& canvas(); };
void Wire(Seams& seams, Window& w) {
  seams.Open = [] {};
  w.canvas().KeyCommand = [](int) {};
}
"""
        code, out = run({"a/Hooks.h": HEADER, "b/Wiring.cpp": wiring})
        self.assertEqual(code, 1)
        # The canvas's hook of that name is filled, the seams' is not.
        self.assertNotIn("CanvasHooks::KeyCommand", out)
        self.assertIn("Seams::KeyCommand", out)
        code, out = run({"a/Hooks.h": HEADER, "b/Wiring.cpp": wiring},
                        "# waits\nSeams::KeyCommand  room keys from the heartbeat\n")
        self.assertEqual(code, 0, out)

    def test_a_pending_hook_that_is_filled_or_gone_fails(self):
        wiring = """#include "a/Hooks.h"
void Wire(Seams& s, CanvasHooks& c) { s.Open = [] {}; s.KeyCommand = [](int) {}; c.KeyCommand = [](int) {}; }
"""
        code, out = run({"a/Hooks.h": HEADER, "b/Wiring.cpp": wiring}, "Seams::KeyCommand  room keys\n")
        self.assertEqual(code, 1)
        self.assertIn("is filled now", out)
        code, out = run({"a/Hooks.h": HEADER, "b/Wiring.cpp": wiring}, "Seams::Gone  something\n")
        self.assertEqual(code, 1)
        self.assertIn("no longer exists", out)
        code, out = run({"a/Hooks.h": HEADER, "b/Wiring.cpp": wiring})
        self.assertEqual(code, 0, out)

    def test_member_functions_and_constructors_fill_their_own_struct(self):
        source = """#include "a/Hooks.h"
struct Other { std::function<void()> Open; Other(); };
Other::Other() : Open([] {}) {}
void Wire(Seams& s, CanvasHooks& c) { c.KeyCommand = [](int) {}; s.KeyCommand = [](int) {}; }
"""
        code, out = run({"a/Hooks.h": HEADER, "b/Other.cpp": source})
        self.assertEqual(code, 1)
        self.assertIn("Seams::Open", out)  # Other's constructor fills Other::Open only
        self.assertNotIn("Other::Open", out)

    def test_a_call_of_a_function_of_the_hooks_name_fills_nothing(self):
        # A qualified call reads like `: Open(` and an argument like `, Open(`; neither is an initialiser.
        other = """#pragma once
#include <functional>
struct Other { std::function<void()> Open; Other(); };
"""
        source = """#include "a/Hooks.h"
#include "a/Other.h"
namespace tools { void Open(int); }
Other::Other() { tools::Open(1); Take(2, Open(3)); }
void Run() { tools::Open(1); Take(2, Open(3)); }
void Wire(Seams& s, CanvasHooks& c) { c.KeyCommand = [](int) {}; s.KeyCommand = [](int) {}; }
"""
        code, out = run({"a/Hooks.h": HEADER, "a/Other.h": other, "b/Other.cpp": source})
        self.assertEqual(code, 1)
        self.assertIn("Seams::Open", out)
        self.assertIn("Other::Open", out)


if __name__ == "__main__":
    unittest.main()
