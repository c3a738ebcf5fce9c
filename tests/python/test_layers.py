# SPDX-License-Identifier: MIT
"""The GDB extension's package in layers: each module imports only modules of
its own layer or of the layers below, none imports gdb below the GDB layers,
and no modules import each other in a circle (lazy imports inside functions
count too). Read from the source with ast: nothing is imported."""

import ast
import os
import unittest

PACKAGE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "gdb",
                       "glimber_gdb")

# From the bottom up. The package's own __init__ (GlimberError, printable) is
# below them all; extension, which puts everything into GDB, above them all.
PLAIN_LAYERS = ["system", "libcob", "source", "generated", "datamap", "rw", "values"]
GDB_LAYERS = ["session", "inferior", "commands", "frontends"]
LAYERS = [""] + PLAIN_LAYERS + GDB_LAYERS + ["extension"]


def modules():
    """{dotted module name: path} of every module of the package."""
    found = {}
    for folder, folders, names in os.walk(PACKAGE):
        folders[:] = [f for f in folders if f != "__pycache__"]
        for name in names:
            if name.endswith(".py"):
                relative = os.path.relpath(os.path.join(folder, name), os.path.dirname(PACKAGE))
                dotted = relative[:-len(".py")].replace(os.sep, ".")
                found[dotted[:-len(".__init__")] if dotted.endswith(".__init__") else dotted] = os.path.join(folder, name)
    return found


def layer_of(module):
    parts = module.split(".")
    if len(parts) == 1:
        return ""
    return parts[1]


def imports(path, known):
    """The package's modules that the module at `path` imports, anywhere in it."""
    with open(path, encoding="utf-8") as handle:
        tree = ast.parse(handle.read(), path)
    found = set()
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            names = [alias.name for alias in node.names]
        elif isinstance(node, ast.ImportFrom) and node.level == 0 and node.module:
            names = [node.module] + [node.module + "." + alias.name for alias in node.names]
        else:
            continue
        for name in names:
            if name == "gdb" or name.startswith("gdb."):
                found.add("gdb")
            while name and name not in known:
                name = name.rpartition(".")[0]
            if name:
                found.add(name)
    return found


class LayersTest(unittest.TestCase):

    def setUp(self):
        self.modules = modules()
        self.imported = {name: imports(path, self.modules) - {name} for name, path in self.modules.items()}

    def test_every_module_is_in_a_layer(self):
        for name in self.modules:
            self.assertIn(layer_of(name), LAYERS, "%s: a package that is no layer" % name)

    def test_no_module_imports_a_layer_above_its_own(self):
        for name, imported in self.imported.items():
            own = LAYERS.index(layer_of(name))
            for other in imported - {"gdb"}:
                with self.subTest(module=name, imports=other):
                    self.assertLessEqual(LAYERS.index(layer_of(other)), own)

    def test_only_the_gdb_layers_import_gdb(self):
        for name, imported in self.imported.items():
            if layer_of(name) in [""] + PLAIN_LAYERS:
                self.assertNotIn("gdb", imported, "%s imports gdb" % name)

    def test_no_import_cycle(self):
        graph = {name: {m for m in imported if m in self.modules and m != "glimber_gdb"}
                 for name, imported in self.imported.items()}
        state = {}
        path = []

        def visit(name):
            state[name] = "open"
            path.append(name)
            for other in sorted(graph[name]):
                if state.get(other) == "open":
                    self.fail("an import cycle: " + " -> ".join(path[path.index(other):] + [other]))
                if other not in state:
                    visit(other)
            path.pop()
            state[name] = "done"
        for name in sorted(graph):
            if name not in state:
                visit(name)

    def test_the_layers_are_found(self):
        # A test that finds no modules would pass whatever the code does.
        self.assertGreater(len(self.modules), 50)
        self.assertEqual({layer_of(name) for name in self.modules}, set(LAYERS))


if __name__ == "__main__":
    unittest.main()
