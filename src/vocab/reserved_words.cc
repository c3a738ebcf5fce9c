// SPDX-License-Identifier: MIT
#include "vocab/reserved_words.h"

#include <cstdint>

#include "vocab/token_hash.h"

// The words are laid out by hand, a blank line between initial letters.
// clang-format off
constexpr std::string_view reserved_word_table[reserved_word_count] = {
    "ACCEPT", "ACCESS", "ACTIVE-CLASS", "ADD", "ADDRESS", "ADVANCING", "AFTER", "ALIGNED",
    "ALL", "ALLOCATE", "ALPHABET", "ALPHABETIC", "ALPHABETIC-LOWER", "ALPHABETIC-UPPER",
    "ALPHANUMERIC", "ALPHANUMERIC-EDITED", "ALSO", "ALTER", "ALTERNATE", "AND", "ANY",
    "ANYCASE", "ARE", "AREA", "AREAS", "ARGUMENT-NUMBER", "ARGUMENT-VALUE", "ARITHMETIC",
    "AS", "ASCENDING", "ASCII", "ASSIGN", "AT", "ATTRIBUTE", "AUTHOR", "AUTO",
    "AUTO-SKIP", "AUTOMATIC", "AUTOTERMINATE", "AWAY-FROM-ZERO",

    "B-AND", "B-NOT", "B-OR", "B-XOR", "BACKGROUND-COLOR", "BACKGROUND-COLOUR", "BASED",
    "BEEP", "BEFORE", "BELL", "BINARY", "BINARY-C-LONG", "BINARY-CHAR", "BINARY-DOUBLE",
    "BINARY-INT", "BINARY-LONG", "BINARY-LONG-LONG", "BINARY-SHORT", "BIT", "BLANK",
    "BLINK", "BLOCK", "BOOLEAN", "BOTTOM", "BY", "BYTE-LENGTH",

    "CALL", "CANCEL", "CAPACITY", "CD", "CENTER", "CF", "CH", "CHAIN", "CHAINING",
    "CHARACTER", "CHARACTERS", "CLASS", "CLASS-ID", "CLASSIFICATION", "CLOSE",
    "COB-CRT-STATUS", "COBOL", "CODE", "CODE-SET", "COL", "COLLATING", "COLS", "COLUMN",
    "COLUMNS", "COMMA", "COMMAND-LINE", "COMMIT", "COMMON", "COMMUNICATION", "COMP",
    "COMP-1", "COMP-2", "COMP-3", "COMP-4", "COMP-5", "COMP-6", "COMP-X", "COMPUTATIONAL",
    "COMPUTATIONAL-1", "COMPUTATIONAL-2", "COMPUTATIONAL-3", "COMPUTATIONAL-4",
    "COMPUTATIONAL-5", "COMPUTATIONAL-6", "COMPUTATIONAL-X", "COMPUTE", "CONDITION",
    "CONFIGURATION", "CONSTANT", "CONTAINS", "CONTENT", "CONTINUE", "CONTROL", "CONTROLS",
    "CONVERSION", "CONVERTING", "COPY", "CORR", "CORRESPONDING", "COUNT", "CRT",
    "CRT-UNDER", "CURRENCY", "CURSOR", "CYCLE",

    "DATA", "DATA-POINTER", "DATE", "DATE-COMPILED", "DATE-MODIFIED", "DATE-WRITTEN",
    "DAY", "DAY-OF-WEEK", "DE", "DEBUGGING", "DECIMAL-POINT", "DECLARATIVES", "DEFAULT",
    "DELETE", "DELIMITED", "DELIMITER", "DEPENDING", "DESCENDING", "DESTINATION",
    "DETAIL", "DISABLE", "DISC", "DISK", "DISPLAY", "DIVIDE", "DIVISION", "DOWN",
    "DUPLICATES", "DYNAMIC",

    "EBCDIC", "EC", "EGI", "ELSE", "EMI", "EMPTY-CHECK", "ENABLE", "END", "END-ACCEPT",
    "END-ADD", "END-CALL", "END-CHAIN", "END-COMPUTE", "END-DELETE", "END-DISPLAY",
    "END-DIVIDE", "END-EVALUATE", "END-IF", "END-MULTIPLY", "END-OF-PAGE", "END-PERFORM",
    "END-READ", "END-RECEIVE", "END-RETURN", "END-REWRITE", "END-SEARCH", "END-START",
    "END-STRING", "END-SUBTRACT", "END-UNSTRING", "END-WRITE", "ENTRY",
    "ENTRY-CONVENTION", "ENVIRONMENT", "ENVIRONMENT-NAME", "ENVIRONMENT-VALUE", "EO",
    "EOL", "EOP", "EOS", "EQUAL", "EQUALS", "ERASE", "ERROR", "ESCAPE", "ESI", "EVALUATE",
    "EXCEPTION", "EXCEPTION-OBJECT", "EXCLUSIVE", "EXIT", "EXPANDS", "EXTEND", "EXTERN",
    "EXTERNAL",

    "FACTORY", "FALSE", "FD", "FILE", "FILE-CONTROL", "FILE-ID", "FILLER", "FINAL",
    "FIRST", "FLOAT-BINARY-128", "FLOAT-BINARY-32", "FLOAT-BINARY-64", "FLOAT-DECIMAL-16",
    "FLOAT-DECIMAL-34", "FLOAT-EXTENDED", "FLOAT-INFINITY", "FLOAT-LONG",
    "FLOAT-NOT-A-NUMBER", "FLOAT-SHORT", "FOOTING", "FOR", "FOREGROUND-COLOR",
    "FOREGROUND-COLOUR", "FOREVER", "FORMAT", "FREE", "FROM", "FULL", "FUNCTION",
    "FUNCTION-ID", "FUNCTION-POINTER",

    "GENERATE", "GET", "GIVING", "GLOBAL", "GO", "GOBACK", "GREATER", "GROUP",
    "GROUP-USAGE",

    "HEADING", "HIGH-VALUE", "HIGH-VALUES", "HIGHLIGHT",

    "I-O", "I-O-CONTROL", "ID", "IDENTIFICATION", "IF", "IGNORE", "IGNORING",
    "IMPLEMENTS", "IN", "INDEX", "INDEXED", "INDICATE", "INDIRECT", "INHERITS", "INITIAL",
    "INITIALISE", "INITIALISED", "INITIALIZE", "INITIALIZED", "INITIATE", "INPUT",
    "INPUT-OUTPUT", "INSPECT", "INSTALLATION", "INTERFACE", "INTERFACE-ID",
    "INTERMEDIATE", "INTO", "INTRINSIC", "INVALID", "INVOKE", "IS",

    "JUST", "JUSTIFIED",

    "KEPT", "KEY", "KEYBOARD",

    "LABEL", "LAST", "LC_ALL", "LC_COLLATE", "LC_CTYPE", "LC_MESSAGES", "LC_MONETARY",
    "LC_NUMERIC", "LC_TIME", "LEADING", "LEFT", "LEFT-JUSTIFY", "LEFTLINE", "LENGTH",
    "LENGTH-CHECK", "LESS", "LIMIT", "LIMITS", "LINAGE", "LINAGE-COUNTER", "LINE",
    "LINE-COUNTER", "LINES", "LINKAGE", "LOCAL-STORAGE", "LOCALE", "LOCK", "LOW-VALUE",
    "LOW-VALUES", "LOWER", "LOWLIGHT",

    "MANUAL", "MEMORY", "MERGE", "MESSAGE", "METHOD", "METHOD-ID", "MINUS", "MODE",
    "MOVE", "MULTIPLE", "MULTIPLY",

    "NAME", "NATIONAL", "NATIONAL-EDITED", "NATIVE", "NEAREST-AWAY-FROM-ZERO",
    "NEAREST-EVEN", "NEAREST-TOWARD-ZERO", "NEGATIVE", "NESTED", "NEXT", "NO", "NO-ECHO",
    "NONE", "NORMAL", "NOT", "NOTHING", "NULL", "NULLS", "NUMBER",
    "NUMBER-OF-CALL-PARAMETERS", "NUMBERS", "NUMERIC", "NUMERIC-EDITED",

    "OBJECT", "OBJECT-COMPUTER", "OBJECT-REFERENCE", "OCCURS", "OF", "OFF", "OMITTED",
    "ON", "ONLY", "OPEN", "OPTIONAL", "OPTIONS", "OR", "ORDER", "ORGANISATION",
    "ORGANIZATION", "OTHER", "OUTPUT", "OVERFLOW", "OVERLINE", "OVERRIDE",

    "PACKED-DECIMAL", "PADDING", "PAGE", "PAGE-COUNTER", "PARAGRAPH", "PERFORM", "PF",
    "PH", "PIC", "PICTURE", "PLUS", "POINTER", "POSITION", "POSITIVE", "PREFIXED",
    "PRESENT", "PREVIOUS", "PRINTER", "PRINTING", "PROCEDURE", "PROCEDURE-POINTER",
    "PROCEDURES", "PROCEED", "PROGRAM", "PROGRAM-ID", "PROGRAM-POINTER", "PROHIBITED",
    "PROMPT", "PROPERTY", "PROTECTED", "PROTOTYPE", "PURGE",

    "QUEUE", "QUOTE", "QUOTES",

    "RAISE", "RAISING", "RANDOM", "RD", "READ", "READY", "RECEIVE", "RECORD", "RECORDING",
    "RECORDS", "RECURSIVE", "REDEFINES", "REEL", "REFERENCE", "REFERENCES", "RELATION",
    "RELATIVE", "RELEASE", "REMAINDER", "REMARKS", "REMOVAL", "RENAMES", "REPLACE",
    "REPLACING", "REPORT", "REPORTING", "REPORTS", "REPOSITORY", "REQUIRED", "RESERVE",
    "RESET", "RESUME", "RETRY", "RETURN", "RETURN-CODE", "RETURNING", "REVERSE-VIDEO",
    "REVERSED", "REWIND", "REWRITE", "RF", "RH", "RIGHT", "RIGHT-JUSTIFY", "ROLLBACK",
    "ROUNDED", "ROUNDING", "RUN",

    "SAME", "SCREEN", "SCROLL", "SD", "SEARCH", "SECONDS", "SECTION", "SECURE",
    "SECURITY", "SEGMENT", "SEGMENT-LIMIT", "SELECT", "SELF", "SEND", "SENTENCE",
    "SEPARATE", "SEQUENCE", "SEQUENTIAL", "SET", "SHARING", "SIGN", "SIGNED",
    "SIGNED-INT", "SIGNED-LONG", "SIGNED-SHORT", "SIZE", "SORT", "SORT-MERGE",
    "SORT-RETURN", "SOURCE", "SOURCE-COMPUTER", "SOURCES", "SPACE", "SPACES",
    "SPECIAL-NAMES", "STANDARD", "STANDARD-1", "STANDARD-2", "STANDARD-BINARY",
    "STANDARD-DECIMAL", "START", "STATEMENT", "STATIC", "STATUS", "STDCALL", "STEP",
    "STOP", "STRING", "STRONG", "SUB-QUEUE-1", "SUB-QUEUE-2", "SUB-QUEUE-3", "SUBTRACT",
    "SUM", "SUPER", "SUPPRESS", "SYMBOL", "SYMBOLIC", "SYNC", "SYNCHRONISED",
    "SYNCHRONIZED", "SYSTEM-DEFAULT",

    "TAB", "TABLE", "TALLY", "TALLYING", "TAPE", "TERMINAL", "TERMINATE", "TEST", "TEXT",
    "THAN", "THEN", "THROUGH", "THRU", "TIME", "TIME-OUT", "TIMEOUT", "TIMES", "TO",
    "TOP", "TOWARD-GREATER", "TOWARD-LESSER", "TRACE", "TRAILING", "TRAILING-SIGN",
    "TRANSFORM", "TRUE", "TRUNCATION", "TYPE", "TYPEDEF",

    "UCS-4", "UNBOUNDED", "UNDERLINE", "UNIT", "UNIVERSAL", "UNLOCK", "UNSIGNED",
    "UNSIGNED-INT", "UNSIGNED-LONG", "UNSIGNED-SHORT", "UNSTRING", "UNTIL", "UP",
    "UPDATE", "UPON", "UPPER", "USAGE", "USE", "USER", "USER-DEFAULT", "USING", "UTF-16",
    "UTF-8",

    "VAL-STATUS", "VALID", "VALIDATE", "VALIDATE-STATUS", "VALUE", "VALUES", "VARYING",

    "WAIT", "WHEN", "WHEN-COMPILED", "WINAPI", "WITH", "WORDS", "WORKING-STORAGE",
    "WRITE",

    "YYYYDDD", "YYYYMMDD",

    "ZERO", "ZERO-FILL", "ZEROES", "ZEROS",
};
// clang-format on

namespace {

// Every token of a source is tested, so membership is a hash probe into a table
// laid out by the compiler: nothing is built at start-up and most tests cost
// one comparison.
constexpr std::size_t slot_count = 2048;  // a power of two, over three times the words
// Masking with slot_count - 1 takes a hash modulo 2048 and wraps a probe from the last slot back
// to the first, for example (2047 + 1) & 2047 = 0; this works only because slot_count is a power
// of two.
constexpr std::size_t slot_mask = slot_count - 1;

// The array is wrapped in a struct so that a constexpr function can build it and return it by
// value, and the result can be a constexpr variable.
struct word_slots {
    // A table index is stored plus one so that 0 can mark an empty slot: 1 stands for index 0,
    // "ACCEPT", and 600 for the last word; every value fits in 16 bits.
    std::uint16_t word[slot_count];  // 1 + a table index, or 0 for an empty slot
};

// Builds a linear-probing table: each word, taken in table order, goes into the first free slot at
// or after the low 11 bits of its hash. With 600 words in 2048 slots, a free slot is always found
// and at least 1448 stay empty. Slots are never emptied again, so the slots from a word's home
// slot to the slot it lands in are all filled.
constexpr word_slots make_word_slots() {
    // The empty braces zero every slot, so every slot starts empty; a constant evaluation may not
    // read a slot that was never initialised.
    word_slots slots{};
    for (std::size_t i = 0; i < reserved_word_count; ++i) {
        // The home slot must come from the same token_hash and the same mask that is_reserved_word
        // uses, or a probe would start in the wrong place and miss the word.
        std::size_t slot = token_hash(reserved_word_table[i]) & slot_mask;
        while (slots.word[slot] != 0) slot = (slot + 1) & slot_mask;
        // i + 1 is at most 600, so the cast to 16 bits loses nothing.
        slots.word[slot] = static_cast<std::uint16_t>(i + 1);
    }
    return slots;
}

// Being constexpr, the table is computed during compilation, so no code runs at start-up to build
// it. Because make_word_slots must be a constant expression, an out-of-range index in it stops the
// build instead of running.
constexpr word_slots reserved_words = make_word_slots();

}  // namespace

// Requires hash == token_hash(token). With any other hash the probe can start in the wrong run of
// slots and miss a reserved word. The match is exact and case-sensitive, so "move" is not found
// while "MOVE" is.
bool is_reserved_word(std::string_view token, std::uint64_t hash) {
    // Stops at the first empty slot. Insertion leaves no gap between a word's home slot and its
    // place, so an empty slot proves the token is absent. The empty slots that are always left
    // mean the loop ends on every input.
    for (std::size_t slot = hash & slot_mask; reserved_words.word[slot] != 0; slot = (slot + 1) & slot_mask) {
        // The hash only picks where the probe starts, so words from other home slots that share
        // this run of slots are rejected by comparing the bytes. An empty token matches no word
        // and ends at an empty slot.
        if (reserved_word_table[reserved_words.word[slot] - 1] == token) return true;
    }
    return false;
}

// Computes the hash itself and delegates, for callers that have not already hashed the token.
bool is_reserved_word(std::string_view token) { return is_reserved_word(token, token_hash(token)); }
