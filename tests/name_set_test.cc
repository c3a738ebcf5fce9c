// SPDX-License-Identifier: MIT
// The set must hand out exactly what a sorted set of strings would: each name
// once, unsigned byte order, a prefix first. It is checked against std::set.
#include "scan/name_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

struct byte_order {
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    }
};

using model_set = std::set<std::string, byte_order>;

std::vector<std::string> listed(const name_set& names) {
    const std::vector<std::string_view> in_order = names_in_order(names);
    return std::vector<std::string>(in_order.begin(), in_order.end());
}

// Inserts every name into both sets, checking each answer on the way.
void expect_like_model(const std::vector<std::string>& inserts) {
    name_set names;
    model_set model;
    for (const std::string& name : inserts) {
        ASSERT_EQ(insert_name(names, name), model.insert(name).second) << name.substr(0, 40);
        ASSERT_TRUE(contains_name(names, name)) << name.substr(0, 40);
    }
    ASSERT_EQ(names.count, model.size());
    ASSERT_EQ(listed(names), std::vector<std::string>(model.begin(), model.end()));
}

}  // namespace

TEST(NameSet, OrderAroundTheEightByteSortKeys) {
    // Names that agree on one, two or three sort keys and end in, at or just
    // past a key's last byte, so that both the key of a name that ends and
    // the sort of the names that go on are exercised.
    const std::vector<std::string> cases[] = {
        {"ABCDEFG", "ABCDEFGH", "ABCDEFGHI", "ABCDEFG0", "ABCDEFGH0", "ABCDEFGZ", "ABCDEFF"},
        {"WS-00000000000001", "WS-0000000000000", "WS-00000000000010", "WS-000000000000", "WS-0000000000000A"},
        {"A", "AA", "AAAAAAAA", "AAAAAAAAA", "AAAAAAA", "AAAAAAAAAAAAAAAA", "AAAAAAAAAAAAAAAAA", "AAAAAAAAAAAAAAA"},
        {"Z", "_", "-", "0", "9", "A-", "A_", "A0", "\xE9", "A\xE9", "A\x7F", "A\x80"},
        {"SAME", "SAME", "SAME-1", "SAME", "SAME-1"},
        {},
    };
    for (const auto& inserts : cases) expect_like_model(inserts);
}

TEST(NameSet, ManyNamesAcrossTableGrowthAndArenaBlocks) {
    // Enough names to grow the table many times and fill several arena blocks,
    // each met twice, with random lengths and shared prefixes.
    std::mt19937 random(17);
    const std::string bytes = "ABCZ019-_";
    std::vector<std::string> inserts;
    for (int i = 0; i < 150000; ++i) {
        std::string name = i % 3 == 0 ? "WS-" : "";
        const std::size_t length = 1 + random() % 24;
        while (name.size() < length) name += bytes[random() % bytes.size()];
        inserts.push_back(name);
    }
    for (int i = 0; i < 150000; i += 7) inserts.push_back(inserts[static_cast<std::size_t>(i)]);
    expect_like_model(inserts);
}

TEST(NameSet, NamesAsLongAsAnArenaBlock) {
    // A name that does not fit in what is left of a block starts the next
    // one; one longer than a block gets a block of its own.
    std::vector<std::string> inserts;
    for (std::size_t length : {name_block_size - 10, std::size_t{20}, name_block_size + 5, std::size_t{16383}}) {
        inserts.push_back(std::string(length, 'N'));
        inserts.push_back(std::string(length - 1, 'N') + "M");
    }
    expect_like_model(inserts);
}

TEST(NameSet, EqualWhateverTheOrderOfInsertion) {
    name_set a;
    name_set b;
    for (const char* name : {"WS-A", "WS-B", "WS-C"}) insert_name(a, name);
    for (const char* name : {"WS-C", "WS-A", "WS-B", "WS-A"}) insert_name(b, name);
    EXPECT_TRUE(a == b);
    insert_name(b, "WS-D");
    EXPECT_TRUE(a != b);
    name_set c;
    for (const char* name : {"WS-A", "WS-B", "WS-X"}) insert_name(c, name);
    EXPECT_TRUE(a != c);
}

TEST(NameSet, OrderStillReadableAfterTheLookupIsDropped) {
    name_set names;
    for (const char* name : {"WS-B", "WS-A"}) insert_name(names, name);
    drop_lookup(names);
    EXPECT_EQ(listed(names), (std::vector<std::string>{"WS-A", "WS-B"}));
}

TEST(NameSet, VisitStopsWhenRefused) {
    name_set names;
    for (const char* name : {"C", "B", "A"}) insert_name(names, name);
    std::vector<std::string> seen;
    EXPECT_FALSE(for_each_in_order(names, [&](std::string_view name) {
        seen.emplace_back(name);
        return seen.size() < 2;
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
}
