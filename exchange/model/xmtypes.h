// Value kinds every exchange model shares: course, age statements and contacts, typed as the
// databases store them, so that readers and writers of every format meet in one form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "swim/conv.h"

// Pool length in metres; 0 when not given or both, 100 open water.
enum XM_COURSE : int {
  XM_COURSE_NONE = 0,
  XM_COURSE_16 = 16,
  XM_COURSE_20 = 20,
  XM_COURSE_SHORT = 25,
  XM_COURSE_33 = 33,
  XM_COURSE_LONG = 50,
  XM_COURSE_OPEN_WATER = 100,
};

// How the bounds of an age statement count: birth dates (yyyymmdd, or yyyy0000 for whole years),
// ages, youth classes (class codes), Masters classes (class n = ages n..n+4), relay total ages.
// A Masters age group without a calculation keeps its ages as they stand. A bound of 0 is open.
enum XM_AGEKIND : int {
  XM_AGE_BIRTH = 0,
  XM_AGE_YEARS = 1,
  XM_AGE_YOUTH = 2,
  XM_AGE_MASTERS = 3,
  XM_AGE_TOTAL = 4,
  XM_AGE_UNCALCULATED = 5,
};

struct XM_AGES {
  XM_AGEKIND eKind = XM_AGE_BIRTH;
  std::int64_t iMin = 0, iMax = 0;
  bool operator==(const XM_AGES&) const = default;
};

// A person or office to write to; the name split into surname and first name.
struct XM_CONTACT {
  std::string zName, zVorname, zStrasse, zPlz, zOrt, zLand, zTelefon, zFax, zEmail;
  bool operator==(const XM_CONTACT&) const = default;
};

// "Last, First" as the program writes a contact name into files.
std::string xmContactName(const XM_CONTACT& contact);
// Sets surname and first name of the contact from a file's name: "Last, First" at the comma,
// "First von Last" before " von ", else "First Last" at the last blank.
void xmSetContactName(XM_CONTACT& contact, const std::string& name);
// Surname and first name of a person's name in a file: "Last, First" at the comma (a further comma
// ends the first name), "First von Last" before " von ", else all surname.
void xmSplitPersonName(const std::string& name, std::string& surname, std::string& firstName);
// A registration number as a number, read as xmDsvIdKey reads it (digit groups with one blank or
// dot between them are one number); 0 without any.
std::int64_t xmLeadingInteger(const std::string& text);

// A country as LENEX writes it (CONTACT "country": the two-letter postal code, "DE") from a stored
// nation or country: a three-letter nation code ("GER", as DSV files and LENEX "nation" carry it)
// by the format's lists, a two-letter code as it is; "" for anything else (left out).
std::string xmLenexCountry(const std::string& code);
// A nation code ("GER") from a stored nation or country: three letters as they are, a two-letter
// country by the same lists; "" for anything else.
std::string xmNationCode(const std::string& code);

// An athlete's gender as LENEX defines it for athletes: "F" or "M". An athlete of another gender
// (diverse, unknown) goes out with the gender of the first of his events (codes) that has one,
// else "" (no value the format knows).
std::string xmLenexAthleteGender(std::int64_t gender, const std::vector<std::int64_t>& eventGenders);

// The names of the files QUV writes follow the DSV7 naming rule as the real files do:
// "<yyyy-mm-dd of the meet's last day>-<town>-<mark>[-<club>]". The date part of a day yyyymmdd
// ("2024-06-16"; a number too short gets its "-" at the end, 0 gives "0--").
std::string xmFileDate(std::int64_t yyyymmdd);
// A town or club as part of such a name: no blanks, hyphens or dots, umlauts and "ß" spelt out
// (ae, oe, ue, ss; capitals Ae, Oe, Ue), the first max characters (never half a letter); what a
// file name cannot hold ('/', ':', ...) becomes '-'.
std::string xmFileNamePart(std::string text, std::size_t max);

// A first name a file can carry: not empty, not blanks only. The formats know no person without
// one, so the writers name such persons before anything is written.
bool xmHasFirstName(const std::string& firstName);
// "Berg, Bea (SV Nord); ..." of up to five names, then " und 3 weitere", as such a message lists
// the persons it names.
std::string xmSomeNames(const std::vector<std::string>& names);

// A birth date (yyyymmdd) as a LENEX date: an unknown month or day (only the year is known) reads
// as the 1st, as the other programs write it, since "2010-00-00" is no date; "" without a date.
std::string xmLenexBirthDate(std::int64_t yyyymmdd);
