// SPDX-License-Identifier: MIT
// ASCII character classes, fixed whatever the locale: bytes from 0x80 up belong
// to no class, so they separate tokens and are never changed by case conversion.
#ifndef GLIMBER_SCAN_CHAR_CLASS_H
#define GLIMBER_SCAN_CHAR_CLASS_H

inline bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

inline bool is_white_space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct name_byte_table {
    bool byte[256];
};

constexpr name_byte_table make_name_byte_table() {
    name_byte_table table{};
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<unsigned char>(c);
        table.byte[c] = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '_';
    }
    return table;
}

inline constexpr name_byte_table name_bytes = make_name_byte_table();

// The bytes a token is made of; a table, since every byte of a line is tested.
inline bool is_name_byte(unsigned char c) { return name_bytes.byte[c]; }

#endif
