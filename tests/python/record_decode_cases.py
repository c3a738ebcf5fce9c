# SPDX-License-Identifier: MIT
"""Print the rows of the decode table in test_decode.py from a real GnuCOBOL run.

Usage: python3 record_decode_cases.py [--comma] [COBC [COBC-OPTION...]]
(needs cobc; the unit test does not).  --comma compiles the program with
DECIMAL-POINT IS COMMA; COBC-OPTIONs such as -std=ibm or -fsign=EBCDIC are
passed to cobc, for the rows of a program compiled with them.

For every item below it writes a COBOL program that moves chosen raw bytes into
the item's storage (through its group, so no conversion happens) and DISPLAYs
it; it reads the item's cob_field_attr from the generated .c.h and prints one
row (clause, attr, raw bytes, what DISPLAY printed). The expected texts in the
test are therefore what the compiler's own runtime prints, not our reading of it;
the one change is that a byte outside 0x20-0x7E, which DISPLAY writes raw, is
shown as \\xHH (and " and \\ as \\" and \\\\), as the decoder does.
"""

import pathlib
import re
import struct
import subprocess
import sys
import tempfile

# (clause, raw values in hex).  Raw values are chosen to show positive,
# negative, zero, the largest value, and bytes no valid MOVE would leave there.
ITEMS = [
    # DISPLAY (zoned), every sign form.  Overpunched signs: 0x70-0x79 is a
    # negative digit; any other non-digit but a space reads as a positive 0.
    ("PIC 9(5)", ["3030313233", "3939393939", "3030303030", "2020202020", "3031324133", "FFFFFFFFFF"]),
    ("PIC S9(5)", ["3030313233", "3030313273", "3030313243", "303031327D", "3030313270", "3030313220",
                   "3030303070", "2020202070", "3030303A70", "FFFFFFFFFF"]),
    ("PIC S9(5) SIGN LEADING", ["3030313233", "7030313233", "4130313233", "7930313233", "2030313233", "7030303030"]),
    ("PIC S9(5) SIGN TRAILING SEPARATE", ["30303132332B", "30303132332D", "303031323320", "30303030302D",
                                          "20202020202D", "41FF3233202B"]),
    ("PIC S9(5) SIGN LEADING SEPARATE", ["2B3030313233", "2D3030313233", "203030313233", "2D3030303030",
                                         "2D3030302030", "2D41FF323320"]),
    ("PIC 9(3)V99", ["3031323435", "3939393939", "2020202020", "3031FF3435", "3031322035", "30313235FF",
                     "3A20203035"]),
    # EBCDIC overpunch (for -fsign=EBCDIC): { A-I positive, } J-R negative.
    ("PIC S999", ["30347B", "303441", "303449", "30347D", "30344A", "303452", "303470", "303478",
                  "303420", "30343A"]),
    ("PIC S999 SIGN LEADING", ["4B3432", "7D3030"]),
    ("PIC S9(3)V99", ["3031323435", "3031323475", "3030303070", "3030302070", "2020202075"]),
    ("PIC S9(5)V99 SIGN LEADING SEPARATE", ["2D30303132333435"]),
    ("PIC S9(5)V99 SIGN TRAILING SEPARATE", ["30303132333435 2D".replace(" ", "")]),
    ("PIC SV999", ["313233", "313273"]),
    ("PIC SVPP99", ["3132", "3172"]),
    ("PIC S9(18)", ["313233343536373839313233343536373839"]),
    # COMP/BINARY: big-endian, truncated to the PICTURE's digits on DISPLAY.
    ("PIC 9(4) COMP", ["04D2", "270F", "2710", "FFFF", "0000"]),
    ("PIC S9(4) COMP", ["04D2", "FB2E", "FFFF", "8000", "D8F0"]),
    ("PIC 9(2) COMP", ["63", "FF"]),
    ("PIC S9(3)V99 COMP", ["00003039", "FFFFCFC7"]),
    ("PIC 9(3)V99 COMP", ["FFFFFFFF"]),
    ("PIC S9(9) COMP", ["075BCD15", "F8A432EB", "7FFFFFFF"]),
    ("PIC 9(18) COMP", ["0DE0B6B3A763FFFF", "FFFFFFFFFFFFFFFF"]),
    ("PIC S9(18) COMP", ["F21F494C589C0001", "8000000000000000"]),
    ("PIC 9(4) BINARY", ["04D2"]),
    ("PIC 9(4) COMP-4", ["04D2"]),
    ("PIC SVPP99 COMP", ["F4"]),
    # COMP-5 and BINARY-xxx: native order; DISPLAY shows every digit the
    # size can hold and no decimal point.
    ("PIC 9(4) COMP-5", ["D204", "FFFF", "1027"]),
    ("PIC S9(4) COMP-5", ["D204", "2EFB", "FFFF", "0080"]),
    ("PIC S9(9) COMP-5", ["15CD5B07", "EB32A4F8", "FFFFFF7F"]),
    ("PIC 9(18) COMP-5", ["FFFFFFFFFFFFFFFF"]),
    ("PIC S9(3)V99 COMP-5", ["39300000", "C7CFFFFF"]),
    ("PIC 9(3)PP COMP-5", ["7B00"]),
    ("BINARY-CHAR", ["7B", "85", "80", "7F"]),
    ("BINARY-CHAR UNSIGNED", ["7B", "FF"]),
    ("BINARY-SHORT", ["D204", "2EFB", "0080"]),
    ("BINARY-SHORT UNSIGNED", ["D204", "FFFF"]),
    ("BINARY-LONG", ["15CD5B07", "EB32A4F8", "00000080", "FFFFFF7F"]),
    ("BINARY-LONG UNSIGNED", ["15CD5B07", "FFFFFFFF"]),
    ("BINARY-DOUBLE", ["0100000000000000", "FFFFFFFFFFFFFFFF", "0000000000000080"]),
    ("BINARY-DOUBLE UNSIGNED", ["FFFFFFFFFFFFFFFF"]),
    ("INDEX", ["05000000", "FFFFFFFF"]),
    # COMP-X: big-endian, truncated to the digits the PICTURE stands for.
    ("PIC X COMP-X", ["7B", "FF"]),
    ("PIC X(2) COMP-X", ["04D2", "FFFF"]),
    ("PIC X(3) COMP-X", ["FFFFFF", "000001"]),
    ("PIC X(4) COMP-X", ["075BCD15", "FFFFFFFF"]),
    ("PIC 9(3) COMP-X", ["03E7", "FFFF"]),
    ("PIC S9(3)V9 COMP-X", ["FFF6", "007B"]),
    ("POINTER", ["3412000000000000", "0000000000000000"]),
    # COMP-3/PACKED-DECIMAL and COMP-6.  Only the nibble D is negative; a
    # bad last digit shows as 0 and positive, a bad inner one as 0x30 + nibble.
    ("PIC 9(5) COMP-3", ["01234F", "01234C", "01234D", "99999F", "00000F", "0A234F", "0123AF", "FFFFFF"]),
    ("PIC S9(5) COMP-3", ["01234C", "01234D", "01234F", "01234B", "00000D", "00001D", "0ABCDC",
                          "0123AD", "F0000D", "FFFFFF"]),
    ("PIC S9(4) COMP-3", ["01234C", "11234D", "F0000D"]),
    ("PIC S9(3)V99 COMP-3", ["01234D", "99999C", "012A4C", "0123AD", "000A0D"]),
    ("PIC S9(5) PACKED-DECIMAL", ["01234D"]),
    ("PIC 9(4) COMP-6", ["1234", "9999", "0000", "12AF", "A000"]),
    ("PIC 9(5) COMP-6", ["012345", "112345"]),
    ("PIC 9(3)V9 COMP-6", ["1234"]),
    # COMP-1/COMP-2: 8 and 16 significant digits, exponent without padding.
    ("COMP-1", [struct.pack("<f", v).hex() for v in (1.5, -2.25, 0.0, -0.0, 0.1, 1 / 3, 1e10, 123456789.0, 1e-5)]
               + ["FFFF7F7F", "01000000", "0000807F", "000080FF", "FFFFFFFF", "0000C07F"]),
    ("COMP-2", [struct.pack("<d", v).hex() for v in (1.5, -2.25, 0.0, 0.1, 1 / 3, 1e20, 123456.789, 1e-5,
                                                     12345678901234567.0, -1e300)]
               + ["FFFFFFFFFFFFEF7F", "0100000000000000", "000000000000F0FF", "FFFFFFFFFFFFFFFF"]),
    ("FLOAT-SHORT", ["0000C03F"]),
    ("FLOAT-LONG", ["000000000000F83F"]),
]

PROGRAM = """\
       IDENTIFICATION DIVISION.
       PROGRAM-ID. CASES.
{environment}
       DATA DIVISION.
       WORKING-STORAGE SECTION.
{data}
       PROCEDURE DIVISION.
{code}
           STOP RUN.
"""

ATTR = re.compile(r"static const cob_field_attr (a_\d+) =\s*\{(0x[0-9a-f]+),\s*(\d+),\s*(-?\d+),\s*(0x[0-9a-f]+),\s*(\w+)\}")
FIELD = re.compile(r"static cob_field f_\d+\s*= \{(\d+), [^,]+, &(a_\d+)\};\s*/\* (D\d+) \*/")
LINE = re.compile(rb"^<(D\d+)\|(\d+)>(.*)<>$", re.M)


COMMA = """\
       ENVIRONMENT DIVISION.
       CONFIGURATION SECTION.
       SPECIAL-NAMES.
           DECIMAL-POINT IS COMMA."""


def cobol_program(comma=False):
    data, code = [], []
    for n, (clause, raws) in enumerate(ITEMS):
        data.append(f"       01 R{n}.\n           05 D{n} {clause}.")
        for k, raw in enumerate(raws):
            code.append(f'           MOVE X"{raw}" TO R{n}\n'
                        f'           DISPLAY "<D{n}|{k}>" D{n} "<>"')
    return PROGRAM.format(environment=COMMA if comma else "", data="\n".join(data), code="\n".join(code))


def compiled_cases(program_of):
    """The program `program_of(comma)` compiled with the command line's
    [--comma] [COBC [OPTION...]] and run: (comma, what it printed, item name
    -> (type, digits, scale, flags) of its field, item name -> its size)."""
    args = sys.argv[1:]
    comma = args[:1] == ["--comma"]
    args = args[1:] if comma else args
    cobc = args[0] if args else "cobc"
    with tempfile.TemporaryDirectory() as tmp:
        pathlib.Path(tmp, "cases.cbl").write_text(program_of(comma))
        subprocess.run([cobc, "-g", "-x"] + args[1:] + ["cases.cbl"], cwd=tmp, check=True)
        out = subprocess.run([str(pathlib.Path(tmp, "cases"))], cwd=tmp,
                             check=True, capture_output=True).stdout
        headers = "".join(p.read_text() for p in pathlib.Path(tmp).glob("cases.c*.h"))
    attrs = {m[1]: (int(m[2], 16), int(m[3]), int(m[4]), int(m[5], 16)) for m in ATTR.finditer(headers)}
    item_attr = {m[3]: attrs[m[2]] for m in FIELD.finditer(headers)}
    item_size = {m[3]: int(m[1]) for m in FIELD.finditer(headers)}
    return comma, out, item_attr, item_size


def main():
    _, out, item_attr, item_size = compiled_cases(cobol_program)
    for m in LINE.finditer(out):
        n, k = int(m[1][1:]), int(m[2])
        clause, raws = ITEMS[n]
        t, d, s, f = item_attr[m[1].decode()]
        if len(raws[k]) != 2 * item_size[m[1].decode()]:
            sys.exit(f"{clause}: {raws[k]} is not {item_size[m[1].decode()]} bytes")
        text = shown(m[3])
        print(f'    ({clause!r}, (0x{t:02x}, {d}, {s}, 0x{f:04x}), "{raws[k].lower()}", {text!r}),')


def shown(output):
    """DISPLAY writes a bad byte of a zoned item raw; the decoder shows it as \\xHH."""
    return "".join(chr(b) if 0x20 <= b <= 0x7E and b not in b'"\\' else
                   "\\" + chr(b) if b in b'"\\' else f"\\x{b:02x}" for b in output)


if __name__ == "__main__":
    main()
