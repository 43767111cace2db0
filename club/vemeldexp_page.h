// Page "Meldedokumente ausgeben": the documents a club sends to a meet's host, made singly from
// their tabs or all at once into one folder, and the mail that sends them.
#pragma once

#include <cstdint>
#include <string>

#include "club/vemeldexp.h"

struct UI_EVENT;

void vemeldexpHookUiDefinition();
void vemeldexpHookUiLoaded();
void vemeldexpUiEvents(UI_EVENT* event);

// Choosers and contact fields.
int vemeldexpFillMeets();
int vemeldexpFillClubs();
int vemeldexpFillContact();
int vemeldexpContactOverride();
// The meet and club in force: item data of the chosen items, -1 when none.
std::int64_t vemeldexpChosenMeet();
std::int64_t vemeldexpChosenClub();
// The contact fields as they stand.
VEMELDEXP_CONTACT vemeldexpContactFields();
// The facts of the chosen meet and club with the contact fields (see vemeldexpMeetInfo).
std::int64_t vemeldexpGetMeetInfo(int kind, VEMELDEXP_INFO& info);

// Change of meet or club: the store of files written last emptied, every tab refilled.
void vemeldexpRefresh();
int vemeldexpFillProblems();
int vemeldexpTemplatePanel();

// Save-all ("Erzeugen und speichern").
int vemeldexpSaveAll();

// Documents: (output kind, target folder); an empty folder asks for the file. 1 or 0.
std::int64_t vemeldexpEntryTemplate(std::int64_t kind, const std::string& folder);
// The entry file: an empty folder asks for file and kind; a folder gets the DSV7 file.
std::int64_t vemeldexpEntryFile(const std::string& folder);
std::int64_t vemeldexpMail();
std::int64_t vemeldexpEntryList(std::int64_t kind, const std::string& folder);
std::int64_t vemeldexpEntryForm(std::int64_t kind, const std::string& folder);
std::int64_t vemeldexpCoachList(std::int64_t kind, const std::string& folder);
int vemeldexpCoachListPanel();
std::int64_t vemeldexpTransferSheet(std::int64_t kind, const std::string& folder);

// Tab fillers of the entry list, entry form (with the fee list) and transfer sheet.
int vemeldexpEntryListPanel();
int vemeldexpFillFormTemplates();
int vemeldexpTransferPanel();

// Fee list: 0 shows the stored items when there are any, else (and with any other flag) computes.
int vemeldexpCalcFees(int flag);
// Sum of the Gesamtbetrag column in cents.
std::int64_t vemeldexpFeeTotal();
void vemeldexpFeeItemSelect();
void vemeldexpFeeItemApply();
void vemeldexpFeeItemDelete();
int vemeldexpSaveFees();

// Bank connections of the transfer tab.
int vemeldexpBankConnectionList();
int vemeldexpBankConnectionSelect();
