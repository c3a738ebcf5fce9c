// ASCII character classes, fixed whatever the locale: bytes from 0x80 up belong
// to no class, so they separate tokens and are never changed by case conversion.
#ifndef GLIMBER_SCAN_CHAR_CLASS_H
#define GLIMBER_SCAN_CHAR_CLASS_H

inline bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

inline bool is_white_space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The bytes a token is made of.
inline bool is_name_byte(unsigned char c) { return is_letter(c) || is_digit(c) || c == '-' || c == '_'; }

#endif
