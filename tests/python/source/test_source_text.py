# SPDX-License-Identifier: MIT
import unittest
from unittest import mock

from glimber_gdb.source import source_text
from glimber_gdb.source.source_text import SourceTooLarge, data_sentences, is_literal, literal_text, originals


def _sentences(text):
    return [list(sentence) for sentence in data_sentences(text)]


class DataSentencesTest(unittest.TestCase):
    # The .i is read a stretch of lines at a time: each case is also read
    # in stretches of a line or two, the way a big source is.
    CASES = [
        # Literals: doubled quotes, unterminated, prefixes only where a token starts.
        (" 01 A PIC X VALUE 'it''s'.", [["01", "A", "PIC", "X", "VALUE", "'it''s'"]]),
        (' 01 A PIC X VALUE "say ""hi""".', [["01", "A", "PIC", "X", "VALUE", '"say ""hi"""']]),
        (" 01 A PIC X VALUE 'open", [["01", "A", "PIC", "X", "VALUE", "'open"]]),
        (" 01 A VALUE X'41' N'b' z'c' nx'42'.", [["01", "A", "VALUE", "X'41'", "N'b'", "z'c'", "nx'42'"]]),
        (" 01 A VALUE AX'41' .X'42' X'open", [["01", "A", "VALUE", "AX", "'41'", ".X", "'42'", "X", "'open"]]),
        (" 01 A VALUE 'A' & 'B'&'C'.", [["01", "A", "VALUE", "'A'", "&", "'B'", "&", "'C'"]]),
        (" 01 a value 'a. b'. 01 b.", [["01", "A", "VALUE", "'a. b'"], ["01", "B"]]),
        # Separators inside words stay; one ending a word goes, a period ends the sentence.
        (" 01 A.B PIC 9,9;9 VALUE 1,5.", [["01", "A.B", "PIC", "9,9;9", "VALUE", "1,5"]]),
        (" 01 A PIC X, VALUE 'Y'; B.\n 01 C ; D .", [["01", "A", "PIC", "X", "VALUE", "'Y'", "B"],
                                                     ["01", "C", "D"]]),
        # A word just before a literal keeps its separators, a lone '.' there is a word.
        (" 01 A VALUE .'X'.", [["01", "A", "VALUE", ".", "'X'"]]),
        (" 01 A VALUE B.'X'.", [["01", "A", "VALUE", "B.", "'X'"]]),
        # Two separators ending a word: the line with a quote reads them as
        # a word's last character and a separator, the one without as separators.
        (" 01 A.. 01 B,. 'Q'", [["01", "A."], ["01", "B,"], ["'Q'"]]),
        (" 01 A.. 01 B,.", [["01", "A"], ["01", "B"]]),
        (" 01 A.\t01 B.\r\n 01 C.\x0c01 D.", [["01", "A"], ["01", "B"], ["01", "C"], ["01", "D"]]),
        ("#line 1 \"x.cpy\"\n 01 A\n#line 2 \"y.cpy\"\n PIC X.\n#", [["01", "A", "PIC", "X"]]),
        (" 01 A.\n\n\n 01 B.\n", [["01", "A"], ["01", "B"]]),
        (" 01 \x01 \x02.", [["01", "\x01", "\x02"]]),
        # The PROCEDURE DIVISION: only the lines of program boundaries are read.
        (" PROCEDURE DIVISION.\n DISPLAY 'X'. 01 A.\n END PROGRAM P.\n 01 B.",
         [["PROCEDURE", "DIVISION"], ["END", "PROGRAM", "P"]]),
        (" procedure division using\n A B.\n DISPLAY 'X'\n end program p\n IDENTIFICATION DIVISION.\n 01 C.",
         [["PROCEDURE", "DIVISION", "USING", "A", "B"], ["END", "PROGRAM", "P", "IDENTIFICATION", "DIVISION"],
          ["01", "C"]]),
        (" PROCEDURE DIVISION.\n DISPLAY 'PROGRAM-ID'.\n#line 3 \"PROGRAM-ID\"\n 01 A.\n PROGRAM-ID. Q.",
         [["PROCEDURE", "DIVISION"], ["PROGRAM-ID"], ["Q"]]),
        (" PROCEDURE'x'DIVISION.\n 01 A.", [["PROCEDURE", "'x'", "DIVISION"]]),
        (" DISPLAY 'PROCEDURE DIVISION'.\n 01 A.", [["DISPLAY", "'PROCEDURE DIVISION'"], ["01", "A"]]),
    ]

    def test_tokens(self):
        for text, expected in self.CASES:
            for chunk in (source_text.CHUNK, 64):
                with self.subTest(text=text, chunk=chunk), mock.patch.object(source_text, "CHUNK", chunk):
                    self.assertEqual(_sentences(text), expected)

    def test_a_literal_holds_a_quote_and_a_word_never_does(self):
        words = _sentences(" 01 A VALUE 'x' \"y\" X'41' N.")[0]
        self.assertEqual([is_literal(word) for word in words], [False, False, False, True, True, True, False])
        self.assertEqual([literal_text(word) for word in words[3:]], ["x", "y", "X'41'", "N"])

    def test_program_names_keep_their_case(self):
        text = (" IDENTIFICATION DIVISION.\n PROGRAM-ID.\n MixedCase.\n 01 a-b.\n"
                + " 01 filler.\n" * 40 + " Program-Id. 'Lit' .\n function-id\n other.\n")
        for chunk in (source_text.CHUNK, 1, 50):
            with self.subTest(chunk=chunk), mock.patch.object(source_text, "CHUNK", chunk):
                sentences = list(data_sentences(text))
                self.assertEqual([originals(sentence) for sentence in sentences[1:3]], [["PROGRAM-ID"], ["MixedCase"]])
                self.assertEqual(sentences[3], ["01", "A-B"])
                self.assertEqual([originals(sentence) for sentence in sentences[-3:]],
                                 [["Program-Id"], ["'Lit'"], ["function-id", "other"]])
                self.assertEqual(sentences[-1], ["FUNCTION-ID", "OTHER"])

    def test_a_line_longer_than_a_stretch_is_read_token_by_token(self):
        line = " 01 A VALUE " + " ".join(["'x'"] * 40000) + ". 01 B PIC X."
        with mock.patch.object(source_text, "CHUNK", 1 << 12):
            sentences = _sentences(line + "\n 01 C.")
        self.assertEqual([len(sentence) for sentence in sentences], [40003, 4, 2])

    def test_a_sentence_of_too_many_tokens_is_refused(self):
        for text in ("A " * (source_text.MAX_SENTENCE_TOKENS + 1),
                     "A\n" * (source_text.MAX_SENTENCE_TOKENS + 1),
                     "\0 " * (source_text.MAX_SENTENCE_TOKENS + 1)):
            with self.subTest(text=text[:4]), self.assertRaises(SourceTooLarge):
                list(data_sentences(text))
        self.assertEqual(len(_sentences("A " * source_text.MAX_SENTENCE_TOKENS)[0]),
                         source_text.MAX_SENTENCE_TOKENS)


if __name__ == "__main__":
    unittest.main()


class WordFinderTest(unittest.TestCase):
    # The words are looked for in an upper-case copy of a block of the text
    # at a time (tiny blocks here): each case's places must be those a
    # case-blind search of the whole text finds.
    TEXTS = [
        "data division. procedure division.",
        "xxxxxxxPROCEDURE at a block's end, then Procedure again",
        "straße ProCedure ß division",            # upper-casing ß moves every place after it
        "\u0131dentification \u0130 procedure",   # no Latin-1: the pattern is searched
        "no such word",
        "",
    ]

    def test_places_are_those_a_case_blind_search_finds(self):
        words = ("PROCEDURE", "DIVISION", "IDENTIFICATION")
        pattern = source_text.re.compile("|".join(words), source_text.re.I)
        for text in self.TEXTS:
            wanted = [match.start() for match in pattern.finditer(text)]
            for block in (4, 8, 16, 1 << 16):
                with self.subTest(text=text, block=block), \
                        mock.patch.object(source_text._WordFinder, "BLOCK", block):
                    finder = source_text._WordFinder(text, words, pattern)
                    found = []
                    at = finder.find(0)
                    while at >= 0:
                        found.append(at)
                        at = finder.find(at + 1)
                    self.assertEqual(found, wanted)

    def test_holds_word_is_word_in_the_text_upper_cased(self):
        for text in self.TEXTS + ["currency sign is 'E'", "a Currency", "curr ency"]:
            for word in ("CURRENCY", "PROCEDURE", "DIVISION"):
                with self.subTest(text=text, word=word), mock.patch.object(source_text._WordFinder, "BLOCK", 4):
                    self.assertEqual(source_text.holds_word(text, word), word in text.upper())
