# SPDX-License-Identifier: MIT
"""libcob's exception conditions (EC-BOUND-SUBSCRIPT, EC-I-O-AT-END...) by
name and by the number cob_set_exception is given.

libcob numbers them in the order of its enum cob_exception_id, which its
exception.def (with exception-io.def where it includes it) lists: the number
is the position in the table below plus one. The code beside each name is
its level in COBOL's hierarchy: EC-ALL above all, a code ending in 00 (EC-I-O,
0x0500) above those with the same first byte (EC-I-O-AT-END, 0x0501)."""

# libcob 3.1, in libcob's order.
_CONDITIONS = (
    (0x0100, "EC-ARGUMENT"),
    (0x0101, "EC-ARGUMENT-FUNCTION"),
    (0x0102, "EC-ARGUMENT-IMP"),
    (0x0200, "EC-BOUND"),
    (0x0201, "EC-BOUND-IMP"),
    (0x0202, "EC-BOUND-ODO"),
    (0x0203, "EC-BOUND-OVERFLOW"),
    (0x0204, "EC-BOUND-PTR"),
    (0x0205, "EC-BOUND-REF-MOD"),
    (0x0206, "EC-BOUND-SET"),
    (0x0207, "EC-BOUND-SUBSCRIPT"),
    (0x0208, "EC-BOUND-TABLE-LIMIT"),
    (0x0300, "EC-DATA"),
    (0x0301, "EC-DATA-CONVERSION"),
    (0x0302, "EC-DATA-IMP"),
    (0x0303, "EC-DATA-INCOMPATIBLE"),
    (0x0304, "EC-DATA-NOT-FINITE"),
    (0x0305, "EC-DATA-OVERFLOW"),
    (0x0306, "EC-DATA-PTR-NULL"),
    (0x0400, "EC-FLOW"),
    (0x0401, "EC-FLOW-GLOBAL-EXIT"),
    (0x0402, "EC-FLOW-GLOBAL-GOBACK"),
    (0x0403, "EC-FLOW-IMP"),
    (0x0404, "EC-FLOW-RELEASE"),
    (0x0405, "EC-FLOW-REPORT"),
    (0x0406, "EC-FLOW-RETURN"),
    (0x0407, "EC-FLOW-SEARCH"),
    (0x0408, "EC-FLOW-USE"),
    (0x0500, "EC-I-O"),
    (0x0501, "EC-I-O-AT-END"),
    (0x0502, "EC-I-O-EOP"),
    (0x0503, "EC-I-O-EOP-OVERFLOW"),
    (0x0504, "EC-I-O-FILE-SHARING"),
    (0x0505, "EC-I-O-IMP"),
    (0x0506, "EC-I-O-INVALID-KEY"),
    (0x0507, "EC-I-O-LINAGE"),
    (0x0508, "EC-I-O-LOGIC-ERROR"),
    (0x0509, "EC-I-O-PERMANENT-ERROR"),
    (0x050A, "EC-I-O-RECORD-OPERATION"),
    (0x0600, "EC-IMP"),
    (0x0601, "EC-IMP-ACCEPT"),
    (0x0602, "EC-IMP-DISPLAY"),
    (0x0603, "EC-IMP-UTC-UNKNOWN"),
    (0x0604, "EC-IMP-FEATURE-DISABLED"),
    (0x0605, "EC-IMP-FEATURE-MISSING"),
    (0x0700, "EC-LOCALE"),
    (0x0701, "EC-LOCALE-IMP"),
    (0x0702, "EC-LOCALE-INCOMPATIBLE"),
    (0x0703, "EC-LOCALE-INVALID"),
    (0x0704, "EC-LOCALE-INVALID-PTR"),
    (0x0705, "EC-LOCALE-MISSING"),
    (0x0706, "EC-LOCALE-SIZE"),
    (0x0800, "EC-OO"),
    (0x0801, "EC-OO-CONFORMANCE"),
    (0x0802, "EC-OO-EXCEPTION"),
    (0x0803, "EC-OO-FINALIZABLE"),
    (0x0804, "EC-OO-IMP"),
    (0x0805, "EC-OO-METHOD"),
    (0x0806, "EC-OO-NULL"),
    (0x0807, "EC-OO-RESOURCE"),
    (0x0808, "EC-OO-UNIVERSAL"),
    (0x0900, "EC-ORDER"),
    (0x0901, "EC-ORDER-IMP"),
    (0x0902, "EC-ORDER-NOT-SUPPORTED"),
    (0x1000, "EC-SIZE"),
    (0x1001, "EC-SIZE-ADDRESS"),
    (0x1002, "EC-SIZE-EXPONENTIATION"),
    (0x1003, "EC-SIZE-IMP"),
    (0x1004, "EC-SIZE-OVERFLOW"),
    (0x1005, "EC-SIZE-TRUNCATION"),
    (0x1006, "EC-SIZE-UNDERFLOW"),
    (0x1007, "EC-SIZE-ZERO-DIVIDE"),
    (0x1100, "EC-SORT-MERGE"),
    (0x1101, "EC-SORT-MERGE-ACTIVE"),
    (0x1102, "EC-SORT-MERGE-FILE-OPEN"),
    (0x1103, "EC-SORT-MERGE-IMP"),
    (0x1104, "EC-SORT-MERGE-RELEASE"),
    (0x1105, "EC-SORT-MERGE-RETURN"),
    (0x1106, "EC-SORT-MERGE-SEQUENCE"),
    (0x1200, "EC-STORAGE"),
    (0x1201, "EC-STORAGE-IMP"),
    (0x1202, "EC-STORAGE-NOT-ALLOC"),
    (0x1203, "EC-STORAGE-NOT-AVAIL"),
    (0x1300, "EC-USER"),
    (0x1400, "EC-VALIDATE"),
    (0x1401, "EC-VALIDATE-CONTENT"),
    (0x1402, "EC-VALIDATE-FORMAT"),
    (0x1403, "EC-VALIDATE-IMP"),
    (0x1404, "EC-VALIDATE-RELATION"),
    (0x1405, "EC-VALIDATE-VARYING"),
    (0x1500, "EC-FUNCTION"),
    (0x1501, "EC-FUNCTION-PTR-INVALID"),
    (0x1502, "EC-FUNCTION-PTR-NULL"),
    (0x1600, "EC-XML"),
    (0x1601, "EC-XML-CODESET"),
    (0x1602, "EC-XML-CODESET-CONVERSION"),
    (0x1603, "EC-XML-COUNT"),
    (0x1604, "EC-XML-DOCUMENT-TYPE"),
    (0x1605, "EC-XML-IMPLICIT-CLOSE"),
    (0x1606, "EC-XML-INVALID"),
    (0x1607, "EC-XML-NAMESPACE"),
    (0x1608, "EC-XML-STACKED-OPEN"),
    (0x1609, "EC-XML-RANGE"),
    (0x1610, "EC-XML-IMP"),
    (0x1700, "EC-JSON"),
    (0x1710, "EC-JSON-IMP"),
    (0x0A00, "EC-OVERFLOW"),
    (0x0A01, "EC-OVERFLOW-IMP"),
    (0x0A02, "EC-OVERFLOW-STRING"),
    (0x0A03, "EC-OVERFLOW-UNSTRING"),
    (0x0B00, "EC-PROGRAM"),
    (0x0B01, "EC-PROGRAM-ARG-MISMATCH"),
    (0x0B02, "EC-PROGRAM-ARG-OMITTED"),
    (0x0B03, "EC-PROGRAM-CANCEL-ACTIVE"),
    (0x0B04, "EC-PROGRAM-IMP"),
    (0x0B05, "EC-PROGRAM-NOT-FOUND"),
    (0x0B06, "EC-PROGRAM-PTR-NULL"),
    (0x0B07, "EC-PROGRAM-RECURSIVE-CALL"),
    (0x0B08, "EC-PROGRAM-RESOURCES"),
    (0x0C00, "EC-RAISING"),
    (0x0C01, "EC-RAISING-IMP"),
    (0x0C02, "EC-RAISING-NOT-SPECIFIED"),
    (0x0D00, "EC-RANGE"),
    (0x0D01, "EC-RANGE-IMP"),
    (0x0D02, "EC-RANGE-INDEX"),
    (0x0D03, "EC-RANGE-INSPECT-SIZE"),
    (0x0D04, "EC-RANGE-INVALID"),
    (0x0D05, "EC-RANGE-PERFORM-VARYING"),
    (0x0D06, "EC-RANGE-PTR"),
    (0x0D07, "EC-RANGE-SEARCH-INDEX"),
    (0x0D08, "EC-RANGE-SEARCH-NO-MATCH"),
    (0x0E00, "EC-REPORT"),
    (0x0E01, "EC-REPORT-ACTIVE"),
    (0x0E02, "EC-REPORT-COLUMN-OVERLAP"),
    (0x0E03, "EC-REPORT-FILE-MODE"),
    (0x0E04, "EC-REPORT-IMP"),
    (0x0E05, "EC-REPORT-INACTIVE"),
    (0x0E06, "EC-REPORT-LINE-OVERLAP"),
    (0x0E08, "EC-REPORT-NOT-TERMINATED"),
    (0x0E09, "EC-REPORT-PAGE-LIMIT"),
    (0x0E0A, "EC-REPORT-PAGE-WIDTH"),
    (0x0E0B, "EC-REPORT-SUM-SIZE"),
    (0x0E0C, "EC-REPORT-VARYING"),
    (0x0F00, "EC-SCREEN"),
    (0x0F01, "EC-SCREEN-FIELD-OVERLAP"),
    (0x0F02, "EC-SCREEN-IMP"),
    (0x0F03, "EC-SCREEN-ITEM-TRUNCATED"),
    (0x0F04, "EC-SCREEN-LINE-NUMBER"),
    (0x0F05, "EC-SCREEN-STARTING-COLUMN"),
    (0xFFFF, "EC-ALL"),
)

_ALL = 0xFFFF

_NUMBERS = {name: at + 1 for at, (_, name) in enumerate(_CONDITIONS)}


def name_of(number):
    """The name of the condition libcob numbers `number`, None for no condition."""
    if 1 <= number <= len(_CONDITIONS):
        return _CONDITIONS[number - 1][1]
    return None


def names():
    """Every condition's name, in libcob's order."""
    return [name for _, name in _CONDITIONS]


def numbers_named(name):
    """The numbers of the conditions `name` (any case) stands for: itself and
    every condition below it; KeyError when libcob has no such condition."""
    number = _NUMBERS[name.upper()]
    code = _CONDITIONS[number - 1][0]
    if code == _ALL:
        return frozenset(range(1, len(_CONDITIONS) + 1))
    if code & 0xFF:
        return frozenset((number,))
    return frozenset(at + 1 for at, (other, _) in enumerate(_CONDITIONS)
                     if other >> 8 == code >> 8 and other != _ALL)
