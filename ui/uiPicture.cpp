// Pictures embedded in the program as PNG data: banner, logo, menu, message and page icons. The PNG
// files are in ui/pictures/; the build turns them into the data of ui/uiPictureData.h.
#include "ui/uiPicture.h"

#include "ui/uiPictureData.h"

// The header included above declares these constants extern, which gives them external linkage; a
// const at namespace scope would otherwise be visible in this file alone. Each initializer fills
// name, data and size in the order of the struct. Data and size must belong to the same picture:
// the compiler accepts any pair, and a wrong size would cut the PNG short or let a reader run past
// the end of its array.
const UiPicture kUiPicBanner = {"banner", kPng_banner, kPngSize_banner};
// The name keeps the hyphen that a C++ identifier cannot hold, so "gender-f" goes with
// kPng_gender_f.
const UiPicture kUiPicGenderFemale = {"gender-f", kPng_gender_f, kPngSize_gender_f};
const UiPicture kUiPicGenderMale = {"gender-m", kPng_gender_m, kPngSize_gender_m};
const UiPicture kUiPicGenderMixed = {"gender-x", kPng_gender_x, kPngSize_gender_x};
const UiPicture kUiPicHelp = {"help", kPng_help, kPngSize_help};
const UiPicture kUiPicLogoBlue = {"logo-blue", kPng_logo_blue, kPngSize_logo_blue};
const UiPicture kUiPicLogoWhite = {"logo-white", kPng_logo_white, kPngSize_logo_white};
// The submenu's picture has to be taken from this constant directly: 1000 is no case of
// uiPictureOfMenuItem, which would return nullptr for it.
const UiPicture kUiPicMenuTests = {"menu-1000", kPng_menu_1000, kPngSize_menu_1000};
const UiPicture kUiPicMsgError = {"msg-error", kPng_msg_error, kPngSize_msg_error};
const UiPicture kUiPicMsgInfo = {"msg-info", kPng_msg_info, kPngSize_msg_info};
const UiPicture kUiPicMsgQuestion = {"msg-question", kPng_msg_question, kPngSize_msg_question};
const UiPicture kUiPicMsgSuccess = {"msg-success", kPng_msg_success, kPngSize_msg_success};
const UiPicture kUiPicMsgWarning = {"msg-warning", kPng_msg_warning, kPngSize_msg_warning};
const UiPicture kUiPicPool25 = {"pool-25", kPng_pool_25, kPngSize_pool_25};
const UiPicture kUiPicPool50 = {"pool-50", kPng_pool_50, kPngSize_pool_50};
const UiPicture kUiPicPortalOff = {"portal-off", kPng_portal_off, kPngSize_portal_off};
const UiPicture kUiPicPortalOn = {"portal-on", kPng_portal_on, kPngSize_portal_on};
const UiPicture kUiPicProgress = {"progress", kPng_progress, kPngSize_progress};

namespace {

// The menu pictures are private to this file and leave it only as pointers from
// uiPictureOfMenuItem. They live as long as the program runs, so those pointers stay valid. Since
// the address is the identity of a picture, each one is defined once and shared, never copied for
// a second item.
const UiPicture kMenu0 = {"menu-0", kPng_menu_0, kPngSize_menu_0};
// The numbers jump from 0 to 3: item 1 borrows kMenu0 and item 2 has no picture.
const UiPicture kMenu3 = {"menu-3", kPng_menu_3, kPngSize_menu_3};
const UiPicture kMenu4 = {"menu-4", kPng_menu_4, kPngSize_menu_4};
const UiPicture kMenu5 = {"menu-5", kPng_menu_5, kPngSize_menu_5};
const UiPicture kMenu6 = {"menu-6", kPng_menu_6, kPngSize_menu_6};
const UiPicture kMenu7 = {"menu-7", kPng_menu_7, kPngSize_menu_7};
const UiPicture kMenu8 = {"menu-8", kPng_menu_8, kPngSize_menu_8};
const UiPicture kMenu9 = {"menu-9", kPng_menu_9, kPngSize_menu_9};
const UiPicture kMenu10 = {"menu-10", kPng_menu_10, kPngSize_menu_10};
const UiPicture kMenu11 = {"menu-11", kPng_menu_11, kPngSize_menu_11};
const UiPicture kMenu12 = {"menu-12", kPng_menu_12, kPngSize_menu_12};
const UiPicture kMenu13 = {"menu-13", kPng_menu_13, kPngSize_menu_13};
const UiPicture kMenu14 = {"menu-14", kPng_menu_14, kPngSize_menu_14};
const UiPicture kMenu15 = {"menu-15", kPng_menu_15, kPngSize_menu_15};
const UiPicture kMenu16 = {"menu-16", kPng_menu_16, kPngSize_menu_16};
const UiPicture kMenu17 = {"menu-17", kPng_menu_17, kPngSize_menu_17};
const UiPicture kMenu18 = {"menu-18", kPng_menu_18, kPngSize_menu_18};
const UiPicture kMenu19 = {"menu-19", kPng_menu_19, kPngSize_menu_19};
const UiPicture kMenu20 = {"menu-20", kPng_menu_20, kPngSize_menu_20};
const UiPicture kMenu21 = {"menu-21", kPng_menu_21, kPngSize_menu_21};
const UiPicture kMenu22 = {"menu-22", kPng_menu_22, kPngSize_menu_22};
const UiPicture kMenu23 = {"menu-23", kPng_menu_23, kPngSize_menu_23};
const UiPicture kMenu24 = {"menu-24", kPng_menu_24, kPngSize_menu_24};
const UiPicture kMenu25 = {"menu-25", kPng_menu_25, kPngSize_menu_25};
const UiPicture kMenu26 = {"menu-26", kPng_menu_26, kPngSize_menu_26};
const UiPicture kMenu27 = {"menu-27", kPng_menu_27, kPngSize_menu_27};
const UiPicture kMenu28 = {"menu-28", kPng_menu_28, kPngSize_menu_28};
const UiPicture kMenu29 = {"menu-29", kPng_menu_29, kPngSize_menu_29};
const UiPicture kMenu30 = {"menu-30", kPng_menu_30, kPngSize_menu_30};
const UiPicture kMenu31 = {"menu-31", kPng_menu_31, kPngSize_menu_31};
const UiPicture kMenu32 = {"menu-32", kPng_menu_32, kPngSize_menu_32};
const UiPicture kMenu33 = {"menu-33", kPng_menu_33, kPngSize_menu_33};
const UiPicture kMenu34 = {"menu-34", kPng_menu_34, kPngSize_menu_34};
const UiPicture kMenu35 = {"menu-35", kPng_menu_35, kPngSize_menu_35};
// Numbers 36 to 42 have no constant of their own. Items 37 to 42 borrow kMenu3 to kMenu8, and item
// 36 has no picture.
const UiPicture kMenu43 = {"menu-43", kPng_menu_43, kPngSize_menu_43};
// There is no kMenu44 because item 44 shows kMenu12.
const UiPicture kMenu45 = {"menu-45", kPng_menu_45, kPngSize_menu_45};
const UiPicture kMenu46 = {"menu-46", kPng_menu_46, kPngSize_menu_46};
const UiPicture kMenu47 = {"menu-47", kPng_menu_47, kPngSize_menu_47};
const UiPicture kMenu48 = {"menu-48", kPng_menu_48, kPngSize_menu_48};
const UiPicture kMenu49 = {"menu-49", kPng_menu_49, kPngSize_menu_49};
const UiPicture kMenu50 = {"menu-50", kPng_menu_50, kPngSize_menu_50};
const UiPicture kMenu51 = {"menu-51", kPng_menu_51, kPngSize_menu_51};
const UiPicture kMenu52 = {"menu-52", kPng_menu_52, kPngSize_menu_52};
const UiPicture kMenu53 = {"menu-53", kPng_menu_53, kPngSize_menu_53};
const UiPicture kMenu54 = {"menu-54", kPng_menu_54, kPngSize_menu_54};
const UiPicture kMenu55 = {"menu-55", kPng_menu_55, kPngSize_menu_55};
const UiPicture kMenu56 = {"menu-56", kPng_menu_56, kPngSize_menu_56};
const UiPicture kMenu57 = {"menu-57", kPng_menu_57, kPngSize_menu_57};
const UiPicture kMenu58 = {"menu-58", kPng_menu_58, kPngSize_menu_58};
const UiPicture kMenu59 = {"menu-59", kPng_menu_59, kPngSize_menu_59};
const UiPicture kMenu60 = {"menu-60", kPng_menu_60, kPngSize_menu_60};
// Number 61 is left out, and the switch has no case for it either.
const UiPicture kMenu62 = {"menu-62", kPng_menu_62, kPngSize_menu_62};
const UiPicture kMenu63 = {"menu-63", kPng_menu_63, kPngSize_menu_63};
const UiPicture kMenu64 = {"menu-64", kPng_menu_64, kPngSize_menu_64};
const UiPicture kMenu65 = {"menu-65", kPng_menu_65, kPngSize_menu_65};
const UiPicture kMenu66 = {"menu-66", kPng_menu_66, kPngSize_menu_66};

}  // namespace

// Maps an item number to the address of a constant above. The caller must be ready for nullptr and
// must not free the result. A new picture needs both a constant and a case here; with the constant
// alone the item still ends in the default branch.
const UiPicture* uiPictureOfMenuItem(long long item) {
  // Items that stand in both menu bars share their picture.
  switch (item) {
    // Items 37 to 42 stand 34 above the item whose picture they share: 37 gives kMenu3 and 42
    // gives kMenu8. Returning the same address, not an equal copy, lets both items use one entry
    // of the picture cache.
    case 37:
      return &kMenu3;
    // Items 0 and 1 return the same picture.
    case 1:
      return &kMenu0;
    case 38:
      return &kMenu4;
    case 39:
      return &kMenu5;
    case 40:
      return &kMenu6;
    case 41:
      return &kMenu7;
    case 42:
      return &kMenu8;
    // The distance of 34 does not hold here: 44 - 34 would be 10, but the item shares kMenu12. The
    // pairs are therefore listed one by one and cannot be replaced by a subtraction.
    case 44:
      return &kMenu12;
    // From here on the case number and the number of the constant are the same. A mismatch would
    // still compile and simply show another item's picture, so check both numbers when adding a
    // pair.
    case 0:
      return &kMenu0;
    case 3:
      return &kMenu3;
    case 4:
      return &kMenu4;
    case 5:
      return &kMenu5;
    case 6:
      return &kMenu6;
    case 7:
      return &kMenu7;
    case 8:
      return &kMenu8;
    case 9:
      return &kMenu9;
    case 10:
      return &kMenu10;
    case 11:
      return &kMenu11;
    case 12:
      return &kMenu12;
    case 13:
      return &kMenu13;
    case 14:
      return &kMenu14;
    case 15:
      return &kMenu15;
    case 16:
      return &kMenu16;
    case 17:
      return &kMenu17;
    case 18:
      return &kMenu18;
    case 19:
      return &kMenu19;
    case 20:
      return &kMenu20;
    case 21:
      return &kMenu21;
    case 22:
      return &kMenu22;
    case 23:
      return &kMenu23;
    case 24:
      return &kMenu24;
    case 25:
      return &kMenu25;
    case 26:
      return &kMenu26;
    case 27:
      return &kMenu27;
    case 28:
      return &kMenu28;
    case 29:
      return &kMenu29;
    case 30:
      return &kMenu30;
    case 31:
      return &kMenu31;
    case 32:
      return &kMenu32;
    case 33:
      return &kMenu33;
    case 34:
      return &kMenu34;
    case 35:
      return &kMenu35;
    // Item 43 has its own picture although its neighbours 42 and 44 borrow theirs.
    case 43:
      return &kMenu43;
    case 45:
      return &kMenu45;
    case 46:
      return &kMenu46;
    case 47:
      return &kMenu47;
    case 48:
      return &kMenu48;
    case 49:
      return &kMenu49;
    case 50:
      return &kMenu50;
    case 51:
      return &kMenu51;
    case 52:
      return &kMenu52;
    case 53:
      return &kMenu53;
    case 54:
      return &kMenu54;
    case 55:
      return &kMenu55;
    case 56:
      return &kMenu56;
    case 57:
      return &kMenu57;
    case 58:
      return &kMenu58;
    case 59:
      return &kMenu59;
    case 60:
      return &kMenu60;
    case 62:
      return &kMenu62;
    case 63:
      return &kMenu63;
    case 64:
      return &kMenu64;
    case 65:
      return &kMenu65;
    case 66:
      return &kMenu66;
    // Reached by items 2, 36 and 61 and by every number outside 0 to 66, negative ones included.
    default:
      return nullptr;
  }
}
