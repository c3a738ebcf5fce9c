# SPDX-License-Identifier: MIT
"""The block of a whole function: GDB gives the innermost block of a pc,
often a C block nested inside the function, while the function's bounds and
symbol are those of the block that is the function's own."""


def function_block(block):
    """The nearest block that is a function's, from `block` (a gdb.Block, or
    None) out; None when no block around it is one."""
    while block is not None and block.function is None:
        block = block.superblock
    return block
