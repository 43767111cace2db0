#include "exchange/lenex/lenex.h"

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

constexpr std::int64_t kError = 2;
constexpr std::int64_t kWarning = 4;

std::string lowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

LENEX_DOCUMENT* lenexReadFile(const std::string& path) {
  logCreate(kLenexProtocol);
  LENEX_PARSER* parser = parserOpenFile(path, 0);
  if (parserGetResult(parser) != 1) {
    std::string reason = parserGetFailure(parser);
    logAdd(kLenexProtocol,
           "Das Einlesen der LENEX-Datei ist fehlgeschlagen." + (reason.empty() ? "" : " " + reason), kError,
           "Einlesen fehlgeschlagen");
    parserFree(parser);
    return nullptr;
  }
  parserResetMessages(parser);
  while (parserNextMessage(parser))
    logAdd(kLenexProtocol,
           parserGetMessageText(parser) + ": " + parserGetMessageElement(parser) + " (" +
               parserGetMessageDetail(parser) + ")",
           kWarning, "Warnung bei Einlesen von LENEX");
  if (std::int64_t dropped = parserGetDroppedMessages(parser))
    logAdd(kLenexProtocol,
           "Weitere " + std::to_string(dropped) + " Warnungen wurden nicht einzeln aufgeführt.", kWarning,
           "Warnung bei Einlesen von LENEX");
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
    const LENEX_ELEMENT* session = dataFindSessionByNumber(meet, 1);
    if (!session) session = dataFirstSession(meet);
    if (!session) return 0;
    date = dataGetAttribute(session, "date");
  }
  if (date.empty()) return 0;
  std::int64_t value = 0;
  for (char c : convDate(date, CONV_LENEX, CONV_DB)) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

void lenexAddConstructor(LENEX_DOCUMENT* document) {
  LENEX_ELEMENT* constructor = dataAddConstructor(document);
  if (!constructor) return;
  dataSetAttribute(constructor, "name", "QUV");
  dataSetAttribute(constructor, "registration", "");
  dataSetAttribute(constructor, "version", sysVersion());
  LENEX_ELEMENT* contact = dataAddContact(constructor);
  dataSetAttribute(contact, "city", QUV_MAKER_CITY);
  dataSetAttribute(contact, "country", QUV_MAKER_COUNTRY);
  dataSetAttribute(contact, "email", QUV_MAKER_EMAIL);
  dataSetAttribute(contact, "fax", "");
  dataSetAttribute(contact, "internet", QUV_MAKER_INTERNET);
  dataSetAttribute(contact, "mobile", QUV_MAKER_PHONE);
  dataSetAttribute(contact, "name", QUV_MAKER_NAME);
  dataSetAttribute(contact, "phone", QUV_MAKER_PHONE);
  dataSetAttribute(contact, "state", QUV_MAKER_STATE);
  dataSetAttribute(contact, "street", QUV_MAKER_STREET);
  dataSetAttribute(contact, "street2", "");
  dataSetAttribute(contact, "zip", QUV_MAKER_ZIP);
}
