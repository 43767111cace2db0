// Page "E-Mail versenden": the operations the page's events run, also driven by tests.
#pragma once

#include <cstdint>

#include "online/mail.h"

struct UI_EVENT;

// The Delete key with the focus on that control: removes the selected recipient or attachment.
void mailDeleteKey(std::int64_t focus);
// The page's mail, and forgetting it (tests).
MAIL_MESSAGE& mailPageMail();
void mailPageReset();

void mailHookUiDefinition();
void mailHookUiLoaded();
void mailHookAfterListColInit();
void mailUiEvents(UI_EVENT* event);
