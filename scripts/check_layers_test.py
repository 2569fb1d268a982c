#!/usr/bin/env python3
"""scripts/check_layers against a four-layer tree of its own, built in a temporary folder.

Layers, bottom up: base; platform and updater beside each other on base; audio on
platform; session on audio; and the composition root (startup.cpp) above them all. Each case writes that tree with one fault in it (an
include, or a symbol left for the link) and runs the check on it; the first case
shows the clean tree passes both checks. Run by scripts/test.
"""
import contextlib
import importlib.machinery
import io
import os
import shutil
import subprocess
import sys
import tempfile
import types
import unittest
from concurrent.futures import ThreadPoolExecutor

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers")
CXX = os.environ.get("CXX", "c++")

CMAKE = """\
vantelor_layer(base)
vantelor_layer(platform DEPS base)
vantelor_layer(updater DEPS base)
vantelor_layer(audio DEPS platform)
vantelor_layer(session DEPS audio)
"""

TREE = {
    "base/text.h": "#pragma once\nnamespace vantelor { int text_width(); }\n",
    "base/text.cpp": '#include "base/text.h"\nnamespace vantelor { int text_width() { return 4; } }\n',
    "platform/device.h": "#pragma once\nnamespace vantelor { int device_rate(); }\n",
    "platform/device.cpp": '#include "device.h"\n#include "base/text.h"\n#include <climits>\n'
                           "namespace vantelor { int device_rate() { return text_width() * 12000; } }\n",
    "updater/channel.cpp": 'namespace vantelor { int channel_version() { return 7; } }\n'
                           'extern "C" int updater_channel_count() { return 1; }\n',
    "audio/meter.h": "#pragma once\nnamespace vantelor { int meter_level(); }\n",
    "audio/meter.cpp": '#include "audio/meter.h"\n#include "platform/device.h"\n'
                       "namespace vantelor { int meter_level() { return device_rate() / 1000; } }\n",
    "session/recording_options.h": "#pragma once\nnamespace vantelor { struct RecordingOptions { int fps = 30; }; }\n",
    "session/recording.cpp": '#include "session/recording_options.h"\n#include "audio/meter.h"\n'
                             "namespace vantelor { int session_frames() { return RecordingOptions{}.fps + meter_level(); } }\n"
                             'extern "C" int session_frame_count() { return 2; }\n',
    # The composition root, built as libvantelor_core.a.
    "startup.cpp": 'extern "C" int startup_stage() { return 3; }\n',
}


def library_of(name):
    return name.split("/")[0] if "/" in name else "core"

# A source of audio/ that declares by hand what it uses, so it compiles without
# including anything: each one compiles, and only the link check can see it.
HAND_DECLARED = {
    "a function of the layer above": (
        "namespace vantelor { int session_frames();\n"
        "int meter_level() { return session_frames(); } }\n",
        "libvantelor_audio.a uses vantelor::session_frames(), defined only in session/"),
    "a C function of the layer above": (
        'extern "C" int session_frame_count();\n'
        "namespace vantelor { int meter_level() { return session_frame_count(); } }\n",
        "libvantelor_audio.a uses session_frame_count, defined only in session/"),
    "a function of a layer beside it": (
        "namespace vantelor { int channel_version();\n"
        "int meter_level() { return channel_version(); } }\n",
        "libvantelor_audio.a uses vantelor::channel_version(), defined only in updater/"),
    "a function of the composition root": (
        'extern "C" int startup_stage();\n'
        "namespace vantelor { int meter_level() { return startup_stage(); } }\n",
        "libvantelor_audio.a uses startup_stage, defined only in the root"),
    "a function of the program that no layer defines": (
        "namespace vantelor { int run_app(int);\n"
        "int meter_level() { return run_app(0); } }\n",
        "libvantelor_audio.a uses vantelor::run_app(int), which no layer at or below audio/ defines"),
}


def load_check():
    """The check as a module, so each case runs its main() without a new interpreter."""
    loader = importlib.machinery.SourceFileLoader("check_layers", CHECK)
    module = types.ModuleType(loader.name)
    module.__file__ = CHECK
    loader.exec_module(module)
    return module


class CheckLayersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.check_layers = load_check()
        cls.work = tempfile.mkdtemp(prefix="check_layers_test.")
        # The clean tree's libraries, built once; a case rebuilds only the library
        # whose source it changed.
        cls.clean = os.path.join(cls.work, "clean")
        src = cls.write_tree(cls.clean, {})
        sources = [name for name in TREE if name.endswith(".cpp")]
        with ThreadPoolExecutor() as pool:
            list(pool.map(lambda name: cls.compile(src, name, cls.object_of(cls.clean, name)), sources))
        for layer in sorted({library_of(name) for name in sources}):
            cls.archive(cls.clean, layer)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    @staticmethod
    def write_tree(root, changes):
        files = dict(TREE, **changes)
        for name, text in files.items():
            path = os.path.join(root, "src", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        with open(os.path.join(root, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write(CMAKE)
        return os.path.join(root, "src")

    @staticmethod
    def object_of(root, name):
        return os.path.join(root, "objects", name + ".o")

    @staticmethod
    def compile(src, name, out):
        os.makedirs(os.path.dirname(out), exist_ok=True)
        subprocess.run([CXX, "-std=c++20", "-c", "-I", src, os.path.join(src, name), "-o", out], check=True)

    @classmethod
    def archive(cls, root, layer):
        objects = [cls.object_of(root, name) for name in sorted(TREE)
                   if name.endswith(".cpp") and library_of(name) == layer]
        library = os.path.join(root, "build", f"libvantelor_{layer}.a")
        os.makedirs(os.path.dirname(library), exist_ok=True)
        if os.path.exists(library):
            os.remove(library)
        subprocess.run(["ar", "qc", library, *objects], check=True)

    def tree(self, changes=None, build=True):
        """A checkout with the changes, and its libraries as scripts/setup would build them."""
        changes = changes or {}
        root = tempfile.mkdtemp(dir=self.work)
        src = self.write_tree(root, changes)
        if build:
            shutil.copytree(os.path.join(self.clean, "objects"), os.path.join(root, "objects"))
            shutil.copytree(os.path.join(self.clean, "build"), os.path.join(root, "build"))
            for name in changes:
                if name.endswith(".cpp"):
                    self.compile(src, name, self.object_of(root, name))
                    self.archive(root, library_of(name))
        return root

    def check(self, root, *options):
        """The check's exit code and what it printed."""
        output = io.StringIO()
        argv = sys.argv
        sys.argv = [CHECK, "--root", root, *options]
        try:
            with contextlib.redirect_stdout(output), contextlib.redirect_stderr(output):
                self.check_layers.main()
            code = 0
        except SystemExit as e:
            code = e.code
        finally:
            sys.argv = argv
        return code, output.getvalue()

    def assert_refused(self, root, *expected, options=()):
        code, output = self.check(root, *options)
        self.assertEqual(code, 1, output)
        for text in expected:
            self.assertIn(text, output)

    def test_the_clean_tree_passes_both_checks(self):
        code, output = self.check(self.tree())
        self.assertEqual((code, output), (0, ""))

    def test_refuses_every_way_up_by_include(self):
        cases = {
            "a plain include of the layer above":
                ('#include "session/recording_options.h"', 'audio/ may not include "session/recording_options.h"'),
            "a climb through a folder it may use":
                ('#include "platform/../session/recording_options.h"', 'climbs with ".."'),
            "a climb from beside the file":
                ('#include "../session/recording_options.h"', 'climbs with ".."'),
            "angle brackets round a tree folder":
                ("#include <session/recording_options.h>", "names a folder of src/ in angle brackets"),
            "angle brackets round a folder it may use":
                ("#include <platform/device.h>", "names a folder of src/ in angle brackets"),
            "the next include of that name":
                ("  #  include_next <session/recording_options.h>", "names a folder of src/ in angle brackets"),
            "an import":
                ('#import "session/recording_options.h"', 'audio/ may not include "session/recording_options.h"'),
            "an absolute path":
                ('#include "/src/session/recording_options.h"', "is an absolute path"),
            "a computed include":
                ("#include OPTIONS_HEADER", "a computed include"),
            "a bare name that is not beside the file":
                ('#include "recording_options.h"', "neither beside the file nor named with its folder"),
        }
        for case, (directive, reason) in cases.items():
            with self.subTest(case):
                header = TREE["audio/meter.h"] + directive + "\n"
                self.assert_refused(self.tree({"audio/meter.h": header}, build=False),
                                    f"src/audio/meter.h:3: ", reason, options=("--sources-only",))

    def test_refuses_a_symbolic_link_that_passes_for_a_neighbour(self):
        root = self.tree(build=False)
        os.symlink("../session/recording_options.h", os.path.join(root, "src", "audio", "options.h"))
        with open(os.path.join(root, "src", "audio", "meter.h"), "a", encoding="utf-8") as f:
            f.write('#include "options.h"\n')
        self.assert_refused(root, "src/audio/options.h: a symbolic link", options=("--sources-only",))

    def test_refuses_a_hand_written_declaration_at_the_link(self):
        for case, (source, reason) in HAND_DECLARED.items():
            with self.subTest(case):
                root = self.tree({"audio/meter.cpp": source})
                # The includes alone pass: only the libraries show the use.
                self.assertEqual(self.check(root, "--sources-only"), (0, ""))
                self.assert_refused(root, reason)

    def test_refuses_a_map_that_cites_a_path_not_in_the_tree(self):
        root = self.tree(build=False)
        os.makedirs(os.path.join(root, "docs"))
        os.makedirs(os.path.join(root, "ui", "src", "editor"))
        # Paths from the top, from src/, from ui/src/ and a folder pass; routes
        # and quoted include texts are not paths.
        cited = ("`src/audio/meter.h`, `platform/device.cpp`, `editor/`, `session/`, `GET /events`, "
                 '`"platform/../session/x.h"`, `POST /ipc/<command>`\n')
        with open(os.path.join(root, "docs", "DESIGN.md"), "w", encoding="utf-8") as f:
            f.write("# Design\n" + cited)
        with open(os.path.join(root, "src", "README.md"), "w", encoding="utf-8") as f:
            f.write(cited + "The meter: `audio/level_meter.cpp`.\n")
        self.assert_refused(root, "src/README.md:2: cites `audio/level_meter.cpp`, which is not in the tree",
                            options=("--sources-only",))
        code, output = self.check(root, "--sources-only")
        self.assertNotIn("DESIGN.md", output)
        self.assertEqual(output.count("cites"), 1, output)

    def test_refuses_when_a_library_is_missing(self):
        root = self.tree()
        os.remove(os.path.join(root, "build", "libvantelor_audio.a"))
        self.assert_refused(root, "build/libvantelor_audio.a is missing")


if __name__ == "__main__":
    unittest.main()
