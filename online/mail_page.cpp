// Page "E-Mail versenden": sender, recipients from the club database or typed, subject and text
// with placeholders, general and per-recipient attachments, a preview per recipient, sending.
#include "online/mail_page.h"

#include <string>
#include <tuple>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "online/mail.h"
#include "online/mail_send.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiPicture.h"
#include "ui/uiPictureData.h"
#include "ui/uiRequester.h"
#include "ui/uiWindow.h"

// Fills the recipient tree from the club database with the filter; 0 after a failing statement.
static int mailRecipientSelection();
// Adds the tree's selected item, or the typed text, to the page's mail.
static void mailAddSelectedRecipient();
static void mailAddTyped();
// Redraws the recipient list.
static void mailShowRecipients();
// Attachments: operation 0 add or rename, 1 remove; target 0 general, 1 the selected recipient's.
static int mailAddAttachments(int operation, int target);
// Preview: -1 follow the toggle, 0 on, 1 next, 2 previous, 3 off; and showing the current one.
static void mailPreviewMode(int op);
static void mailPreview();
// The sender box from the account list; the chosen sender's signature into the message.
static void mailFillSenders();
// With force 1 the signature goes behind whatever the message holds; with another value it goes
// into an empty message only, so typed text is not touched.
static void mailInsertSignature(int force);
// Brings every control up to the page's mail.
static void mailShowMail();
// Resolves a copy of the page's mail as the controls show it and sends it.
static int mailSendPageMail();

namespace {

// Pairs the enumerator used with g() with the gadget's name. mailHookUiDefinition and
// mailHookUiLoaded spell the same names again as plain strings, so a rename here has to be
// repeated there.
#define MAIL_IDS(X)                                            \
  X(CON, "#CON_MAIL")                                          \
  X(SPL, "#SPL_MAIL")                                          \
  X(STR_FILTER, "#STR_MAIL_FILTER")                            \
  X(TRE_LISTE, "#TRE_MAIL_LISTE")                              \
  X(COM_ABSENDER, "#COM_MAIL_ABSENDER")                        \
  X(COM_EMPFAENGER, "#COM_MAIL_EMPFAENGER")                    \
  X(STR_EMPFAENGER, "#STR_MAIL_EMPFAENGER")                    \
  X(BUT_EMPFAENGER, "#BUT_MAIL_EMPFAENGER")                    \
  X(LII_EMPFAENGER, "#LII_MAIL_EMPFAENGER")                    \
  X(CHE_COPY, "#CHE_MAIL_COPY")                                \
  X(STR_BETREFF, "#STR_MAIL_BETREFF")                          \
  X(EDT_NACHRICHT, "#EDT_MAIL_NACHRICHT")                      \
  X(BUT_SIGNATUR, "#BUT_MAIL_SIGNATUR")                        \
  X(LII_ANHANGALLG, "#LII_MAIL_ANHANGALLG")                    \
  X(STR_ANHANGALLGNAME, "#STR_MAIL_ANHANGALLGNAME")            \
  X(BUT_ANHANGALLGHINZU, "#BUT_MAIL_ANHANGALLGHINZU")          \
  X(BUT_ANHANGALLGENTF, "#BUT_MAIL_ANHANGALLGENTF")            \
  X(LII_ANHANGSPEZ, "#LII_MAIL_ANHANGSPEZ")                    \
  X(STR_ANHANGSPEZNAME, "#STR_MAIL_ANHANGSPEZNAME")            \
  X(BUT_ANHANGSPEZHINZU, "#BUT_MAIL_ANHANGSPEZHINZU")          \
  X(BUT_ANHANGSPEZENTF, "#BUT_MAIL_ANHANGSPEZENTF")            \
  X(BUT_VORSCHAUANZ, "#BUT_MAIL_VORSCHAUANZ")                  \
  X(TXT_VORSCHAUNAVI, "#TXT_MAIL_VORSCHAUNAVI")                \
  X(BIM_VORSCHAUZUR, "#BIM_MAIL_VORSCHAUZUR")                  \
  X(BIM_VORSCHAUVOR, "#BIM_MAIL_VORSCHAUVOR")                  \
  X(STR_VORSCHAUBETREFF, "#STR_MAIL_VORSCHAUBETREFF")          \
  X(EDT_VORSCHAUNACHRICHT, "#EDT_MAIL_VORSCHAUNACHRICHT")      \
  X(LIV_VORSCHAUANH, "#LIV_MAIL_VORSCHAUANH")                  \
  X(LII_PLATZHALTER, "#LII_MAIL_PLATZHALTER")                  \
  X(BUT_SENDEN, "#BUT_MAIL_SENDEN")                            \
  X(BUT_RESET, "#BUT_MAIL_RESET")
QUV_DECLARE_IDS(mail, MAIL_IDS)

const UiPicture kPicBack = {"mail-back", kPng_mail_back, kPngSize_mail_back};
const UiPicture kPicForward = {"mail-forward", kPng_mail_forward, kPngSize_mail_forward};

// The drag started in the tree and the drop enabled on the recipient list must use the same
// number, or the list would not take the tree's items.
constexpr int kDragType = 0;
// mailHookUiLoaded binds the Delete key to this menu number, so the key reaches mailUiEvents as a
// menu action and not as a gadget event.
constexpr std::int64_t kMenuDelete = 72;
constexpr std::int64_t kMenuInsert = 70;
// The position is the value stored in iFeld and also the entry number in the COM_EMPFAENGER box: 0
// "An:", 1 "Cc:", 2 "Bcc:". recipientSelected maps a row's text back to that number, so order and
// spelling both matter.
const char* const kFields[] = {"An:", "Cc:", "Bcc:"};

// Recipients and attachments are changed directly in mail, while sender, subject and text live in
// the controls until composedMail or mailPageOpened collects them. The preview works on its own
// resolved copy and leaves mail as composed.
struct Page {
  MAIL_MESSAGE mail;
  bool previewOn = false;
  MAIL_MESSAGE preview;
  int previewPos = -1;  // current recipient of the preview, -1 before the first
};

// The one state behind the whole page, built on the first call. mailPageReset assigns a fresh
// value to the same object, so a reference to the Page stays valid, but pointers to recipients or
// attachments inside it do not.
Page& page() {
  static Page p;
  return p;
}

using pagekit::text;

using pagekit::setText;

// The record a list row stands for: its index in the list it was drawn from, -1 when none.
int selectedIndex(Id list, std::size_t count) {
  // The drawing functions store the vector index as item data, and that is read here instead of
  // the row number. The range check catches a row that no longer fits the vector: with 3 records,
  // item data 3 gives -1.
  const int row = static_cast<int>(rt::guiGetState(g(list)));
  if (row < 0) return -1;
  const std::int64_t index = rt::guiGetItemData(g(list), row);
  return index >= 0 && index < static_cast<std::int64_t>(count) ? static_cast<int>(index) : -1;
}

// Points into the vector of recipients, so the result must be used before a recipient is added or
// removed. Null when no usable row is selected.
MAIL_RECIPIENT* selectedRecipient() {
  auto& list = page().mail.mEmpfaenger;
  const int index = selectedIndex(LII_EMPFAENGER, list.size());
  return index < 0 ? nullptr : &list[static_cast<std::size_t>(index)];
}

// Strips blanks and tabs at both ends, but not line breaks: "  Max " becomes "Max". Text made of
// blanks alone has to return early, because substr with npos as its start throws.
std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Queues a change event as if the user had picked something in the gadget. After a list is
// rebuilt, the controls that depend on its selection are brought up to date this way through
// mailUiEvents.
void postChange(Id id) {
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g(id), rt::kGuiTypeChange);
}

// The mail as the controls show it, for sending and the preview: the page's mail with the
// sender, subject and text of the controls.
MAIL_MESSAGE composedMail() {
  // A copy, so that mailResolve can rewrite it for the preview or for sending while the page's
  // mail keeps its composed recipients.
  MAIL_MESSAGE mail = page().mail;
  mail.zAbsender = text(COM_ABSENDER);
  mail.zBetreff = text(STR_BETREFF);
  mail.zNachricht = text(EDT_NACHRICHT);
  return mail;
}

// --- attachments -------------------------------------------------------------------------------

struct AttachmentControls {
  // The four controls that play the same parts for both kinds of attachments, so the functions
  // below need just a target: 0 takes kGeneral, anything else kSpecific.
  Id list, name, add, remove;
};
const AttachmentControls kGeneral = {LII_ANHANGALLG, STR_ANHANGALLGNAME, BUT_ANHANGALLGHINZU, BUT_ANHANGALLGENTF};
const AttachmentControls kSpecific = {LII_ANHANGSPEZ, STR_ANHANGSPEZNAME, BUT_ANHANGSPEZHINZU, BUT_ANHANGSPEZENTF};

// Null only for a recipient's attachments while no recipient is selected. Otherwise it points into
// the page's mail; the pointer for a recipient goes stale as soon as the recipient list changes.
std::vector<MAIL_ATTACHMENT>* attachmentsOf(int target) {
  if (target == 0) return &page().mail.mAnhaenge;
  MAIL_RECIPIENT* r = selectedRecipient();
  return r ? &r->mAnhaenge : nullptr;
}

void drawAttachments(int target) {
  const AttachmentControls& c = target == 0 ? kGeneral : kSpecific;
  uiListClear(g(c.list), 0);
  std::vector<MAIL_ATTACHMENT>* list = attachmentsOf(target);
  if (target == 1) {
    setText(c.name, "");
    // Without a selected recipient there is nothing to attach to, so the whole group is switched
    // off. With one it is switched on, and the change event posted below then lets
    // attachmentSelected settle the name box and the remove button.
    for (Id id : {c.list, c.name, c.add, c.remove}) rt::guiDisable(g(id), list == nullptr);
  }
  if (list) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const MAIL_ATTACHMENT& a = (*list)[i];
      // The line break separates the two columns, name and location. A dynamic attachment shows a
      // fixed marker in place of its path.
      const int row = rt::guiAddItem(g(c.list), -1, a.zName + "\n" + (a.iDynamisch == 0 ? a.zPfad : "< dynamisch >"));
      rt::guiSetItemData(g(c.list), row, static_cast<std::int64_t>(i));
    }
  }
  postChange(c.list);
}

// Sets the add button's double role. With no row selected it adds files; with one selected it
// saves the edited name. mailAddAttachments makes the same choice from the same selection, so
// caption and effect must be changed together.
void attachmentSelected(int target, bool doubleClick) {
  const AttachmentControls& c = target == 0 ? kGeneral : kSpecific;
  std::vector<MAIL_ATTACHMENT>* list = attachmentsOf(target);
  const int index = list ? selectedIndex(c.list, list->size()) : -1;
  if (index < 0) {
    setText(c.add, "Anhang hinzufügen");
    rt::guiDisable(g(c.remove), true);
    rt::guiDisable(g(c.name), true);
    return;
  }
  const MAIL_ATTACHMENT& a = (*list)[static_cast<std::size_t>(index)];
  // Dynamic attachments are left out here, as their path is not treated as a file to open anywhere
  // on this page.
  if (doubleClick && a.iDynamisch == 0) rt::guiOpenFile(a.zPfad);
  setText(c.add, "Änderungen speichern");
  setText(c.name, a.zName);
  rt::guiDisable(g(c.name), false);
  rt::guiDisable(g(c.remove), false);
}

}  // namespace

// Operation 1 removes the selected attachment. Any other operation opens the file dialog when no
// row is selected, or renames the selected attachment. Returns 0 when there is no list to work on
// or nothing selected to remove, otherwise 1, even if no file was chosen.
int mailAddAttachments(int operation, int target) {
  const AttachmentControls& c = target == 0 ? kGeneral : kSpecific;
  std::vector<MAIL_ATTACHMENT>* list = attachmentsOf(target);
  if (!list) return 0;
  const int index = selectedIndex(c.list, list->size());
  if (operation == 1) {
    if (index < 0) return 0;
    list->erase(list->begin() + index);
  } else if (index < 0) {
    // The dialog gives the first file and guiNextSelectedFile the following ones until an empty
    // string ends the loop. An empty first result therefore adds nothing.
    std::string file = uiRequesterOpenFile("Anhänge hinzufügen", prefsStr("Letzter Pfad"), "Alle Dateien (*.*)|*.*", 1);
    while (!file.empty()) {
      MAIL_ATTACHMENT a;
      // The file name is just the starting value for the name; renaming the attachment later
      // changes zName and leaves zPfad alone.
      a.zName = rt::fsFileName(file);
      a.zPfad = file;
      list->push_back(std::move(a));
      file = rt::guiNextSelectedFile();
    }
  } else if (!text(c.name).empty()) {
    (*list)[static_cast<std::size_t>(index)].zName = text(c.name);
  }
  // Needed after a removal as well as an addition: the rows carry vector indices, and erasing an
  // element shifts those behind it. An empty name box gets here without a change, so the redraw
  // brings the old name back.
  drawAttachments(target);
  return 1;
}

// --- recipients ----------------------------------------------------------------------------------

int mailRecipientSelection() {
  // The tree is cleared before the first query, so a failing statement leaves it with the part
  // filled so far. The last argument of guiAddItem is the depth, and an item belongs under the
  // nearest shallower one before it, which makes the order of the calls the structure of the tree.
  const std::int64_t tree = g(TRE_LISTE);
  rt::guiClearItems(tree);
  const std::string filter = convToLower(trimmed(text(STR_FILTER)));
  const std::int64_t groupIcon = uiImageGet(uiPictureOfMenuItem(22), 16, 16);
  int item = rt::guiAddItem(tree, -1, "Gruppen", groupIcon, 0);
  // The heading gets -1, as it stands for neither a group nor a person nor a category.
  rt::guiSetItemData(tree, item, -1);
  std::vector<MAIL_TREE_GROUP> groups;
  if (!mailQueryGroups(groups)) return 0;
  std::vector<MAIL_TREE_PERSON> persons;
  for (const MAIL_TREE_GROUP& group : groups) {
    // The group is added before the filter is applied to its persons, so it stays in the tree even
    // when none of them passes.
    item = rt::guiAddItem(tree, -1, group.zName, groupIcon, 1);
    rt::guiSetItemData(tree, item, mailItemValue(MAIL_GROUP, group.iId));
    if (!mailQueryGroupPersons(group.iId, persons)) return 0;
    for (const MAIL_TREE_PERSON& p : persons) {
      if (!mailPersonPasses(p, filter)) continue;
      // One person can give several rows with different texts but the same item value. That is why
      // mailAddSelectedRecipient hands over the row's text along with the value.
      for (const std::string& t : mailPersonTexts(p, true)) {
        item = rt::guiAddItem(tree, -1, t, 0, 2);
        rt::guiSetItemData(tree, item, mailItemValue(MAIL_PERSON, p.iId));
      }
    }
  }
  // A heading that is itself a recipient. The persons below it are read through kind, and menuItem
  // picks the menu entry whose picture is used as the icon.
  struct Category {
    std::int64_t kind;
    const char* name;
    std::int64_t menuItem;
  };
  const Category categories[] = {{MAIL_ATHLETES, "Sportler", 24},
                                 {MAIL_COACHES, "Trainer", 21},
                                 {MAIL_OFFICIALS, "Kampfrichter", 23},
                                 {MAIL_MEMBERS, "Vereinsmitglieder", 20}};
  for (const Category& c : categories) {
    if (!mailQueryCategoryPersons(c.kind, persons)) return 0;
    item = rt::guiAddItem(tree, -1, c.name, uiImageGet(uiPictureOfMenuItem(c.menuItem), 16, 16), 0);
    // The bare kind is enough here; a group needs mailItemValue because there are many of them,
    // told apart by their id.
    rt::guiSetItemData(tree, item, c.kind);
    for (const MAIL_TREE_PERSON& p : persons) {
      if (!mailPersonPasses(p, filter)) continue;
      // Persons sit at depth 1 here and at depth 2 under a group, because the category is a
      // top-level item while the groups hang below "Gruppen". The second argument of
      // mailPersonTexts differs in the same way.
      for (const std::string& t : mailPersonTexts(p, false)) {
        item = rt::guiAddItem(tree, -1, t, 0, 1);
        rt::guiSetItemData(tree, item, mailItemValue(MAIL_PERSON, p.iId));
      }
    }
  }
  return 1;
}

// Rebuilds the rows from the page's mail. The change event posted at the end runs
// recipientSelected, so the typed text and the recipient's attachments follow the new state of the
// list.
void mailShowRecipients() {
  const std::int64_t list = g(LII_EMPFAENGER);
  uiListClear(list, 0);
  const auto& recipients = page().mail.mEmpfaenger;
  for (std::size_t i = 0; i < recipients.size(); ++i) {
    const MAIL_RECIPIENT& r = recipients[i];
    // A value outside 0 to 2 gives an empty column instead of reading past kFields.
    // recipientSelected then finds no matching field and leaves the box as it is.
    const std::string field = r.iFeld >= 0 && r.iFeld <= 2 ? kFields[r.iFeld] : "";
    // Groups and categories appear in brackets, such as "[Trainer]", to set them apart from single
    // recipients. The range test relies on the kinds from MAIL_GROUP to MAIL_MEMBERS being
    // consecutive numbers.
    const bool category = r.iArt >= MAIL_GROUP && r.iArt <= MAIL_MEMBERS;
    const int row = rt::guiAddItem(list, -1, field + "\n" + (category ? "[" + r.zAdressat + "]" : r.zAdressat));
    rt::guiSetItemData(list, row, static_cast<std::int64_t>(i));
  }
  postChange(LII_EMPFAENGER);
}

// Serves both the double click and the drop. It changes the mail but not the list, so the caller
// has to run mailShowRecipients afterwards; the same goes for mailAddTyped.
void mailAddSelectedRecipient() {
  const std::int64_t tree = g(TRE_LISTE);
  const int item = static_cast<int>(rt::guiGetState(tree));
  if (item < 0) return;
  mailAddTreeRecipient(page().mail, rt::guiGetItemData(tree, item), rt::guiGetItemText(tree, item),
                       rt::guiGetState(g(COM_EMPFAENGER)));
}

// Passes the text on with the index of the selected recipient, or -1 when no row is selected, and
// with the field chosen in the box.
void mailAddTyped() {
  const std::string typed = text(STR_EMPFAENGER);
  if (typed.empty()) return;
  const int row = static_cast<int>(rt::guiGetState(g(LII_EMPFAENGER)));
  int selected = -1;
  if (row >= 0) {
    selected = selectedIndex(LII_EMPFAENGER, page().mail.mEmpfaenger.size());
    // A row is selected but has no valid record behind it. Going on with -1 would treat the input
    // as if nothing were selected.
    if (selected < 0) return;
  }
  // A negative result means that no address was found in the input. The box is emptied in that
  // case too, once the message has been shown.
  if (mailAddTypedRecipient(page().mail, selected, typed, rt::guiGetState(g(COM_EMPFAENGER))) < 0) {
    sysMessageShow("In der Eingabe wurde keine E-Mail-Adresse erkannt.", "", 2, 0, 1, "OK");
    setText(STR_EMPFAENGER, "");
    return;
  }
  setText(STR_EMPFAENGER, "");
}

namespace {

// The attachments are redrawn before the early return, because losing the selection must also
// empty and disable that group. With a row selected, its first column is turned back into the box
// entry, "Cc:" giving 1, and its second column is copied to the input as shown.
void recipientSelected() {
  setText(STR_EMPFAENGER, "");
  drawAttachments(1);
  const int row = static_cast<int>(rt::guiGetState(g(LII_EMPFAENGER)));
  if (row < 0) return;
  const std::string field = rt::guiGetItemText(g(LII_EMPFAENGER), row, 0);
  for (int i = 0; i < 3; ++i) {
    if (field != kFields[i]) continue;
    rt::guiSetState(g(COM_EMPFAENGER), i);
    setText(STR_EMPFAENGER, rt::guiGetItemText(g(LII_EMPFAENGER), row, 1));
    return;
  }
}

// With a recipient selected, the box changes that recipient's field. Without one it just sets the
// field that the next added recipient will get.
void fieldChanged() {
  if (MAIL_RECIPIENT* r = selectedRecipient()) r->iFeld = rt::guiGetState(g(COM_EMPFAENGER));
}

// Erasing moves the later recipients down by one, so the indices stored in the rows are wrong
// until the list is redrawn. Removing index 1 of 4 turns 2 and 3 into 1 and 2.
void removeRecipient() {
  auto& list = page().mail.mEmpfaenger;
  const int index = selectedIndex(LII_EMPFAENGER, list.size());
  if (index < 0) return;
  list.erase(list.begin() + index);
  mailShowRecipients();
}

// --- preview -------------------------------------------------------------------------------------

const Id kLockedByPreview[] = {TRE_LISTE,          STR_EMPFAENGER,      COM_EMPFAENGER,      LII_EMPFAENGER,
                               BUT_EMPFAENGER,     LII_ANHANGALLG,      BUT_ANHANGALLGHINZU, BUT_ANHANGALLGENTF,
                               STR_ANHANGALLGNAME, LII_ANHANGSPEZ,      BUT_ANHANGSPEZHINZU, BUT_ANHANGSPEZENTF,
                               STR_ANHANGSPEZNAME, EDT_NACHRICHT,       STR_BETREFF,         COM_ABSENDER,
                               BUT_RESET,          BUT_SENDEN};

// Switches two opposite groups: the preview's own controls, and those that would change the mail
// while a resolved copy of it is on show.
void previewControls(bool on) {
  for (Id id : {BIM_VORSCHAUVOR, BIM_VORSCHAUZUR, LIV_VORSCHAUANH}) rt::guiDisable(g(id), !on);
  for (Id id : kLockedByPreview) rt::guiDisable(g(id), on);
  uiContainerControlLock(on ? 1 : 0, 1);
}

}  // namespace

// Draws the recipient at previewPos from the resolved copy. Subject and text are shared by all
// recipients; the differences come from replacing the placeholders with the values in that
// recipient's mPlatzhalter.
void mailPreview() {
  Page& p = page();
  const auto& recipients = p.preview.mEmpfaenger;
  // Also covers a mail that resolves to no recipients, where the position stays at -1.
  if (p.previewPos < 0 || p.previewPos >= static_cast<int>(recipients.size())) return;
  const MAIL_RECIPIENT& r = recipients[static_cast<std::size_t>(p.previewPos)];
  setText(STR_VORSCHAUBETREFF, mailReplacePlaceholders(p.preview.zBetreff, r.mPlatzhalter));
  setText(EDT_VORSCHAUNACHRICHT, mailReplacePlaceholders(p.preview.zNachricht, r.mPlatzhalter));
  const std::int64_t names = g(LIV_VORSCHAUANH);
  rt::guiClearItems(names);
  // General attachments come first, then the recipient's own, in one list of names.
  for (const MAIL_ATTACHMENT& a : p.preview.mAnhaenge) rt::guiAddItem(names, -1, a.zName);
  for (const MAIL_ATTACHMENT& a : r.mAnhaenge) rt::guiAddItem(names, -1, a.zName);
  // The position counts from 0 but is shown from 1: position 0 of 3 recipients reads "(1/3)".
  setText(TXT_VORSCHAUNAVI, "(" + std::to_string(p.previewPos + 1) + "/" + std::to_string(recipients.size()) +
                                ") Navigation:");
}

void mailPreviewMode(int op) {
  Page& p = page();
  // The toggle has already changed its state when its click arrives, so state 1 means the preview
  // was just switched on.
  if (op == -1) op = rt::guiGetState(g(BUT_VORSCHAUANZ)) == 1 ? 0 : 3;
  switch (op) {
    case 0: {
      p.preview = composedMail();
      // A mail that could not be resolved is not shown: it would show composing fields as flags.
      if (!mailResolve(p.preview)) {
        p.preview = MAIL_MESSAGE{};
        rt::guiSetState(g(BUT_VORSCHAUANZ), 0);
        return;
      }
      p.previewOn = true;
      // Starts before the first recipient and uses the "next" step to get to position 0 and draw
      // it. previewOn has to be set by then, as that step does nothing without it.
      p.previewPos = -1;
      previewControls(true);
      mailPreviewMode(1);
      break;
    }
    case 1:
      // Stops at the last recipient without wrapping around: with 3 recipients and position 2, 3 <
      // 3 fails and nothing is redrawn.
      if (p.previewOn && p.previewPos + 1 < static_cast<int>(p.preview.mEmpfaenger.size())) {
        ++p.previewPos;
        mailPreview();
      }
      break;
    case 2:
      if (p.previewOn && p.previewPos > 0) {
        --p.previewPos;
        mailPreview();
      }
      break;
    case 3:
      // mailShowMail also comes through here with no preview open, so this branch sets everything
      // to its off state without asking what was shown before.
      p.preview = MAIL_MESSAGE{};
      p.previewOn = false;
      p.previewPos = -1;
      previewControls(false);
      setText(STR_VORSCHAUBETREFF, "");
      setText(EDT_VORSCHAUNACHRICHT, "");
      setText(TXT_VORSCHAUNAVI, "Navigation:");
      rt::guiClearItems(g(LIV_VORSCHAUANH));
      break;
    default:
      break;
  }
}

// --- sender, signature, the whole mail ----------------------------------------------------------

void mailFillSenders() {
  // Entries are inserted at position 0, which turns the order around: accounts 0, 1, 2 stand in
  // the box as 2, 1, 0. The item data therefore holds the account index, and the entry chosen at
  // the end is the last account.
  const std::int64_t box = g(COM_ABSENDER);
  rt::guiClearItems(box);
  const auto& accounts = mailAccounts();
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    rt::guiAddItem(box, 0, accounts[i].zName + " <" + accounts[i].zAdresse + ">");
    rt::guiSetItemData(box, 0, static_cast<std::int64_t>(i));
  }
  // With no accounts nothing is selected, and mailInsertSignature and begun both allow for that
  // negative state.
  rt::guiSetState(box, accounts.empty() ? -1 : 0);
}

void mailInsertSignature(int force) {
  const std::int64_t box = g(COM_ABSENDER);
  const int entry = static_cast<int>(rt::guiGetState(box));
  if (entry < 0) return;
  const std::int64_t index = rt::guiGetItemData(box, entry);
  // The item data was stored when the box was filled, so it is checked against the current account
  // list before it is used as an index.
  if (index < 0 || index >= static_cast<std::int64_t>(mailAccounts().size())) return;
  const std::string current = text(EDT_NACHRICHT);
  // Choosing another sender arrives here with force 0, so a message that already has text keeps
  // it, including a signature inserted earlier.
  if (!current.empty() && force != 1) return;
  // A new line that holds an empty line and the signature.
  setText(EDT_NACHRICHT, current + (current.empty() ? "" : "\n") + "\r\n" + mailAccounts()[static_cast<std::size_t>(index)].zSignatur);
  rt::guiSetFocus(g(EDT_NACHRICHT));
}

// The order counts: the senders must be in the box before a signature can be looked up, and the
// mail's own text must be in the editor before mailInsertSignature decides whether the message is
// empty.
void mailShowMail() {
  Page& p = page();
  // Refilling the box resets its selection to the first entry, so it is done only when a change to
  // the accounts is reported.
  if (uiDataChangeCheck(g(COM_ABSENDER), "mail.account") != 0) mailFillSenders();
  mailRecipientSelection();
  mailShowRecipients();
  drawAttachments(0);
  drawAttachments(1);
  setText(STR_BETREFF, p.mail.zBetreff);
  setText(EDT_NACHRICHT, p.mail.zNachricht);
  mailInsertSignature(0);
  // Drops a preview of the earlier mail and enables the composing controls. The change events
  // posted while drawing the lists are handled later and disable again what has no selection.
  mailPreviewMode(3);
  // An empty sender must be skipped, because find with an empty string matches at once and would
  // select the first entry.
  if (!p.mail.zAbsender.empty()) {
    const std::int64_t box = g(COM_ABSENDER);
    for (int i = 0, n = rt::guiCountItems(box); i < n; ++i) {
      // Looks for the sender as part of the "Name <address>" text, so a plain address matches as
      // well as the full entry that composedMail stores. The first entry that contains it wins.
      if (rt::guiGetItemText(box, i).find(p.mail.zAbsender) == std::string::npos) continue;
      rt::guiSetState(box, i);
      break;
    }
  }
}

// Returns 0 without sending when the recipients cannot be resolved, otherwise the result of
// mailSend. The page's mail stays as it was after sending.
int mailSendPageMail() {
  MAIL_MESSAGE copy = composedMail();
  if (!mailResolve(copy)) return 0;
  return mailSend(copy, rt::guiGetState(g(CHE_COPY)) == 1 ? 1 : 0);
}

// The key acts on whichever of the three lists has the focus; elsewhere it does nothing.
void mailDeleteKey(std::int64_t focus) {
  if (focus == g(LII_EMPFAENGER))
    removeRecipient();
  else if (focus == g(LII_ANHANGALLG))
    mailAddAttachments(1, 0);
  else if (focus == g(LII_ANHANGSPEZ))
    mailAddAttachments(1, 1);
}

// Gives out the page's mail itself, not a copy. Its sender, subject and text may be older than
// what the controls show, and changes made to it appear after mailShowMail.
MAIL_MESSAGE& mailPageMail() {
  return page().mail;
}

// Clears the mail and the preview state but leaves the controls alone, so they show their old
// content until the page is drawn again.
void mailPageReset() {
  page() = Page{};
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void mailHookUiDefinition() {
  using pagekit::label;
  const std::string listFlags =
      "#KX_ListIcon_GridLines | #KX_ListIcon_AlwaysShowSelection | #KX_ListIcon_FullRowSelect";
  // The builder works by nesting: a box, frame, grid, panel or tab stays open until its dlgClose,
  // so a missing or extra one moves everything after it into the wrong parent.
  uiContainerBegin("MAIL", "E-Mail versenden", 1);
  dlgSplitter("#SPL_MAIL", -1, 400, "#KX_Splitter_Vertical");

  dlgFrame("", "Empfängerliste");
  dlgVBox("item:2");
  dlgHBox("item:2");
  label("Filter:");
  dlgGadget("string", "#STR_MAIL_FILTER");
  dlgClose();
  dlgGadget("tree", "#TRE_MAIL_LISTE", "", "#KX_Tree_NoLines | #KX_Tree_NoButtons", 225);
  dlgClose();  // vbox
  dlgClose();  // frame

  dlgVBox("item:2");
  dlgFrame("", "Absender und Empfänger");
  // Four columns, and a row has to add up to them: label 1 plus box 3, then label, box, input and
  // button, then an empty cell plus a list over 3.
  dlgGridBox(4, "item:3", "item:3");
  label("Absender:");
  dlgGadget("combobox", "#COM_MAIL_ABSENDER", "", "", -1, -1, 3);
  label("Empfänger:");
  dlgGadget("combobox", "#COM_MAIL_EMPFAENGER", "", "", 50);
  dlgGadget("string", "#STR_MAIL_EMPFAENGER");
  dlgGadget("button", "#BUT_MAIL_EMPFAENGER", "hinzufügen");
  // Fills the label column so that the list starts below the input controls.
  dlgEmpty();
  dlgGadget("listicon", "#LII_MAIL_EMPFAENGER", "", "#KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection",
            -1, 100, 3);
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_MAIL_COPY", "Kopie der E-Mail(s) an den Absender schicken", "", -1, -1, 3);
  dlgClose();  // grid
  dlgClose();  // frame

  dlgPanel("");
  dlgTab("Nachricht");
  dlgGridBox(2, "item:2", "item:2");
  label("Betreff:");
  dlgGadget("string", "#STR_MAIL_BETREFF");
  label("Nachricht:");
  dlgGadget("editor", "#EDT_MAIL_NACHRICHT", "", "#KX_Editor_WordWrap");
  dlgEmpty();
  dlgHBox("item:1");
  dlgEmpty();
  dlgGadget("button", "#BUT_MAIL_SIGNATUR", "Signatur einfügen");
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // tab

  dlgTab("Anhänge");
  dlgHBox("equal");
  for (const auto& [frame, list, name, add, remove] :
       {std::tuple{"Allgemeine Anhänge", "#LII_MAIL_ANHANGALLG", "#STR_MAIL_ANHANGALLGNAME",
                   "#BUT_MAIL_ANHANGALLGHINZU", "#BUT_MAIL_ANHANGALLGENTF"},
        std::tuple{"Empfängerspezifische Anhänge", "#LII_MAIL_ANHANGSPEZ", "#STR_MAIL_ANHANGSPEZNAME",
                   "#BUT_MAIL_ANHANGSPEZHINZU", "#BUT_MAIL_ANHANGSPEZENTF"}}) {
    // Built once for the general and once for the recipient's attachments. The order of the
    // tuple's values must match the names they are bound to.
    dlgFrame("", frame);
    dlgVBox("item:1");
    dlgGadget("listicon", list, "", listFlags);
    dlgHBox("item:2");
    label("Name:");
    dlgGadget("string", name);
    dlgClose();
    dlgHBox("no");
    // With its padding the caption has 23 characters, more than the 20 of "Änderungen speichern",
    // which attachmentSelected puts on the same button.
    dlgGadget("button", add, "   Anhang hinzufügen   ");
    dlgGadget("button", remove, "Anhang entfernen");
    dlgClose();
    dlgClose();  // vbox
    dlgClose();  // frame
  }
  dlgClose();  // hbox
  dlgClose();  // tab

  dlgTab("Vorschau");
  dlgGridBox(2, "equal", "item:5");
  // A toggle button, because mailPreviewMode reads its state to tell switching on from switching
  // off.
  dlgGadget("button", "#BUT_MAIL_VORSCHAUANZ", "Vorschau anzeigen", "#KX_Button_Toggle");
  dlgHBox("item:1");
  dlgGadget("text", "#TXT_MAIL_VORSCHAUNAVI", "Navigation:", "#KX_Text_Right");
  dlgGadget("buttonimage", "#BIM_MAIL_VORSCHAUZUR", "", "", 24, 24);
  dlgGadget("buttonimage", "#BIM_MAIL_VORSCHAUVOR", "", "", 24, 24);
  dlgClose();
  // Spans both columns, as does the subject below it; message and attachments then share the
  // remaining rows side by side.
  dlgGadget("text", "", "Betreffzeile:", "", -1, -1, 2);
  dlgGadget("string", "#STR_MAIL_VORSCHAUBETREFF", "", "#KX_String_ReadOnly", -1, -1, 2);
  dlgGadget("text", "", "Nachricht:");
  dlgGadget("text", "", "Anhänge:");
  dlgGadget("editor", "#EDT_MAIL_VORSCHAUNACHRICHT", "", "#KX_Editor_ReadOnly | #KX_Editor_WordWrap");
  dlgGadget("listview", "#LIV_MAIL_VORSCHAUANH");
  dlgClose();  // grid
  dlgClose();  // tab

  dlgTab("Platzhalter");
  dlgVBox("item:2");
  dlgGadget("text", "", "Liste der Standard-Platzhalter (werden automatisch ersetzt)");
  dlgGadget("listicon", "#LII_MAIL_PLATZHALTER", "", listFlags);
  dlgClose();
  dlgClose();  // tab
  dlgClose();  // panel

  dlgHBox("item:1");
  dlgEmpty();
  dlgGadget("button", "#BUT_MAIL_SENDEN", "Absenden", "#KX_Button_Default");
  dlgGadget("button", "#BUT_MAIL_RESET", "E-Mail zurücksetzen");
  dlgClose();
  dlgClose();  // right column

  dlgClose();  // splitter
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("MAIL", 7);
  uiContainerAddMenu("MAIL", 41);
}

void mailHookUiLoaded() {
  // The separator stays where the recipient tree's width puts it: position 0 would fold the tree away.
  const std::int64_t fields = g(COM_EMPFAENGER);
  // Filled in the order of kFields, so the entry number can be stored in iFeld without conversion.
  rt::guiClearItems(fields);
  for (const char* f : kFields) rt::guiAddItem(fields, -1, f);
  rt::guiSetState(fields, 0);
  // The column numbers are a contract with the row texts, whose parts are split at the line break.
  // recipientSelected reads column 0 as the field and column 1 as the recipient.
  uiListAddColumn("#LII_MAIL_EMPFAENGER", 0, "Art", 20, ".*", -1);
  uiListAddColumn("#LII_MAIL_EMPFAENGER", 1, "Adressat", 80, ".*", -1);
  for (const char* list : {"#LII_MAIL_ANHANGALLG", "#LII_MAIL_ANHANGSPEZ"}) {
    uiListAddColumn(list, 0, "Name", 35, ".*", -1);
    uiListAddColumn(list, 1, "Speicherort", 65, ".*", -1);
  }
  uiListAddColumn("#LII_MAIL_PLATZHALTER", 0, "Platzhalter", 30, ".*", -1);
  uiListAddColumn("#LII_MAIL_PLATZHALTER", 1, "Beschreibung", 70, ".*", -1);
  rt::guiSetImage(g(BIM_VORSCHAUZUR), uiImageGet(&kPicBack, 16, 16));
  rt::guiSetImage(g(BIM_VORSCHAUVOR), uiImageGet(&kPicForward, 16, 16));
  // The starting state: no attachment or recipient selected and no preview. drawAttachments,
  // attachmentSelected and previewControls enable these controls when there is something to act
  // on.
  for (Id id : {BUT_ANHANGALLGENTF, STR_ANHANGALLGNAME, BUT_ANHANGSPEZENTF, STR_ANHANGSPEZNAME, LII_ANHANGSPEZ,
                BUT_ANHANGSPEZHINZU, BIM_VORSCHAUVOR, BIM_VORSCHAUZUR, LIV_VORSCHAUANH})
    rt::guiDisable(g(id), true);
  rt::guiEnableDrop(g(LII_EMPFAENGER), kDragType);
  uiContainerAddShortcut("MAIL", rt::kGuiKeyInsert, kMenuInsert);
  uiContainerAddShortcut("MAIL", rt::kGuiKeyDelete, kMenuDelete);
  // The message is read when it is sent: typed, it stores nothing.
  uiFormChoices(g(CON), {g(STR_FILTER), g(COM_ABSENDER), g(COM_EMPFAENGER), g(STR_EMPFAENGER), g(CHE_COPY),
                         g(STR_BETREFF), g(EDT_NACHRICHT), g(STR_ANHANGALLGNAME), g(STR_ANHANGSPEZNAME)});
}

void mailHookAfterListColInit() {
  // Rows with two parts need both columns, which mailHookUiLoaded adds. Column 0 holds the
  // placeholder itself, and a double click copies exactly that text.
  const std::int64_t list = g(LII_PLATZHALTER);
  uiListClear(list, 0);
  for (const MAIL_PLACEHOLDER& p : mailPlaceholders())
    rt::guiAddItem(list, -1, std::string(p.zName) + "\n" + p.zBeschreibung);
}

namespace {

// A mail the user has begun: anything beyond the sender's bare signature.
bool begun(const MAIL_MESSAGE& mail) {
  // Unlike trimmed, this also strips line breaks. mailInsertSignature puts "\r\n" before the
  // signature, so without this an untouched message would differ from the account's signature.
  auto bare = [](const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
  };
  // A subject, a recipient or a general attachment settles it; the text has to be looked at only
  // when all of these are empty.
  if (!bare(mail.zBetreff).empty() || !mail.mEmpfaenger.empty() || !mail.mAnhaenge.empty()) return true;
  const std::string body = bare(mail.zNachricht);
  if (body.empty()) return false;
  const std::int64_t box = g(COM_ABSENDER);
  const int entry = static_cast<int>(rt::guiGetState(box));
  const std::int64_t index = entry < 0 ? -1 : rt::guiGetItemData(box, entry);
  const bool known = index >= 0 && index < static_cast<std::int64_t>(mailAccounts().size());
  // Without a known account the text cannot be recognised as a signature and counts as the user's
  // own. The same happens when the sender was changed after the signature of another account had
  // been inserted.
  return !known || body != bare(mailAccounts()[static_cast<std::size_t>(index)].zSignatur);
}

// A begun mail stays while the program runs (also after a visit to the settings); a mail handed
// over by another page replaces it only when the user agrees.
void mailPageOpened() {
  Page& p = page();
  // Taken from the controls before anything is redrawn, because mailShowMail overwrites them with
  // the content of p.mail.
  const MAIL_MESSAGE draft = composedMail();
  if (begun(draft)) {
    bool keep = !mailPresetPending();
    if (!keep) {
      sysMessageAdd("mail-draft", "Die begonnene E-Mail wird durch die neue ersetzt. Soll sie verworfen werden?",
                    kUiMsgQuestion);
      // Only the first button, "Ja", gives up the draft; whatever else comes back keeps it.
      keep = sysMessageShow("Begonnene E-Mail", "mail-draft", kUiMsgQuestion, 0, 1, "Ja", 0, "Nein") != 1;
      if (keep) {
        // The refused mail is directed into a throwaway object, so that the draft on the page is
        // not touched.
        MAIL_MESSAGE dropped;
        mailSetPreset(1, &dropped, 1);
      }
    }
    if (keep) {
      // The draft has to be stored first. Otherwise mailShowMail would put the older subject and
      // text of p.mail back into the controls.
      p.mail = draft;
      mailShowMail();
      return;
    }
  }
  // Reached with nothing worth keeping or after the user agreed. Both calls work directly on the
  // page's mail, so the controls are brought up afterwards.
  mailSetPreset(1, &p.mail, 0);
  mailSetPreset(2, &p.mail, 0);
  mailShowMail();
}

}  // namespace

// Opening the page, menu keys and events without an action are dealt with first. The sender box,
// the field box and the attachment lists then react whatever the action is; the remaining gadgets
// are told apart by action first.
void mailUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  switch (action) {
    case UiAction::Opened:
      mailPageOpened();
      return;
    case UiAction::Menu:
      if (uiEventGetMenu(event) == kMenuDelete) mailDeleteKey(rt::guiGetFocus());
      return;
    case UiAction::None:
    case UiAction::Returned:
      return;
    default:
      break;
  }
  if (gadget == g(COM_ABSENDER)) {
    mailInsertSignature(0);
  } else if (gadget == g(COM_EMPFAENGER)) {
    fieldChanged();
  } else if (gadget == g(LII_ANHANGALLG) || gadget == g(LII_ANHANGSPEZ)) {
    // These lists need both the plain selection and the double click, so they are handled before
    // the branches that look at a single action.
    attachmentSelected(gadget == g(LII_ANHANGALLG) ? 0 : 1, action == UiAction::DoubleClick);
  } else if (action == UiAction::Change) {
    if (gadget == g(STR_FILTER))
      mailRecipientSelection();
    else if (gadget == g(LII_EMPFAENGER))
      recipientSelected();
  } else if (action == UiAction::DoubleClick && uiEventGetType(event) == rt::kGuiTypeRightDoubleClick) {
    if (gadget == g(TRE_LISTE)) {
      mailAddSelectedRecipient();
      mailShowRecipients();
    } else if (gadget == g(LII_PLATZHALTER)) {
      const int row = static_cast<int>(rt::guiGetState(gadget));
      // Puts the placeholder on the clipboard, ready to be pasted into the subject or the message.
      if (row >= 0) rt::guiClipboardSetText(rt::guiGetItemText(gadget, row, 0));
    }
  } else if (action == UiAction::DragStart && gadget == g(TRE_LISTE)) {
    // Just the drag type is passed along. The drop reads the item from the tree's selection, which
    // is how it can share mailAddSelectedRecipient with the double click.
    rt::guiDragPrivate(kDragType);
  } else if (action == UiAction::Drop && gadget == g(LII_EMPFAENGER)) {
    mailAddSelectedRecipient();
    mailShowRecipients();
  } else if (action == UiAction::Click) {
    if (gadget == g(BUT_EMPFAENGER)) {
      mailAddTyped();
      mailShowRecipients();
    } else if (gadget == g(BUT_SIGNATUR)) {
      mailInsertSignature(1);
    } else if (gadget == g(BUT_ANHANGALLGHINZU)) {
      mailAddAttachments(0, 0);
    } else if (gadget == g(BUT_ANHANGALLGENTF)) {
      mailAddAttachments(1, 0);
    } else if (gadget == g(BUT_ANHANGSPEZHINZU)) {
      mailAddAttachments(0, 1);
    } else if (gadget == g(BUT_ANHANGSPEZENTF)) {
      mailAddAttachments(1, 1);
    } else if (gadget == g(BUT_VORSCHAUANZ)) {
      mailPreviewMode(-1);
    } else if (gadget == g(BIM_VORSCHAUVOR)) {
      mailPreviewMode(1);
    } else if (gadget == g(BIM_VORSCHAUZUR)) {
      mailPreviewMode(2);
    } else if (gadget == g(BUT_SENDEN)) {
      mailSendPageMail();
    } else if (gadget == g(BUT_RESET)) {
      // Acts on the page's mail alone; the call after it brings the controls into line.
      mailSetPreset(1, &page().mail, 1);
      mailShowMail();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

// Ties the functions to the program's phases. They build on each other: the gadgets are defined
// first, then filled and given columns, and the placeholder rows come after the columns.
const SysModuleHook kHooks[] = {
    {SysEvent::ExternalFileOpen, &mailHookExternalFileOpen},
    {SysEvent::UiDefinition, &mailHookUiDefinition},
    {SysEvent::UiLoaded, &mailHookUiLoaded},
    {SysEvent::AfterListColInit, &mailHookAfterListColInit},
    {SysEvent::ExternalFileSave, &mailHookExternalFileSave},
};

void registerProcs() {
  sysRegisterProc("mailSetPreset()", &mailSetPreset);
}

}  // namespace

// A const object at namespace scope is local to its source file in C++. Declaring it extern first
// gives the definition below external linkage, so that other files can refer to the module.
extern const SysModule mailModule;
const SysModule mailModule = {kIdNames, kHooks, &mailUiEvents, &registerProcs};
