// The preview of the meet-definition import pages.
#include "ui/defimpkit.h"

#include "ui/dlg.h"

// Nesting follows from call order alone: an opening builder puts its element on the stack in
// dlg.cpp and dlgClose takes it off. The 12 boxes and frames opened here are matched by 12
// dlgClose calls, so the caller gets back the element it had open. A box added here needs its own
// close.
void defimpkitDefinePreview(const std::string& module, const char* treeRow) {
  auto id = [&](const char* kind, const char* name) {
    return std::string("#") + kind + "_" + module + "_" + name;
  };
  dlgVBox("item:1");
  dlgHBox("item:1");
  dlgFrame("", "Wettkampfprogramm");
  dlgVBox("item:1");
  dlgHBox(treeRow);
  dlgGadget("tree", id("TRE", "PROGRAMM"));
  dlgGadget("listview", id("LIV", "WKDETAILS"));
  dlgClose();
  dlgHBox("no");
  dlgGadget("text", "", "Unbekannte Schwimmart zuordnen: Wettkampf:");
  // The two empty arguments are text and flags, which write no attribute; 150 is the width.
  dlgGadget("combobox", id("COM", "ZUWK"), "", "", 150);
  dlgGadget("text", "", "Schwimmart:");
  dlgGadget("combobox", id("COM", "ZUTYP"), "", "", 150);
  dlgGadget("button", id("BUT", "ZUOK"), "Zuordnen");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgVBox("equal");
  dlgFrame("", "Veranstaltungsdaten", "", "width='250'");
  dlgVBox("no");
  // The "-" is written as the text, whereas an empty string would leave the attribute out.
  for (const char* name : {"VNAME", "VORT", "VBAHN", "VZEIT"}) dlgGadget("text", id("TXT", name), "-");
  dlgGadget("hyperlink", id("HYL", "WEBSITE"), "-");
  dlgClose();
  dlgClose();  // frame
  dlgFrame("", "Meldeadresse");
  dlgVBox("no");
  for (const char* name : {"MNAME", "MSTR", "MORT", "MTEL", "MSCHLUSS"})
    dlgGadget("text", id("TXT", name), "-");
  dlgGadget("hyperlink", id("HYL", "EMAIL"), "-");
  dlgClose();
  dlgClose();  // frame
  dlgClose();  // column
  dlgClose();  // row
  dlgGadget("listview", id("LIV", "INFO"));
  dlgHBox("no");
  dlgGadget("button", id("BUT", "EINFUEGEN"), "Wettkampfdefinition übernehmen", "#KX_Button_Default");
  dlgClose();
  dlgClose();  // vbox
}
