// Whether a person of a file is a person already stored: one rule for every import of both sides
// that matches persons (entries, results, DSV and LENEX). A registration number (DSV id) is the
// stronger sign: two known numbers that differ are two people, however equal their names, and an
// equal known number is one person, however the name is spelled, unless gender or birth year differ.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A registration number as a key: its leading digits, as the DSV formats write a number, without
// leading zeros; "" for none ("", "0", "000000", a code that does not begin with a digit). A
// stored "123456X" is the "123456" a DSV file carries. Groups of digits with one blank or dot
// between them ("111 222", "111.222") are one number, never their first group.
std::string xmDsvIdKey(std::string_view id);
std::string xmDsvIdKey(std::int64_t id);
// Both numbers are known and differ: two people.
bool xmDsvIdsDiffer(std::string_view a, std::string_view b);
bool xmDsvIdsDiffer(std::int64_t a, std::int64_t b);

// A person as an import compares it. Unknown fields: "" for the number, -1 for the gender, 0 for
// the birth date. iGeburt is yyyymmdd, or the year times 10000 where only the year is known.
struct XM_PERSONKEY {
  std::string zName, zVorname;
  std::int64_t iGens = -1;
  std::int64_t iGeburt = 0;
  std::string zDsvId;
};

// The same person: with both numbers known they decide, except that one number on another gender
// or birth year (where both know it) is two people; else surname and first name (any letter case,
// blanks around), the gender where both know it and the birth date (or year, where one side knows
// the year only) where both know it.
bool xmSamePerson(const XM_PERSONKEY& a, const XM_PERSONKEY& b);

// Two persons of one file that carry one DSV id but differ in gender or birth year (both known) are
// two people, and the id names neither: for each person the index of the first other person of the
// list it shares its id with so, else npos.
std::vector<std::size_t> xmSharedDsvIds(const std::vector<XM_PERSONKEY>& persons);
// The protocol line for person a, whose id person b carries too: "Die DSV-ID 333333 steht in der
// Datei bei zwei verschiedenen Personen: Meier, Anna (weiblich, 2010) und Meier, Tom (männlich,
// 2008). Meier, Anna wird als eigene Person ohne diese DSV-ID übernommen." (withoutId), else
// "... 2008). Meier, Anna wird als eigene Person zugeordnet."
std::string xmSharedDsvIdText(const XM_PERSONKEY& a, const XM_PERSONKEY& b, bool withoutId = true);
