// Points tables: the list in memory, one XML file per table, the take-over of the older single file, the
// points formula.
#include "swim/zpunkte.h"

#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "app/prefs.h"
#include "app/sys.h"
#include "print/exp.h"
#include "rt/fs.h"
#include "rt/xml.h"
#include "swim/normtab.h"

namespace {

// Keeps the points tables in memory for the run, moves them to and from XML files and turns a swim
// time into points. All of it works on one shared State: zpunkteLoad fills the list from the old
// single file or from the folder, and zpunkteSave writes it back. zpunkteCalcPoints finds a table
// by id, picks a base time and hands it to the method registered for that table, so
// zpunkteRegisterMethods has to run before points can come out.
struct State {
  std::vector<PG_ZPUNKTE_TAB> list;
  // Counts up and is not turned back when a table is deleted, so an id held elsewhere cannot come
  // to mean another table.
  std::int64_t nextId = 0;
  bool loaded = false;
  // True once the old path was fetched, by the prefs hook or by the first load; from then on
  // zpunkteLoad uses oldPath instead of asking the prefs.
  bool oldTaken = false;
  std::string oldPath;  // "Zeitpunkte-Pfad" as it was before the validation removed it
};

State& st() {
  static State s;
  return s;
}

// Leaves iId at -1: both callers have to give the id. The element names must match those in
// writeTable, or a field is lost on its way through the file.
PG_ZPUNKTE_TAB readTable(const rt::XmlNode* node) {
  PG_ZPUNKTE_TAB t;
  t.zFile = rt::xmlChildText(node, "zFile");
  t.zName = rt::xmlChildText(node, "zName");
  t.iBerechnung = rt::xmlChildInt(node, "iBerechnung");
  t.iMaximal = rt::xmlChildInt(node, "iMaximal");
  if (const rt::XmlNode* werte = rt::xmlFirstChild(node, "Werte")) {
    for (const rt::XmlNode* e : rt::xmlChildren(werte, "element")) {
      PG_ZPUNKTE_WERT w;
      w.iDatumVon = rt::xmlChildInt(e, "iDatumVon");
      w.iDatumBis = rt::xmlChildInt(e, "iDatumBis");
      w.iAlterMin = rt::xmlChildInt(e, "iAlterMin");
      w.iAlterMax = rt::xmlChildInt(e, "iAlterMax");
      w.iGens = rt::xmlChildInt(e, "iGens");
      w.iBL = rt::xmlChildInt(e, "iBL");
      w.iDistanz = rt::xmlChildInt(e, "iDistanz");
      w.iNrSa = rt::xmlChildInt(e, "iNrSa");
      w.iBasis = rt::xmlChildInt(e, "iBasis");
      t.Werte.push_back(w);
    }
  }
  return t;
}

bool writeTable(rt::XmlNode* root, const PG_ZPUNKTE_TAB& t) {
  rt::XmlNode* node = rt::xmlAddChild(root, "PG_ZPUNKTE_TAB");
  if (!node) return false;
  rt::xmlAddLeaf(node, "zFile", t.zFile);
  rt::xmlAddLeaf(node, "zName", t.zName);
  rt::xmlAddLeaf(node, "iBerechnung", std::to_string(t.iBerechnung));
  rt::xmlAddLeaf(node, "iMaximal", std::to_string(t.iMaximal));
  rt::XmlNode* werte = rt::xmlAddChild(node, "Werte");
  if (!werte) return false;
  for (const PG_ZPUNKTE_WERT& w : t.Werte) {
    rt::XmlNode* e = rt::xmlAddChild(werte, "element");
    if (!e) return false;
    rt::xmlAddLeaf(e, "iDatumVon", std::to_string(w.iDatumVon));
    rt::xmlAddLeaf(e, "iDatumBis", std::to_string(w.iDatumBis));
    rt::xmlAddLeaf(e, "iAlterMin", std::to_string(w.iAlterMin));
    rt::xmlAddLeaf(e, "iAlterMax", std::to_string(w.iAlterMax));
    rt::xmlAddLeaf(e, "iGens", std::to_string(w.iGens));
    rt::xmlAddLeaf(e, "iBL", std::to_string(w.iBL));
    rt::xmlAddLeaf(e, "iDistanz", std::to_string(w.iDistanz));
    rt::xmlAddLeaf(e, "iNrSa", std::to_string(w.iNrSa));
    rt::xmlAddLeaf(e, "iBasis", std::to_string(w.iBasis));
  }
  return true;
}

void gather(const std::string& text) {
  sysMessageAdd("externalfiles", text, 2);
}

// The checks come before the list is touched, so false means nothing was changed and zpunkteLoad
// goes on to the folder.
bool takeOverOldFile(const std::string& path) {
  rt::XmlDocument doc;
  if (!rt::xmlParseFile(path, doc)) return false;
  const rt::XmlNode* root = rt::xmlRoot(doc);
  if (!root || !rt::xmlHasAttr(root, "type") || rt::xmlAttr(root, "type") != "zeitpunkte") return false;
  const rt::XmlNode* body = rt::xmlFirstChild(root);
  if (!body) return false;
  State& s = st();
  s.list.clear();
  for (const rt::XmlNode* e : rt::xmlChildren(body, "element")) {
    s.list.push_back(readTable(e));
    s.list.back().iId = s.nextId++;
  }
  // The per-table files are written before the old file is renamed; a path ending in x.xml then
  // ends in x.xml.bak and is no longer found by a later load.
  zpunkteSave();
  rt::fsMove(path, path + ".bak");
  return true;
}

}  // namespace

std::vector<PG_ZPUNKTE_TAB>& zpunkteList() {
  return st().list;
}

PG_ZPUNKTE_TAB* zpunkteTable(std::int64_t id) {
  // -1 is the item data of the chooser's new-table entry and the iId of a table that was not given
  // one yet.
  if (id < 0) return nullptr;
  for (PG_ZPUNKTE_TAB& t : st().list)
    if (t.iId == id) return &t;
  return nullptr;
}

PG_ZPUNKTE_TAB& zpunkteAddTable() {
  State& s = st();
  s.list.emplace_back();
  s.list.back().iId = s.nextId++;
  return s.list.back();
}

std::string zpunkteFolder() {
  return rt::fsWithSlash(prefsStr("Listen-Pfad")) + "zeitpunkte/";
}

int zpunkteLoad() {
  State& s = st();
  // Tables found again under their file name keep their ids, so choosers elsewhere stay valid.
  std::map<std::string, std::int64_t> known;
  if (s.loaded || !s.list.empty()) {
    sysDataChanged("zpunkte");
    zpunkteSave();  // changes made since the last load reach their files first
    // Filled after the save, because that gives a table with a missing or duplicate file name one
    // of its own, and the name is the key here.
    for (const PG_ZPUNKTE_TAB& t : s.list) known.emplace(t.zFile, t.iId);
  }
  s.loaded = true;
  s.list.clear();

  std::string oldPath = s.oldTaken ? s.oldPath : prefsStr("Zeitpunkte-Pfad");
  s.oldTaken = true;
  // Emptied so that a further load does not try the same file again, unless the prefs hook sets it
  // anew.
  s.oldPath.clear();
  if (!oldPath.empty() && rt::fsExists(oldPath) && !rt::fsIsDir(oldPath) && takeOverOldFile(oldPath))
    return 1;

  std::string folder = zpunkteFolder();
  if (!rt::fsIsDir(folder)) return 0;
  for (const rt::FsEntry& entry : rt::fsList(folder, "*.xml")) {
    if (entry.isDir) continue;
    rt::XmlDocument doc;
    if (!rt::xmlParseFile(folder + entry.name, doc)) {
      gather("Die Zeitpunkte-Datei " + entry.name + " konnte nicht geladen werden.");
      continue;
    }
    const rt::XmlNode* root = rt::xmlRoot(doc);
    if (!root || !rt::xmlHasAttr(root, "type") || rt::xmlAttr(root, "type") != "zeitpunkte") continue;
    const rt::XmlNode* body = rt::xmlFirstChild(root);
    if (!body) {
      gather("Die Zeitpunkte-Datei " + entry.name + " konnte nicht gelesen werden.");
      continue;
    }
    PG_ZPUNKTE_TAB t = readTable(body);
    // The name on disk wins over the one stored inside, so a copied or renamed file is saved back
    // to itself.
    t.zFile = entry.name;
    auto it = known.find(entry.name);
    t.iId = it != known.end() ? it->second : s.nextId++;
    s.list.push_back(std::move(t));
  }
  return 1;
}

int zpunkteSave() {
  std::vector<PG_ZPUNKTE_TAB>& list = st().list;
  std::string folder = zpunkteFolder();
  rt::fsMakeDirs(folder);

  // Collects the names in use first, so that a new name cannot take one that belongs to a table
  // further down. The second set finds duplicates: of two tables with a.xml the first keeps it and
  // the second gets a new name.
  std::set<std::string> taken;
  for (const PG_ZPUNKTE_TAB& t : list)
    if (normtabIsPlainFileName(t.zFile)) taken.insert(t.zFile);
  std::set<std::string> seen;
  for (PG_ZPUNKTE_TAB& t : list) {
    if (!normtabIsPlainFileName(t.zFile) || seen.count(t.zFile)) {
      t.zFile = normtabFreeFileName(folder, t.zName.empty() ? "" : expSafeFileName(t.zName), "Punktetabelle",
                                    taken);
      taken.insert(t.zFile);
    }
    seen.insert(t.zFile);
  }

  // A failure on one table does not keep the others from being written. Files of deleted tables
  // are not removed here; the page does that.
  for (const PG_ZPUNKTE_TAB& t : list) {
    rt::XmlDocument doc = prefsEnvelope("zeitpunkte");
    rt::XmlNode* root = rt::xmlRoot(doc);
    if (!root) continue;
    if (!writeTable(root, t)) {
      gather("Die Zeitpunkte-Datei " + t.zFile + " konnte nicht erstellt werden.");
      continue;
    }
    rt::XmlWriteOptions options;
    options.indent = false;
    if (!rt::xmlSave(doc, folder + t.zFile, options))
      gather("Die Zeitpunkte-Datei " + t.zFile + " konnte nicht gespeichert werden.");
  }
  return 1;
}

void zpunkteHookBeforePrefsValidation() {
  State& s = st();
  s.oldPath = prefsStr("Zeitpunkte-Pfad");
  s.oldTaken = true;
}

void zpunkteHookExternalFileOpen() {
  zpunkteLoad();
}

void zpunkteHookExternalFileSave() {
  zpunkteSave();
}

// ---------------------------------------------------------------------------------------------
// Points

std::int64_t zpunkteCalcPoints(std::int64_t table, std::int64_t date, std::int64_t age, std::int64_t gender,
                               std::int64_t course, std::int64_t distance, std::int64_t stroke,
                               std::int64_t time) {
  const PG_ZPUNKTE_TAB* t = zpunkteTable(table);
  if (!t) return -1;
  std::int64_t base = -1;
  for (const PG_ZPUNKTE_WERT& w : t->Werte) {
    // Numbers of the form yyyymmdd sort like dates: with iDatumVon 20240101 and iDatumBis 0, the
    // date 20240615 fits and 20231231 does not.
    bool dateOk =
        date == 0 || ((w.iDatumVon == 0 || date >= w.iDatumVon) && (w.iDatumBis == 0 || date <= w.iDatumBis));
    bool ageOk =
        age == 0 || ((w.iAlterMin == 0 || age >= w.iAlterMin) && (w.iAlterMax == 0 || age <= w.iAlterMax));
    // 0 on either side fits any course; gender, distance and stroke have to be equal.
    bool courseOk = course == w.iBL || course == 0 || w.iBL == 0;
    if (dateOk && ageOk && courseOk && gender == w.iGens && distance == w.iDistanz && stroke == w.iNrSa)
      base = w.iBasis;  // the last match decides
  }
  if (base == -1) return -1;
  using Method = std::int64_t(std::int64_t, std::int64_t, std::int64_t);
  Method* method = sysLookupProcAs<Method>("zpunkteCalcMethod" + std::to_string(t->iBerechnung) + "()");
  if (!method) return -1;
  return method(time, base, t->iMaximal);
}

// With maximum 1000 and base 5000, a time of 5000 gives 1000 points, 10000 gives 125, and 6000
// gives 578.7, cut to 578.
std::int64_t zpunkteCalcMethod0(std::int64_t time, std::int64_t base, std::int64_t maximum) {
  if (time == 0) return 0;
  double q = static_cast<double>(base) / static_cast<double>(time);
  double p = static_cast<double>(maximum) * std::pow(q, 3.0);
  // Beyond the range of the result (also infinity and NaN) there are no sensible points.
  if (!std::isfinite(p) || std::fabs(p) >= 9.2e18) return 0;
  return static_cast<std::int64_t>(std::trunc(p));
}

void zpunkteRegisterMethods() {
  sysRegisterProc("zpunkteCalcMethod0()", &zpunkteCalcMethod0);
}

void zpunkteResetList() {
  State& s = st();
  // Also sets nextId back to 0, so ids handed out earlier must not be used any more.
  s = State{};
}
