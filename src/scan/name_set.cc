// SPDX-License-Identifier: MIT
#include "scan/name_set.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "scan/byte_match.h"
#include "vocab/token_hash.h"

namespace {

constexpr char name_end = ' ';
constexpr std::size_t first_slot_count = 1024;  // a power of two
constexpr std::size_t first_block_size = 16 * 1024;
// The last block number would make 1 + offset overflow 32 bits.
constexpr std::size_t max_blocks = (std::size_t{1} << (32 - name_block_bits)) - 1;

const char* arena_at(const name_set& names, std::uint32_t offset) {
    return names.blocks[offset >> name_block_bits].bytes.get() + (offset & (name_block_size - 1));
}

// Stops at the stored name's space at the latest, since `name` holds none.
bool stored_equals(const char* stored, std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (stored[i] != name[i]) return false;
    }
    return stored[name.size()] == name_end;
}

constexpr std::size_t key_size = sizeof(std::uint64_t);

// Eight bytes of a stored name from `bytes` on, as a number that orders like
// the bytes: the first byte highest, and nothing after the name's space, which
// sorts below every byte a name holds so that a prefix comes first.
std::uint64_t sort_key(const char* bytes) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < key_size; ++i) key = key << 8 | static_cast<unsigned char>(bytes[i]);
    const std::uint64_t spaces = matching_bytes(key, static_cast<unsigned char>(name_end));
    if (spaces == 0) return key;
    int first = 0;  // byte number, from the highest, of the first space
    while ((spaces >> (8 * (key_size - 1 - static_cast<std::size_t>(first))) & 0x80) == 0) ++first;
    const auto kept_bits = 8 * static_cast<unsigned>(first + 1);
    return kept_bits == 64 ? key : key & ~(~std::uint64_t{0} >> kept_bits);
}

bool key_has_end(std::uint64_t key) { return matching_bytes(key, static_cast<unsigned char>(name_end)) != 0; }

struct keyed_name {
    std::uint64_t key;
    std::uint32_t offset;
};

// Visits every name in the order it was added, with its offset.
template <class Visit>
void for_each_stored(const name_set& names, Visit visit) {
    for (std::size_t b = 0; b < names.blocks.size(); ++b) {
        const char* bytes = names.blocks[b].bytes.get();
        for (std::size_t at = 0; at < names.blocks[b].used;) {
            const auto* end = static_cast<const char*>(std::memchr(bytes + at, name_end, names.blocks[b].used - at));
            const auto size = static_cast<std::size_t>(end - (bytes + at));
            visit(std::string_view(bytes + at, size), static_cast<std::uint32_t>(b << name_block_bits | at));
            at += size + 1;
        }
    }
}

// The top bits of the hash, which the slot number does not use; never 0, so
// that a tag of 0 can mark an empty slot.
std::uint8_t tag_of(std::uint64_t hash) { return static_cast<std::uint8_t>(hash >> 57 | 0x80); }

void place(name_set& names, std::uint64_t hash, std::uint32_t offset) {
    const std::size_t mask = names.slots.size() - 1;
    std::size_t slot = hash & mask;
    while (names.tags[slot] != 0) slot = (slot + 1) & mask;
    names.tags[slot] = tag_of(hash);
    names.slots[slot] = offset + 1;
}

// Keeps the table at most half full, so that a probe for a missing name
// stops after a slot or two on average. The old table goes first: the names
// can be hashed again from the arena.
void grow_slots(name_set& names) {
    const std::size_t count = names.slots.empty() ? first_slot_count : names.slots.size() * 2;
    names.slots = std::vector<std::uint32_t>();
    names.tags = std::vector<std::uint8_t>();
    names.slots.resize(count);
    names.tags.resize(count);
    for_each_stored(names, [&](std::string_view name, std::uint32_t offset) { place(names, token_hash(name), offset); });
}

// The slot that holds `name`, or the empty slot where it belongs.
std::size_t find_slot(const name_set& names, std::string_view name, std::uint64_t hash) {
    const std::size_t mask = names.slots.size() - 1;
    const std::uint8_t tag = tag_of(hash);
    std::size_t slot = hash & mask;
    for (; names.tags[slot] != 0; slot = (slot + 1) & mask) {
        if (names.tags[slot] == tag && stored_equals(arena_at(names, names.slots[slot] - 1), name)) break;
    }
    return slot;
}

std::uint32_t append_to_arena(name_set& names, std::string_view name) {
    const std::size_t needed = name.size() + 1;
    // A run with few names keeps to a small first block; a name longer than
    // a block has a block of its own.
    if (names.blocks.empty() || names.blocks.back().used + needed > names.blocks.back().capacity) {
        if (names.blocks.size() >= max_blocks) throw std::bad_alloc();
        const std::size_t size = names.blocks.empty() ? first_block_size : std::min(name_block_size, 2 * names.blocks.back().capacity);
        const std::size_t capacity = std::max(size, needed);
        // Left uninitialised: only the pages names are written to are ever touched.
        names.blocks.push_back(name_block{std::unique_ptr<char[]>(new char[capacity + key_size]), 0, capacity});
    }
    name_block& block = names.blocks.back();
    std::memcpy(block.bytes.get() + block.used, name.data(), name.size());
    block.bytes[block.used + name.size()] = name_end;
    std::memset(block.bytes.get() + block.used + needed, 0, key_size);  // what a sort key reads past the space
    const auto offset = static_cast<std::uint32_t>((names.blocks.size() - 1) << name_block_bits | block.used);
    block.used += needed;
    return offset;
}

// The name at an arena offset, without its space.
std::string_view name_at(const name_set& names, std::uint32_t offset) {
    const name_block& block = names.blocks[offset >> name_block_bits];
    const std::size_t at = offset & (name_block_size - 1);
    const auto* end = static_cast<const char*>(std::memchr(block.bytes.get() + at, name_end, block.used - at));
    return std::string_view(block.bytes.get() + at, static_cast<std::size_t>(end - (block.bytes.get() + at)));
}

// Both end with a space, which sorts before every byte a name holds, so the
// shorter of a name and its prefix comes first.
bool stored_before(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (*a != *b) return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
        if (*a == name_end) return false;
    }
}

// Sorts by eight bytes at a time, taken from the arena once per name and
// depth: names that agree on them (they go on, being unique) are sorted again
// on the next eight. Comparing whole names would instead look into the arena,
// far from the last look, at every comparison; that is left to the few names
// of a short run.
void sort_keyed(const name_set& names, std::vector<keyed_name>& keyed) {
    constexpr std::ptrdiff_t short_run = 16;
    struct run {
        keyed_name* first;
        keyed_name* last;
        std::size_t depth;
    };
    // Short runs are finished at once, so that the runs waiting are few: at
    // most one for every short_run names.
    auto sort_short = [&](keyed_name* first, keyed_name* last, std::size_t depth) {
        std::sort(first, last, [&](const keyed_name& a, const keyed_name& b) {
            return stored_before(arena_at(names, a.offset) + depth, arena_at(names, b.offset) + depth);
        });
    };
    std::vector<run> waiting{run{keyed.data(), keyed.data() + keyed.size(), 0}};
    while (!waiting.empty()) {
        const run r = waiting.back();
        waiting.pop_back();
        if (r.last - r.first <= short_run) {
            sort_short(r.first, r.last, r.depth);
            continue;
        }
        if (r.depth > 0) {
            for (keyed_name* k = r.first; k != r.last; ++k) k->key = sort_key(arena_at(names, k->offset) + r.depth);
        }
        std::sort(r.first, r.last, [](const keyed_name& a, const keyed_name& b) { return a.key < b.key; });
        for (keyed_name* first = r.first; first != r.last;) {
            keyed_name* last = first + 1;
            while (last != r.last && last->key == first->key) ++last;
            if (last - first > 1 && !key_has_end(first->key)) {
                if (last - first <= short_run) {
                    sort_short(first, last, r.depth + key_size);
                } else {
                    waiting.push_back(run{first, last, r.depth + key_size});
                }
            }
            first = last;
        }
    }
}

}  // namespace

bool insert_name(name_set& names, std::string_view name) { return insert_name(names, name, token_hash(name)); }

bool insert_name(name_set& names, std::string_view name, std::uint64_t hash) {
    if ((names.count + 1) * 2 > names.slots.size()) grow_slots(names);
    const std::size_t slot = find_slot(names, name, hash);
    if (names.tags[slot] != 0) return false;
    names.slots[slot] = append_to_arena(names, name) + 1;
    names.tags[slot] = tag_of(hash);
    ++names.count;
    return true;
}

bool contains_name(const name_set& names, std::string_view name) {
    return !names.slots.empty() && names.tags[find_slot(names, name, token_hash(name))] != 0;
}

bool for_each_in_order(const name_set& names, const std::function<bool(std::string_view)>& visit) {
    std::vector<keyed_name> keyed;
    keyed.reserve(names.count);
    for_each_stored(names, [&](std::string_view, std::uint32_t offset) {
        keyed.push_back(keyed_name{sort_key(arena_at(names, offset)), offset});
    });
    sort_keyed(names, keyed);
    for (const keyed_name& k : keyed) {
        if (!visit(name_at(names, k.offset))) return false;
    }
    return true;
}

void drop_lookup(name_set& names) {
    names.slots = std::vector<std::uint32_t>();
    names.tags = std::vector<std::uint8_t>();
}

std::size_t stored_size(const name_set& names) {
    std::size_t size = 0;
    for (const name_block& block : names.blocks) size += block.used;
    return size;
}

std::vector<std::string_view> names_in_order(const name_set& names) {
    std::vector<std::string_view> in_order;
    in_order.reserve(names.count);
    for_each_in_order(names, [&](std::string_view name) {
        in_order.push_back(name);
        return true;
    });
    return in_order;
}

bool operator==(const name_set& a, const name_set& b) {
    if (a.count != b.count) return false;
    bool same = true;
    for_each_stored(a, [&](std::string_view name, std::uint32_t) { same = same && contains_name(b, name); });
    return same;
}

bool operator!=(const name_set& a, const name_set& b) { return !(a == b); }
