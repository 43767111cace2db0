// Page "Neuen Sportler anlegen": the form of a new athlete with membership, group, start right,
// licence, attest and the upload to the portal.
#include "club/vespneu_page.h"

#include <utility>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "app/sys.h"
#include "club/veperson.h"
#include "club/vepick.h"
#include "club/vepick_page.h"
#include "club/vespneu.h"
#include "online/web.h"
#include "online/webpers.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiNumber.h"
#include "ui/uiPicture.h"
#include "ui/uiWindow.h"

// The page's procedures; they read and write the controls of the page.
static void vespneuFillGruppen();
static void vespneuFillVereine();
// The three-letter code chosen in a nation combo box; "" for "< keine >".
static std::string vespneuGetNation(std::int64_t combo);
// Creates the athlete from the form (messages under "spneu"); 1 when it was created.
static int vespneuCreateSportler();
static void vespneuClearForm();
// The button: create, show the messages in one box, empty the form once the athlete is created; a
// refused form keeps everything typed. True when created.
static bool vespneuSave();

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define VESPNEU_IDS(X)                                  \
  X(CON, "#CON_VESPNEU")                                \
  X(STR_NAME, "#STR_VESPNEU_NAME")                      \
  X(STR_VORNAME, "#STR_VESPNEU_VORNAME")                \
  X(OPT_GENSM, "#OPT_VESPNEU_GENSM")                    \
  X(OPT_GENSW, "#OPT_VESPNEU_GENSW")                    \
  X(DAT_GEBURTSDATUM, "#DAT_VESPNEU_GEBURTSDATUM")      \
  X(COM_NATION1, "#COM_VESPNEU_NATION1")                \
  X(COM_NATION2, "#COM_VESPNEU_NATION2")                \
  X(COM_NATION3, "#COM_VESPNEU_NATION3")                \
  X(STR_ADRESSE, "#STR_VESPNEU_ADRESSE")                \
  X(STR_PLZ, "#STR_VESPNEU_PLZ")                        \
  X(STR_ORT, "#STR_VESPNEU_ORT")                        \
  X(STR_TEL, "#STR_VESPNEU_TEL")                        \
  X(STR_FAX, "#STR_VESPNEU_FAX")                        \
  X(STR_MAIL, "#STR_VESPNEU_MAIL")                      \
  X(COM_VEREIN, "#COM_VESPNEU_VEREIN")                  \
  X(STR_VEREINMGNR, "#STR_VESPNEU_VEREINMGNR")          \
  X(COM_GRUPPE, "#COM_VESPNEU_GRUPPE")                  \
  X(COM_STARTRECHT, "#COM_VESPNEU_STARTRECHT")          \
  X(DAT_STARTRECHT, "#DAT_VESPNEU_STARTRECHT")          \
  X(STR_LIZENZNR, "#STR_VESPNEU_LIZENZNR")              \
  X(DAT_LIZENZ, "#DAT_VESPNEU_LIZENZ")                  \
  X(DAT_ATTEST, "#DAT_VESPNEU_ATTEST")                  \
  X(FRM_WEB, "#FRM_VESPNEU_WEB")                        \
  X(CHE_WEBUPLOAD, "#CHE_VESPNEU_WEBUPLOAD")            \
  X(BUT_SPEICHERN, "#BUT_VESPNEU_SPEICHERN")
QUV_DECLARE_IDS(vespneu, VESPNEU_IDS)

constexpr std::int64_t kMenuGroups = 22;
constexpr std::int64_t kMenuNewAthlete = 24;

// The item data of the chosen entry; -1 for none.
std::int64_t chosen(Id id) {
  const long long entry = rt::guiGetState(g(id));
  return entry >= 0 ? rt::guiGetItemData(g(id), static_cast<int>(entry)) : -1;
}

using pagekit::addItem;

}  // namespace

// ---------------------------------------------------------------------------------------------

void vespneuFillGruppen() {
  const std::int64_t combo = g(COM_GRUPPE);
  rt::guiClearItems(combo);
  addItem(combo, "< keiner Gruppe zuordnen >", -1);
  std::vector<VEPERSON_ITEM> groups;
  if (!vepersonReadGroups(groups)) return;
  const std::int64_t picture = uiImageGet(uiPictureOfMenuItem(kMenuGroups), 16, 16);
  for (const VEPERSON_ITEM& group : groups) addItem(combo, group.zName, group.iId, picture);
  rt::guiSetState(combo, 0);
}

void vespneuFillVereine() {
  std::vector<VEPICK_CLUB> clubs;
  vepickQueryClubs(clubs);
  vepickPutClubs({g(COM_VEREIN)}, clubs, {"< keinem Verein zuordnen >", false, 0});
  vepickPutClubs({g(COM_STARTRECHT)}, clubs, {"< kein Startrecht anlegen >", false, 0});
}

std::string vespneuGetNation(std::int64_t combo) {
  const long long entry = rt::guiGetState(combo);
  if (entry <= 0) return "";
  return rt::guiGetItemText(combo, static_cast<int>(entry)).substr(0, 3);
}

int vespneuCreateSportler() {
  VESPNEU_FORM f;
  f.zName = rt::guiGetText(g(STR_NAME));
  f.zVorname = rt::guiGetText(g(STR_VORNAME));
  f.zNation1 = vespneuGetNation(g(COM_NATION1));
  f.zNation2 = vespneuGetNation(g(COM_NATION2));
  f.zNation3 = vespneuGetNation(g(COM_NATION3));
  f.zStrassenr = rt::guiGetText(g(STR_ADRESSE));
  f.zPlz = rt::guiGetText(g(STR_PLZ));
  f.zOrt = rt::guiGetText(g(STR_ORT));
  f.zTel = rt::guiGetText(g(STR_TEL));
  f.zFax = rt::guiGetText(g(STR_FAX));
  f.zEmail = rt::guiGetText(g(STR_MAIL));
  f.iGeschlecht = uiGenderGet(g(OPT_GENSM), g(OPT_GENSW));
  f.iGeburtstag = uiDateGet(g(DAT_GEBURTSDATUM));
  if (rt::guiGetState(g(COM_VEREIN)) > 0) f.iVerein = chosen(COM_VEREIN);
  f.zMitgliedsnummer = rt::guiGetText(g(STR_VEREINMGNR));
  f.iGruppe = chosen(COM_GRUPPE);
  if (rt::guiGetState(g(COM_STARTRECHT)) > 0) f.iStartrecht = chosen(COM_STARTRECHT);
  f.iStartrechtVon = uiDateGet(g(DAT_STARTRECHT));
  f.zLizenznummer = rt::guiGetText(g(STR_LIZENZNR));
  f.iLizenzBis = uiDateGet(g(DAT_LIZENZ));
  f.iAttestBis = uiDateGet(g(DAT_ATTEST));
  // The licence number field takes digits: anything else typed is refused with a word, not stored.
  if (!uiNumbersValid({{g(STR_LIZENZNR), kMiscNumberCode, "DSV-Jahreslizenz"}})) return 0;
  const std::int64_t athlete = vespneuCreate(f);
  if (athlete < 0) return 0;
  if (rt::guiGetState(g(CHE_WEBUPLOAD)) == 1) {
    // Without a login there is nobody to send to: the login's problems are shown and the upload
    // is skipped; the athlete stays created.
    if (webEnsureLogin() == 1)
      _webpersUploadSportler(athlete, 0);
    else
      sysMessageShow("Verbindung zu DORoze fehlgeschlagen", "doroze-init", 2, 1, 1, "OK");
  }
  return 1;
}

void vespneuClearForm() {
  for (Id id : {STR_ADRESSE, STR_FAX, STR_LIZENZNR, STR_MAIL, STR_NAME, STR_ORT, STR_PLZ, STR_TEL, STR_VEREINMGNR,
                STR_VORNAME})
    rt::guiSetText(g(id), "");
  for (Id id : {COM_NATION1, COM_NATION2, COM_NATION3}) rt::guiSetState(g(id), 0);
  uiDateSet(g(DAT_ATTEST), 0);
}

bool vespneuSave() {
  const int created = vespneuCreateSportler();
  uiMessageShow("Neuen Sportler anlegen", VESPNEU_KEY, 1, 0, 1, "OK");
  if (created != 1) return false;
  vespneuClearForm();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void vespneuHookUiDefinition() {
  using pagekit::label;
  uiContainerBegin("VESPNEU", "Neuen Sportler anlegen", 1);
  dlgSingleBox("0", "", "", 800);
  dlgVBox("no");

  dlgFrame("", "Personendaten");
  dlgHBox("equal");
  dlgGridBox(2, "item:2");
  label("Name:");
  dlgGadget("string", "#STR_VESPNEU_NAME");
  label("Vorname:");
  dlgGadget("string", "#STR_VESPNEU_VORNAME");
  label("Geschlecht:");
  dlgHBox("no");
  dlgGadget("option", "#OPT_VESPNEU_GENSM", "männlich");
  dlgGadget("option", "#OPT_VESPNEU_GENSW", "weiblich");
  dlgClose();
  label("Geburtsdatum:");
  dlgGadget("date", "#DAT_VESPNEU_GEBURTSDATUM");
  label("Nationalität:");
  dlgHBox("equal");
  for (const char* id : {"#COM_VESPNEU_NATION1", "#COM_VESPNEU_NATION2", "#COM_VESPNEU_NATION3"})
    dlgGadget("combobox", id, "", "", -1, -1, -1, -1, "class='fill-nation-person'");
  dlgClose();
  dlgClose();  // left grid
  dlgGridBox(2, "item:2");
  label("Adresse:");
  dlgGadget("string", "#STR_VESPNEU_ADRESSE");
  label("PLZ, Ort:");
  dlgHBox("item:2");
  dlgGadget("string", "#STR_VESPNEU_PLZ", "", "", 150);
  dlgGadget("string", "#STR_VESPNEU_ORT");
  dlgClose();
  label("Telefon:");
  dlgGadget("string", "#STR_VESPNEU_TEL");
  label("Telefax:");
  dlgGadget("string", "#STR_VESPNEU_FAX");
  label("E-Mail:");
  dlgGadget("string", "#STR_VESPNEU_MAIL");
  dlgClose();  // right grid
  dlgClose();  // halves
  dlgClose();  // frame

  dlgFrame("", "Verein");
  dlgGridBox(2, "item:2");
  label("Vereinsmitglied:");
  dlgHBox("item:1");
  dlgGadget("combobox", "#COM_VESPNEU_VEREIN", "", "#KX_ComboBox_Image");
  label("Mitgliedsnummer:");
  dlgGadget("string", "#STR_VESPNEU_VEREINMGNR", "", "", 150);
  dlgClose();
  label("Gruppe:");
  dlgGadget("combobox", "#COM_VESPNEU_GRUPPE", "", "#KX_ComboBox_Image");
  dlgClose();  // grid
  dlgClose();  // frame

  dlgFrame("", "Wettkampf");
  dlgGridBox(4, "item:2");
  label("Startrecht:");
  dlgGadget("combobox", "#COM_VESPNEU_STARTRECHT", "", "#KX_ComboBox_Image");
  label("seit:");
  dlgGadget("date", "#DAT_VESPNEU_STARTRECHT", "", "#KX_Date_CheckBox", 150);
  label("DSV-Jahreslizenz:");
  dlgGadget("string", "#STR_VESPNEU_LIZENZNR", "", "#KX_String_Numeric");
  label("gültig bis:");
  dlgGadget("date", "#DAT_VESPNEU_LIZENZ", "", "#KX_Date_CheckBox", 150);
  label("Sportattest bis:");
  dlgGadget("date", "#DAT_VESPNEU_ATTEST", "", "#KX_Date_CheckBox");
  dlgClose();  // grid
  dlgClose();  // frame

  dlgFrame("#FRM_VESPNEU_WEB", "DORoze");
  dlgGadget("checkbox", "#CHE_VESPNEU_WEBUPLOAD", "Sportler nach DORoze hochladen (Basisdaten)");
  dlgClose();

  dlgSingleBox("0", "no");
  dlgGadget("button", "#BUT_VESPNEU_SPEICHERN", "Sportler neu anlegen", "#KX_Button_Default");
  dlgClose();

  dlgClose();  // column
  dlgClose();  // box
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("VESPNEU", kMenuNewAthlete);
}

void vespneuHookUiLoaded() {
  rt::guiSetState(g(OPT_GENSM), 1);
  rt::guiSetAttribute(g(STR_LIZENZNR), rt::kGuiAttrMaximum, 6);
  // A new athlete has no licence or attest until a date is ticked: none expires today by itself.
  for (Id id : {DAT_LIZENZ, DAT_ATTEST}) uiDateSet(g(id), 0);
  // The new athlete is created by the button; the page keeps what was typed over a visit of other
  // pages, and quitting asks. The upload is an option of the creation.
  UI_FORM form{g(CON), g(BUT_SPEICHERN), {}, {}, [] { return vespneuSave(); }, true};
  for (Id id : {STR_NAME, STR_VORNAME, OPT_GENSM, OPT_GENSW, DAT_GEBURTSDATUM, COM_NATION1, COM_NATION2, COM_NATION3,
                STR_ADRESSE, STR_PLZ, STR_ORT, STR_TEL, STR_FAX, STR_MAIL, COM_VEREIN, STR_VEREINMGNR, COM_GRUPPE,
                COM_STARTRECHT, DAT_STARTRECHT, STR_LIZENZNR, DAT_LIZENZ, DAT_ATTEST})
    form.fields.push_back(g(id));
  uiFormBind(std::move(form));
  uiFormChoices(g(CON), {g(CHE_WEBUPLOAD)});
}

void vespneuUiEvents(UI_EVENT* event) {
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      if (uiDataChangeCheck(g(COM_GRUPPE), "db.ve.gruppe") == 1) vespneuFillGruppen();
      if (uiDataChangeCheck(g(COM_VEREIN), "db.ve.verein") == 1) vespneuFillVereine();
      break;
    case UiAction::Click:
      if (uiEventGetGadget(event) == g(BUT_SPEICHERN)) uiFormSaveButton(g(BUT_SPEICHERN));
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &vespneuHookUiDefinition},
    {SysEvent::UiLoaded, &vespneuHookUiLoaded},
};

}  // namespace

extern const SysModule vespneuModule;
const SysModule vespneuModule = {kIdNames, kHooks, &vespneuUiEvents};
