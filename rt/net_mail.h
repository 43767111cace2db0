// Sending mail over SMTP on libcurl: a mail is built up under an id, sent in the background while
// the caller polls it, and freed. The message is composed here as UTF-8 MIME.
#pragma once

#include <cstdint>
#include <string>

#include "rt/net.h"

namespace rt {

// Header field of a recipient.
enum NetMailField { NetMailTo = 1, NetMailCc = 2, NetMailBcc = 4 };
// Send options, combined with "|".
enum NetMailOption {
  NetMailBackground = 1,
  // The connection starts as plain SMTP and must be upgraded by STARTTLS before anything else is
  // said; a server that does not offer it fails the transfer before a login.
  NetMailStartTls = 2,
};

// A new mail; the id (> 0). Sender and recipients are texts like "Name <address>" or a bare
// address; line breaks in header texts are dropped.
std::int64_t netMailCreate(const std::string& sender, const std::string& subject, const std::string& body);
// Attaches a file, read now; false when the file cannot be read.
bool netMailAddFile(std::int64_t id, const std::string& name, const std::string& path);
// Attaches bytes from memory; false for an unknown mail or a missing block.
bool netMailAddData(std::int64_t id, const std::string& name, const void* data, std::int64_t size);
// Adds a recipient; a text without an address (empty, or "Name <>") adds nothing. Bcc recipients
// appear only in the envelope.
void netMailAddRecipient(std::int64_t id, const std::string& text, int field);
// Starts the transfer; false with a German message when it cannot start, also when the sender or a
// recipient is not exactly one address (a bare one or one in "<...>" with nothing behind it). The password is
// never part of a message.
bool netMailStart(std::int64_t id, const std::string& server, std::int64_t port, int options,
                  const std::string& user, const std::string& password, std::string* error = nullptr);
struct NetMailProgress {
  NetState state = NetState::Failed;
  std::int64_t bytes = 0;  // message bytes handed to the server so far
  // Every byte of the message was handed over: a cancel from here on may come after the server
  // took the mail, so it may have arrived.
  bool dataSent = false;
};
// Waits up to waitMs for the transfer (which runs on a thread of its own) and tells where it stands;
// the idle hook runs about every 20 ms, and a cancel there ends the transfer at once (also while the
// server's answer to the data is awaited). A mail not started is Failed.
NetMailProgress netMailPoll(std::int64_t id, int waitMs);
// German text of a failed transfer.
std::string netMailError(std::int64_t id);
// The message as it is (or would be) sent, headers and body.
std::string netMailMessage(std::int64_t id);
// Ends a running transfer and frees the mail.
void netMailFree(std::int64_t id);

// "=?UTF-8?B?...?=" words for a header text that is not plain ASCII, else the text itself.
std::string netMailEncodeHeader(const std::string& text);
// The envelope address of a text: between "<" and ">", or the whole text without "<".
std::string netMailAddress(const std::string& text);
// True for one address "local@domain" without blanks, brackets or separators.
bool netMailIsAddress(const std::string& address);

}  // namespace rt
