// UTF-8 text: one rule for invalid bytes in every decoder, UTF-16 both ways, character boundaries.
#include <gtest/gtest.h>

#include "rt/collate.h"
#include "rt/db.h"
#include "rt/utf8.h"

namespace {

using rt::kUtf8Invalid;

// Decodes every row by calling utf8Next until the index reaches the end of the text. A broken
// sequence costs one marker per byte and not one per sequence, so the byte after it is still read
// by itself: "\xE2\x82z" gives X, X, z.
TEST(Utf8, SequencesAreDecodedAndEveryBrokenOneIsOneInvalidByte) {
  struct Case {
    const char* name;
    std::string text;
    std::u32string expected;  // U+FFFFFFFF marks an invalid byte
  };
  const char32_t X = kUtf8Invalid;
  // The overlong and out-of-range rows are bytes that plain bit arithmetic would accept: C1 A1
  // would yield 0x61, the letter a, and F4 90 80 80 would yield 0x110000, one past the last code
  // point.
  const Case cases[] = {
      {"ascii", "Ab1", U"Ab1"},
      {"two bytes", "\xC3\xA4", U"\u00E4"},
      {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
      {"four bytes", "\xF0\x9F\x8F\x8A", U"\U0001F3CA"},
      {"overlong a", "\xC1\xA1", {X, X}},
      {"overlong C0", "\xC0\x80", {X, X}},
      {"overlong three", "\xE0\x80\xAF", {X, X, X}},
      {"surrogate", "\xED\xA0\x80", {X, X, X}},
      {"above the range", "\xF4\x90\x80\x80", {X, X, X, X}},
      {"F5", "\xF5\x80", {X, X}},
      {"F5 with three continuations", "\xF5\x80\x80\x80", {X, X, X, X}},
      {"stray continuation", "a\x80z", {U'a', X, U'z'}},
      {"truncated at the end", "a\xE2\x82", {U'a', X, X}},
      {"truncated inside", "\xE2\x82z", {X, X, U'z'}},
      {"last allowed", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
  };
  for (const Case& c : cases) {
    std::u32string got;
    // The loop has no step of its own; utf8Next moves i forward, by a single byte where the input
    // is invalid.
    for (std::size_t i = 0; i < c.text.size();) got.push_back(rt::utf8Next(c.text, i));
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(rt::utf8IsValid(c.text), c.expected.find(X) == std::u32string::npos) << c.name;
  }
  EXPECT_EQ(rt::utf8Decode("a\xC1\xA1"), U"a\uFFFD\uFFFD");
  EXPECT_EQ(rt::utf8Decode("a\x80", U'?'), U"a?");
}

// Surrogates and values above 0x10FFFF have no UTF-8 form, so utf8Append writes U+FFFD (EF BF BD)
// for each.
TEST(Utf8, EncodingRoundTripsAndReplacesWhatIsNoCharacter) {
  const std::u32string text = U"Müller \u20AC \U0001F3CA";
  EXPECT_EQ(rt::utf8Decode(rt::utf8Encode(text)), text);
  std::string out;
  rt::utf8Append(out, 0xD800);
  rt::utf8Append(out, 0x110000);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, Utf16BothWays) {
  EXPECT_EQ(rt::utf8ToUtf16("Grüße \xF0\x9F\x8F\x8A"), u"Grüße \U0001F3CA");
  EXPECT_EQ(rt::utf8ToUtf16("a\xFF"), u"a\uFFFD");
  EXPECT_EQ(rt::utf8FromUtf16(u"Grüße \U0001F3CA"), "Grüße \xF0\x9F\x8F\x8A");
  // The closing 0 ends the text. D800 is followed by b and DC00 has no high half before it, so
  // neither forms a pair.
  const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
  EXPECT_EQ(rt::utf8FromUtf16(lone),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

// The letters start at bytes 0, 1 and 3 of six. Offset 5 lies inside the last one and goes back to
// 3; offset 9 is beyond the end and is cut to 6.
TEST(Utf8, CharacterBoundaries) {
  const std::string text = "aä€";  // 1 + 2 + 3 bytes
  EXPECT_EQ(rt::utf8CharStart(text, 0), 0u);
  EXPECT_EQ(rt::utf8CharStart(text, 2), 1u);
  EXPECT_EQ(rt::utf8CharStart(text, 5), 3u);
  EXPECT_EQ(rt::utf8CharStart(text, 9), text.size());
  EXPECT_EQ(rt::utf8CharStart("\x80\x80", 1), 1u);  // a stray byte is its own character
  std::string s = text;
  rt::utf8PopBack(s);
  EXPECT_EQ(s, "aä");
  rt::utf8PopBack(s);
  EXPECT_EQ(s, "a");
  s = "a\x80";
  rt::utf8PopBack(s);
  EXPECT_EQ(s, "a");
  s.clear();
  rt::utf8PopBack(s);
  EXPECT_EQ(s, "");
  EXPECT_EQ(rt::utf8First("€uro"), "€");
  // A truncated sequence is no character, so only its first byte is returned.
  EXPECT_EQ(rt::utf8First("\xE2\x82"), "\xE2");
  EXPECT_EQ(rt::utf8First(""), "");
}

// The database collation decodes with the same rule: an overlong form is no letter.
TEST(Utf8, TheCollationComparesInvalidBytesAsBytes) {
  rt::DbHandle db = rt::dbOpen(":memory:");
  ASSERT_TRUE(rt::dbIsOpen(*db));
  ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE t (name TEXT)"));
  ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO t (name) VALUES ('a'), ('A')"));
  rt::DbQuery q = rt::dbQuery(*db, "SELECT COUNT(*) FROM t WHERE name = ?", {std::string("\xC1\xA1")});
  ASSERT_TRUE(rt::dbNext(q));
  EXPECT_EQ(rt::dbGetInt(q, 0), 0);
  rt::dbFinish(q);
  // Finding both rows, "a" and "A", proves that the 0 above comes from the bytes and not from an
  // empty table.
  q = rt::dbQuery(*db, "SELECT COUNT(*) FROM t WHERE name = ?", {std::string("a")});
  ASSERT_TRUE(rt::dbNext(q));
  EXPECT_EQ(rt::dbGetInt(q, 0), 2);
  rt::dbFinish(q);
}

// A NUL sign inside a text ends nothing: what follows it still counts, after a letter beyond ASCII too.
TEST(Utf8, TheCollationComparesPastANulSign) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL in the string; a plain literal would be cut there when converted.
  for (const std::string& head : {"a"s, "\xC3\xA9"s}) {
    EXPECT_LT(rt::textCompare(head + "\0a"s, head + "\0b"s), 0) << head;
    EXPECT_GT(rt::textCompare(head + "\0b"s, head + "\0a"s), 0) << head;
    EXPECT_EQ(rt::textCompare(head + "\0A"s, head + "\0a"s), 0) << head;
  }
}

}  // namespace
