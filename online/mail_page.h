// Page "E-Mail versenden": the operations the page's events run, also driven by tests.
#pragma once

#include <cstdint>

#include "online/mail.h"

struct UI_EVENT;

// Fills the recipient tree from the club database with the filter; 0 after a failing statement.
int mailRecipientSelection();
// Adds the tree's selected item, or the typed text, to the page's mail.
void mailAddSelectedRecipient();
void mailAddTyped();
// Redraws the recipient list.
void mailShowRecipients();
// Attachments: operation 0 add or rename, 1 remove; target 0 general, 1 the selected recipient's.
int mailAddAttachments(int operation, int target);
// Preview: -1 follow the toggle, 0 on, 1 next, 2 previous, 3 off; and showing the current one.
void mailPreviewMode(int op);
void mailPreview();
// The sender box from the account list; the chosen sender's signature into the message.
void mailFillSenders();
void mailInsertSignature(int force);
// Brings every control up to the page's mail.
void mailShowMail();
// Resolves a copy of the page's mail as the controls show it and sends it.
int mailSendPageMail();
// The Delete key with the focus on that control: removes the selected recipient or attachment.
void mailDeleteKey(std::int64_t focus);
// The page's mail, and forgetting it (tests).
MAIL_MESSAGE& mailPageMail();
void mailPageReset();

void mailHookUiDefinition();
void mailHookUiLoaded();
void mailHookAfterListColInit();
void mailUiEvents(UI_EVENT* event);
