// UTF-8 text: code points decoded and encoded by one rule for every part of the program.
#include "rt/utf8.h"

#include <unicode/unorm2.h>

namespace rt {

namespace {

// Plain char may be signed, in which case bytes from 0x80 on would compare as negative numbers.
// The caller must make sure that i is inside the text.
unsigned char byteAt(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}

bool continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  const unsigned char c = byteAt(s, i);
  if (c < 0x80) return 1;
  // The ranges of the second byte keep out overlong forms, surrogates and values above U+10FFFF.
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of values below 0x80.
  // They end in the last branch together with stray continuation bytes and 0xF5 to 0xFF.
  if (c >= 0xC2 && c <= 0xDF) {
    need = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 3;
    // E0 80 80, for example, would be an overlong zero; its second byte lies below 0xA0 and is
    // refused.
    if (c == 0xE0) lo = 0xA0;
    // ED A0 80 would be U+D800, the first surrogate.
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this check must come before the reads of
  // the following bytes.
  if (i + need > s.size()) return 0;
  const unsigned char second = byteAt(s, i + 1);
  if (second < lo || second > hi) return 0;
  for (std::size_t k = 2; k < need; ++k)
    if (!continuation(byteAt(s, i + k))) return 0;
  return need;
}

char32_t utf8Next(std::string_view s, std::size_t& i) {
  const std::size_t len = utf8SequenceLength(s, i);
  if (len == 0) {
    // Stepping over one bad byte keeps the callers' loops moving. At the end of the text i stays
    // where it is, so loops must test i themselves.
    if (i < s.size()) ++i;
    return kUtf8Invalid;
  }
  const unsigned char c = byteAt(s, i);
  // The mask strips the length bits of the lead byte, and each further byte adds six bits. For C3
  // BC, 0xC3 gives 3, shifted to 0xC0, and 0x3C makes it 0xFC, "ü".
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (byteAt(s, i + k) & 0x3Fu);
  i += len;
  return cp;
}

bool utf8IsValid(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = utf8SequenceLength(s, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

void utf8Append(std::string& out, char32_t cp) {
  // kUtf8Invalid also lies above the limit, so it too is written as U+FFFD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    // U+1F600 becomes F0 9F 98 80: three bits go into the lead byte and six into each of the
    // others.
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u32string utf8Decode(std::string_view s, char32_t invalid) {
  std::u32string out;
  // Each step uses up at least one byte, so the byte count is an upper bound for the code points.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const char32_t cp = utf8Next(s, i);
    out.push_back(cp == kUtf8Invalid ? invalid : cp);
  }
  return out;
}

std::string utf8Encode(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) utf8Append(out, cp);
  return out;
}

std::u16string utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = utf8Next(s, i);
    if (cp == kUtf8Invalid) cp = 0xFFFD;
    if (cp >= 0x10000) {
      // The 20 bits left after the subtraction are split in halves: U+1F600 leaves 0xF600, which
      // gives D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string utf8FromUtf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    // Only a high unit directly followed by a low one is joined; the index then skips the low unit
    // so that it is not encoded a second time.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    utf8Append(out, cp);  // an unpaired surrogate becomes U+FFFD
  }
  return out;
}

std::size_t utf8CharStart(std::string_view s, std::size_t i) {
  if (i >= s.size()) return s.size();
  // At most three continuation bytes belong to one character.
  for (std::size_t back = 0; back <= 3 && back <= i; ++back) {
    const std::size_t start = i - back;
    if (continuation(byteAt(s, start))) continue;
    // The lead byte counts only if its sequence reaches as far as i. In "ü" byte 1 leads back to
    // 0, whereas a stray 0x80 after "a" stays on its own, because "a" is one byte long.
    return utf8SequenceLength(s, start) > back ? start : i;
  }
  return i;
}

void utf8PopBack(std::string& s) {
  if (s.empty()) return;
  // If the last byte belongs to no valid sequence, just that byte is removed.
  s.erase(utf8CharStart(s, s.size() - 1));
}

std::string utf8First(std::string_view s) {
  if (s.empty()) return {};
  const std::size_t len = utf8SequenceLength(s, 0);
  return std::string(s.substr(0, len == 0 ? 1 : len));
}

bool utf8NfcQuick(std::string_view s) {
  // U+0300 is CC 80 in UTF-8: every lead byte below 0xCC starts a code point below it.
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0xCC) return false;
  return true;
}

std::string utf8Nfc(std::string_view s) {
  // Invalid UTF-8 is kept byte for byte: nothing of it is lost to a replacement character.
  if (utf8NfcQuick(s) || !utf8IsValid(s)) return std::string(s);
  UErrorCode status = U_ZERO_ERROR;
  // ICU owns this shared instance; it must not be closed here.
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) return std::string(s);
  const std::u16string in = utf8ToUtf16(s);
  const auto* src = reinterpret_cast<const UChar*>(in.data());
  const auto length = static_cast<int32_t>(in.size());
  if (unorm2_isNormalized(nfc, src, length, &status) && U_SUCCESS(status)) return std::string(s);
  // ICU functions do nothing when they are handed a failed status, so it is reset before the next
  // call.
  status = U_ZERO_ERROR;
  std::u16string out(in.size() + 8, u'\0');
  int32_t n = unorm2_normalize(nfc, src, length, reinterpret_cast<UChar*>(out.data()),
                               static_cast<int32_t>(out.size()), &status);
  // On overflow ICU returns the length it needs, so the second run with a buffer of exactly n
  // units has enough room.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(n), u'\0');
    status = U_ZERO_ERROR;
    n = unorm2_normalize(nfc, src, length, reinterpret_cast<UChar*>(out.data()), n, &status);
  }
  if (U_FAILURE(status)) return std::string(s);
  // The buffer is usually longer than the result and is cut to it: "u" with U+0308 goes in as two
  // units and comes out as one.
  out.resize(static_cast<std::size_t>(n));
  return utf8FromUtf16(out);
}

}  // namespace rt
