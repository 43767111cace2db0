// The PostgreSQL server QUV_TEST_PG names, for the tests and the server benchmark alike (no test
// framework here): a libpq connection text such as "host=127.0.0.1 port=5433 user=quv_test
// dbname=quv_test", or the path of a file holding one, as scripts/pg-test-server.sh writes it.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "rt/db.h"

namespace testdb {

// The connection text QUV_TEST_PG names; empty when the variable is not set.
inline std::string serverText() {
  const char* v = std::getenv("QUV_TEST_PG");
  if (!v || !*v) return {};
  std::string text = v;
  if (text[0] == '/') {
    std::ifstream in(text);
    std::getline(in, text);
    if (!in && text == v) return "-";  // named a file that is not there (yet)
  }
  return text;
}

inline bool serverWanted() { return !serverText().empty(); }

// The server of the connection text; false with the reason when it names none.
inline bool parseServer(const std::string& text, rt::DbServer& server, std::string& why) {
  if (text == "-") {
    why = std::string("die Datei ") + std::getenv("QUV_TEST_PG") + " fehlt (scripts/pg-test-server.sh start)";
    return false;
  }
  std::istringstream in(text);
  std::string item;
  while (in >> item) {
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
    if (key == "host") server.zHost = value;
    else if (key == "port") server.iPort = std::atoll(value.c_str());
    else if (key == "user") server.zUser = value;
    else if (key == "dbname") server.zDatabase = value;
    else if (key == "password") server.zPassword = value;
  }
  if (server.zHost.empty() || server.zUser.empty() || server.zDatabase.empty()) {
    why = "QUV_TEST_PG nennt keinen Server (host, user, dbname): " + text;
    return false;
  }
  return true;
}

}  // namespace testdb
