/*
 * Serialises the element tree of a document as UTF-8 XML and stores the text either as it is or as
 * the one entry of a zip archive. The composer only points at the tree, so composerSetDocument has
 * to come before an export and the document has to outlive it. Both writers go through
 * composerExport, which walks the tree recursively with writeElement; names are checked by
 * writable and values pass through appendEscaped. The whole text is built in memory before a file
 * is opened, so an export that fails leaves the target untouched.
 */
#include "exchange/lenex/Composer.h"

#include "rt/fs.h"
#include "rt/xml.h"
#include "rt/zip.h"

namespace {

// The character at s[i]: its length when XML 1.0 allows it (TAB, LF, CR, U+0020 to U+D7FF,
// U+E000 to U+FFFD, U+10000 to U+10FFFF), minus its length when it is a character XML does not
// allow, 0 for a byte that starts no valid UTF-8 sequence.
int allowedAt(std::string_view s, std::size_t i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : -1;
  int need;
  char32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 2;
    cp = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 3;
    cp = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 4;
    cp = c & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid, and each of its bytes then
  // becomes its own U+FFFD.
  if (i + static_cast<std::size_t>(need) > s.size()) return 0;
  for (std::size_t k = 1; k < static_cast<std::size_t>(need); ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3Fu);
  }
  if ((need == 3 && cp < 0x800) || (need == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;  // overlong
  // Surrogates have no place in UTF-8. Returning 0 makes appendEscaped advance by one byte, so ED
  // A0 80 ends up as three U+FFFD.
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  // U+FFFE is valid UTF-8 (EF BF BE) but no XML character; -3 tells appendEscaped to skip all
  // three bytes.
  if (cp == 0xFFFE || cp == 0xFFFF) return -need;
  return need;
}

// Attribute value escaped. Characters XML 1.0 does not allow are dropped and bytes that are
// no UTF-8 become U+FFFD, so the file always reads again.
void appendEscaped(std::string& out, std::string_view value) {
  for (std::size_t i = 0; i < value.size();) {
    char c = value[i];
    switch (c) {
      case '&':
        out += "&amp;";
        ++i;
        continue;
      case '<':
        out += "&lt;";
        ++i;
        continue;
      case '>':
        out += "&gt;";
        ++i;
        continue;
      case '"':
        out += "&quot;";
        ++i;
        continue;
      case '\'':
        out += "&apos;";
        ++i;
        continue;
      // A parser turns a raw line break or tab in an attribute value into a space; written as
      // character references, CR, LF and TAB are read back unchanged.
      case '\r':
        out += "&#13;";
        ++i;
        continue;
      case '\n':
        out += "&#10;";
        ++i;
        continue;
      case '\t':
        out += "&#9;";
        ++i;
        continue;
      default:
        break;
    }
    int n = allowedAt(value, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else if (n < 0) {
      i += static_cast<std::size_t>(-n);
    } else {
      out.append(value.data() + i, static_cast<std::size_t>(n));
      i += static_cast<std::size_t>(n);
    }
  }
}

// A name no parser reads back (a read file may carry one, see rt::xmlIsName) is left out with
// its element's content and described in *leftOut.
bool writable(std::string_view name, const LENEX_ELEMENT* where, bool attribute,
              std::vector<std::string>* leftOut) {
  if (rt::xmlIsName(name)) return true;
  if (leftOut) {
    std::string path = dataNodePath(nullptr, where);
    leftOut->push_back(attribute ? "Das Attribut \"" + std::string(name) + "\" von " + path +
                                       " hat keinen gültigen XML-Namen und wurde nicht geschrieben."
                                 : "Das Element " + path +
                                       " hat keinen gültigen XML-Namen und wurde mit seinem Inhalt nicht "
                                       "geschrieben.");
  }
  return false;
}

void writeElement(std::string& out, const LENEX_ELEMENT* e, bool formatted, int level,
                  std::vector<std::string>* leftOut) {
  // The name is tested before the first character is written, so a rejected element leaves no half
  // tag behind.
  if (!writable(e->zName, e, false, leftOut)) return;
  if (formatted) out.append(static_cast<std::size_t>(level) * 2, ' ');
  out += '<';
  out += e->zName;
  for (const LENEX_ATTRIBUTE& a : e->mAttributes) {
    if (!writable(a.zName, e, true, leftOut)) continue;
    out += ' ';
    out += a.zName;
    out += "=\"";
    appendEscaped(out, a.zValue);
    out += '"';
  }
  if (!e->pFirstChild) {
    out += formatted ? "/>\r\n" : "/>";
    return;
  }
  out += formatted ? ">\r\n" : ">";
  for (const LENEX_ELEMENT* c = e->pFirstChild; c; c = c->pNext)
    writeElement(out, c, formatted, level + 1, leftOut);
  if (formatted) out.append(static_cast<std::size_t>(level) * 2, ' ');
  out += "</";
  out += e->zName;
  out += formatted ? ">\r\n" : ">";
}

std::string lowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The path with the extension appended unless it already ends in it, in any case.
std::string withExtension(const std::string& path, const std::string& extension) {
  // extension is expected in lower case and without the dot: for "lef", "meet.LEF" stays as it is
  // and "meet.xml" becomes "meet.xml.lef".
  return lowerCase(rt::fsExtension(path)) == extension ? path : path + "." + extension;
}

}  // namespace

LENEX_COMPOSER* composerCreate() {
  return new LENEX_COMPOSER;
}

// Keeps only the pointer to the tree. A null document leaves a null tree, for which composerExport
// returns false.
void composerSetDocument(LENEX_COMPOSER* composer, LENEX_DOCUMENT* document) {
  composer->pXml = dataGetXml(document);
}

void composerSetFormatted(LENEX_COMPOSER* composer) {
  composer->iFormatted = 1;
}

bool composerExport(const LENEX_COMPOSER* composer, std::string& out, std::vector<std::string>* leftOut) {
  // out is emptied before anything is tested, so it is empty after a failure; leftOut is only
  // appended to.
  out.clear();
  const LENEX_ELEMENT* document = composer ? dataXmlDocumentNode(composer->pXml) : nullptr;
  if (!document || !document->pFirstChild) return false;
  bool formatted = composer->iFormatted == 1;
  out = formatted ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                  : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  for (const LENEX_ELEMENT* e = document->pFirstChild; e; e = e->pNext)
    writeElement(out, e, formatted, 0, leftOut);
  return true;
}

std::int64_t composerWriteLef(const LENEX_COMPOSER* composer, const std::string& path,
                              std::vector<std::string>* leftOut) {
  std::string target = withExtension(path, "lef");
  std::string data;
  if (!composerExport(composer, data, leftOut)) return 0;
  return rt::fsWriteFileAtomic(target, data) ? 1 : 0;
}

std::int64_t composerWriteLxf(const LENEX_COMPOSER* composer, const std::string& path,
                              std::vector<std::string>* leftOut) {
  std::string target = withExtension(path, "lxf");
  std::string data;
  // Comes before the archive is opened, so a composer without a tree creates no file.
  if (!composerExport(composer, data, leftOut)) return 0;
  rt::ZipWriter writer;
  if (!rt::zipWriterOpen(writer, target, 6)) return 0;
  // When the entry cannot be added the writer is aborted instead of closed, so an incomplete
  // archive never replaces the target.
  if (!rt::zipWriterAddData(writer, rt::fsBaseName(target) + ".lef", data)) {
    rt::zipWriterAbort(writer);
    return 0;
  }
  return rt::zipWriterClose(writer) ? 1 : 0;
}

// The tree stays alive; it belongs to the document and goes with dataFreeDocument.
void composerFree(LENEX_COMPOSER* composer) {
  delete composer;
}
