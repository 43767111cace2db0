// Windows of the program: the main window with menus, status bar and title, the splash window,
// the message box and the progress window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/uiPicture.h"

// Windows, menus and the status bar of the main window.
constexpr std::int64_t kUiWinMain = 0;
constexpr std::int64_t kUiWinSplash = 1;
constexpr std::int64_t kUiWinMessage = 2;
constexpr std::int64_t kUiWinProgress = 3;
constexpr std::int64_t kUiMenuClub = 0;
constexpr std::int64_t kUiMenuMeet = 1;
constexpr std::int64_t kUiMenuOutput = 2;
constexpr std::int64_t kUiMenuMode = 3;
constexpr std::int64_t kUiStatusBar = 4;
constexpr std::int64_t kUiStatusTimer = 1;
// Looks every second whether another desk stored something in the competition database.
constexpr std::int64_t kUiDesksTimer = 2;
// How long that look and the refresh it brings wait for the server at first: a close of the window
// waits behind them.
constexpr int kDesksLookMs = 1000;

// The look whether the competition database's server is reachable again while the desk works on the
// local file instead ("Mit lokaler Datei starten"): every 2 s, a connection tried on a thread of its
// own (one at a time). Once it is, the status line says so and the user's next command offers to start QUV anew.
constexpr std::int64_t kUiServerBackTimer = 10;
constexpr int kUiServerBackMs = 2000;
// The desk works on the local file although its setting names the server (said in the window title
// and, whenever nothing else is said, in the status line).
bool uiWindowLocalInsteadOfServer();
void uiWindowServerBackTick();

// Builds, opens and prepares the main window (hidden until the splash closes); 1, or 0 after
// telling the user why the window was not made.
int uiWindowMainOpen();
// The look of the desks timer: another desk's (or another program's) commit on the competition
// database refreshes the pages (uiContainerChangedElsewhere). Nothing while a box or the progress
// window is open or a transaction of this desk runs: the next look finds the change still waiting.
// A refresh a slow server cut short is read again at the next look, which waits twice as long.
void uiWindowDesksTick();
// Registers the UI classes and writes the main window definition; 1.
int uiWindowDefinition();
// What is wrong with the definition written, one German line per problem naming its page: a page
// whose container is not declared or that has no page handler, an identifier nobody declared.
std::vector<std::string> uiWindowDefinitionProblems();
// Loads the font of the settings as the default control font; 1, or 0 when it failed.
int uiWindowFont();
// Builds menu bars 0 and 1, popup menus 2 and 3 and status bar 4.
void uiWindowMenus();
// Builds the club menu bar anew (its portal menu follows "Portal-Aktiv"); the menu of the mode
// stays attached.
void uiWindowClubMenuRebuild();
// Adds an element ("title", "item", "opensub", "closesub", "bar") to the menu being built; 0.
int uiWindowMenuElement(const std::string& kind, std::int64_t item, const std::string& text,
                        const UiPicture* picture = nullptr);
// Prepares the title bar and runs the hooks "UiLoaded" and "AfterListColInit".
void uiWindowLoaded();
// A page of the main window was built after the start (first shown or first used): runs its
// module's "UiLoaded" and "AfterListColInit" parts, with the UI classes, and builds its lists.
void uiWindowPageBuilt(std::int64_t container);
// Bound to size, maximise and restore of the main window.
void uiWindowResized();
// Sets the main window's title from a page part; 1.
int uiWindowTitle(const std::string& pagePart);
// Restores the stored size and position ("Fenster-Merken").
void uiWindowPosition();
// Bound to focus changes of the main window's controls: remembers the focused combo box.
void uiWindowCallback();
// The combo box that last got the focus; -1 after it lost it, 0 before the first report.
std::int64_t uiWindowFocusCombo();
// Opens the splash window.
void uiWindowSplash();
// Closes the splash window and shows the main window.
void uiWindowSplashClose();

// Runs the message box modally and returns the value of the button pressed (a negative value
// hides its button); lists the messages of the key without discarding them. The default button
// (0 to 2), which has the focus and answers Return, is the first shown one when that one is hidden.
// An escape value of 0 or more is what Escape answers (none of the buttons); else Escape presses
// the cancelling button.
std::int64_t uiWindowMessageBox(std::int64_t kind, const std::string& key, const std::string& heading,
                                std::int64_t value1, const std::string& label1, std::int64_t value2,
                                const std::string& label2, std::int64_t value3, const std::string& label3,
                                int defaultButton = 0, std::int64_t escape = -1);
// How many message boxes were asked for so far: a step that failed can tell whether it has said why.
std::int64_t uiWindowMessageBoxCount();
// The boxes asked for by background work (rt::guiInBackground), by heading: none was opened; each
// waits, with "OK" only, for the user's next command (uiWindowShowLaterBoxes), and the status line
// says the first (uiWindowLaterNotice; empty while none waits).
std::vector<std::string> uiWindowLaterBoxes();
std::string uiWindowLaterNotice();
// Shows the boxes background work asked for, at a command of the user (a menu item, a page's
// shortcut, a button): the user acts, so no typing is broken into. Nothing in background work.
void uiWindowShowLaterBoxes();
// A page's shortcut key (a menu event's data) that moves between values (Tab, Shift+Tab, Return,
// Up, Down): no command of the user's, so no waiting box comes at it.
bool uiWindowMovesBetweenValues(std::int64_t key);
// Operation 1 opens the progress window with the title, 2 closes it and gives the keyboard back
// where it was before 1, 3 closes it for another 1 to follow; 1 when it is open afterwards.
int uiWindowProgress(int operation, const std::string& title);

// Closes every window of this module and forgets its state (tests start over).
void uiWindowReset();
