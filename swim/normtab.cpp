// Qualifying-time tables: the list in memory, one XML file per table, the take-over of the older single file.
#include "swim/normtab.h"

#include <charconv>

#include "app/prefs.h"
#include "app/sys.h"
#include "db/db.h"
#include "print/exp.h"
#include "rt/fs.h"
#include "rt/utf8.h"
#include "rt/xml.h"

namespace {

// Keeps the qualifying-time tables in one shared list and moves them between memory and XML files,
// one file per table. Loading first writes back what is in memory, then takes over the older
// single file if there is one, or else reads the table folder. Saving gives each table a file name
// of its own before anything is written. The path of the older file has to be captured before the
// settings validation removes it, which is why the state outlives single calls. The queries at the
// end append rows from the club database to the caller's vector and do not touch the list.
struct State {
  std::vector<PG_NORMTAB_TAB> list;
  bool loaded = false;    // the list has been read once; a later load writes it first
  bool oldTaken = false;  // the obsolete setting has been captured
  std::string oldPath;    // "Leistungstabellen-Pfad" as it was before the validation removed it
};

State& st() {
  static State s;
  return s;
}

// Copies the fields as stored, so year bounds from older files are still plain years; the callers
// run normtabConvertYears afterwards. A table without a "Werte" node simply has no values.
PG_NORMTAB_TAB readTable(const rt::XmlNode* node) {
  PG_NORMTAB_TAB t;
  t.zFile = rt::xmlChildText(node, "zFile");
  t.zName = rt::xmlChildText(node, "zName");
  t.zKurz = rt::xmlChildText(node, "zKurz");
  t.iBezug = rt::xmlChildInt(node, "iBezug");
  if (const rt::XmlNode* werte = rt::xmlFirstChild(node, "Werte")) {
    for (const rt::XmlNode* e : rt::xmlChildren(werte, "element")) {
      PG_NORMTAB_WERT w;
      w.iJGvon = rt::xmlChildInt(e, "iJGvon");
      w.iJGbis = rt::xmlChildInt(e, "iJGbis");
      w.iWert = rt::xmlChildInt(e, "iWert");
      w.iGens = rt::xmlChildInt(e, "iGens");
      w.iDistanz = rt::xmlChildInt(e, "iDistanz");
      w.iSchwimmart = rt::xmlChildInt(e, "iSchwimmart");
      w.iWahr = rt::xmlChildInt(e, "iWahr");
      t.Werte.push_back(w);
    }
  }
  return t;
}

// The element names must match those in readTable, or a field is lost on the next load. On false
// the caller skips saving the document, so a half-built table does not replace the file on disk.
bool writeTable(rt::XmlNode* root, const PG_NORMTAB_TAB& t) {
  rt::XmlNode* node = rt::xmlAddChild(root, "PG_NORMTAB_TAB");
  if (!node) return false;
  rt::xmlAddLeaf(node, "zFile", t.zFile);
  rt::xmlAddLeaf(node, "zName", t.zName);
  rt::xmlAddLeaf(node, "zKurz", t.zKurz);
  rt::xmlAddLeaf(node, "iBezug", std::to_string(t.iBezug));
  rt::XmlNode* werte = rt::xmlAddChild(node, "Werte");
  if (!werte) return false;
  for (const PG_NORMTAB_WERT& w : t.Werte) {
    rt::XmlNode* e = rt::xmlAddChild(werte, "element");
    if (!e) return false;
    rt::xmlAddLeaf(e, "iJGvon", std::to_string(w.iJGvon));
    rt::xmlAddLeaf(e, "iJGbis", std::to_string(w.iJGbis));
    rt::xmlAddLeaf(e, "iWert", std::to_string(w.iWert));
    rt::xmlAddLeaf(e, "iGens", std::to_string(w.iGens));
    rt::xmlAddLeaf(e, "iDistanz", std::to_string(w.iDistanz));
    rt::xmlAddLeaf(e, "iSchwimmart", std::to_string(w.iSchwimmart));
    rt::xmlAddLeaf(e, "iWahr", std::to_string(w.iWahr));
  }
  return true;
}

void gather(const std::string& text) {
  sysMessageAdd("externalfiles", text, 2);
}

// The older single file: its tables replace the list, are written to their own files at once, and
// the old file is kept beside them as ".bak". false when it is not a readable collection.
bool takeOverOldFile(const std::string& path) {
  rt::XmlDocument doc;
  if (!rt::xmlParseFile(path, doc)) return false;
  const rt::XmlNode* root = rt::xmlRoot(doc);
  if (!root || !rt::xmlHasAttr(root, "type") || rt::xmlAttr(root, "type") != "leistungstabellen")
    return false;
  const rt::XmlNode* body = rt::xmlFirstChild(root);
  if (!body) return false;
  std::vector<PG_NORMTAB_TAB>& list = st().list;
  list.clear();
  // One older file holds many tables, each an "element" under the body, whereas in a per-table
  // file the body itself is the table.
  for (const rt::XmlNode* e : rt::xmlChildren(body, "element")) {
    list.push_back(readTable(e));
    normtabConvertYears(list.back());
  }
  // The new files are written before the old one is renamed, so a stop between the two steps
  // leaves the old file in place for the next start.
  normtabSave();
  rt::fsMove(path, path + ".bak");
  return true;
}

}  // namespace

// Callers get the list itself and change it directly. Adding or removing tables can invalidate
// references to single entries, and normtabLoad replaces the whole content.
std::vector<PG_NORMTAB_TAB>& normtabList() {
  return st().list;
}

std::string normtabFolder() {
  return rt::fsWithSlash(prefsStr("Listen-Pfad")) + "normtabelle/";
}

// ---------------------------------------------------------------------------------------------
// File names

bool normtabIsPlainFileName(const std::string& name) {
  // More than four characters means that ".xml" alone is refused, and it keeps the subtraction
  // from wrapping. The comparison is case-sensitive.
  if (name.size() <= 4 || name.size() > 255 || name.compare(name.size() - 4, 4, ".xml") != 0) return false;
  // The explicit length 3 brings the zero character into the set; without it the string would end
  // after the backslash.
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string normtabFreeFileName(const std::string& folder, const std::string& base,
                                const std::string& fallback, const std::set<std::string>& taken) {
  std::string stem = base.empty() ? fallback : base;
  // Room for the suffix within the usual name limit, cut at a character boundary.
  if (stem.size() > 200) {
    stem.resize(rt::utf8CharStart(stem, 200));
  }
  std::string dir = rt::fsWithSlash(folder);
  // Tries "pz.xml", then "pz-2.xml", "pz-3.xml" and so on. `taken` covers tables in memory that
  // have no file yet, the folder check covers files that belong to no loaded table.
  for (int n = 1;; ++n) {
    std::string name = n == 1 ? stem + ".xml" : stem + "-" + std::to_string(n) + ".xml";
    if (!taken.count(name) && !rt::fsExists(dir + name)) return name;
  }
}

// ---------------------------------------------------------------------------------------------
// Loading and saving

void normtabConvertYears(PG_NORMTAB_TAB& table) {
  for (PG_NORMTAB_WERT& w : table.Werte) {
    // 2005 becomes 20051231 here and 20050101 below. Such eight-digit dates lie above the limit,
    // so running this again leaves them alone; 0 is left alone too.
    if (w.iJGbis >= 1 && w.iJGbis <= 9999999) w.iJGbis = w.iJGbis * 10000 + 1231;
    if (w.iJGvon >= 1 && w.iJGvon <= 9999999) w.iJGvon = w.iJGvon * 10000 + 101;
  }
}

int normtabLoad() {
  State& s = st();
  // The list is checked as well as the flag, so tables created before the first load are also
  // written rather than dropped by the clear below.
  if (s.loaded || !s.list.empty()) {
    normtabSave();              // changes made since the last load reach their files first
    sysDataChanged("normtab");  // positions in choosers may change
  }
  s.loaded = true;
  s.list.clear();

  // When the hook has run, its captured path is used, because the setting itself may be gone by
  // now. Clearing the path while oldTaken stays true keeps a second load from trying the takeover
  // again.
  std::string oldPath = s.oldTaken ? s.oldPath : prefsStr("Leistungstabellen-Pfad");
  s.oldTaken = true;
  s.oldPath.clear();
  if (!oldPath.empty() && rt::fsExists(oldPath) && !rt::fsIsDir(oldPath) && takeOverOldFile(oldPath))
    return 1;

  std::string folder = normtabFolder();
  if (!rt::fsIsDir(folder)) return 0;
  for (const rt::FsEntry& entry : rt::fsList(folder, "*.xml")) {
    if (entry.isDir) continue;
    rt::XmlDocument doc;
    if (!rt::xmlParseFile(folder + entry.name, doc)) {
      gather("Die Normtabellen-Datei " + entry.name + " konnte nicht geladen werden.");
      continue;
    }
    const rt::XmlNode* root = rt::xmlRoot(doc);
    // XML files of another type are passed over silently; only files that fail to parse or have no
    // body are reported.
    if (!root || !rt::xmlHasAttr(root, "type") || rt::xmlAttr(root, "type") != "normtabelle") continue;
    const rt::XmlNode* body = rt::xmlFirstChild(root);
    if (!body) {
      gather("Die Normtabellen-Datei " + entry.name + " konnte nicht gelesen werden.");
      continue;
    }
    s.list.push_back(readTable(body));
    // The name on disk overrides the one stored inside, so a renamed or copied file is saved back
    // to itself.
    s.list.back().zFile = entry.name;
  }
  for (PG_NORMTAB_TAB& t : s.list) normtabConvertYears(t);
  return 1;
}

int normtabSave() {
  std::vector<PG_NORMTAB_TAB>& list = st().list;
  std::string folder = normtabFolder();
  rt::fsMakeDirs(folder);

  // Each table needs a file of its own: new tables, names that are no plain file name and the
  // second of two equal names get a free one.
  std::set<std::string> taken;
  // All usable names are reserved first; otherwise a new table early in the list could be given
  // the name of a later one.
  for (const PG_NORMTAB_TAB& t : list)
    if (normtabIsPlainFileName(t.zFile)) taken.insert(t.zFile);
  std::set<std::string> seen;
  for (PG_NORMTAB_TAB& t : list) {
    // The first table with a name keeps it. A second table with the same name gets a free one, so
    // it does not overwrite the first.
    if (!normtabIsPlainFileName(t.zFile) || seen.count(t.zFile)) {
      t.zFile =
          normtabFreeFileName(folder, t.zName.empty() ? "" : expSafeFileName(t.zName), "Normtabelle", taken);
      taken.insert(t.zFile);
    }
    seen.insert(t.zFile);
  }

  for (const PG_NORMTAB_TAB& t : list) {
    rt::XmlDocument doc = prefsEnvelope("normtabelle");
    rt::XmlNode* root = rt::xmlRoot(doc);
    if (!root) continue;
    if (!writeTable(root, t)) {
      // A failure is reported and the loop goes on, so one bad table does not keep the others from
      // being written.
      gather("Die Normtabellen-Datei " + t.zFile + " konnte nicht erstellt werden.");
      continue;
    }
    rt::XmlWriteOptions options;
    options.indent = false;
    if (!rt::xmlSave(doc, folder + t.zFile, options))
      gather("Die Normtabellen-Datei " + t.zFile + " konnte nicht gespeichert werden.");
  }
  return 1;
}

void normtabHookBeforePrefsValidation() {
  State& s = st();
  s.oldPath = prefsStr("Leistungstabellen-Pfad");
  s.oldTaken = true;
}

void normtabHookExternalFileOpen() {
  normtabLoad();
}

void normtabHookExternalFileSave() {
  normtabSave();
}

void normtabResetList() {
  State& s = st();
  s.list.clear();
  s.loaded = false;
  s.oldTaken = false;
  s.oldPath.clear();
}

bool normtabQueryQualifyingMeets(std::vector<NORMTAB_MEET>& out) {
  dbSelect(DB_CLUB);
  // EXISTS yields each meet once, however many qualifying times it has; a plain join would repeat
  // it. The column order must follow the fields of NORMTAB_MEET.
  if (!dbExecute(
          "SELECT veranstaltung.id, veranstaltung.name, veranstaltung.datumvon, veranstaltung.bahnlaenge"
          " FROM veranstaltung"
          " WHERE EXISTS ("
          "   SELECT pflichtzeit.id"
          "    FROM pflichtzeit, wettkampf"
          "    WHERE pflichtzeit.wettkampf = wettkampf.id"
          "     AND wettkampf.veranstaltung = veranstaltung.id"
          " )"
          " ORDER BY veranstaltung.datumvon DESC"))
    return false;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetLong(2), dbGetLong(3)});
  dbFinishQuery();
  return true;
}

bool normtabQueryMeet(std::int64_t id, std::vector<NORMTAB_MEET>& out) {
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT veranstaltung.name, veranstaltung.datumvon FROM veranstaltung WHERE veranstaltung.id = ?",
                 "", 0, -1, {rt::DbValue(id)}))
    return false;
  while (dbNextRow()) out.push_back({id, dbGetString(0), dbGetLong(1), 0});
  dbFinishQuery();
  return true;
}

bool normtabQueryQualifyingTimes(std::int64_t meet, std::vector<NORMTAB_QUALIFYING>& out) {
  dbSelect(DB_CLUB);
  // Relays (anz above 1) and mixed events (gens 2) are left out. The selected columns must keep
  // the field order of NORMTAB_QUALIFYING, since the rows are filled by position.
  if (!dbExecute("SELECT pflichtzeit.typ, pflichtzeit.wertmin, pflichtzeit.wertmax, pflichtzeit.zeit,"
                 " wettkampf.laenge, wettkampf.schwimmart, wettkampf.gens"
                 " FROM pflichtzeit"
                 "  INNER JOIN wettkampf ON pflichtzeit.wettkampf = wettkampf.id"
                 " WHERE wettkampf.veranstaltung = ?"
                 "  AND wettkampf.anz = 1"
                 "  AND wettkampf.gens < 2"
                 " ORDER BY wettkampf.sortpos, pflichtzeit.wertmin",
                 "", 0, -1, {rt::DbValue(meet)}))
    return false;
  while (dbNextRow())
    out.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetLong(4), dbGetLong(5), dbGetLong(6)});
  dbFinishQuery();
  return true;
}
