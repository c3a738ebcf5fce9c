# SPDX-License-Identifier: MIT
"""Tests of the names REPLACE and COPY REPLACING give items."""

import unittest

from glimber_gdb.source import replacing, source_window


class AliasesTest(unittest.TestCase):
    def test_pairs(self):
        cases = [
            (["REPLACE ==WS-OLD== BY ==WS-NEW==."], {"WS-OLD": "WS-NEW"}),
            (["COPY CUST REPLACING ==A-X== BY ==B-X==", "  C BY D."], {"A-X": "B-X", "C": "D"}),
            (["REPLACE ALSO ==P== BY ==Q== ==R== BY ==S==.", "MOVE P TO R."], {"P": "Q", "R": "S"}),
            (["REPLACE ==A B== BY ==C==."], {}),          # not one word
            (["MOVE X TO Y. REPLACE OFF."], {}),
        ]
        for texts, expected in cases:
            with self.subTest(texts=texts):
                self.assertEqual(replacing.aliases(texts), expected)
                # As glimber has them: the program text of the source's lines,
                # which tells when no line holds the word searched for.
                self.assertEqual(replacing.aliases(source_window.program_text(texts, True)), expected)
                self.assertEqual(replacing.aliases(source_window.program_text([t.lower() for t in texts], True)),
                                 expected)


W, L, T, G = "word", "leading", "trailing", "tag"


class RulesTest(unittest.TestCase):
    def test_clause_rules(self):
        cases = [
            (" ==:PFX:== BY ==WS==", [(G, ":PFX:", "WS")]),
            (" LEADING ==X-== BY ==Y-== ALSO TRAILING ==OLD== BY ==NEW==", [(L, "X-", "Y-"), (T, "OLD", "NEW")]),
            (" a by b ==c== BY ==d==", [(W, "A", "B"), (W, "C", "D")]),
            (" ==A B== BY ==C== ==P== BY ==Q==", [(W, "P", "Q")]),   # not one word: skipped, the rest kept
            (" ==PFX== BY ==WS==", [(W, "PFX", "WS")]),              # no colons: a whole word only
            (" ==:PFX:== BY", []),
        ]
        for body, expected in cases:
            with self.subTest(body=body):
                self.assertEqual(replacing.clause_rules(body), [replacing.Rule(*r) for r in expected])

    def test_applied(self):
        rules = [replacing.Rule(*r) for r in
                 [(G, ":PFX:", "WS"), (L, "X-", "Y-"), (T, "-OLD", "-NEW"), (W, "OLDNAME", "NEWNAME")]]
        cases = [(":PFX:-COUNT", "WS-COUNT"), ("A-:PFX:-B", "A-WS-B"), ("X-TOTAL", "Y-TOTAL"),
                 ("X-", "X-"), ("C-OLD", "C-NEW"), ("OLDNAME", "NEWNAME"), ("OLDNAME-2", "OLDNAME-2"),
                 ("PFX-A", "PFX-A")]
        for word, expected in cases:
            with self.subTest(word=word):
                self.assertEqual(replacing.applied(word, rules), expected)

    def test_copy_rules(self):
        texts = ["COPY pfxdata REPLACING ==:PFX:== BY ==WS==.",
                 'COPY "sub/lead.cpy" REPLACING LEADING ==X-== BY ==Y-==.',
                 "COPY plain. COPY other OF LIB REPLACING A BY B."]
        self.assertEqual(replacing.copy_rules(texts), {
            "PFXDATA": [replacing.Rule(G, ":PFX:", "WS")],
            "LEAD": [replacing.Rule(L, "X-", "Y-")],
            "OTHER": [replacing.Rule(W, "A", "B")]})

    def test_rules_for_copybook(self):
        main = ["REPLACE ==WS-OLD== BY ==WS-NEW==.", "COPY pfxproc REPLACING ==:PFX:== BY ==WS==.",
                "COPY pfxproc REPLACING ==:PFX:== BY ==HS==. COPY plain."]
        rule = replacing.Rule
        self.assertEqual(replacing.rules_for_copybook("PFXPROC", [main]),
                         [[rule(G, ":PFX:", "WS"), rule(W, "WS-OLD", "WS-NEW")],
                          [rule(G, ":PFX:", "HS"), rule(W, "WS-OLD", "WS-NEW")]])
        self.assertEqual(replacing.rules_for_copybook("PLAIN", [main]), [[rule(W, "WS-OLD", "WS-NEW")]])
        self.assertEqual(replacing.rules_for_copybook("OTHER", [main]), [])
        as_read = source_window.program_text(main, True)
        self.assertEqual(replacing.rules_for_copybook("PFXPROC", [as_read]),
                         replacing.rules_for_copybook("PFXPROC", [main]))
        self.assertEqual(replacing.rules_for_copybook("PLAIN", [as_read]), [[rule(W, "WS-OLD", "WS-NEW")]])

    def test_written_names(self):
        items = {"WS-COUNT", "WS-NAME", "WS", "HS-COUNT"}
        texts = ["ADD 1 TO :PFX:-COUNT", "MOVE :pfx:-NAME TO :PFX:-GONE", "MOVE WS-COUNT TO :PFX:"]
        ws, hs = [replacing.Rule(G, ":PFX:", "WS")], [replacing.Rule(G, ":PFX:", "HS")]
        self.assertEqual(replacing.written_names(texts, [ws], items.__contains__),
                         {":PFX:-COUNT": ("WS-COUNT",), ":PFX:-NAME": ("WS-NAME",), ":PFX:": ("WS",)})
        # Copied twice, one name is two items; a name that is an item stays itself.
        self.assertEqual(replacing.written_names(texts[:1], [ws, hs], items.__contains__),
                         {":PFX:-COUNT": ("HS-COUNT", "WS-COUNT")})
        self.assertEqual(replacing.written_names(texts, [[replacing.Rule(W, "WS-COUNT", "WS-NAME")]],
                                                 items.__contains__), {})
        self.assertEqual(replacing.written_names(texts, [], items.__contains__), {})

    def test_rewritten(self):
        renamed = {":PFX:-AMT": ("WS-AMT",), ":PFX:-I": ("WS-I",), ":PFX:-TWO": ("A-TWO", "B-TWO")}
        self.assertEqual(replacing.rewritten("ADD 1 TO :pfx:-AMT(:PFX:-I + 1) :PFX:-TWO(1)", renamed),
                         "ADD 1 TO WS-AMT(WS-I + 1) :PFX:-TWO(1)")

    def test_unit_files(self):
        i_text = '#line 1 "prog.cbl"\n 01 A.\n#line 1 "cp/pfx.cpy"\n#line 5 "prog.cbl"\n#line 1 "a\\"b.cpy"\n'
        self.assertEqual(replacing.unit_files(i_text), ["prog.cbl", "cp/pfx.cpy", 'a"b.cpy'])

    def test_split_head(self):
        cases = [(" :pfx:-count", (":PFX:-COUNT", "")),
                 (":PFX:-COUNT(2:1) OF R", (":PFX:-COUNT", "(2:1) OF R")),
                 ("(1)", (None, "(1)"))]
        for argument, expected in cases:
            with self.subTest(argument=argument):
                self.assertEqual(replacing.split_head(argument), expected)

if __name__ == "__main__":
    unittest.main()
