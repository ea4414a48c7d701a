#!/usr/bin/env python3
"""scripts/folder_graph on small trees of its own: it passes includes that
run one way and fails on folders that include each other, directly or round
a circle."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "folder_graph"


def run_on(files):
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        for path, text in files.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text)
        subprocess.run(["git", "init", "-q", str(root)], check=True)
        subprocess.run(["git", "-C", str(root), "add", "."], check=True)
        return subprocess.run([sys.executable, str(SCRIPT), "--root", str(root)],
                              capture_output=True, text=True)


class FolderGraph(unittest.TestCase):
    cases = {
        "one way": ({
            "common/core/a.h": "#pragma once\n",
            "common/db/b.h": '#include "common/core/a.h"\n',
            "portal/base/c.cpp": '#include "common/db/b.h"\n#include "common/core/a.h"\n',
        }, []),
        "two siblings both ways": ({
            "portal/session/a.h": '#include "portal/catalog/b.h"\n',
            "portal/catalog/b.h": "#pragma once\n",
            "portal/catalog/c.cpp": '#include "portal/session/a.h"\n',
        }, ["portal/catalog, portal/session"]),
        "a circle of three": ({
            "tools/a/x.h": '#include "tools/b/y.h"\n',
            "tools/b/y.h": '#include "tools/c/z.h"\n',
            "tools/c/z.h": '#include "tools/a/x.h"\n',
        }, ["tools/a, tools/b, tools/c"]),
        "a module and its library": ({
            "common/web/w.h": '#include "common/web/browser/m.h"\n',
            "common/web/browser/m.h": '#include "common/web/w.h"\n',
        }, ["common/web, common/web/browser"]),
        "an include of a missing header is no edge": ({
            "common/core/a.h": '#include "common/nowhere/n.h"\n',
        }, []),
    }

    def test_cases(self):
        for name, (files, groups) in self.cases.items():
            with self.subTest(name):
                result = run_on(files)
                self.assertEqual(result.returncode, 1 if groups else 0, result.stderr)
                for group in groups:
                    self.assertIn("Folders that include each other: " + group, result.stderr)

    def test_lists_each_folder_with_what_it_includes(self):
        result = run_on({
            "common/core/a.h": "#pragma once\n",
            "common/db/b.cpp": '#include "common/core/a.h"\n#include "common/core/a.h"\n',
        })
        self.assertIn("common/db -> common/core (2)", result.stdout)
        self.assertIn("common/core -> -", result.stdout)


if __name__ == "__main__":
    unittest.main()
