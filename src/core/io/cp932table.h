// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding and encoding tables of code page 932 (generated, see
// cp932table.cpp).
#pragma once

namespace carnea::cp932::table {

// The character of each single byte; 0xFFFF for a lead byte or an unassigned
// byte.
extern const char16_t kSingle[256];

// The character of each two-byte code by lead index (0x81 .. 0x9F are 0 ..
// 30, 0xE0 .. 0xFC are 31 .. 59) and trail byte - 0x40 (0x40 .. 0xFC);
// 0 where the code is unassigned.
extern const char16_t kDouble[60][189];

// The code of each character that code page 932 holds, sorted by character:
// one or two bytes (a code above 0xFF, lead byte first).
struct Encoding
{
    char16_t character;
    unsigned short code;
};
extern const Encoding kEncoding[];
extern const int kEncodingSize;

} // namespace carnea::cp932::table
