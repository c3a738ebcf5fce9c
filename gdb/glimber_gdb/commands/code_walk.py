# SPDX-License-Identifier: MIT
"""Where the machine code of a COBOL program can go next, read before it runs.

A COBOL step is one resume of the program to internal breakpoints at the
statements it may reach next; a PERFORM stepped over must leave its paragraphs
without a breakpoint, or every statement in them would cost a stop. So the
code cobc generated is followed from where the program is, instruction by
instruction, to the statement starts it can reach first:
- a conditional jump goes both ways, a jump to its target, a call returns;
- a label's address taken inside the program's function is a PERFORM
  storing where it returns (frame_ptr->return_address_ptr = &&l_N): stepping
  over it goes on at that label, stepping into it goes on into the paragraph,
  the label kept as where its end returns to;
- an indirect jump is a PERFORM's end returning (goto
  *frame_ptr->return_address_ptr): to the label of the PERFORM entered on the
  way, or else to the return address of the running PERFORM at that depth, as
  the program's PERFORM stack holds it now;
- a return leaves the program (its caller goes on).
Anything else (a jump table, a jump out of the function, more code than a
statement has) makes the answer unknown, and the caller falls back on every
statement of the program. The reading of an instruction's text is x86's (AT&T
or Intel syntax, as GDB prints it); other machines get unknown."""

import re
from collections import namedtuple

# kind: "jump", "branch", "indirect", "call", "return", "other"; target: the
# address jumped or called to; label: an address the instruction takes (a lea
# or an immediate); reference: the address GDB put in a comment beside it,
# symbol: the name of what is there.
Instruction = namedtuple("Instruction", "address length kind target label symbol reference")

_PREFIX = r"(?:(?:bnd|notrack|rep|repz|lock)\s+)*"
_JUMP = re.compile(r"^" + _PREFIX + r"jmpq?\s+(0x[0-9a-f]+)\b")
_INDIRECT = re.compile(r"^" + _PREFIX + r"jmpq?\s+(?!0x)\S")
_BRANCH = re.compile(r"^" + _PREFIX + r"(?:j(?!mp)[a-z]{1,4}|loop[a-z]*)\s+(0x[0-9a-f]+)\b")
_CALL = re.compile(r"^" + _PREFIX + r"callq?\s+(0x[0-9a-f]+)\b")
_CALL_ANY = re.compile(r"^" + _PREFIX + r"callq?\s")
_RETURN = re.compile(r"^" + _PREFIX + r"retq?\b")
_HALT = re.compile(r"^(?:hlt|ud2)\b")
_COMMENT_ADDRESS = re.compile(r"#\s*(0x[0-9a-f]+)(?:\s*<([^>]*)>)?")
_IMMEDIATE = re.compile(r"^movq?\s+\$(0x[0-9a-f]+),|^mov\s+\S+,\s*(0x[0-9a-f]+)$")
_SYMBOL = re.compile(r"<([^>+]+)(?:\+\d+)?>")
_JUMP_TABLE = re.compile(r"\(,?%?\w*,%?\w+,[48]\)|\[\w*\+?\w+\*[48]")

# Functions of libcob and of the C library a statement's code calls that
# never return: a path through one ends there.
NO_RETURN = frozenset(("cob_fatal_error", "cob_stop_run", "cob_hard_failure", "cob_runtime_hint_exit",
                       "exit", "_exit", "abort", "__stack_chk_fail", "__assert_fail"))

MAX_INSTRUCTIONS = 20000
MAX_NESTING = 16


def decode(address, length, text):
    """The Instruction of one line of GDB's disassembly ("asm" of
    Architecture.disassemble)."""
    text = text.strip()
    found = _JUMP.match(text)
    if found:
        return Instruction(address, length, "jump", int(found.group(1), 16), None, None, None)
    found = _BRANCH.match(text)
    if found:
        return Instruction(address, length, "branch", int(found.group(1), 16), None, None, None)
    if _INDIRECT.match(text):
        return Instruction(address, length, "indirect", None, None,
                           "table" if _JUMP_TABLE.search(text) else None, None)
    found = _CALL.match(text)
    if found:
        symbol = _SYMBOL.search(text)
        return Instruction(address, length, "call", int(found.group(1), 16), None,
                           symbol.group(1) if symbol else None, None)
    reference, symbol = None, None
    found = _COMMENT_ADDRESS.search(text)
    if found:
        reference, symbol = int(found.group(1), 16), found.group(2)
    if _CALL_ANY.match(text):
        return Instruction(address, length, "call", None, None, symbol, reference)
    if _RETURN.match(text) or _HALT.match(text):
        return Instruction(address, length, "return", None, None, None, None)
    label = None
    if reference is not None and text.startswith("lea"):
        label = reference
    else:
        found = _IMMEDIATE.match(text)
        if found:
            label = int(found.group(1) or found.group(2), 16)
    return Instruction(address, length, "other", None, label, symbol, reference)


def plain_name(symbol):
    """A symbol as GDB shows it beside an address, without @plt, +offset or
    the .N a static local gets."""
    if not symbol:
        return None
    name = symbol.split("+", 1)[0].split("@", 1)[0]
    return re.sub(r"\.\d+$", "", name)


class Walk:
    """What the code can reach from one place (see walk()).

    stops: the statement starts reached; returns: whether a path leaves the
    function; calls: [(Instruction, [Instruction before it on the path])] of
    every call on a path (stepping into a CALL looks at them); unknown: the
    reading stopped somewhere it cannot follow."""

    def __init__(self):
        self.stops = set()
        self.returns = False
        self.calls = []
        self.unknown = None


def walk(start, fetch, is_stop, span, into_performs, returns_to, passes=lambda address: False):
    """Follows the code from `start` to the first statement starts on every
    path (see the module's comment).

    fetch(address) -> Instruction, or None where nothing can be read;
    is_stop(address) -> whether a statement begins there; span: (low, high)
    of the function; into_performs: whether a PERFORM's paragraphs are
    followed (stepping into) or skipped (stepping over); returns_to: the
    return addresses of the running PERFORMs, innermost first, entry 0's
    last; passes(address): a statement start that the path goes through
    (the statement stepped from, run again at once)."""
    low, high = span
    result = Walk()
    # (address, labels of PERFORMs entered on this path, innermost first,
    #  how many of the running PERFORMs have returned on this path)
    work = [(start, (), 0, True, ())]
    seen = set()
    budget = MAX_INSTRUCTIONS
    while work:
        address, entered, popped, first, recent = work.pop()
        while True:
            state = (address, entered, popped)
            if state in seen and not first:
                break
            seen.add(state)
            budget -= 1
            if budget <= 0:
                result.unknown = "more code than a statement has"
                return result
            if not low <= address < high:
                result.unknown = "a jump out of the program's function at %#x" % address
                return result
            if not first and is_stop(address) and not passes(address):
                result.stops.add(address)
                break
            first = False
            instruction = fetch(address)
            if instruction is None:
                result.unknown = "no instruction at %#x" % address
                return result
            recent = (recent + (instruction,))[-8:]
            following = address + instruction.length
            kind = instruction.kind
            if kind == "return":
                result.returns = True
                break
            if kind == "jump":
                address = instruction.target
                continue
            if kind == "branch":
                work.append((instruction.target, entered, popped, False, recent))
                address = following
                continue
            if kind == "indirect":
                if instruction.symbol == "table":
                    result.unknown = "a jump table at %#x" % address
                    return result
                if entered:
                    address, entered = entered[0], entered[1:]
                elif popped < len(returns_to):
                    address, popped = returns_to[popped], popped + 1
                else:
                    result.returns = True
                    break
                continue
            if kind == "call":
                result.calls.append((instruction, recent))
                if plain_name(instruction.symbol) in NO_RETURN:
                    break
                address = following
                continue
            label = instruction.label
            if label is not None and low <= label < high and label != following:
                # A PERFORM: where it returns to is taken before it jumps.
                if into_performs:
                    if len(entered) >= MAX_NESTING:
                        result.unknown = "PERFORMs nested too deep"
                        return result
                    entered = (label,) + entered
                else:
                    address = label
                    continue
            address = following
    return result
