/*
 * Exercises a table of compiled expressions that is addressed by integer id. An expression is
 * created under a fixed id, or under one handed out for RegexAutoId, and matching, replacing,
 * splitting and counting then take that id. The table is shared by the whole process, so a test
 * that needs the fixed expressions first runs createFixed, which may be repeated because creating
 * over a used id replaces it. Ids handed out at run time are freed by the test that asked for
 * them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "rt/regex.h"

namespace {

// The program's fixed expressions as the start-up creates them.
void createFixed() {
  struct Fixed {
    int id;
    const char* pattern;
    int flags;
  };
  const Fixed fixed[] = {
      {2, R"(\d{1,2}\.\d{1,2}\.\d{4})", rt::RegexNoCase},
      {3, R"(\b[A-Z0-9._%-]+@[A-Z0-9.-]+\.[A-Z]{2,4}\b)", rt::RegexNoCase},
      {4, R"(\d+\.?\d*)", rt::RegexNoCase},
      {5, R"(\d+)", rt::RegexNoCase},
      {6, R"(\d{1,2}:\d{2})", rt::RegexNoCase},
      {7, R"(.*)", rt::RegexNoCase},
      {8, R"(\d{0,2}:?\d{1,2}:\d{2},\d{2})", rt::RegexNoCase},
      {1, R"(Set-Cookie:\s*([^;\r\n]*))", rt::RegexLines},
      {9, R"([<>:"/\\\|\?\*])", rt::RegexNone},
      {0, R"(([a-z]+)\s*=['"](.+?)['"])", rt::RegexNone},
      {10, R"([^\s]+)", rt::RegexNone},
      {13, R"((00:)?0{1,2}:0{2},0{2})", rt::RegexNone},
      {12, R"(0+,0+)", rt::RegexNone},
      {14, R"([_:,])", rt::RegexNone},
      {11, R"(^(.*?)$)", rt::RegexLines},
  };
  for (const Fixed& f : fixed) {
    std::string err;
    // A failed ASSERT leaves only this function; the calling test carries on with the remaining
    // ids not created.
    ASSERT_EQ(rt::regexCreate(f.id, f.pattern, f.flags, &err), f.id) << err;
  }
}

TEST(Regex, FixedExpressionsMatchWhatTheirUsersExpect) {
  createFixed();
  struct Case {
    int id;
    std::string text;
    // True if a match may start at any position; whole demands that the match cover the full text.
    // For id 5, "x12" contains digits but the "x" is left over, so it is true and false.
    bool anywhere;
    bool whole;
  };
  const Case cases[] = {
      {3, "Mail an Max.Mustermann@Verein-Koeln.DE bitte", true, false},
      {3, "kein at-zeichen", false, false},
      {3, "jörg@köln.de", false, false},  // the pattern knows no umlauts
      {2, "1.2.2024", true, true},
      {2, "31.12.24", false, false},
      {8, "1:02,34", true, true},
      {8, "01:02:03,45", true, true},
      {8, "1:02,3", false, false},
      {6, "9:30", true, true},
      {5, "x12", true, false},
      {13, "00:00,00", true, true},
      {13, "00:01,00", false, false},
      {7, "", true, true},
      {9, "Bericht: A/B", true, false},
      {9, "Bericht A-B", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::regexMatch(c.id, c.text), c.anywhere) << c.id << " " << c.text;
    EXPECT_EQ(rt::regexMatchWhole(c.id, c.text), c.whole) << c.id << " " << c.text;
  }
  // The class takes one character at a time, so each forbidden character becomes its own dash:
  // ">:" turns into "--".
  EXPECT_EQ(rt::regexReplace(9, "a<b>:c\"d/e\\f|g?h*i", "-"), "a-b--c-d-e-f-g-h-i");
}

TEST(Regex, AllMatchesWithGroupsAndOffsets) {
  createFixed();
  auto m = rt::regexAll(0, "text='Grüße' id=\"x\" leer=''");
  // The third pair, leer='', gives no match: the value must take the closing quote as its one
  // character, and no further quote follows. The assertion also guards the indexing below.
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].group(1), "text");
  EXPECT_EQ(m[0].group(2), "Grüße");
  EXPECT_EQ(m[0].offset(), 0u);
  EXPECT_EQ(m[1].group(1), "id");
  EXPECT_EQ(m[1].groups[2].offset, 19);  // byte offsets: "ü" and "ß" take two bytes each
  EXPECT_EQ(m[1].group(2), "x");
  // The lazy value needs one character, so the empty value swallows up to the next quote.
  EXPECT_EQ(rt::regexCount(0, "a='' b='1'"), 1u);

  // Every line, whatever ends it; no empty line after the final break.
  auto lines = rt::regexAll(11, "FORMAT:x;\r\nZEILE\rENDE\n\nDATEIENDE\n");
  std::vector<std::string> texts;
  // Group 1 holds the line without its line end. The empty entry comes from the two consecutive
  // LF.
  for (auto& l : lines) texts.push_back(l.group(1));
  EXPECT_EQ(texts, (std::vector<std::string>{"FORMAT:x;", "ZEILE", "ENDE", "", "DATEIENDE"}));

  auto cookies = rt::regexAll(
      1,
      "HTTP/1.1 200 OK\r\nSet-Cookie: PHPSESSID=abc; path=/\r\nset-cookie: x=1\r\nSet-Cookie:  lang=de\r\n");
  ASSERT_EQ(cookies.size(), 2u);  // case counts
  // The group stops before ";" so the path attribute is dropped; in the next match \s* takes both
  // blanks before the value.
  EXPECT_EQ(cookies[0].group(1), "PHPSESSID=abc");
  EXPECT_EQ(cookies[1].group(1), "lang=de");
}

TEST(Regex, EmptyMatchesStepOverWholeCharacters) {
  int id = rt::regexCreate(rt::RegexAutoId, "x*");
  auto m = rt::regexAll(id, "aéxb");
  std::vector<std::size_t> offsets;
  for (auto& x : m) offsets.push_back(x.offset());
  // "é" occupies bytes 1 and 2, so no empty match is reported at 2. The "x" at 3 is a real match,
  // followed by empty ones at 4 and at the end of the text, 5.
  EXPECT_EQ(offsets, (std::vector<std::size_t>{0, 1, 3, 4, 5}));
  EXPECT_EQ(m[2].length(), 1u);
  rt::regexFree(id);

  id = rt::regexCreate(rt::RegexAutoId, "^", rt::RegexLines);
  // The matches are at 0 and 3; the position after the last line end does not count as a further
  // line.
  EXPECT_EQ(rt::regexCount(id, "a\r\nb\r\n"), 2u) << "CR LF is one line end";
  rt::regexFree(id);
}

TEST(Regex, BadPatternGivesPositionAndLeavesIdMissing) {
  std::string err;
  ASSERT_EQ(rt::regexCreate(40, "ab", rt::RegexNone, &err), 40);
  // A failed create also removes the expression that held the id before, so the checks below see
  // an id that does not exist.
  EXPECT_EQ(rt::regexCreate(40, "ab(c", rt::RegexNone, &err), -1);
  // Position 4 is the end of the pattern, where the closing parenthesis is missed. Only the start
  // of the message is compared, as the reason follows it.
  EXPECT_EQ(err.rfind("Ungültiger regulärer Ausdruck \"ab(c\" an Position 4: ", 0), 0u) << err;
  EXPECT_FALSE(rt::regexExists(40));
  EXPECT_FALSE(rt::regexMatch(40, "ab"));
  // With a missing id, replacing returns the text as it was and splitting returns it as a single
  // piece.
  EXPECT_EQ(rt::regexReplace(40, "ab", "x"), "ab");
  EXPECT_EQ(rt::regexSplit(40, "ab"), (std::vector<std::string>{"ab"}));
  EXPECT_FALSE(rt::regexValid("[a-", rt::RegexNone, &err));
  EXPECT_NE(err.find("an Position 3"), std::string::npos) << err;
  EXPECT_EQ(rt::regexCreate(-5, "a", rt::RegexNone, &err), -1);
  // The first fixed id too.
  ASSERT_EQ(rt::regexCreate(0, "ab", rt::RegexNone, &err), 0);
  EXPECT_EQ(rt::regexCreate(0, "ab(c", rt::RegexNone, &err), -1);
  EXPECT_FALSE(rt::regexExists(0));
}

TEST(Regex, RuntimeIdsNeverClashWithFixedOnes) {
  int a = rt::regexCreate(rt::RegexAutoId, "a");
  int b = rt::regexCreate(rt::RegexAutoId, "b");
  EXPECT_GE(a, rt::RegexFirstAutoId);
  EXPECT_GE(b, rt::RegexFirstAutoId);
  EXPECT_NE(a, b);
  EXPECT_TRUE(rt::regexMatch(b, "abc"));
  // Freeing one id must leave the others usable.
  rt::regexFree(a);
  EXPECT_FALSE(rt::regexExists(a));
  EXPECT_TRUE(rt::regexExists(b));
  rt::regexFree(b);
}

TEST(Regex, OptionsNoCaseLinesDotAll) {
  int nocase = rt::regexCreate(rt::RegexAutoId, "straße ÄRGER", rt::RegexNoCase);
  // Case folding has to reach beyond ASCII here: "Ä" matches "ä".
  EXPECT_TRUE(rt::regexMatch(nocase, "STRAßE ärger"));
  int strict = rt::regexCreate(rt::RegexAutoId, "ärger");
  EXPECT_FALSE(rt::regexMatch(strict, "ÄRGER"));
  int dot = rt::regexCreate(rt::RegexAutoId, "a.b");
  int dotAll = rt::regexCreate(rt::RegexAutoId, "a.b", rt::RegexDotAll);
  EXPECT_FALSE(rt::regexMatch(dot, "a\nb"));
  EXPECT_TRUE(rt::regexMatch(dotAll, "a\nb"));
  int end = rt::regexCreate(rt::RegexAutoId, "b$", rt::RegexLines);
  // With RegexLines, "$" also matches before the CR of a CR LF pair.
  EXPECT_TRUE(rt::regexMatch(end, "ab\r\ncd"));
  // Bytes that are not UTF-8 never match but do not stop the search.
  EXPECT_TRUE(rt::regexMatch(strict, std::string("M\xFCller ärger")));
  for (int id : {nocase, strict, dot, dotAll, end}) rt::regexFree(id);
}

TEST(Regex, NamedGroupsReplaceAndSplit) {
  int id = rt::regexCreate(rt::RegexAutoId, R"(^FORMAT\s*:\s*(?<listart>[^;]+)\s*;\s*(?<version>\d+)\s*;)",
                           rt::RegexNoCase | rt::RegexLines);
  ASSERT_GE(id, 0);
  rt::RegexMatch m;
  ASSERT_TRUE(rt::regexFirst(id, "(* Kommentar *)\r\nformat: Vereinsmeldeliste ;7;\r\n", m));
  // The trailing blank stays in the value because the greedy [^;]+ takes it before \s* gets a
  // turn.
  EXPECT_EQ(m.group(static_cast<std::size_t>(rt::regexGroupNumber(id, "listart"))), "Vereinsmeldeliste ");
  EXPECT_EQ(m.group(static_cast<std::size_t>(rt::regexGroupNumber(id, "version"))), "7");
  // An unknown name gives -1, so a caller must check before casting to an unsigned index.
  EXPECT_EQ(rt::regexGroupNumber(id, "fehlt"), -1);
  EXPECT_EQ(rt::regexGroupCount(id), 2);
  rt::regexFree(id);

  id = rt::regexCreate(rt::RegexAutoId, R"((\d+)-(x)?(\d+))");
  std::string out, err;
  ASSERT_TRUE(rt::regexReplace(id, "1-2, 30-x40", "$3:$1[$2]$$", out, &err)) << err;
  // An optional group that took no part, as $2 in "1-2", is replaced by nothing, and $$ yields one
  // dollar sign. The text between matches, ", ", is kept.
  EXPECT_EQ(out, "2:1[]$, 40:30[x]$");
  // The pattern has three groups, so $7 makes the whole replacement fail.
  EXPECT_FALSE(rt::regexReplace(id, "1-2", "$7", out, &err));
  EXPECT_NE(err.find("Ungültige Ersetzung"), std::string::npos) << err;
  EXPECT_EQ(out, "1-2") << "the text comes back unchanged";
  rt::RegexMatch later;
  // The last argument is the offset where the search starts; 3 lies just behind "1-2", so the
  // second match is found first.
  ASSERT_TRUE(rt::regexFirst(id, "1-2, 30-x40", later, 3));
  EXPECT_EQ(later.group(0), "30-x40");
  rt::regexFree(id);

  id = rt::regexCreate(rt::RegexAutoId, R"(\s*;\s*)");
  // The blanks around a separator belong to it, and two adjacent separators enclose an empty
  // piece.
  EXPECT_EQ(rt::regexSplit(id, "a ; b;;c"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(rt::regexSplit(id, ""), (std::vector<std::string>{""}));
  rt::regexFree(id);

  std::string big(100000, 'a');  // replacement output longer than any first guess
  id = rt::regexCreate(rt::RegexAutoId, "a");
  EXPECT_EQ(rt::regexReplace(id, big, "bb").size(), 200000u);
  rt::regexFree(id);
}

TEST(Regex, MatchingFromAnotherThreadWhileTheTableChanges) {
  int id = rt::regexCreate(rt::RegexAutoId, R"((\w+)=(\d+))");
  std::atomic<bool> ok{true};
  std::thread console([&] {
    for (int i = 0; i < 2000; ++i) {
      auto m = rt::regexAll(id, "a=1 b=2 c=3");
      // The size is tested first so that m[2] is read only when it exists. The flag is atomic
      // because this thread writes it.
      if (m.size() != 3 || m[2].group(2) != "3") ok = false;
    }
  });
  for (int i = 0; i < 2000; ++i) rt::regexFree(rt::regexCreate(rt::RegexAutoId, "x+y"));
  // The join must come before the id is freed and before the captured locals go out of scope,
  // since the thread uses both.
  console.join();
  EXPECT_TRUE(ok);
  rt::regexFree(id);
}

}  // namespace
