// UTF-8 text: code points decoded and encoded by one rule for every part of the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// What utf8Next gives for a byte that starts no valid sequence: a stray continuation byte, a
// truncated or overlong sequence, a surrogate or a value above U+10FFFF.
inline constexpr char32_t kUtf8Invalid = 0xFFFFFFFF;

// Length of the valid sequence that starts at s[i]; 0 when the byte starts none (or i is at the end).
std::size_t utf8SequenceLength(std::string_view s, std::size_t i);
// Decodes the code point at s[i] and moves i behind it; an invalid byte gives kUtf8Invalid and
// moves i by one byte.
char32_t utf8Next(std::string_view s, std::size_t& i);
// True when the whole text is valid UTF-8.
bool utf8IsValid(std::string_view s);
// Appends the UTF-8 form of a code point; a surrogate or a value above U+10FFFF becomes U+FFFD.
void utf8Append(std::string& out, char32_t cp);
// The code points of a text; every invalid byte becomes `invalid`.
std::u32string utf8Decode(std::string_view s, char32_t invalid = 0xFFFD);
std::string utf8Encode(std::u32string_view s);
// UTF-16 units of a text (invalid bytes become U+FFFD) and back (an unpaired surrogate becomes U+FFFD).
std::u16string utf8ToUtf16(std::string_view s);
std::string utf8FromUtf16(std::u16string_view s);
// The text in Unicode normalisation form C: a letter typed or imported as base letter and combining
// mark ("u" + U+0308) becomes the one composed letter ("ü"), so both forms are stored and compared
// as one. A text that is no valid UTF-8 is given back unchanged.
std::string utf8Nfc(std::string_view s);
// True when the text is in form C for certain without looking it up: no code point from U+0300
// on (the combining marks start there). Most texts are.
bool utf8NfcQuick(std::string_view s);
// Where the character that byte i belongs to begins (i itself for an invalid byte).
std::size_t utf8CharStart(std::string_view s, std::size_t i);
// Removes the last character of the text, continuation bytes and all.
void utf8PopBack(std::string& s);
// The first character of the text (an invalid first byte alone); empty for an empty text.
std::string utf8First(std::string_view s);

}  // namespace rt
