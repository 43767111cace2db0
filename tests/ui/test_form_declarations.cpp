// Every editable control of every page is declared: a field of a form bound to the form guard, a
// control that picks the form's record (a context), a field whose hold writes it, or a choice that
// stores nothing. The walk shows every page of both modes with a fixture record, each tab and panel,
// and names every control that is none of these, so a new field cannot be forgotten.
#include <QLineEdit>
#include <QPlainTextEdit>

#include <map>
#include <set>
#include <string>

#include "all_pages.h"
#include "rt/xml.h"
#include "ui/dlg.h"
#include "ui/uiForm.h"
#include "ui/uiHold.h"

namespace {

using namespace uitest;

struct Element {
  std::string id, element, flags;
};

void collect(const rt::XmlNode* node, std::map<long long, Element>& out) {
  for (rt::XmlNode* child : rt::xmlChildren(node)) {
    if (rt::xmlHasAttr(child, "id")) {
      const long long n = sysLookup(rt::xmlAttr(child, "id"));
      if (n >= 0) out[n] = {rt::xmlAttr(child, "id"), rt::xmlName(child), rt::xmlAttr(child, "flags")};
    }
    collect(child, out);
  }
}

// What the user can change of the control: text, a choice, a tick, a date, ticked rows. Read-only
// fields and lists whose rows are only chosen are no input.
bool editable(const Element& e, QWidget* w) {
  const bool readOnly = e.flags.find("ReadOnly") != std::string::npos || e.flags.find("Readonly") != std::string::npos;
  if (e.element == "string") {
    auto* edit = qobject_cast<QLineEdit*>(w);
    return !readOnly && !(edit && edit->isReadOnly());
  }
  if (e.element == "editor") {
    auto* edit = qobject_cast<QPlainTextEdit*>(w);
    return !readOnly && !(edit && edit->isReadOnly());
  }
  if (e.element == "combobox" || e.element == "checkbox" || e.element == "option" || e.element == "date") return true;
  if (e.element == "listicon" || e.element == "tree") return e.flags.find("CheckBoxes") != std::string::npos;
  return false;
}

class FormDeclarations : public allpages::AllPages, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override { startMode(GetParam()); }
};

TEST_P(FormDeclarations, EveryEditableControlIsAFormFieldOrAChoice) {
  if (HasFatalFailure()) return;
  std::map<long long, Element> elements;
  rt::XmlDocument* doc = dlgDocument();
  ASSERT_NE(doc, nullptr);
  collect(rt::xmlRoot(*doc), elements);

  // Per page: the editable controls met in any view, and those found declared in some view (a hold
  // is bound while its field shows a record).
  std::map<std::string, std::set<long long>> met, declared;
  everyView([&](const std::string& name, long long container) {
    for (QWidget* w : rt::guiGadgetWidget(container)->findChildren<QWidget*>()) {
      const QVariant v = w->property("quvGadget");
      if (!v.isValid()) continue;
      const long long g = v.toLongLong();
      auto it = elements.find(g);
      if (it == elements.end() || !editable(it->second, w)) continue;
      met[name].insert(g);
      if (uiFormRoleOf(g) != UiFormRole::None || uiHoldBound(g)) declared[name].insert(g);
    }
  });

  EXPECT_FALSE(met.empty()) << "no page was shown";
  std::string undeclared;
  int count = 0;
  for (const auto& [page, controls] : met) {
    std::string line;
    for (long long g : controls)
      if (!declared[page].count(g)) {
        line += " " + elements[g].id;
        ++count;
      }
    if (!line.empty()) undeclared += "\n  " + page + ":" + line;
  }
  EXPECT_EQ(count, 0) << count << " editable controls belong to no bound form and are no declared choice:"
                      << undeclared;
}

INSTANTIATE_TEST_SUITE_P(Modes, FormDeclarations, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "Host" : "Club"; });

}  // namespace
