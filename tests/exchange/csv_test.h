// Helpers shared by the CSV tests: files read and written whole, a small export definition.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/csvexp.h"

namespace csvtest {

inline const char* const kText = ".*";
inline const char* const kInteger = R"(\d+)";
inline const char* const kDate = R"(\d{1,2}\.\d{1,2}\.\d{4})";
inline const std::string kBom = "\xEF\xBB\xBF";

inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeAll(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

// Three columns: name (text), points (integer), born (date).
inline CSVEXP_DEFINITION sample() {
  CSVEXP_DEFINITION d;
  d.zSubject = "Personenliste";
  csvexpAddColumn(&d, "Name", "Nachname, Vorname", kText, 0, 1);
  csvexpAddColumn(&d, "Punkte", "Punkte gesamt", kInteger, 1, 1);
  csvexpAddColumn(&d, "Geboren", "Geburtsdatum", kDate, 2, 1);
  return d;
}

inline const std::string kCsvData = std::string(QUV_TEST_DATA) + "/exchange/csv/";
inline const char* const kDatePattern = R"(\d{1,2}\.\d{1,2}\.\d{4})";
using Fields = std::vector<std::string>;

}  // namespace csvtest
