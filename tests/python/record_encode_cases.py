# SPDX-License-Identifier: MIT
"""Print the rows of the option tables in test_encode.py from a real GnuCOBOL run.

Usage: python3 record_encode_cases.py [--comma] [COBC [COBC-OPTION...]]
(needs cobc; the unit test does not).  --comma compiles the program with
DECIMAL-POINT IS COMMA (and the literals are written with a decimal comma, as
such a program must write them); COBC-OPTIONs such as -fsign=EBCDIC are passed
to cobc.

For every (clause, literal) below it writes a COBOL program that MOVEs the
literal into the item and DISPLAYs the item's group, so the bytes the
program's own MOVE left are printed raw; each row gives the clause, the
item's cob_field_attr from the generated .c.h, the literal and those bytes in
hex.  The expected bytes in the test are therefore the compiler's, not ours.
"""

import re
import sys

from record_decode_cases import COMMA, PROGRAM, compiled_cases

# (clause, literals as written with a decimal point; --comma swaps it)
ITEMS = [
    ("PIC S9(3)V99", ["-12.5", "12.5", "0", "-0.07"]),
    ("PIC S9(3)V99 SIGN LEADING", ["-12.5", "12.5"]),
    ("PIC S999", ["123", "-120", "-9", "0"]),
    ("PIC S9(3)V99 SIGN TRAILING SEPARATE", ["-12.5"]),
    ("PIC 999", ["-12"]),
    ("PIC S9(3)V99 COMP-3", ["-12.5"]),
    ("PIC SV999", ["-0.125"]),
    ("PIC ZZ9.99-", ["-7.25"]),
    ("PIC ZZZ,ZZ9.99", ["1234.5"]),
]
LINE = re.compile(rb"^<(D\d+)\|(\d+)>(.*)<>$", re.M)


def written(literal, comma):
    return literal.replace(".", ",") if comma else literal


def clause_written(clause, comma):
    """A PICTURE's . and , trade places under DECIMAL-POINT IS COMMA."""
    if not comma:
        return clause
    head, _, picture = clause.partition("PIC ")
    return head + "PIC " + picture.translate(str.maketrans(".,", ",."))


def cobol_program(comma=False):
    data, code = [], []
    for n, (clause, literals) in enumerate(ITEMS):
        data.append(f"       01 R{n}.\n           05 D{n} {clause_written(clause, comma)}.")
        for k, literal in enumerate(literals):
            code.append(f"           MOVE {written(literal, comma)} TO D{n}\n"
                        f'           DISPLAY "<D{n}|{k}>" R{n} "<>"')
        # Its own DISPLAY gives the item a cob_field, whose attr is read.
        code.append(f"           DISPLAY D{n}")
    return PROGRAM.format(environment=COMMA if comma else "", data="\n".join(data), code="\n".join(code))


def main():
    comma, out, item_attr, item_size = compiled_cases(cobol_program)
    for m in LINE.finditer(out):
        name = m[1].decode()
        clause, literals = ITEMS[int(name[1:])]
        if len(m[3]) != item_size[name]:
            sys.exit(f"{clause}: DISPLAY gave {len(m[3])} bytes, not {item_size[name]}")
        t, d, s, f = item_attr[name]
        print(f'    ({clause_written(clause, comma)!r}, (0x{t:02x}, {d}, {s}, 0x{f:04x}), '
              f'{written(literals[int(m[2])], comma)!r}, "{m[3].hex()}"),')


if __name__ == "__main__":
    main()
