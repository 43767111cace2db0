#include "ui/pagekit.h"

#include "ui/dlg.h"

namespace pagekit {

void label(const std::string& text) {
  dlgGadget("text", "", text, "#KX_Text_Right");
}

int addItem(std::int64_t combo, const std::string& text, std::int64_t data, std::int64_t image) {
  const int item = rt::guiAddItem(combo, -1, text, image);
  rt::guiSetItemData(combo, item, data);
  return item;
}

}  // namespace pagekit
