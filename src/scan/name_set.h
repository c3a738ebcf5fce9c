// SPDX-License-Identifier: MIT
// The accepted names of a run: each held once, and handed out in name order
// (unsigned bytes, a prefix before the longer name).
//
// A source can hold millions of distinct names, so the set costs little more
// than the reply it becomes: the bytes of the names go into one append-only
// arena, each name followed by the space the reply puts after it, and
// uniqueness is kept by an open-addressing hash table of arena offsets, 10 to
// 20 bytes a name. Order is needed once, for the reply, so the names are
// sorted then instead of being kept sorted.
//
// Names hold only bytes above the space (a token of the scanner always does):
// the space that ends each name in the arena is what ends it in a comparison.
#ifndef GLIMBER_SCAN_NAME_SET_H
#define GLIMBER_SCAN_NAME_SET_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// Arena offsets are 32 bits: a block number above a position in the block.
constexpr unsigned name_block_bits = 20;
constexpr std::size_t name_block_size = std::size_t{1} << name_block_bits;

struct name_block {
    std::unique_ptr<char[]> bytes;  // names, each followed by a space
    std::size_t used = 0;
    std::size_t capacity = 0;  // at most name_block_size, unless one long name fills it
};

struct name_set {
    std::vector<name_block> blocks;
    // A slot holds 0 when empty, else 1 + the arena offset of a name. Beside
    // it, 8 bits of the name's hash (never 0), so that most slots of another
    // name are passed over without a look into the arena.
    std::vector<std::uint32_t> slots;
    std::vector<std::uint8_t> tags;
    std::size_t count = 0;
};

// Adds `name` unless it is there already; true if it was added. Throws
// std::bad_alloc like any allocation when the arena is full (4 GiB of names).
bool insert_name(name_set& names, std::string_view name);
// The same, given token_hash(name).
bool insert_name(name_set& names, std::string_view name, std::uint64_t hash);

bool contains_name(const name_set& names, std::string_view name);

// Hands every name to `visit` in name order, until `visit` returns false;
// false then. Takes 16 bytes a name while it sorts.
bool for_each_in_order(const name_set& names, const std::function<bool(std::string_view)>& visit);

// Frees the hash table, to make room for the sort before the reply; the names
// can then still be read in order, but no longer added or looked up.
void drop_lookup(name_set& names);

// The bytes of every name and the space after it, in all.
std::size_t stored_size(const name_set& names);

// Every name, in name order; for callers that can afford 16 bytes a name.
std::vector<std::string_view> names_in_order(const name_set& names);

// The same names, whatever order they were added in.
bool operator==(const name_set& a, const name_set& b);
bool operator!=(const name_set& a, const name_set& b);

#endif
