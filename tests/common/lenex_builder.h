// LENEX documents for the tests: an owning document, elements with their attributes in one call,
// and the text of a small file around given MEETS content.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/lenex/Data.h"

namespace lenextest {

struct DocFree {
  void operator()(LENEX_DOCUMENT* d) const { dataFreeDocument(d); }
};
using Doc = std::unique_ptr<LENEX_DOCUMENT, DocFree>;

using Attributes = std::vector<std::pair<std::string_view, std::string_view>>;

// Sets the attributes in their order; the element.
inline LENEX_ELEMENT* set(LENEX_ELEMENT* element, const Attributes& attributes) {
  for (const auto& [name, value] : attributes) dataSetAttribute(element, name, value);
  return element;
}

// An individual event (relaycount 1) with its swim style in the session.
inline LENEX_ELEMENT* addEvent(LENEX_ELEMENT* session, const Attributes& event, std::string_view distance,
                               std::string_view stroke) {
  LENEX_ELEMENT* e = set(dataAddEvent(session), event);
  set(dataAddSwimStyle(e), {{"distance", distance}, {"relaycount", "1"}, {"stroke", stroke}});
  return e;
}

// The text of a LENEX 3.0 file: the XML declaration, the constructor (when given) and the meets.
inline std::string file(const std::string& meets, const std::string& constructor = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LENEX version=\"3.0\">" + constructor + meets + "</LENEX>\n";
}

}  // namespace lenextest
