/*
 * Connects the program to the LENEX parser and composer and reports their results in the protocol
 * kLenexProtocol. Reading turns the parser's messages into log entries, merging repeated ones, and
 * hands the document to the caller. Saving picks the container by file extension and logs names
 * that were left out. The remaining functions work on a document in memory: one derives the age
 * date of a meet, the others write the CONSTRUCTOR and keep empty attributes out.
 */
#include "exchange/lenex/lenex.h"

#include <unordered_map>
#include <vector>

#include "app/log.h"
#include "app/sys.h"
#include "exchange/lenex/Composer.h"
#include "exchange/lenex/Parser.h"
#include "rt/fs.h"
#include "swim/conv.h"

// The maker's contact data written into every file's CONSTRUCTOR; a build may set its own.
#ifndef QUV_MAKER_NAME
#define QUV_MAKER_NAME "QUV"
#endif
#ifndef QUV_MAKER_CITY
// An empty default means that lenexSetAttribute leaves the attribute out of CONTACT.
#define QUV_MAKER_CITY ""
#endif
#ifndef QUV_MAKER_COUNTRY
#define QUV_MAKER_COUNTRY "DE"
#endif
#ifndef QUV_MAKER_EMAIL
#define QUV_MAKER_EMAIL "info@quv.invalid"
#endif
#ifndef QUV_MAKER_INTERNET
#define QUV_MAKER_INTERNET ""
#endif
#ifndef QUV_MAKER_PHONE
#define QUV_MAKER_PHONE ""
#endif
#ifndef QUV_MAKER_STATE
#define QUV_MAKER_STATE ""
#endif
#ifndef QUV_MAKER_STREET
#define QUV_MAKER_STREET ""
#endif
#ifndef QUV_MAKER_ZIP
#define QUV_MAKER_ZIP ""
#endif

namespace {

// Levels for logAdd: an error when nothing was read or saved, a warning when the work was done
// with findings.
constexpr std::int64_t kError = 2;
constexpr std::int64_t kWarning = 4;

std::string lowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A node path without the positions of its steps: /LENEX/MEETS/MEET/CLUBS/CLUB[2] gives
// /LENEX/MEETS/MEET/CLUBS/CLUB.
std::string withoutPositions(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  bool inPosition = false;
  for (char c : path) {
    if (c == '[') inPosition = true;
    // Standing between the two tests, this drops both brackets: '[' has already set the flag, and
    // ']' clears it only afterwards.
    if (!inPosition) out += c;
    if (c == ']') inPosition = false;
  }
  return out;
}

}  // namespace

LENEX_DOCUMENT* lenexReadFile(const std::string& path) {
  logCreate(kLenexProtocol);
  LENEX_PARSER* parser = parserOpenFile(path, 0);
  if (parserGetResult(parser) != 1) {
    // Copied before parserFree, because the message is put together from it.
    std::string reason = parserGetFailure(parser);
    logAdd(kLenexProtocol,
           "Das Einlesen der LENEX-Datei ist fehlgeschlagen." + (reason.empty() ? "" : " " + reason), kError,
           "Einlesen fehlgeschlagen");
    parserFree(parser);
    return nullptr;
  }
  // A finding that repeats (the same text at the same kind of place, such as one unknown attribute
  // on every athlete) is one entry with its count, naming the first place.
  struct Finding {
    std::string description;
    std::int64_t count = 0;
  };
  // Keeps the findings in the order of their first appearance, which the hash map would not. The
  // map stores indexes, since addresses would change as the vector grows.
  std::vector<Finding> findings;
  std::unordered_map<std::string, std::size_t> seen;
  parserResetMessages(parser);
  while (parserNextMessage(parser)) {
    const std::string& text = parserGetMessageText(parser);
    const std::string& element = parserGetMessageElement(parser);
    const std::string& detail = parserGetMessageDetail(parser);
    // The key leaves out positions, and line breaks keep its parts apart. The value offered is the
    // index the next push_back will fill; if the key exists, the old index stays. The same text
    // and detail at CLUB[1] and CLUB[2] thus give one entry with count 2 that names CLUB[1].
    auto [at, added] = seen.emplace(text + '\n' + withoutPositions(element) + '\n' + detail, findings.size());
    if (added) findings.push_back({text + ": " + element + " (" + detail + ")"});
    // New entries start at 0, so this one line counts first and repeated findings alike.
    ++findings[at->second].count;
  }
  for (const Finding& f : findings) {
    if (f.count == 1) {
      logAdd(kLenexProtocol, f.description, kWarning, "Warnung bei Einlesen von LENEX");
      continue;
    }
    const std::string times = std::to_string(f.count) + "-mal";
    logAdd(kLenexProtocol,
           f.description + " - Dieselbe Meldung kommt in der Datei " + times + " vor; genannt ist die erste Stelle.",
           kWarning, "Warnung bei Einlesen von LENEX (" + times + ")");
  }
  if (std::int64_t dropped = parserGetDroppedMessages(parser))
    logAdd(kLenexProtocol,
           "Weitere " + std::to_string(dropped) + " Warnungen wurden nicht einzeln aufgeführt.", kWarning,
           "Warnung bei Einlesen von LENEX");
  // Has to be fetched while the parser still exists; from here on the document is the caller's.
  LENEX_DOCUMENT* document = parserGetDocument(parser);
  parserFree(parser);
  return document;
}

std::int64_t lenexSaveFile(LENEX_DOCUMENT* document, const std::string& path) {
  logCreate(kLenexProtocol);
  if (path.empty()) {
    logAdd(kLenexProtocol, "Der angegebene Pfad ist ungültig.", kError, "Ungültiger Pfad");
    return 0;
  }
  std::string extension = lowerCase(rt::fsExtension(path));
  // Checked before a composer is created, so an unsuitable name ends without a write. Below,
  // whatever is not "lxf" can only be "lef".
  if (extension != "lxf" && extension != "lef") {
    logAdd(kLenexProtocol,
           "Die angegebene Dateinamenserweiterung " + extension +
               " wurde nicht als LENEX-Dateierweiterung erkannt.",
           kError, "Ungültige Erweiterung");
    return 0;
  }
  LENEX_COMPOSER* composer = composerCreate();
  composerSetDocument(composer, document);
  composerSetFormatted(composer);
  std::vector<std::string> leftOut;
  std::int64_t result = extension == "lxf" ? composerWriteLxf(composer, path, &leftOut)
                                           : composerWriteLef(composer, path, &leftOut);
  composerFree(composer);
  // Left-out names are reported only for a file that was written; after a failure the one error
  // stands alone.
  if (result == 0)
    logAdd(kLenexProtocol, "Die LENEX-Daten konnten nicht nach " + path + " gespeichert werden.", kError,
           "Speichern fehlgeschlagen");
  else
    for (const std::string& description : leftOut)
      logAdd(kLenexProtocol, description, kWarning, "Ungültiger Name ausgelassen");
  return result;
}

std::int64_t lenexGetAgeDate(const LENEX_ELEMENT* meet) {
  if (!meet) return 0;
  std::string date;
  if (const LENEX_ELEMENT* ageDate = dataGetAgeDate(meet)) {
    date = dataGetAttribute(ageDate, "value");
  } else {
    // The session numbered 1 is preferred to the first in the document, as the order there need
    // not follow the numbers.
    const LENEX_ELEMENT* session = dataFindSessionByNumber(meet, 1);
    if (!session) session = dataFirstSession(meet);
    if (!session) return 0;
    date = dataGetAttribute(session, "date");
  }
  // An AGEDATE that is present but has no value also ends here; the sessions are not tried in its
  // place.
  if (date.empty()) return 0;
  std::int64_t value = 0;
  // Builds the number digit by digit and stops at the first other character: "20240517" becomes
  // 20240517, and a text that does not begin with a digit gives 0.
  for (char c : convDate(date, CONV_LENEX, CONV_DB)) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

void lenexAddConstructor(LENEX_DOCUMENT* document, const std::string& registration) {
  LENEX_ELEMENT* constructor = dataAddConstructor(document);
  if (!constructor) return;
  lenexSetAttribute(constructor, "name", "QUV");
  lenexSetAttribute(constructor, "registration", registration.empty() ? std::string(QUV_MAKER_NAME) : registration);
  lenexSetAttribute(constructor, "version", sysVersion());
  LENEX_ELEMENT* contact = dataAddContact(constructor);
  lenexSetAttribute(contact, "city", QUV_MAKER_CITY);
  lenexSetAttribute(contact, "country", QUV_MAKER_COUNTRY);
  lenexSetAttribute(contact, "email", QUV_MAKER_EMAIL);
  // An empty text writes nothing and removes a fax that was already set.
  lenexSetAttribute(contact, "fax", "");
  lenexSetAttribute(contact, "internet", QUV_MAKER_INTERNET);
  lenexSetAttribute(contact, "mobile", QUV_MAKER_PHONE);
  lenexSetAttribute(contact, "name", QUV_MAKER_NAME);
  lenexSetAttribute(contact, "phone", QUV_MAKER_PHONE);
  lenexSetAttribute(contact, "state", QUV_MAKER_STATE);
  lenexSetAttribute(contact, "street", QUV_MAKER_STREET);
  lenexSetAttribute(contact, "street2", "");
  lenexSetAttribute(contact, "zip", QUV_MAKER_ZIP);
}

// Callers can pass optional values without testing them, as lenexAddConstructor does.
void lenexSetAttribute(LENEX_ELEMENT* element, std::string_view name, const std::string& value) {
  if (value.empty())
    dataRemoveAttribute(element, name);
  else
    dataSetAttribute(element, name, value);
}
