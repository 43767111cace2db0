// Pictures embedded in the program as PNG data: banner, logo, menu, message and page icons.
#pragma once

#include <cstddef>

// One embedded picture; its address is its identity in the picture cache.
struct UiPicture {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

extern const UiPicture kUiPicBanner;    // splash window, 500 x 90
extern const UiPicture kUiPicLogoBlue;  // title bar on the start page
extern const UiPicture kUiPicLogoWhite;
extern const UiPicture kUiPicHelp;      // "Hilfe" items and the title bar's help button
extern const UiPicture kUiPicMsgError;  // message box, 32 x 32
extern const UiPicture kUiPicMsgWarning;
extern const UiPicture kUiPicMsgInfo;
extern const UiPicture kUiPicMsgSuccess;
extern const UiPicture kUiPicMsgQuestion;
extern const UiPicture kUiPicProgress;      // progress window, 32 x 32
extern const UiPicture kUiPicPortalOff;     // status bar, portal logged out
extern const UiPicture kUiPicPortalOn;      // status bar, portal logged in
extern const UiPicture kUiPicGenderFemale;  // 32 x 32, used at 16 x 16
extern const UiPicture kUiPicGenderMale;
extern const UiPicture kUiPicGenderMixed;
extern const UiPicture kUiPicPool25;
extern const UiPicture kUiPicPool50;

// The picture of a menu item of the main menus (nullptr for items without one).
const UiPicture* uiPictureOfMenuItem(long long item);
// The picture of the submenu "Tests".
extern const UiPicture kUiPicMenuTests;
