// The bare engines of the file readers, as the floor of the program's imports: expat parsing a file
// (its elements and attributes visited), and a file split into its lines.
#pragma once

#include <expat.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "rt/zip.h"

namespace bench {

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Elements and attribute values seen by expat in the file (of a zip archive, as .lxf files are,
// its first entry unpacked first); -1 when it is no well-formed XML.
inline long long bareExpat(const std::string& path) {
  std::string bytes = fileBytes(path);
  if (bytes.compare(0, 2, "PK") == 0) {
    std::vector<rt::ZipEntry> entries;
    std::string xml;
    if (!rt::zipListMemory(bytes, entries) || entries.empty() || !rt::zipReadMemory(bytes, entries[0].name, xml))
      return -1;
    bytes = std::move(xml);
  }
  long long seen = 0;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &seen);
  XML_SetStartElementHandler(parser, [](void* user, const XML_Char*, const XML_Char** attributes) {
    auto& n = *static_cast<long long*>(user);
    ++n;
    for (const XML_Char** a = attributes; *a; a += 2) n += a[1][0] != 0;
  });
  const bool ok = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok ? seen : -1;
}

// The lines of the file, read and split at CR, LF or CR LF; their number.
inline std::size_t bareLines(const std::string& path) {
  const std::string text = fileBytes(path);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.data() + start, i - start);
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  if (start < text.size()) lines.emplace_back(text.data() + start, text.size() - start);
  return lines.size();
}

}  // namespace bench
