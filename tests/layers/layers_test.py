#!/usr/bin/env python3
"""The layer check on small trees: sound, a library linking one above it, an include reaching above."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.environ.get("QORVELL_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(__file__))))
CHECK = os.path.join(SOURCE_DIR, "scripts", "layers")

LAYERS = """\
1   win      platform/win
2   dbcore   dbcore
3   task     task
"""


class LayerCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.write("layers.txt", LAYERS)
        self.write("platform/win/Windows.h", "#pragma once\n")
        self.write("platform/win/Windows.cpp", '#include "Windows.h"\n')
        self.write("dbcore/uConnect.h", '#pragma once\n#include "Windows.h"\n')
        self.write("dbcore/uConnect.cpp", '#include "uConnect.h"\n')
        self.write("task/uQveTask.h", '#pragma once\n#include "uConnect.h"\n')
        self.write("task/uQveTask.cpp", '#include "uQveTask.h"\n')
        self.sources = {"platform/win/Windows.cpp": "win", "dbcore/uConnect.cpp": "dbcore",
                        "task/uQveTask.cpp": "task"}
        self.links = [("dbcore", "win"), ("task", "dbcore"), ("task", "win")]

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)

    def run_check(self, layers="layers.txt", document="none.md"):
        names = sorted({name for link in self.links for name in link} | set(self.sources.values()))
        node = {name: f"node{i}" for i, name in enumerate(names)}
        dot = ["digraph \"q\" {"] + [f'    "{node[n]}" [ label = "{n}", shape = octagon ];' for n in names]
        dot += [f'    "{node[a]}" -> "{node[b]}"  // {a} -> {b}' for a, b in self.links] + ["}"]
        self.write("build/graph.dot", "\n".join(dot) + "\n")
        commands = [{"directory": os.path.join(self.root, "build"), "file": os.path.join(self.root, path),
                     "command": f"c++ -o {os.path.dirname(path)}/CMakeFiles/{lib}.dir/{os.path.basename(path)}.o "
                                f"-c {os.path.join(self.root, path)}"}
                    for path, lib in self.sources.items()]
        self.write("build/compile_commands.json", json.dumps(commands))
        return subprocess.run([sys.executable, CHECK, "--layers", os.path.join(self.root, layers),
                               "--source-dir", self.root, "--graph", os.path.join(self.root, "build/graph.dot"),
                               "--compile-db", os.path.join(self.root, "build/compile_commands.json"),
                               "--document", os.path.join(self.root, document)],
                              capture_output=True, text=True)

    def test_a_sound_tree_passes(self):
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_link_upwards_is_named(self):
        self.links.append(("dbcore", "task"))
        result = self.run_check()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("link dbcore -> task", result.stderr)

    def test_an_include_upwards_is_named_with_its_chain(self):
        self.write("dbcore/GuardedHandler.h", '#pragma once\n#include "uQveTask.h"\n')
        self.write("dbcore/uConnect.cpp", '#include "uConnect.h"\n#include "GuardedHandler.h"\n')
        result = self.run_check()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("include dbcore/uConnect.cpp -> dbcore/GuardedHandler.h -> task/uQveTask.h", result.stderr)

    def test_two_libraries_of_one_layer_may_not_reach_each_other(self):
        self.write("layers.txt", LAYERS + "3   aip      aip\n")
        self.write("aip/uAipPages.cpp", '#include "uQveTask.h"\n')
        self.sources["aip/uAipPages.cpp"] = "aip"
        self.links.append(("aip", "task"))
        result = self.run_check()
        self.assertIn("link aip -> task", result.stderr)
        self.assertIn("include aip/uAipPages.cpp -> task/uQveTask.h", result.stderr)

    def test_an_unlisted_library_of_the_program_fails(self):
        self.write("output/uQveReader.cpp", '#include "uConnect.h"\n')
        self.sources["output/uQveReader.cpp"] = "output"
        result = self.run_check()
        self.assertIn("library output of output is not in layers.txt", result.stderr)

    def test_the_page_must_show_the_list_as_it_stands(self):
        diagram = subprocess.run([sys.executable, CHECK, "--layers", os.path.join(self.root, "layers.txt"),
                                  "--diagram"], capture_output=True, text=True, check=True).stdout
        page = "# Architecture\n<!-- layers: made by scripts/layers --diagram -->\n```\n{}```\n<!-- /layers -->\n"
        self.write("page.md", page.format(diagram))
        self.assertEqual(self.run_check(document="page.md").returncode, 0)
        self.write("layers.txt", LAYERS + "4   qorvell  task\n")
        result = self.run_check(document="page.md")
        self.assertIn("the layer diagram differs from layers.txt", result.stderr)

    def test_the_real_list_refuses_dbcore_linking_task_again(self):
        self.sources = {}
        self.links = [("task", "dbcore"), ("dbcore", "task_context"), ("dbcore", "task")]
        result = self.run_check(layers=os.path.join(SOURCE_DIR, "layers.txt"))
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stderr.count("layers: "), 1, result.stderr)
        self.assertIn("link dbcore -> task:", result.stderr)


if __name__ == "__main__":
    unittest.main()
