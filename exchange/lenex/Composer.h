// LENEX composer: writes a document as a .lef XML file or as a .lxf zip archive holding it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/lenex/Data.h"

struct LENEX_COMPOSER {
  LENEX_XML* pXml = nullptr;  // the document's tree, never freed here
  std::int64_t iFormatted = 0;
};

LENEX_COMPOSER* composerCreate();
void composerSetDocument(LENEX_COMPOSER* composer, LENEX_DOCUMENT* document);
void composerSetFormatted(LENEX_COMPOSER* composer);
// The serialised XML with its declaration; false when the composer holds no tree. An element
// or attribute whose name XML does not allow is left out (an element with its content) and
// described in German in *leftOut when given, so the file always reads again.
bool composerExport(const LENEX_COMPOSER* composer, std::string& out,
                    std::vector<std::string>* leftOut = nullptr);
// Each writes through a temporary file that replaces the target only when everything was
// written; 1 on success, 0 otherwise (an existing file then stays as it was). A path whose
// extension is not the writer's own (in any case) gets it appended.
std::int64_t composerWriteLef(const LENEX_COMPOSER* composer, const std::string& path,
                              std::vector<std::string>* leftOut = nullptr);
std::int64_t composerWriteLxf(const LENEX_COMPOSER* composer, const std::string& path,
                              std::vector<std::string>* leftOut = nullptr);
void composerFree(LENEX_COMPOSER* composer);
