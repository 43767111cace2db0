// UI definition builders: the "dialogs" XML document of the main window and the UI class registry.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "rt/xml.h"

// An element of the definition; nullptr when a builder could not create one.
using DlgElement = rt::XmlNode*;

// A UI class procedure: called with the control number of each element that carries the class.
using DlgClassProc = void (*)(std::int64_t gadget);

// A new definition with the root "dialogs" on the open-element stack; it becomes the current one.
void dlgNew();
// The current definition, nullptr before dlgNew.
rt::XmlDocument* dlgDocument();
// Closes the element opened last; nothing on an empty stack.
void dlgClose();
// Sets an attribute unless the value is empty or "-1".
void dlgSetAttribute(DlgElement element, const std::string& name, const std::string& value);
// Applies extra attribute text such as "min='0' max='100'"; 1.
int dlgAttributes(DlgElement element, const std::string& text);
// Records the element's id in every registered class named in the text; 1.
int dlgClassAddGadget(DlgElement element, const std::string& classText);
// Registers a handler ("uiClassStyleBold()") for a class and hook event; 0 when the procedure is
// not in the name registry.
int dlgClassRegister(const std::string& className, const std::string& event, const std::string& procName);
// Runs the handlers registered for the event on every recorded element in scope.
void dlgClassApply(const std::string& event);
// Limits dlgClassApply to the elements `accept` takes (a page built later gets its classes when
// it is built); an empty function lifts the limit.
void dlgClassScope(std::function<bool(DlgElement)> accept);
// "HookAll" procedure of module dlg: applies the classes for the event being dispatched.
void dlgHookAll();
// Forgets the definition, the open-element stack and the class registry (tests start over).
void dlgReset();

// Opening builders push the new element; leaf builders (dlgEmpty, dlgGadget) do not.
// An integer of -1, an empty text or "-1" writes no attribute.
DlgElement dlgWindow(const std::string& id, const std::string& name, const std::string& text,
                     std::int64_t minwidth = -1, std::int64_t minheight = -1, const std::string& flags = "",
                     const std::string& extra = "");
DlgElement dlgVBox(const std::string& expand = "", std::int64_t colspan = -1, std::int64_t rowspan = -1,
                   const std::string& align = "", std::int64_t spacing = -1);
DlgElement dlgHBox(const std::string& expand = "", std::int64_t colspan = -1, std::int64_t rowspan = -1,
                   const std::string& align = "", std::int64_t spacing = -1, const std::string& extra = "");
DlgElement dlgGridBox(std::int64_t columns, const std::string& colexpand = "",
                      const std::string& rowexpand = "", std::int64_t colspacing = -1,
                      std::int64_t rowspacing = -1, const std::string& extra = "");
DlgElement dlgMultiBox(const std::string& extra = "");
DlgElement dlgSingleBox(const std::string& margin = "", const std::string& expand = "",
                        const std::string& align = "", std::int64_t expandwidth = -1,
                        std::int64_t expandheight = -1, const std::string& extra = "");
// A firstmin or secondmin of -1 is written as "auto".
DlgElement dlgSplitter(const std::string& id, std::int64_t firstmin = -1, std::int64_t secondmin = -1,
                       const std::string& flags = "", const std::string& extra = "");
DlgElement dlgPanel(const std::string& id, const std::string& extra = "");
DlgElement dlgTab(const std::string& text);
DlgElement dlgContainer(const std::string& id, const std::string& flags = "", const std::string& extra = "");
DlgElement dlgFrame(const std::string& id, const std::string& text = "", const std::string& flags = "",
                    const std::string& extra = "");
DlgElement dlgEmpty(std::int64_t colspan = -1, std::int64_t rowspan = -1, std::int64_t width = -1,
                    std::int64_t height = -1, const std::string& extra = "");
// kind: "text", "string", "button", "buttonimage", "checkbox", "option", "combobox", "listicon",
// "listview", "tree", "editor", "date", "hyperlink", "image", "canvas", "progressbar".
DlgElement dlgGadget(const std::string& kind, const std::string& id, const std::string& text = "",
                     const std::string& flags = "", std::int64_t width = -1, std::int64_t height = -1,
                     std::int64_t colspan = -1, std::int64_t rowspan = -1, const std::string& extra = "");
