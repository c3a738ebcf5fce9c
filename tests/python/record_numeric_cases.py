# SPDX-License-Identifier: MIT
"""Print the rows of the NUMERIC class test table in test_decode.py from a real GnuCOBOL run.

Usage: python3 record_numeric_cases.py [COBC [COBC-OPTION...]]
(needs cobc; the unit test does not).  The rows in the test were made with
-fhostsign (a signed packed item's sign F is valid, as for IBM) and, for those
of an EBCDIC sign, with -fsign=EBCDIC -fhostsign.

For every zoned and packed item of record_decode_cases.ITEMS it writes a COBOL
program that moves each raw value into the item's storage (through its group)
and asks the item's own class test, IF ITEM IS NUMERIC; it prints one row
(clause, attr, raw bytes, whether the program took them for a number).  What
the decoder calls invalid is checked against these rows: the oracle is the
compiler's runtime, not our reading of it.
"""

import sys

from record_decode_cases import ITEMS, LINE, PROGRAM, compiled_cases



def checked(clause):
    """Whether the item of `clause` is zoned or packed, which the class test tells about."""
    words = clause.split()
    if any(word in ("COMP-3", "PACKED-DECIMAL", "COMP-6") for word in words):
        return True
    return words[0] == "PIC" and not any(word.startswith(("COMP", "BINARY")) for word in words[2:])


def cobol_program(comma=False):
    data, code = [], []
    for n, (clause, raws) in enumerate(ITEMS):
        if not checked(clause):
            continue
        data.append(f"       01 R{n}.\n           05 D{n} {clause}.")
        for k, raw in enumerate(raws):
            code.append(f'           MOVE X"{raw}" TO R{n}\n'
                        f'           IF D{n} IS NUMERIC\n'
                        f'               DISPLAY "<D{n}|{k}>Y<>"\n'
                        f'           ELSE\n'
                        f'               DISPLAY "<D{n}|{k}>N<>"\n'
                        f'           END-IF')
    return PROGRAM.format(environment="", data="\n".join(data), code="\n".join(code))


def main():
    _, out, item_attr, _ = compiled_cases(cobol_program)
    for m in LINE.finditer(out):
        n, k = int(m[1][1:]), int(m[2])
        clause, raws = ITEMS[n]
        t, d, s, f = item_attr[m[1].decode()]
        print(f'    ({clause!r}, (0x{t:02x}, {d}, {s}, 0x{f:04x}), "{raws[k].lower()}", {m[3] == b"Y"}),')


if __name__ == "__main__":
    sys.exit(main())
