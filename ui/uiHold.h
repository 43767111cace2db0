// Typed values held for the record they were typed for.
//
// A field whose value a page writes only later (when the field is left, by a key, or with its row)
// holds that value for the record the field shows. The page binds the writing procedure when it
// shows a record in the field. The user's changes to the field make the hold due. The event routing
// commits every due hold before an event of one of the page's context controls (the choosers,
// arrows, tabs and lists that make the page show other records) reaches the page, and a page that
// is left commits its holds before the next page is shown. A commit runs the procedure bound for
// the record the value was typed for, never one for the record shown next.
#pragma once

#include <cstdint>
#include <functional>

using UiHoldProc = std::function<void()>;

// Binds the procedure that writes the field's value for the record it shows now; the hold is not
// due.
void uiHoldBind(std::int64_t field, UiHoldProc write);
// The field's value changed for its record: the routing says so for the user's changes, a page for
// its own fills that stand for input and for controls that belong to the value (a status choice).
// Nothing for a field without a bound procedure.
void uiHoldTyped(std::int64_t field);
// True when a procedure is bound for the field (it shows a record whose value it writes).
bool uiHoldBound(std::int64_t field);
// True when the field's hold is due.
bool uiHoldDue(std::int64_t field);
// The page took or refused the value itself: the hold is no longer due (it stays bound).
void uiHoldDone(std::int64_t field);
// The field shows no record any more: its procedure is dropped.
void uiHoldRelease(std::int64_t field);
// Runs the procedure of the field when its hold is due; -1 runs every due hold, in the order they
// became due. A hold is no longer due when its procedure runs. The number of procedures run.
int uiHoldCommit(std::int64_t field = -1);
// The procedure running now kept its value unwritten (the user cancelled a question about it): the
// hold stays due, and the step that committed it does not go on -- the page is not left, the
// program does not end, and uiHoldKeptNow says so to the page until the next event is routed or
// the next commit begins.
void uiHoldKept(std::int64_t field);
// A procedure of the commit running or last run, in the routing of the event now, kept its value.
bool uiHoldKeptNow();
// A step of the user's own (a page left, the program ended) begins: nothing is kept in it yet.
void uiHoldKeepNone();
// A control whose events make the page show other records: the routing commits every due hold
// before an event of it (a click, a change or a double click) reaches the page.
void uiHoldContext(std::int64_t gadget);
// The routing's part, before the page's handler sees a control event of the main window: a user
// change of a bound field makes its hold due, an event of a context control commits.
void uiHoldRoute(std::int64_t gadget, std::int64_t type);
// Forgets every hold and context control (tests start over).
void uiHoldReset();
