// LENEX parser: reads a .lef or .lxf file into a new document, checking every node on the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/lenex/Data.h"
#include "exchange/lenex/Validator.h"

enum LENEX_PARSER_CODE : std::int64_t {
  LENEX_PARSE_READ_FAILED = 0,
  LENEX_PARSE_FILE_TYPE = 1,
  LENEX_PARSE_UNZIP_FAILED = 2,
  LENEX_PARSE_INVALID_XML = 3,
  LENEX_PARSE_ELEMENT_UNKNOWN = 4,
  LENEX_PARSE_ELEMENT_CONTEXT = 5,
  LENEX_PARSE_NOT_ITEM = 6,
  LENEX_PARSE_ELEMENT_MISSING = 7,
  LENEX_PARSE_ATTRIBUTE_CONTEXT = 8,
  LENEX_PARSE_VALUE_NOT_ALLOWED = 9,
  LENEX_PARSE_VALUE_PATTERN = 10,
  LENEX_PARSE_ATTRIBUTE_MISSING = 11,
};

struct LENEX_PARSER_MESSAGE {
  std::int64_t iCode = 0;
  std::string zElement;  // path in the new document; line of an XML error; "" for codes 0 to 2
  std::string zDetail;   // the validator's detail; column of an XML error; the file for codes 0 to 2
};

// The document is built from the XML parser's events; no tree of the input is held.
struct LENEX_PARSER {
  std::int64_t iResult = 0;
  std::int64_t iStrict = 0;  // 1: what fails a check stays out of the document
  LENEX_DOCUMENT* pDocument = nullptr;
  LENEX_VALIDATOR* pValidator = nullptr;
  std::vector<LENEX_PARSER_MESSAGE> mMessages;
  std::int64_t iMessagesDropped = 0;  // findings beyond kLenexMaxMessages, counted only
  std::int64_t iMessage = -1;
  bool bTaken = false;   // the caller took the document
  std::string zFailure;  // why the read failed, in German (with line and column for XML errors)
};

// An .lxf entry or .lef file larger than this is refused: the archive is not trusted to tell its
// size.
constexpr std::int64_t kLenexMaxEntrySize = 256LL * 1024 * 1024;
// What a file may make of memory: a document holds at most this many elements, an element this
// many attributes, and the document with its findings at most kLenexMaxTreeFactor times the
// bytes of the XML it comes from (but always kLenexMinTreeBudget, never over kLenexMaxTreeBudget);
// a file beyond is refused before memory runs out. Real files stay well below (a result file's
// document is about 3 times its XML); tiny elements by the million are what hostile files are
// made of.
constexpr std::size_t kLenexMaxElements = 1000000;
constexpr std::size_t kLenexMaxAttributes = 256;
constexpr std::size_t kLenexMaxTreeFactor = 6;
constexpr std::size_t kLenexMinTreeBudget = 64u * 1024 * 1024;
constexpr std::size_t kLenexMaxTreeBudget = 1024u * 1024 * 1024;
// Findings kept one by one; the rest are counted (parserGetDroppedMessages).
constexpr std::size_t kLenexMaxMessages = 10000;

// Reads the file; returns the parser also when the read failed (see parserGetResult).
LENEX_PARSER* parserOpenFile(const std::string& path, std::int64_t strict);
std::int64_t parserGetResult(const LENEX_PARSER* parser);
// Why the read failed ("" after a successful read).
const std::string& parserGetFailure(const LENEX_PARSER* parser);
// The new document; after a successful read the caller owns it and frees it with dataFreeDocument.
LENEX_DOCUMENT* parserGetDocument(LENEX_PARSER* parser);
std::int64_t parserResetMessages(LENEX_PARSER* parser);
std::int64_t parserNextMessage(LENEX_PARSER* parser);
// Findings beyond kLenexMaxMessages, which were counted but not kept.
std::int64_t parserGetDroppedMessages(const LENEX_PARSER* parser);
const std::string& parserGetMessageText(const LENEX_PARSER* parser);
const std::string& parserGetMessageElement(const LENEX_PARSER* parser);
const std::string& parserGetMessageDetail(const LENEX_PARSER* parser);
// Frees everything of the read, and the document unless the caller took it.
void parserFree(LENEX_PARSER* parser);

// Text of a message code; "" for an unknown code.
const std::string& parserCodeText(std::int64_t code);
// Content of the first file entry of an archive, at most maxSize bytes; false when the archive
// cannot be read, holds no file or the entry is larger.
bool parserUnzipFirstEntry(const std::string& path, std::string& out,
                           std::int64_t maxSize = kLenexMaxEntrySize);
