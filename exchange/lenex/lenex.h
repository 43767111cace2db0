// LENEX files for the program: read into a document, save by extension, age date, the CONSTRUCTOR element.
#pragma once

#include <cstdint>
#include <string>

#include "exchange/lenex/Data.h"

// Name of the import protocol that reading and saving fill.
inline constexpr const char* kLenexProtocol = "quvLenex";

// Reads a .lef or .lxf file (extension in any case). The document, which the caller frees with
// dataFreeDocument, or nullptr; the protocol "quvLenex" holds the findings either way.
LENEX_DOCUMENT* lenexReadFile(const std::string& path);
// Saves the document formatted, as plain XML for ".lef" or as a zip archive for ".lxf"
// (extension in any case). 1 when saved, else 0 with the reason in "quvLenex".
std::int64_t lenexSaveFile(LENEX_DOCUMENT* document, const std::string& path);
// The meet's age reference date as yyyymmdd: AGEDATE's value, else the date of SESSION 1, else of
// the first SESSION; 0 when there is none.
std::int64_t lenexGetAgeDate(const LENEX_ELEMENT* meet);
// Adds the CONSTRUCTOR naming the program, with the maker's CONTACT, below the root. The format
// requires `registration`, the user the program serves: the given name (the meet's host, the
// entering club), else the program's name.
void lenexAddConstructor(LENEX_DOCUMENT* document, const std::string& registration = "");
// Sets an attribute that has a value; an empty value leaves the attribute out (and removes one set
// before): the format knows no empty values, and "" is no valid date, time or number.
void lenexSetAttribute(LENEX_ELEMENT* element, std::string_view name, const std::string& value);
