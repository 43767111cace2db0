// Sending a resolved mail over the account of its sender, with progress and the closing boxes.
#pragma once

#include "online/mail.h"

// Sends one mail to all recipients or, when placeholders or recipient attachments ask for it,
// one mail per recipient; copyToSender adds the sender as Bcc of every mail. 1 when a single
// mail went out, 0 otherwise (per-recipient runs included). Nothing is sent without an account
// for the sender.
int mailSend(const MAIL_MESSAGE& mail, int copyToSender);
