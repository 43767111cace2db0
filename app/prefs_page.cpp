// Settings page: group list and seven panels, schema-driven binding of the controls to the settings,
// the mail-account editor, the template editor, the font dialog and the requesters.
#include "app/prefs_page.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/res.h"
#include "app/sys.h"
#include "online/mail.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiRequester.h"
#include "ui/uiWindow.h"

// Settings, mail accounts and templates into the controls.
static void prefsToDialog();
// The bound controls into the settings, values as typed.
static void prefsFromDialog();

namespace {

// Builds the settings page and moves values between its controls and the stored settings. The
// definition hook creates a group list and seven panels; the loaded hook then fills the lists and
// binds three forms, each with its own save button. prefsToDialog and prefsFromDialog walk the
// same schema, so an ordinary setting needs no transfer code of its own. Mail accounts and
// templates lie outside that schema: their list rows carry the index into the account or template
// vector as item data, which must be kept in step with the vector. prefsUiEvents hands clicks and
// selections to these functions.
constexpr std::int64_t kNoControl = -65535;

// The module's control identifiers, in the order of its block of control numbers.
#define PREFS_IDS(X)                                               \
  X(CON, "#CON_PREFS")                                             \
  X(LIV_AUSWAHL, "#LIV_PREFS_AUSWAHL")                             \
  X(BUT_OK, "#BUT_PREFS_OK")                                       \
  X(CON_START, "#CON_PREFS_START")                                 \
  X(TXT_START, "#TXT_PREFS_START")                                 \
  X(STR_STARTTEMP, "#STR_PREFS_STARTTEMP")                         \
  X(STR_STARTPROGRAM, "#STR_PREFS_STARTPROGRAM")                   \
  X(STR_STARTUSER, "#STR_PREFS_STARTUSER")                         \
  X(STR_STARTANWDATEN, "#STR_PREFS_STARTANWDATEN")                 \
  X(CON_GENERAL, "#CON_PREFS_GENERAL")                             \
  X(TXT_GENERAL, "#TXT_PREFS_GENERAL")                             \
  X(TXT_GENERAL_ANZEIGE, "#TXT_PREFS_GENERAL_ANZEIGE")             \
  X(STR_GENERALFONTNAME, "#STR_PREFS_GENERALFONTNAME")             \
  X(STR_GENERALFONTSIZE, "#STR_PREFS_GENERALFONTSIZE")             \
  X(BUT_GENERALFONT, "#BUT_PREFS_GENERALFONT")                     \
  X(CHE_GENERALBACKGROUND, "#CHE_PREFS_GENERALBACKGROUND")         \
  X(CHE_GENERALTITELVERSION, "#CHE_PREFS_GENERALTITELVERSION")     \
  X(COM_GENERALNAME, "#COM_PREFS_GENERALNAME")                     \
  X(TXT_GENERAL_START, "#TXT_PREFS_GENERAL_START")                 \
  X(OPT_GENERALSTARTMODEVE, "#OPT_PREFS_GENERALSTARTMODEVE")       \
  X(OPT_GENERALSTARTMODEWK, "#OPT_PREFS_GENERALSTARTMODEWK")       \
  X(CHE_GENERALPOSMERKEN, "#CHE_PREFS_GENERALPOSMERKEN")           \
  X(CHE_GENERALSTARTUPDATE, "#CHE_PREFS_GENERALSTARTUPDATE")       \
  X(TXT_GENERAL_EXIT, "#TXT_PREFS_GENERAL_EXIT")                   \
  X(CHE_GENERALEXITFRAGE, "#CHE_PREFS_GENERALEXITFRAGE")           \
  X(TXT_GENERAL_EXPORT, "#TXT_PREFS_GENERAL_EXPORT")               \
  X(OPT_GENERALEXPORTOEFFNEN, "#OPT_PREFS_GENERALEXPORTOEFFNEN")   \
  X(OPT_GENERALEXPORTHINWEIS, "#OPT_PREFS_GENERALEXPORTHINWEIS")   \
  X(OPT_GENERALEXPORTNICHTS, "#OPT_PREFS_GENERALEXPORTNICHTS")     \
  X(OPT_GENERALEXPORTFRAGEN, "#OPT_PREFS_GENERALEXPORTFRAGEN")     \
  X(OPT_GENERALEXPORTERSETZEN, "#OPT_PREFS_GENERALEXPORTERSETZEN") \
  X(CON_PATH, "#CON_PREFS_PATH")                                   \
  X(TXT_PATH, "#TXT_PREFS_PATH")                                   \
  X(TXT_PATH_DAT, "#TXT_PREFS_PATH_DAT")                           \
  X(STR_PATHSET, "#STR_PREFS_PATHSET")                             \
  X(BUT_PATHSET, "#BUT_PREFS_PATHSET")                             \
  X(STR_PATHDBCONFIG, "#STR_PREFS_PATHDBCONFIG")                   \
  X(BUT_PATHDBCONFIG, "#BUT_PREFS_PATHDBCONFIG")                   \
  X(STR_PATHTEXTS, "#STR_PREFS_PATHTEXTS")                         \
  X(BUT_PATHTEXTS, "#BUT_PREFS_PATHTEXTS")                         \
  X(STR_PATHTEXTSCUSTOM, "#STR_PREFS_PATHTEXTSCUSTOM")             \
  X(BUT_PATHTEXTSCUSTOM, "#BUT_PREFS_PATHTEXTSCUSTOM")             \
  X(STR_PATHMAIL, "#STR_PREFS_PATHMAIL")                           \
  X(BUT_PATHMAIL, "#BUT_PREFS_PATHMAIL")                           \
  X(STR_PATHNATIONCODE, "#STR_PREFS_PATHNATIONCODE")               \
  X(BUT_PATHNATIONCODE, "#BUT_PREFS_PATHNATIONCODE")               \
  X(TXT_PATH_VZ, "#TXT_PREFS_PATH_VZ")                             \
  X(STR_PATHSTAND, "#STR_PREFS_PATHSTAND")                         \
  X(BUT_PATHSTAND, "#BUT_PREFS_PATHSTAND")                         \
  X(STR_PATHUPDATE, "#STR_PREFS_PATHUPDATE")                       \
  X(BUT_PATHUPDATE, "#BUT_PREFS_PATHUPDATE")                       \
  X(STR_PATHVL, "#STR_PREFS_PATHVL")                               \
  X(BUT_PATHVL, "#BUT_PREFS_PATHVL")                               \
  X(STR_PATHLISTEN, "#STR_PREFS_PATHLISTEN")                       \
  X(BUT_PATHLISTEN, "#BUT_PREFS_PATHLISTEN")                       \
  X(CON_EMAIL, "#CON_PREFS_EMAIL")                                 \
  X(TXT_EMAIL, "#TXT_PREFS_EMAIL")                                 \
  X(LII_EMAILACCOUNTS, "#LII_PREFS_EMAILACCOUNTS")                 \
  X(STR_EMAILACCOUNTNAME, "#STR_PREFS_EMAILACCOUNTNAME")           \
  X(STR_EMAILACCOUNTADR, "#STR_PREFS_EMAILACCOUNTADR")             \
  X(STR_EMAILACCOUNTSERVER, "#STR_PREFS_EMAILACCOUNTSERVER")       \
  X(STR_EMAILACCOUNTUSER, "#STR_PREFS_EMAILACCOUNTUSER")           \
  X(STR_EMAILACCOUNTPASS, "#STR_PREFS_EMAILACCOUNTPASS")           \
  X(STR_EMAILACCOUNTPORT, "#STR_PREFS_EMAILACCOUNTPORT")           \
  X(CHE_EMAILSSL, "#CHE_PREFS_EMAILSSL")                           \
  X(EDT_EMAILSIGTEXT, "#EDT_PREFS_EMAILSIGTEXT")                   \
  X(BUT_EMAILACCOUNTADD, "#BUT_PREFS_EMAILACCOUNTADD")             \
  X(BUT_EMAILACCOUNTDEL, "#BUT_PREFS_EMAILACCOUNTDEL")             \
  X(CON_WEB, "#CON_PREFS_WEB")                                     \
  X(TXT_WEB, "#TXT_PREFS_WEB")                                     \
  X(CHE_WEBAKTIV, "#CHE_PREFS_WEBAKTIV")                           \
  X(TXT_WEB_API, "#TXT_PREFS_WEB_API")                             \
  X(STR_WEBSERVER, "#STR_PREFS_WEBSERVER")                         \
  X(CHE_WEBHTTP, "#CHE_PREFS_WEBHTTP")                             \
  X(STR_WEBBENUTZER, "#STR_PREFS_WEBBENUTZER")                     \
  X(STR_WEBPASSWORT, "#STR_PREFS_WEBPASSWORT")                     \
  X(TXT_WEB_FTP, "#TXT_PREFS_WEB_FTP")                             \
  X(STR_WEBFTPSERVER, "#STR_PREFS_WEBFTPSERVER")                   \
  X(STR_WEBFTPBENUTZER, "#STR_PREFS_WEBFTPBENUTZER")               \
  X(STR_WEBFTPPASSWORT, "#STR_PREFS_WEBFTPPASSWORT")               \
  X(STR_WEBFTPHOME, "#STR_PREFS_WEBFTPHOME")                       \
  X(CON_DRUCK, "#CON_PREFS_DRUCK")                                 \
  X(TXT_DRUCK, "#TXT_PREFS_DRUCK")                                 \
  X(TXT_DRUCK_KOPFFUSS, "#TXT_PREFS_DRUCK_KOPFFUSS")               \
  X(STR_DRUCKKOPFM, "#STR_PREFS_DRUCKKOPFM")                       \
  X(STR_DRUCKKOPFR, "#STR_PREFS_DRUCKKOPFR")                       \
  X(STR_DRUCKFUSSM, "#STR_PREFS_DRUCKFUSSM")                       \
  X(TXT_DRUCK_SONSTIG, "#TXT_PREFS_DRUCK_SONSTIG")                 \
  X(STR_DRUCKUNTERSCHR, "#STR_PREFS_DRUCKUNTERSCHR")               \
  X(BUT_DRUCKUNTERSCHR, "#BUT_PREFS_DRUCKUNTERSCHR")               \
  X(CON_TEXTS, "#CON_PREFS_TEXTS")                                 \
  X(TXT_TEXTS, "#TXT_PREFS_TEXTS")                                 \
  X(LIV_TEXTSLIST, "#LIV_PREFS_TEXTSLIST")                         \
  X(STR_TEXTBEZ, "#STR_PREFS_TEXTBEZ")                             \
  X(STR_TEXTBES, "#STR_PREFS_TEXTBES")                             \
  X(EDT_TEXTINH, "#EDT_PREFS_TEXTINH")                             \
  X(BUT_TEXTSPEICHERN, "#BUT_PREFS_TEXTSPEICHERN")                 \
  X(TXT_DATA, "#TXT_PREFS_DATA")
// Each pair ties the short name used by the code here to the identifier string used in the page
// definition and in the schema rows of the settings. A control renamed in one place has to be
// renamed in the others, or the setting loses its control.
QUV_DECLARE_IDS(prefs, PREFS_IDS)

// The page record.
struct Page {
  // Lets panelChoice skip the hiding and showing when the same group is chosen again.
  std::int64_t shownPanel = 0;  // panel container shown last; 0 while the start panel is shown
};

Page& page() {
  static Page p;
  return p;
}

using pagekit::text;

using pagekit::setText;

// Leading digits (after blanks and a sign) as a number; 0 when there are none.
std::int64_t leadingInt(const std::string& s) {
  // Reads "12 pt" as 12, "-5" as -5 and "abc" as 0. The loop stops taking digits once the value is
  // large, well before the next multiplication by ten could leave the 64-bit range.
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 100000000000000000; ++i) v = v * 10 + (s[i] - '0');
  return negative ? -v : v;
}

double leadingDouble(const std::string& s) {
  // strtod leaves end at the start when it could read nothing, which tells "no number" from a
  // typed 0; both give 0.0. Text behind the number is ignored.
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  return end == s.c_str() ? 0.0 : v;
}

std::string decimalText(double v) {
  // to_string writes six decimals, and the zeros at the end are cut: 2.5 goes from "2.500000" to
  // "2.5", 3 from "3.000000" over "3." to "3". The test for a point keeps the zeros of a whole
  // number such as "10" out of reach. Digits beyond the sixth decimal are lost.
  std::string t = std::to_string(v);
  if (t.find('.') != std::string::npos) {
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
  }
  return t;
}

// --- page definition ----------------------------------------------------------------------------

using pagekit::label;

// Adds an empty cell of the same span below the caption, so that inside a grid the following row
// starts in the first column again.
void heading(const std::string& ident, const std::string& caption, std::int64_t colspan = -1) {
  dlgGadget("text", ident, caption, "", -1, -1, colspan, -1, "class='style-big'");
  dlgEmpty(colspan);
}

void subheading(const std::string& ident, const std::string& caption, std::int64_t colspan) {
  dlgGadget("text", ident, caption, "", -1, -1, colspan, -1, "class='style-bold'");
}

void changeButton(const std::string& ident) {
  // The box around the button takes up the grid cell and holds the button at its natural size on
  // the right.
  dlgSingleBox("0", "no", "right");
  dlgGadget("button", ident, "ändern");
  dlgClose();
}

// A row of the path grid: label, text field, "ändern".
void pathRow(const std::string& caption, const std::string& field, const std::string& button) {
  // Fills exactly three cells, so it fits only into a grid of three columns; in another grid all
  // following rows would shift.
  label(caption);
  dlgGadget("string", field);
  changeButton(button);
}

void panel(const std::string& ident, const std::string& expand = "no") {
  // Created invisible, since only one panel is to be seen at a time. The start panel opens its
  // container itself without this attribute and is therefore the one visible at first. Each call
  // needs a panelEnd, which closes the two levels opened here.
  dlgContainer(ident, "#KX_Container_Flat", "invisible='yes'");
  dlgVBox(expand);
}

void panelEnd() {
  dlgClose();  // vbox
  dlgClose();  // container
}

void definePanelStart() {
  dlgContainer("#CON_PREFS_START", "#KX_Container_Flat");
  dlgVBox("no");
  dlgGadget("text", "#TXT_PREFS_START", "Bitte wählen Sie eine Gruppe aus der linken Liste aus.");
  dlgEmpty();
  dlgFrame("", "Platzhalter-Erklärungen");
  dlgGridBox(2, "item:2");
  label("Temporäres Verzeichnis (%TEMPVERZEICHNIS%):");
  // These four fields are read-only and belong to no setting. prefsToDialog fills them with the
  // expanded folders, so the user can see what each placeholder stands for.
  dlgGadget("string", "#STR_PREFS_STARTTEMP", "", "#KX_String_ReadOnly");
  label("Programmverzeichnis (%PROGRAMMPFAD%):");
  dlgGadget("string", "#STR_PREFS_STARTPROGRAM", "", "#KX_String_ReadOnly");
  label("Benutzerverzeichnis (%BENUTZERVERZEICHNIS%):");
  dlgGadget("string", "#STR_PREFS_STARTUSER", "", "#KX_String_ReadOnly");
  label("Anwendungsdatenordner (%ANWENDUNGSDATEN%):");
  dlgGadget("string", "#STR_PREFS_STARTANWDATEN", "", "#KX_String_ReadOnly");
  dlgClose();  // grid
  dlgClose();  // frame
  panelEnd();
}

void definePanelGeneral() {
  panel("#CON_PREFS_GENERAL");
  heading("#TXT_PREFS_GENERAL", "Allgemeine Einstellungen");
  // Four columns: a label and up to three cells behind it. Controls that stand alone beside their
  // label span 3, and the headings and empty rows span 4, so that each row comes out full.
  dlgGridBox(4, "item:4");
  subheading("#TXT_PREFS_GENERAL_ANZEIGE", "Darstellung und Anzeige", 4);
  label("Zeichensatz:");
  // Name and size are read-only and change through fontChoice only, but they are still the
  // controls bound to "Font-Schriftart" and "Font-Hoehe", from which saving reads the values.
  dlgGadget("string", "#STR_PREFS_GENERALFONTNAME", "", "#KX_String_ReadOnly", 80);
  dlgGadget("string", "#STR_PREFS_GENERALFONTSIZE", "", "#KX_String_ReadOnly", 80);
  changeButton("#BUT_PREFS_GENERALFONT");
  label("Fensterhintergrund:");
  dlgGadget("checkbox", "#CHE_PREFS_GENERALBACKGROUND", "Hintergrundfarbe aktivieren", "", -1, -1, 3);
  label("Titelleiste:");
  dlgGadget("checkbox", "#CHE_PREFS_GENERALTITELVERSION", "Programmversion anzeigen", "", -1, -1, 3);
  label("Anzeige von Namen:");
  // Created empty; prefsHookUiLoaded adds the entries, and their order gives the stored number.
  dlgGadget("combobox", "#COM_PREFS_GENERALNAME", "", "", -1, -1, 3);
  dlgEmpty(4);
  subheading("#TXT_PREFS_GENERAL_START", "Programmstart", 4);
  label("Modus beim Start:");
  dlgHBox("no", 3);
  // The group attribute ties options together, so that choosing one releases the others of that
  // group only. The number stored for a choice comes from the order of the controls in the schema
  // row and not from the order on screen: here "Verein" is 0 and "Wettkampf" is 1.
  dlgGadget("option", "#OPT_PREFS_GENERALSTARTMODEVE", "Verein", "", -1, -1, -1, -1, "group='startmodus'");
  dlgGadget("option", "#OPT_PREFS_GENERALSTARTMODEWK", "Wettkampf", "", -1, -1, -1, -1, "group='startmodus'");
  dlgClose();
  label("Größe und Position:");
  dlgGadget("checkbox", "#CHE_PREFS_GENERALPOSMERKEN", "Fenstergröße und -position merken", "", -1, -1, 3);
  label("Aktualisierungen:");
  dlgGadget("checkbox", "#CHE_PREFS_GENERALSTARTUPDATE", "beim Start nach Aktualisierungen suchen", "", -1, -1, 3);
  dlgEmpty(4);
  subheading("#TXT_PREFS_GENERAL_EXIT", "Programmende", 4);
  label("Beenden von QUV:");
  dlgGadget("checkbox", "#CHE_PREFS_GENERALEXITFRAGE", "Sicherheitsabfrage anzeigen", "", -1, -1, 3);
  dlgEmpty(4);
  subheading("#TXT_PREFS_GENERAL_EXPORT", "Export", 4);
  label("Erstellte Dateien:");
  dlgHBox("no", 3);
  dlgGadget("option", "#OPT_PREFS_GENERALEXPORTOEFFNEN", "nach dem Erstellen öffnen", "", -1, -1, -1, -1,
            "group='exportverhalten'");
  dlgGadget("option", "#OPT_PREFS_GENERALEXPORTHINWEIS", "Hinweis anzeigen", "", -1, -1, -1, -1,
            "group='exportverhalten'");
  dlgGadget("option", "#OPT_PREFS_GENERALEXPORTNICHTS", "nichts tun", "", -1, -1, -1, -1,
            "group='exportverhalten'");
  dlgClose();
  label("Dateien ersetzen:");
  dlgHBox("no", 3);
  // A group of its own next to "exportverhalten", because both questions are answered
  // independently of each other and are stored in two settings.
  dlgGadget("option", "#OPT_PREFS_GENERALEXPORTFRAGEN", "jeweils nachfragen", "", -1, -1, -1, -1,
            "group='exportersetzen'");
  dlgGadget("option", "#OPT_PREFS_GENERALEXPORTERSETZEN", "immer ersetzen", "", -1, -1, -1, -1,
            "group='exportersetzen'");
  dlgClose();
  dlgClose();  // grid
  panelEnd();
}

void definePanelPath() {
  panel("#CON_PREFS_PATH");
  heading("#TXT_PREFS_PATH", "Zugriffspfade von QUV");
  // Three columns to match pathRow; the second one, with the path, takes the spare width.
  dlgGridBox(3, "item:2");
  subheading("#TXT_PREFS_PATH_DAT", "Dateien", 3);
  pathRow("Einstellungsdatei:", "#STR_PREFS_PATHSET", "#BUT_PREFS_PATHSET");
  pathRow("Datenbankkonfigurations-Datei:", "#STR_PREFS_PATHDBCONFIG", "#BUT_PREFS_PATHDBCONFIG");
  pathRow("Textbaustein-Datei (Standards):", "#STR_PREFS_PATHTEXTS", "#BUT_PREFS_PATHTEXTS");
  pathRow("Textbaustein-Datei (geändert):", "#STR_PREFS_PATHTEXTSCUSTOM", "#BUT_PREFS_PATHTEXTSCUSTOM");
  pathRow("E-Mail-Kontendatei:", "#STR_PREFS_PATHMAIL", "#BUT_PREFS_PATHMAIL");
  pathRow("Ländercodes-Datei:", "#STR_PREFS_PATHNATIONCODE", "#BUT_PREFS_PATHNATIONCODE");
  dlgEmpty(3);
  subheading("#TXT_PREFS_PATH_VZ", "Verzeichnisse", 3);
  pathRow("Verzeichnis zum Öffnen/Speichern:", "#STR_PREFS_PATHSTAND", "#BUT_PREFS_PATHSTAND");
  pathRow("Verzeichnis für Aktualisierungen:", "#STR_PREFS_PATHUPDATE", "#BUT_PREFS_PATHUPDATE");
  pathRow("Verzeichnis für Vorlagen:", "#STR_PREFS_PATHVL", "#BUT_PREFS_PATHVL");
  pathRow("Verzeichnis für Listen:", "#STR_PREFS_PATHLISTEN", "#BUT_PREFS_PATHLISTEN");
  dlgClose();  // grid
  panelEnd();
}

void definePanelEmail() {
  panel("#CON_PREFS_EMAIL");
  heading("#TXT_PREFS_EMAIL", "E-Mail-Optionen");
  dlgFrame("", "E-Mail-Konten");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_PREFS_EMAILACCOUNTS", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection", -1, 150);
  dlgGridBox(2, "item:2");
  label("Absendername:");
  dlgHBox("no");
  dlgGadget("string", "#STR_PREFS_EMAILACCOUNTNAME", "", "", 150);
  dlgGadget("text", "", "Absenderadresse:", "#KX_Text_Right");
  dlgGadget("string", "#STR_PREFS_EMAILACCOUNTADR", "", "", 150);
  dlgClose();
  label("SMTP-Server:");
  dlgHBox("no");
  dlgGadget("string", "#STR_PREFS_EMAILACCOUNTSERVER", "", "", 150);
  dlgGadget("text", "", "Benutzername:", "#KX_Text_Right");
  dlgGadget("string", "#STR_PREFS_EMAILACCOUNTUSER", "", "", 150);
  dlgGadget("text", "", "Passwort:", "#KX_Text_Right");
  dlgGadget("string", "#STR_PREFS_EMAILACCOUNTPASS", "", "#KX_String_Password", 150);
  dlgGadget("text", "", "Port:", "#KX_Text_Right");
  // The numeric style only helps while typing. accountSave checks the text again, because the
  // range from 1 to 65535 is tested there.
  dlgGadget("string", "#STR_PREFS_EMAILACCOUNTPORT", "", "#KX_String_Numeric", 150);
  dlgClose();
  // Fills the label column, so that the check box stands below the text fields.
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_PREFS_EMAILSSL", "SSL für das Senden von E-Mails benutzen");
  label("Signatur:");
  dlgGadget("editor", "#EDT_PREFS_EMAILSIGTEXT", "", "", -1, 150);
  dlgClose();  // grid
  dlgHBox("no");
  dlgGadget("button", "#BUT_PREFS_EMAILACCOUNTADD", "Konto hinzufügen");
  dlgGadget("button", "#BUT_PREFS_EMAILACCOUNTDEL", "Konto löschen");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  panelEnd();
}

void definePanelWeb() {
  panel("#CON_PREFS_WEB");
  heading("#TXT_PREFS_WEB", "Einstellungen zu DORoze");
  dlgGadget("checkbox", "#CHE_PREFS_WEBAKTIV", "DORoze nutzen");
  dlgGridBox(2, "item:2");
  subheading("#TXT_PREFS_WEB_API", "API-Zugriff", 2);
  label("Serverpfad (ohne Protokoll):");
  dlgGadget("string", "#STR_PREFS_WEBSERVER");
  // Fills the label column, as the check box carries its own caption.
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_PREFS_WEBHTTP", "HTTP anstelle von HTTPS nutzen");
  label("Zugriffsbenutzername (Adminrechte):");
  dlgGadget("string", "#STR_PREFS_WEBBENUTZER");
  label("Zugriffspasswort:");
  // Passwords are never shown on screen.
  dlgGadget("string", "#STR_PREFS_WEBPASSWORT", "", "#KX_String_Password");
  dlgEmpty(2);
  subheading("#TXT_PREFS_WEB_FTP", "FTP-Zugriff", 2);
  label("FTP-Server:");
  dlgGadget("string", "#STR_PREFS_WEBFTPSERVER");
  label("FTP-Benutzername:");
  dlgGadget("string", "#STR_PREFS_WEBFTPBENUTZER");
  label("FTP-Passwort:");
  dlgGadget("string", "#STR_PREFS_WEBFTPPASSWORT", "", "#KX_String_Password");
  label("Einstiegsverzeichnis:");
  dlgGadget("string", "#STR_PREFS_WEBFTPHOME");
  dlgClose();  // grid
  panelEnd();
}

void definePanelDruck() {
  panel("#CON_PREFS_DRUCK");
  heading("#TXT_PREFS_DRUCK", "Druckeinstellungen");
  // Stands outside the grid, so it takes no column span, unlike the subheadings within a grid.
  subheading("#TXT_PREFS_DRUCK_KOPFFUSS", "Kopf- und Fußbereich", -1);
  dlgGridBox(3, "item:2,3");
  dlgGadget("text", "", "Sie können die Texte im Kopf- und Fußbereich von gedruckten Dokumenten anpassen.", "",
            -1, -1, 3);
  // Leaves the cell above the row labels empty, so the two captions stand above the second and
  // third column, where the texts for the middle and the right side follow.
  dlgEmpty();
  dlgGadget("text", "", "Mitte (zentriert)");
  dlgGadget("text", "", "Rechts (rechtsbündig)");
  label("Kopfbereich:");
  dlgGadget("string", "#STR_PREFS_DRUCKKOPFM");
  dlgGadget("string", "#STR_PREFS_DRUCKKOPFR");
  label("Fußbereich:");
  dlgGadget("string", "#STR_PREFS_DRUCKFUSSM");
  // The footer has no setting for the right side; this fills the third cell and completes the row.
  dlgEmpty();
  dlgClose();  // grid
  dlgEmpty();
  subheading("#TXT_PREFS_DRUCK_SONSTIG", "Sonstiges", -1);
  dlgGridBox(3, "item:2");
  pathRow("Unterschriftendatei (PNG):", "#STR_PREFS_DRUCKUNTERSCHR", "#BUT_PREFS_DRUCKUNTERSCHR");
  dlgClose();  // grid
  panelEnd();
}

void definePanelTexts() {
  // This panel may grow, unlike the others: its third item, the row with list and editor behind
  // the heading and its empty line, takes the spare height.
  panel("#CON_PREFS_TEXTS", "item:3");
  heading("#TXT_PREFS_TEXTS", "Textbausteine");
  dlgHBox("item:2");
  dlgFrame("", "Vorhandene Textbausteine");
  // Wide enough for the program's longest template name ("Vereinsmeldung-Versicherung-...").
  dlgGadget("listview", "#LIV_PREFS_TEXTSLIST", "", "", 320);
  dlgClose();
  dlgFrame("", "Textbaustein bearbeiten");
  dlgGridBox(2, "item:2", "item:3");
  label("Bezeichnung:");
  // Name and description are shown only. The full name stands here while the list may show a
  // shortened one, and templateSave writes this field back into the template, so it must hold the
  // full name.
  dlgGadget("string", "#STR_PREFS_TEXTBEZ", "", "#KX_String_ReadOnly");
  label("Beschreibung:");
  dlgGadget("string", "#STR_PREFS_TEXTBES", "", "#KX_String_ReadOnly");
  label("Inhalt:");
  dlgGadget("editor", "#EDT_PREFS_TEXTINH", "", "#KX_Editor_WordWrap");
  dlgEmpty();
  dlgSingleBox("0", "no", "left");
  dlgGadget("button", "#BUT_PREFS_TEXTSPEICHERN", "Änderungen speichern");
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // frame
  dlgClose();  // hbox
  panelEnd();
}

// The order has to match the captions in prefsHookUiLoaded, which pairs the two lists by index:
// entry 2 is "Druck" there and the print panel here. panelChoice also goes through this list to
// hide the panels.
const Id kPanels[7] = {CON_START, CON_GENERAL, CON_DRUCK, CON_EMAIL, CON_WEB, CON_PATH, CON_TEXTS};

// --- mail accounts ---------------------------------------------------------------------------------

const Id kAccountFields[] = {STR_EMAILACCOUNTNAME, STR_EMAILACCOUNTADR, STR_EMAILACCOUNTSERVER, STR_EMAILACCOUNTUSER, STR_EMAILACCOUNTPASS, STR_EMAILACCOUNTPORT, EDT_EMAILSIGTEXT};

// The line breaks separate the columns of a list row. The order is that of the columns added in
// prefsHookUiLoaded: name, address, user name.
std::string accountRow(const PG_MAIL_ACCOUNT& a) {
  return a.zName + "\n" + a.zAdresse + "\n" + a.zBenutzer;
}

// The account of the selected row, found through the row's item data (rows may have been sorted);
// -1 when no row is selected or the row names no account.
std::int64_t selectedAccount(int* row = nullptr) {
  std::int64_t list = g(LII_EMAILACCOUNTS);
  int selected = static_cast<int>(rt::guiGetState(list));
  // Handed out before the checks, so the caller gets the row as the list reports it, -1 included,
  // even when the result is -1.
  if (row) *row = selected;
  if (selected < 0) return -1;
  std::int64_t index = rt::guiGetItemData(list, selected);
  // Guards the vector access of the callers, which use the result as an index without a test of
  // their own.
  if (index < 0 || index >= static_cast<std::int64_t>(mailAccounts().size())) return -1;
  return index;
}

// Puts the form into the state for a new account: empty fields, no deletion, and the button named
// for adding. The caption is only a display; whether accountSave adds or changes depends on the
// selected row.
void accountFieldsClear() {
  for (Id f : kAccountFields) setText(f, "");
  rt::guiSetState(g(CHE_EMAILSSL), 0);
  rt::guiDisable(g(BUT_EMAILACCOUNTDEL), true);
  setText(BUT_EMAILACCOUNTADD, "Konto hinzufügen");
}

void accountSelected() {
  // Created before the early return and alive until the function is left, so it spans the filling
  // of the fields on both ways out.
  const UiFormShownOnReturn shown({g(BUT_EMAILACCOUNTADD)});
  std::int64_t index = selectedAccount();
  // Without a usable row the form is emptied and ready for a new account, so the data of the
  // account shown before cannot be saved under a new entry by mistake.
  if (index < 0) {
    accountFieldsClear();
    return;
  }
  const PG_MAIL_ACCOUNT& a = mailAccounts()[static_cast<std::size_t>(index)];
  setText(STR_EMAILACCOUNTNAME, a.zName);
  setText(STR_EMAILACCOUNTADR, a.zAdresse);
  setText(STR_EMAILACCOUNTSERVER, a.zServer);
  setText(STR_EMAILACCOUNTUSER, a.zBenutzer);
  setText(STR_EMAILACCOUNTPASS, a.zPasswort);
  setText(STR_EMAILACCOUNTPORT, std::to_string(a.iPort));
  rt::guiSetState(g(CHE_EMAILSSL), a.iSSL == 1 ? 1 : 0);
  setText(EDT_EMAILSIGTEXT, a.zSignatur);
  rt::guiDisable(g(BUT_EMAILACCOUNTDEL), false);
  // From now on the same button changes the selected account instead of adding one.
  setText(BUT_EMAILACCOUNTADD, "Speichern");
}

constexpr const char* kAccountsNotWritten =
    "Die E-Mail-Konten konnten nicht gespeichert werden: Die Datei der E-Mail-Konten kann nicht geschrieben "
    "werden.";

bool accountSave() {
  std::int64_t list = g(LII_EMAILACCOUNTS);
  // Digits only: "25a" or "5,87" is refused, not read as its leading digits.
  std::int64_t port = 0;
  std::string refused;
  // Comes before anything is changed, so a refused port leaves accounts and list as they were. The
  // extra test for less than 1 refuses 0 as well.
  if (!miscReadNumber(text(STR_EMAILACCOUNTPORT), kMiscNumberPort, "Port", port, refused) || port < 1) {
    // Refused here, not only when the first mail is sent.
    uiMessageShow("Der Port des Postausgangsservers muss eine Zahl von 1 bis 65535 sein (meist 25, 465 oder 587).", "",
                  kUiMsgError, 0, 1, "OK");
    rt::guiSetFocus(g(STR_EMAILACCOUNTPORT));
    return false;
  }
  int row = -1;
  std::int64_t index = selectedAccount(&row);
  auto& accounts = mailAccounts();
  // A full copy, so that a failed save can put the whole list back, whether an account was added
  // or changed.
  const std::vector<PG_MAIL_ACCOUNT> before = accounts;
  const bool added = index < 0;
  if (index < 0) {
    accounts.emplace_back();
    // The new account goes to the end, so with two accounts stored it gets index 2. The row
    // receives this index as item data, wherever the list places it.
    index = static_cast<std::int64_t>(accounts.size()) - 1;
    row = rt::guiAddItem(list, -1, "");
    rt::guiSetItemData(list, row, index);
  }
  // Taken only after emplace_back, which may move the elements and would leave an earlier
  // reference dangling.
  PG_MAIL_ACCOUNT& a = accounts[static_cast<std::size_t>(index)];
  a.zName = text(STR_EMAILACCOUNTNAME);
  a.zAdresse = text(STR_EMAILACCOUNTADR);
  a.zServer = text(STR_EMAILACCOUNTSERVER);
  a.zBenutzer = text(STR_EMAILACCOUNTUSER);
  a.zPasswort = text(STR_EMAILACCOUNTPASS);
  a.iPort = port;
  a.iSSL = rt::guiGetState(g(CHE_EMAILSSL)) == 1 ? 1 : 0;
  a.zSignatur = text(EDT_EMAILSIGTEXT);
  // The row follows the typed values before the file is written; the branch for a failed save has
  // to take these three texts back.
  rt::guiSetItemText(list, row, a.zName, 0);
  rt::guiSetItemText(list, row, a.zAdresse, 1);
  rt::guiSetItemText(list, row, a.zBenutzer, 2);
  if (!mailAccountsSave()) {
    // Not on disk: the list goes back to what is stored, the form keeps what was typed.
    accounts = before;
    if (added) {
      // The account is gone from the vector again, and a row left behind would carry an index past
      // its end.
      rt::guiRemoveItem(list, row);
    } else {
      // Read anew from the restored list, because the assignment above may have replaced the
      // storage that the earlier reference points into.
      const PG_MAIL_ACCOUNT& old = accounts[static_cast<std::size_t>(index)];
      rt::guiSetItemText(list, row, old.zName, 0);
      rt::guiSetItemText(list, row, old.zAdresse, 1);
      rt::guiSetItemText(list, row, old.zBenutzer, 2);
    }
    uiMessageShow(kAccountsNotWritten, "", kUiMsgError, 0, 1, "OK");
    return false;
  }
  // Reached only when the file has been written, so whoever reacts to the change finds memory and
  // file in agreement.
  uiDataChangeAnnounce("mail.account");
  return true;
}

void accountDelete() {
  std::int64_t list = g(LII_EMAILACCOUNTS);
  int row = -1;
  std::int64_t index = selectedAccount(&row);
  if (index >= 0) {
    auto& accounts = mailAccounts();
    // Needed to bring the account back when the file cannot be written; in that case the row has
    // not been touched yet.
    const std::vector<PG_MAIL_ACCOUNT> before = accounts;
    accounts.erase(accounts.begin() + index);
    if (!mailAccountsSave()) {
      accounts = before;
      uiMessageShow(kAccountsNotWritten, "", kUiMsgError, 0, 1, "OK");
      return;
    }
    // Removed only after the save succeeded, so a failure leaves the list on screen as it was.
    rt::guiRemoveItem(list, row);
    // Rows after the removed account name the account one place further up now.
    for (int i = 0, n = rt::guiCountItems(list); i < n; ++i) {
      std::int64_t data = rt::guiGetItemData(list, i);
      // After deleting index 1 of four accounts, the rows with 2 and 3 now carry 1 and 2, while 0
      // stays. The comparison uses the item data and not the row number, as the rows may be in
      // another order than the accounts.
      if (data > index) rt::guiSetItemData(list, i, data - 1);
    }
    rt::guiSetState(list, -1);
    // The fields still show the deleted account; left as they were, the next press of the button
    // would add it again.
    accountFieldsClear();
  }
  uiDataChangeAnnounce("mail.account");
}

// --- templates -------------------------------------------------------------------------------------

std::int64_t selectedTemplate() {
  std::int64_t list = g(LIV_TEXTSLIST);
  int selected = static_cast<int>(rt::guiGetState(list));
  if (selected < 0) return -1;
  // The row number is no index here: prefsToDialog leaves the templates beginning with "Info" out
  // of the list, so rows and vector drift apart after the first of them.
  std::int64_t index = rt::guiGetItemData(list, selected);
  if (index < 0 || index >= static_cast<std::int64_t>(prefsTexts().size())) return -1;
  return index;
}

void templateSelected() {
  const UiFormShownOnReturn shown({g(BUT_TEXTSPEICHERN)});
  std::int64_t index = selectedTemplate();
  std::int64_t editor = g(EDT_TEXTINH);
  if (index < 0) {
    // Without a template there is nothing the typed text could be saved to, so the editor takes no
    // input.
    rt::guiDisable(editor, true);
    return;
  }
  const PG_TEXT_ITEM& t = prefsTexts()[static_cast<std::size_t>(index)];
  // Shows the stored name and not the shortened one from the list, because templateSave reads it
  // back from this field.
  setText(STR_TEXTBEZ, t.zName);
  setText(STR_TEXTBES, t.zDesc);
  rt::guiSetText(editor, t.zContent);
  rt::guiDisable(editor, false);
}

bool templateSave() {
  std::int64_t index = selectedTemplate();
  // Refuses with a message instead of returning quietly, so the user learns that the typed text
  // has not been stored.
  if (index < 0) return uiFormRefuse("Es ist kein Textbaustein gewählt. Der Text wurde nicht gespeichert.");
  PG_TEXT_ITEM& t = prefsTexts()[static_cast<std::size_t>(index)];
  t.zName = text(STR_TEXTBEZ);
  t.zDesc = text(STR_TEXTBES);
  t.zContent = text(EDT_TEXTINH);
  // prefsWriteTexts writes marked templates only; without this the change would not reach the
  // custom file.
  t.iCustom = 1;
  // Written now, as the settings are, so that a crash or a kill loses nothing.
  if (!prefsWriteTexts()) {
    uiMessageShow("Die Textbausteine konnten nicht gespeichert werden: " + prefsStr("Textbaustein-Pfad-Eigen"), "",
                  kUiMsgError, 0, 1, "OK");
    return false;
  }
  return true;
}

// --- other actions ---------------------------------------------------------------------------------

void panelChoice() {
  std::int64_t list = g(LIV_AUSWAHL);
  int selected = static_cast<int>(rt::guiGetState(list));
  std::int64_t container = selected >= 0 ? rt::guiGetItemData(list, selected) : 0;
  // Covers the first event posted by prefsHookUiLoaded as well: with no row selected the container
  // is 0, equal to the initial value, and the start panel stays visible.
  if (container == page().shownPanel) return;
  // Hides all seven panels instead of the last one only, because the start panel is visible at
  // first without being noted in shownPanel.
  for (Id p : kPanels) rt::guiHide(g(p), true);
  if (container > 0) {
    rt::guiHide(container, false);
    // The container was hidden until now; the posted event lets the rest of the work happen after
    // this function has returned, when the panel is on show.
    uiEventPost(kUiEventGadget, 0, container);
  }
  page().shownPanel = container;
}

void fontChoice() {
  rt::GuiFontChoice font;
  font.face = text(STR_GENERALFONTNAME);
  // The field holds plain text, so a size that does not begin with a number reaches the font
  // dialog as 0.
  font.points = static_cast<int>(leadingInt(text(STR_GENERALFONTSIZE)));
  // When the dialog is cancelled the fields stay as they are. A chosen font also goes into the
  // fields only and becomes a setting when the page is saved.
  if (!rt::guiFontRequester(font)) return;
  setText(STR_GENERALFONTNAME, font.face);
  setText(STR_GENERALFONTSIZE, std::to_string(font.points));
}

// Joins a button of a path row to the field it fills; folder picks between the folder requester
// and the file requester. A new path row in the page definition needs an entry here, or its button
// does nothing.
struct RequesterRow {
  Id button;
  Id field;
  bool folder;
};

const RequesterRow kRequesterRows[] = {
    {BUT_PATHVL, STR_PATHVL, true},
    {BUT_PATHLISTEN, STR_PATHLISTEN, true},
    {BUT_PATHSTAND, STR_PATHSTAND, true},
    {BUT_PATHUPDATE, STR_PATHUPDATE, true},
    {BUT_PATHSET, STR_PATHSET, false},
    {BUT_PATHDBCONFIG, STR_PATHDBCONFIG, false},
    {BUT_PATHTEXTS, STR_PATHTEXTS, false},
    {BUT_PATHTEXTSCUSTOM, STR_PATHTEXTSCUSTOM, false},
    {BUT_PATHMAIL, STR_PATHMAIL, false},
    {BUT_PATHNATIONCODE, STR_PATHNATIONCODE, false},
    {BUT_DRUCKUNTERSCHR, STR_DRUCKUNTERSCHR, false},
};

}  // namespace

std::string prefsTextListName(const std::string& name) {
  // Other names are shown unchanged. The match also makes sure that at least four characters are
  // there, so the substr below cannot throw.
  if (name.rfind("Disq", 0) != 0) return name;
  // Takes up to 12 characters behind the prefix and removes them wherever they occur:
  // "DisqAbcdefghijklRest" is listed as "DisqRest". A shorter remainder is taken whole.
  std::string piece = name.substr(4, 12);
  // For the bare name "Disq" the piece is empty. find would then succeed each time without
  // anything being erased, and the loop below would run forever.
  if (piece.empty()) return name;
  std::string shown = name;
  for (std::size_t p; (p = shown.find(piece)) != std::string::npos;) shown.erase(p, piece.size());
  return shown;
}

void prefsHookUiDefinition() {
  // Everything up to uiContainerEnd is nested by the order of the calls: each box opened here or
  // in the panel functions needs its dlgClose in reverse order, or the following controls land in
  // the wrong box.
  uiContainerBegin("PREFS", "Einstellungen", 1);
  dlgHBox("item:2");
  dlgGadget("listview", "#LIV_PREFS_AUSWAHL", "", "", 150);
  // Holds the seven panels in the same place; which of them is seen is decided by hiding and
  // showing their containers.
  dlgMultiBox();
  definePanelStart();
  definePanelGeneral();
  definePanelPath();
  definePanelEmail();
  definePanelWeb();
  definePanelDruck();
  definePanelTexts();
  dlgClose();  // multibox
  dlgClose();  // hbox
  dlgHBox("no");
  dlgGadget("button", "#BUT_PREFS_OK", "Einstellungen speichern", "#KX_Button_Default", -1, 20);
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("PREFS", 3);
  uiContainerAddMenu("PREFS", 37);
}

void prefsHookUiLoaded() {
  static const char* const kGroups[7] = {"Start", "Allgemeines", "Druck", "E-Mail", "DORoze", "Pfade", "Textbausteine"};
  std::int64_t groups = g(LIV_AUSWAHL);
  rt::guiClearItems(groups);
  for (int i = 0; i < 7; ++i) {
    int item = rt::guiAddItem(groups, -1, kGroups[i]);
    // The row carries the number of its panel container, so panelChoice can show it without
    // knowing the order of the groups.
    rt::guiSetItemData(groups, item, g(kPanels[i]));
  }
  // Zero matches the state after the definition, in which the start panel is visible and no group
  // has been chosen yet.
  page().shownPanel = 0;
  rt::guiSetState(g(OPT_GENERALEXPORTOEFFNEN), 1);
  // The position in this list is the value of "Namensformat": 0 is "Nachname, Vorname" and 4 is
  // "Vorname NACHNAME". New forms belong at the end, as inserting one would change the meaning of
  // stored numbers.
  std::int64_t names = g(COM_GENERALNAME);
  rt::guiClearItems(names);
  for (const char* n :
       {"Nachname, Vorname", "Vorname  Nachname", "NACHNAME Vorname", "NACHNAME, Vorname", "Vorname NACHNAME"})
    rt::guiAddItem(names, -1, n);
  uiListAddColumn("#LII_PREFS_EMAILACCOUNTS", 0, "Name", 40, ".*", -1);
  uiListAddColumn("#LII_PREFS_EMAILACCOUNTS", 1, "Adresse", 30, resRegexPattern(3), -1);
  uiListAddColumn("#LII_PREFS_EMAILACCOUNTS", 2, "Benutzername", 30, ".*", -1);
  rt::guiDisable(g(BUT_EMAILACCOUNTDEL), true);
  rt::guiDisable(g(EDT_TEXTINH), true);
  // Three forms: the settings ("Einstellungen speichern"), a mail account and a text template, each
  // saved by its button. The settings are shown anew whenever the page is opened: leaving asks.
  UI_FORM settings{g(CON), g(BUT_OK), {}, {}, [] {
                     // Read before prefsFromDialog overwrites the setting, since the comparison
                     // below needs the old value.
                     const std::int64_t portal = prefsInt("Portal-Aktiv");
                     prefsFromDialog();
                     prefsSaveFile();
                     // The portal menu comes and goes at once, not only after a restart.
                     if (prefsInt("Portal-Aktiv") != portal) uiWindowClubMenuRebuild();
                     return true;
                   }};
  for (const auto& [name, item] : prefsSchema()) {
    if (item.controls[0] == kNoControl) continue;
    // An option group is bound with all its options, a single control with one. "Export-Verhalten"
    // has 2 further controls and gives 3 fields, a check box gives 1. The limit of 11 in the loop
    // is the size of the controls array.
    const std::int64_t count = item.stateBound == 1 && item.extraControls > 0 ? item.extraControls + 1 : 1;
    for (std::int64_t i = 0; i < count && i < 11; ++i) settings.fields.push_back(item.controls[static_cast<std::size_t>(i)]);
  }
  uiFormBind(std::move(settings));
  // The check box is listed apart because kAccountFields holds text fields only, which
  // accountFieldsClear empties with setText. The list of accounts is handed over separately, as it
  // selects the record and is not one of its fields.
  UI_FORM account{g(CON), g(BUT_EMAILACCOUNTADD), {g(CHE_EMAILSSL)}, {g(LII_EMAILACCOUNTS)}, [] { return accountSave(); }};
  for (Id f : kAccountFields) account.fields.push_back(g(f));
  uiFormBind(std::move(account));
  uiFormBind({g(CON), g(BUT_TEXTSPEICHERN), {g(STR_TEXTBEZ), g(STR_TEXTBES), g(EDT_TEXTINH)}, {g(LIV_TEXTSLIST)},
              [] { return templateSave(); }});
  // The list of groups only shows one group's panel.
  uiFormChoices(g(CON), {g(LIV_AUSWAHL)});
  // Comes after the combo box has its entries, since prefsToDialog compares the stored value with
  // their number and would select nothing in an empty list. The three forms whose buttons it names
  // are bound by then as well.
  prefsToDialog();
  uiEventPost(kUiEventGadget, 0, groups, kUiTypeChange);
}

void prefsToDialog() {
  // Names the save buttons of all three forms, because this function refills the fields of each of
  // them, and lives until the function is left.
  const UiFormShownOnReturn shown({g(BUT_OK), g(BUT_EMAILACCOUNTADD), g(BUT_TEXTSPEICHERN)});
  setText(STR_STARTTEMP, prefsExpandPath("%TEMPVERZEICHNIS%"));
  setText(STR_STARTPROGRAM, prefsExpandPath("%PROGRAMMPFAD%"));
  setText(STR_STARTUSER, prefsExpandPath("%BENUTZERVERZEICHNIS%"));
  setText(STR_STARTANWDATEN, prefsExpandPath("%ANWENDUNGSDATEN%"));

  for (const auto& [name, item] : prefsSchema()) {
    std::int64_t first = item.controls[0];
    if (first == kNoControl) continue;
    if (item.type == "str") {
      // Read raw, so the field shows "%TEMPVERZEICHNIS%" and not the folder behind it.
      // prefsFromDialog stores the field as it stands, and an expanded path would replace the
      // placeholder for good.
      rt::guiSetText(first, prefsStr(name, 0, "", 1));
    } else if (item.type == "int") {
      std::int64_t value = prefsInt(name);
      if (item.stateBound == 1 && item.extraControls > 0) {
        // The value is the position of the option that is on: 2 in a group of three gives the
        // states 0, 0, 1. A value outside the group switches all of them off.
        for (std::int64_t i = 0; i <= item.extraControls && i < 11; ++i)
          rt::guiSetState(item.controls[static_cast<std::size_t>(i)], i == value ? 1 : 0);
      } else if (item.stateBound == 1) {
        if (rt::guiGadgetKind(first) == rt::GuiKind::ComboBox)
          rt::guiSetState(first, value >= 0 && value < rt::guiCountItems(first) ? value : -1);
        else
          rt::guiSetState(first, value == 1 ? 1 : 0);
      } else {
        // A number kept as text, such as the font size; prefsFromDialog turns it back with
        // leadingInt.
        rt::guiSetText(first, std::to_string(value));
      }
    } else if (item.type == "dbl") {
      rt::guiSetText(first, decimalText(prefsDbl(name)));
    }
  }

  std::int64_t accounts = g(LII_EMAILACCOUNTS);
  // The list is built anew, so the item data again matches the account vector from 0 upwards, and
  // with it the earlier selection is gone.
  uiListClear(accounts, 0);
  for (std::size_t i = 0; i < mailAccounts().size(); ++i) {
    int row = rt::guiAddItem(accounts, -1, accountRow(mailAccounts()[i]));
    rt::guiSetItemData(accounts, row, static_cast<std::int64_t>(i));
  }
  // Fits the rebuilt list, in which no account is selected: a save from here would add a new one.
  accountFieldsClear();

  setText(STR_TEXTBEZ, "");
  setText(STR_TEXTBES, "");
  setText(EDT_TEXTINH, "");
  // Stays disabled until templateSelected finds a chosen template.
  rt::guiDisable(g(EDT_TEXTINH), true);
  std::int64_t templates = g(LIV_TEXTSLIST);
  rt::guiClearItems(templates);
  const auto& texts = prefsTexts();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Templates whose name begins with "Info" are not offered for editing. They keep their place
    // in the vector, which is why the row has to carry the index i and not its own number.
    if (texts[i].zName.rfind("Info", 0) == 0) continue;
    int item = rt::guiAddItem(templates, -1, prefsTextListName(texts[i].zName));
    rt::guiSetItemData(templates, item, static_cast<std::int64_t>(i));
  }
}

void prefsFromDialog() {
  // The counterpart of prefsToDialog, with the same cases in the same order; a kind of control
  // added to one needs its case in the other. Settings without a control are skipped and keep
  // their value.
  for (const auto& [name, item] : prefsSchema()) {
    std::int64_t first = item.controls[0];
    if (first == kNoControl) continue;
    if (item.type == "str") {
      prefsStr(name, 1, rt::guiGetText(first));
    } else if (item.type == "int") {
      if (item.stateBound == 1 && item.extraControls > 0) {
        // Stores the position of the first option that is on and stops. When none is on, nothing
        // is written and the earlier value stays.
        for (std::int64_t i = 0; i <= item.extraControls && i < 11; ++i) {
          if (rt::guiGetState(item.controls[static_cast<std::size_t>(i)]) == 1) {
            prefsInt(name, 1, i);
            break;
          }
        }
      } else if (item.stateBound == 1) {
        // Covers check boxes and combo boxes alike: the state is stored as it is, 0 or 1 for a
        // check box and the position of the entry for a combo box.
        prefsInt(name, 1, rt::guiGetState(first));
      } else {
        // Stores 0 when the text does not begin with a number; validate turns that into the
        // default where the schema has one, so an empty font size is saved as 9.
        prefsInt(name, 1, leadingInt(rt::guiGetText(first)));
      }
    } else if (item.type == "dbl") {
      prefsDbl(name, 1, leadingDouble(rt::guiGetText(first)));
    }
  }
}

void prefsUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  switch (action) {
    case UiAction::Opened:
      // Fills the controls from the stored values each time the page is opened, so changes made
      // elsewhere show up and input that was not saved does not come back.
      prefsToDialog();
      break;
    case UiAction::PanelShown:
      // A panel just shown has its size now: the mail list's columns follow it.
      uiListRelayout();
      break;
    case UiAction::Click:
    case UiAction::Change:
      // The three lists come first because they react to a change as well as to a click; the
      // selection can also move by keyboard, and prefsHookUiLoaded posts a change for the group
      // list.
      if (gadget == g(LIV_AUSWAHL)) {
        panelChoice();
      } else if (gadget == g(LII_EMAILACCOUNTS)) {
        accountSelected();
      } else if (gadget == g(LIV_TEXTSLIST)) {
        templateSelected();
      } else if (action != UiAction::Click) {
        // From here on the branches are for buttons, which need a click. A mere change in a field
        // ends here.
        break;
      } else if (gadget == g(BUT_GENERALFONT)) {
        fontChoice();
      } else if (gadget == g(BUT_OK)) {
        // A changed mail account or text template is not among the settings: it is saved or let go
        // first, as the user answers; kept (Escape, or a refused save), the settings wait as well.
        if (!uiFormSettle(g(BUT_EMAILACCOUNTADD)) || !uiFormSettle(g(BUT_TEXTSPEICHERN))) break;
        // Leaving the page is handed over as a function and not called here, so it stays tied to
        // the saving that the form carries out.
        uiFormSaveButton(g(BUT_OK), [] { uiContainerBack(0); });
      } else if (gadget == g(BUT_EMAILACCOUNTADD)) {
        // Runs accountSave through the form bound in prefsHookUiLoaded; calling accountSave
        // directly would pass the form by.
        uiFormSaveButton(g(BUT_EMAILACCOUNTADD));
      } else if (gadget == g(BUT_EMAILACCOUNTDEL)) {
        accountDelete();
      } else if (gadget == g(BUT_TEXTSPEICHERN)) {
        uiFormSaveButton(g(BUT_TEXTSPEICHERN));
      } else {
        // Reached by clicks that no branch above has taken. A control without a row in the table,
        // such as a check box, goes through without effect.
        for (const RequesterRow& r : kRequesterRows) {
          if (gadget != g(r.button)) continue;
          if (r.folder)
            uiRequesterPathToGadget(g(r.field), "");
          else
            uiRequesterFileToGadget(g(r.field), prefsStr("Letzter Pfad"), "", 0);
          // Leaves the loop only, as each button stands in the table once; the switch is left by
          // the break behind it.
          break;
        }
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

// The module's part in the program's events. The first hook reads the templates that the page
// lists, the two middle ones build and fill the page, and the last writes the changed templates.
const SysModuleHook kHooks[] = {
    {SysEvent::ExternalFileOpen, &prefsHookExternalFileOpen},
    {SysEvent::UiDefinition, &prefsHookUiDefinition},
    {SysEvent::UiLoaded, &prefsHookUiLoaded},
    {SysEvent::ExternalFileSave, &prefsHookExternalFileSave},
};

}  // namespace

// A const object at namespace scope is visible in its own file only; this declaration in front
// gives it external linkage, so that other files can refer to it.
extern const SysModule prefsModule;
const SysModule prefsModule = {kIdNames, kHooks, &prefsUiEvents};
