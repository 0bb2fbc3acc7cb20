/*
 * Builds and shows the program's alert dialogs. MakeAlertSpec turns an alert number into a
 * caption, two texts, a button set and a layout shift from kAlertRows, and LayOut then places the
 * controls. ShowMessage adds remembered answers, kept in AlertSuppressMask and AlertYesMask.
 * ShowNotice and ShowQuestion borrow one row's layout and replace its texts with free ones. Every
 * dialog is shown through Presenter, and each entry point does nothing visible without one.
 */
#include "shell/Alerts.h"

#include <cstdio>

namespace shell {

namespace {

// One alert number's caption, texts, button set and layout shift. Rows that do not give
// cancelIsDefault get false.
struct AlertRow {
  int32_t id;
  const char* caption;
  const char* firstText;
  const char* secondText;
  AlertButtons buttons;
  AlertShift shift;
  bool cancelIsDefault = false;
};

constexpr AlertButtons kOK = AlertButtons::OKOnly;
constexpr AlertButtons kOKCancel = AlertButtons::OKCancel;
constexpr AlertButtons kYesNoCancel = AlertButtons::YesNoCancel;

// Alert 4 takes its caption and first text from the part kind; see kPartKindRows.
const AlertRow kAlertRows[] = {
    {1, " Room Tilemap Too Large",
     "Room's tilemap takes up to much space, and could overwrite the next room.", "Save anyway?", kOKCancel,
     AlertShift::None},
    {2, " Room Dimensions Too Large",
     "A room cannot be more than 15 screens in width or height, or more than 50 screens in total.",
     "Saving will be cancelled.", kOK, AlertShift::None},
    {3, " Invalid Room Dimensions",
     "A room cannot be 0 screens in width or height. There must be at least 1 screen in a room.",
     "Saving will be cancelled.", kOK, AlertShift::None},
    {4, "", "", "Save anyway?", kOKCancel, AlertShift::None},
    {5, " Corrupted Room Header",
     "QX cannot read the current room. It may be corrupted, or has an unknown event state pointer.",
     "Room will not be opened.", kOK, AlertShift::None},
    {6, " Corrupted Room Header",
     "QX cannot read or save the current room. It may be corrupted, or has an unknown event state pointer.",
     "Room will not be saved.", kOK, AlertShift::None},
    {7, " Corrupted ROM",
     "QX cannot open any rooms in the current ROM. It may be corrupted, or you have invalid MDB or "
     "MDB_State data files.",
     "ROM will not be opened.", kOK, AlertShift::Grow},
    {8, " Save Map Changes", "All unsaved map changes will be lost.", "Would you like to save?", kYesNoCancel,
     AlertShift::Shrink},
    {9, " Save Room Changes", "All unsaved level data changes will be lost.", "Would you like to save?",
     kYesNoCancel, AlertShift::Shrink},
    {10, " Max ROM Size",
     "This ROM has already been expanded up to Bank $FF. To add new banks, the ROM format must be changed.",
     "Convert ROM to ExLoROM format?", kOKCancel, AlertShift::Grow},
    {11, " PAL ROM", "This ROM is PAL and will not work properly with VANTO QX.", "ROM will not be opened.",
     kOK, AlertShift::None},
    {12, " Invalid Pointers", "The following Room Pointers are invalid and may corrupt the ROM:",
     "Do you want to save anyway?", kOKCancel, AlertShift::List},
    {13, " Scroll PLM Editor",
     "Edit the Room Scrolls for when the Scroll PLM is triggered.\r\nSave the room to keep changes.",
     "Change TileSize to exit.", kOK, AlertShift::None},
    {14, " Invalid Scroll PLM Pointer", "Set a valid Scroll PLM Pointer before editing scroll changes.", "",
     kOK, AlertShift::NoSecondLine},
    {15, " Create Area Screenshot",
     "This will create a .BMP image of the entire area using 8x8 Tilesize. The .BMP will be approximately "
     "96MB.",
     "This can take up to 20 seconds.", kOKCancel, AlertShift::None},
    {16, " Create Area Screenshot",
     "This will create a .BMP image of the entire area using 16x16 Tilesize. The .BMP will be approximately "
     "383MB.",
     "This can take up to 20 seconds.", kOKCancel, AlertShift::None},
    {17, " Could Not Find Load Door", "QX cannot locate a valid door leading into the current room.",
     "Link a door to the current room.", kOK, AlertShift::None},
    // A population list saved longer than the list now in the image runs over the bytes after it: a
    // Return must not say yes to that.
    {18, " Enemy List Too Large",
     "Room's enemy list is longer than the one in the ROM, and could overwrite the data after it.",
     "Save anyway?", kOKCancel, AlertShift::None, true},
    {19, " PLM List Too Large",
     "Room's PLM list is longer than the one in the ROM, and could overwrite the data after it.",
     "Save anyway?", kOKCancel, AlertShift::None, true},
    {31, " Reset Messages", "This will reset all alert messages shown in QX.", "Do you want to continue?",
     kOKCancel, AlertShift::Shrink},
};

struct PartKindRow {
  const char* caption;
  const char* firstText;
};

// Indexed by partKind from 0. Alert 4 takes its caption and first text from the chosen row; a kind
// of 7 or more matches no row.
const PartKindRow kPartKindRows[] = {
    {" CRE Tile Table Too Large",
     "Tileset's CRE Tile Table takes up to much space, and could overwrite the next Tile Table or other "
     "data."},
    {" SCE Tile Table Too Large",
     "Tileset's SCE Tile Table takes up to much space, and could overwrite the next Tile Table or other "
     "data."},
    {" CRE Tilesheet Too Large",
     "Tileset's CRE Tilesheet takes up to much space, and could overwrite the next Tilesheet or other data."},
    {" SCE Tilesheet Too Large",
     "Tileset's SCE Tilesheet takes up to much space, and could overwrite the next Tilesheet or other data."},
    {" Palette Too Large",
     "Tileset's palette takes up to much space, and could overwrite the next palette or other data."},
    {" Mode 7 Tilemap Too Large",
     "The scene's Mode 7 tilemap takes up too much space, and could overwrite the next scene's tilemap or "
     "other data."},
    {" Mode 7 Graphics Too Large",
     "The scene's Mode 7 graphics take up too much space, and could overwrite the next scene's graphics or "
     "other data."},
};

// Linear search. Ids without a row (0, 20-30 and anything above 31) give nullptr and become the
// unknown alert.
const AlertRow* FindRow(int32_t id) {
  for (const AlertRow& row : kAlertRows)
    if (row.id == id) return &row;
  return nullptr;
}

// Moves a control down (positive) or up (negative).
void Move(AlertRect& r, int dy) {
  r.top += dy;
}

// Starts from the positions of a two-line alert with the check box, where only the control of the
// row's button set is visible. It then removes the check box if needed and applies the row's
// shift. Every later move is relative, so the order of the two steps does not change the result.
AlertLayout LayOut(const AlertSpec& spec) {
  AlertLayout l;
  l.descLabel0 = {90, 90, 2610, 930, true};
  l.descLabel1 = {90, 750, 2610, 270, true};
  l.descLabel2 = {330, 510, 2115, 0, spec.shift == AlertShift::List};
  l.ignoreCheck = {270, 1005, 1875, 270, true};
  l.cmdOKOnly = {690, 1305, 1365, 300, spec.buttons == AlertButtons::OKOnly};
  l.cmdOKCancelFrame = {210, 1305, 2340, 375, spec.buttons == AlertButtons::OKCancel};
  l.cmdYesNoCancelFrame = {225, 1305, 2340, 375, spec.buttons == AlertButtons::YesNoCancel};

  // Without the check box, the buttons move up by its 255 and the dialog shrinks by the same
  // before the row's shift is added. For example, an OK-only button at 1305 ends at 1050.
  if (!spec.allowSuppress) {
    l.ignoreCheck.visible = false;
    Move(l.cmdOKOnly, -255);
    Move(l.cmdOKCancelFrame, -255);
    Move(l.cmdYesNoCancelFrame, -255);
    l.dialogHeight -= 255;
  }

  // Moves everything below the first text together and changes the dialog height by the same
  // amount. Grow and Shrink use 165 in each direction.
  auto shiftLower = [&l](int dy) {
    Move(l.descLabel1, dy);
    Move(l.ignoreCheck, dy);
    Move(l.cmdOKOnly, dy);
    Move(l.cmdOKCancelFrame, dy);
    Move(l.cmdYesNoCancelFrame, dy);
    l.dialogHeight += dy;
  };
  switch (spec.shift) {
    case AlertShift::None:
      break;
    case AlertShift::Grow:
      shiftLower(165);
      break;
    case AlertShift::Shrink:
      shiftLower(-165);
      break;
    // Without a second line, the label is hidden. The check box and the OK button move up 330, the
    // two button frames and the hidden label move up 165, and the dialog loses 330.
    case AlertShift::NoSecondLine:
      l.descLabel1.visible = false;
      l.dialogHeight -= 330;
      Move(l.ignoreCheck, -330);
      Move(l.cmdOKOnly, -330);
      Move(l.descLabel1, -165);
      Move(l.cmdOKCancelFrame, -165);
      Move(l.cmdYesNoCancelFrame, -165);
      break;
    // The pointer list gets 195 per line, and the controls below it move by that height minus 165.
    // Example: 3 lines give 585, so the second text and the OK/Cancel frame move down 420, and so
    // does the dialog's height.
    case AlertShift::List: {
      l.descLabel2.height = 195 * spec.pointerLines;
      const int dy = l.descLabel2.height - 165;
      Move(l.descLabel1, dy);
      Move(l.cmdOKCancelFrame, dy);
      l.dialogHeight += dy;
      break;
    }
  }
  return l;
}

}  // namespace

// Captions are indexed by pointer number. kPointerLabelScreenOrder gives the indices in on-screen
// order, so Room Scrolls (index 7) is listed third.
const std::array<const char*, kPointerLabelCount> kPointerLabelCaptions = {
    " Level Data", " Background",   " Doors",   " Setup ASM", " Main ASM", " FX / Layer 3",
    " Unused",     " Room Scrolls", " PLM Set", " Enemy Set", " Enemy GFX"};
const std::array<int, kPointerLabelCount> kPointerLabelScreenOrder = {0, 1, 7, 2, 3, 4, 5, 6, 8, 9, 10};

// Each line is a tab, the caption (which begins with a space) and a newline. pointerLines sets the
// height of the List layout. An index outside the table adds nothing.
void AddInvalidPointerLine(AlertSpec& spec, int index) {
  if (index < 0 || index >= kPointerLabelCount) return;
  spec.pointerList += '\t';
  spec.pointerList += kPointerLabelCaptions[index];
  spec.pointerList += '\n';
  ++spec.pointerLines;
}

// Alert n owns bit n-1 of both masks: alert 1 is the value 1, and alert 31 is $40000000. Ids
// outside 1-32 get 0, which never matches a mask bit, so such an alert is never answered silently.
uint32_t AlertBitFor(int32_t alertId) {
  if (alertId < 1 || alertId > 32) return 0;
  return uint32_t{1} << (alertId - 1);
}

AlertSpec MakeAlertSpec(int32_t alertId, bool allowSuppress, uint8_t partKind,
                        const std::array<bool, kPointerLabelCount>& invalidPointer) {
  AlertSpec spec;
  spec.alertId = alertId;
  spec.alertBit = AlertBitFor(alertId);
  spec.allowSuppress = allowSuppress;

  const AlertRow* row = FindRow(alertId);
  if (row) {
    spec.known = true;
    spec.caption = row->caption;
    spec.firstText = row->firstText;
    spec.secondText = row->secondText;
    spec.buttons = row->buttons;
    spec.shift = row->shift;
    spec.cancelIsDefault = row->cancelIsDefault;
    // A part kind outside the table leaves caption and first text empty, as nothing names it.
    if (alertId == 4 && partKind < std::size(kPartKindRows)) {
      spec.caption = kPartKindRows[partKind].caption;
      spec.firstText = kPartKindRows[partKind].firstText;
    }
    // Only the List row (alert 12) collects pointer lines. They are added in screen order, not
    // index order.
    if (spec.shift == AlertShift::List) {
      for (int index : kPointerLabelScreenOrder)
        if (invalidPointer[index]) AddInvalidPointerLine(spec, index);
    }
  } else {
    // An unknown id is shown as its bit in eight hex digits, not as its number. Any id outside
    // 1-32 therefore shows 00000000.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(spec.alertBit));
    spec.caption = " Unknown Alert Message";
    spec.firstText = std::string("Unknown Alert Message index $") + hex + ".";
    spec.secondText = "Please report error to Kelvax on IRC.";
    spec.buttons = AlertButtons::OKOnly;
    spec.shift = AlertShift::None;
  }
  // Laid out last, because the layout reads the final shift, button set, suppress flag and
  // pointerLines.
  spec.layout = LayOut(spec);
  return spec;
}

void Alerts::ShowNotice(const std::string& caption, const std::string& text) {
  if (!Presenter) return;
  // The places of a one-button alert without the check box; the dialog grows to a longer text, and is
  // widened to show its longest path whole.
  AlertSpec spec = MakeAlertSpec(7, false);
  // Only row 7's places are kept; its number, bit and texts are replaced with the caller's.
  spec.alertId = 0;
  spec.alertBit = 0;
  spec.caption = caption;
  spec.firstText = text;
  spec.secondText.clear();
  spec.fitPaths = true;
  bool dontShowAgain = false;
  Presenter->Present(spec, dontShowAgain);
}

int16_t Alerts::ShowQuestion(const std::string& caption, const std::string& text, const std::string& question) {
  // Without a presenter the answer is Cancel, so a question that is never shown is never taken as
  // yes.
  if (!Presenter) return kAlertCancel;
  // The places of an OK/Cancel alert without the check box; the dialog grows to a longer text, and is
  // widened as a notice is.
  AlertSpec spec = MakeAlertSpec(1, false);
  spec.alertId = 0;
  spec.alertBit = 0;
  spec.caption = caption;
  spec.firstText = text;
  spec.secondText = question;
  spec.fitPaths = true;
  // Each of these asks before writing over data: one Return must not be the answer that writes.
  spec.cancelIsDefault = true;
  bool dontShowAgain = false;
  // Any answer other than OK, including a closed dialog, comes back as Cancel.
  return Presenter->Present(spec, dontShowAgain) == kAlertOK ? kAlertOK : kAlertCancel;
}

int16_t Alerts::ShowMessage(int32_t alertId, int16_t allowSuppress) {
  // FirstText is a one-shot override. It is taken and cleared on every call, even one answered
  // from the masks, and it only replaces the first text of a known alert.
  std::string firstText = std::move(FirstText);
  FirstText.clear();
  AlertBit = AlertBitFor(alertId);
  // With allowSuppress -1, a silenced alert is answered from the masks without being shown: 1 when
  // its yes bit is set, otherwise 0. The $FFFF mask means only alerts 1-16 can answer 1.
  if (allowSuppress == -1 && (AlertBit & AlertSuppressMask) != 0)
    return (AlertBit & 0xFFFFu & AlertYesMask) != 0 ? 1 : 0;

  // Only the low byte decides whether the check box is offered. -1 has that byte set, so an alert
  // not yet silenced is shown with the box.
  const bool allow = (allowSuppress & 0xFF) != 0;
  AlertSpec spec = MakeAlertSpec(alertId, allow, AlertPartKind, InvalidPointer);
  if (spec.known && !firstText.empty()) spec.firstText = std::move(firstText);
  // Checked after the spec is built. Without a presenter nothing is shown and no answer is
  // remembered.
  if (!Presenter) return kAlertCancel;

  bool dontShowAgain = false;
  const int pressed = Presenter->Present(spec, dontShowAgain);

  // Only the answers the button set offers; anything else (a closed window) is Cancel.
  int16_t answer = kAlertCancel;
  switch (spec.buttons) {
    case AlertButtons::OKOnly:
      // An OK-only alert answers kAlertCancel, whatever was pressed.
      answer = kAlertCancel;
      break;
    case AlertButtons::OKCancel:
      answer = pressed == kAlertOK ? kAlertOK : kAlertCancel;
      break;
    case AlertButtons::YesNoCancel:
      // Yes and No pass through as pressed; anything else is Cancel.
      answer = (pressed == kAlertYes || pressed == kAlertNo) ? static_cast<int16_t>(pressed) : kAlertCancel;
      break;
  }

  // An answer is remembered only when the box was offered and ticked. The alert's bit is always
  // added to the suppress mask, while its yes bit is set or cleared to match this answer.
  if (allow && dontShowAgain) {
    bool remembersYes = false;
    switch (spec.buttons) {
      case AlertButtons::OKOnly:
        // An acknowledged OK-only alert keeps its yes bit, so a later call with -1 answers 1 for
        // alerts 1-16.
        remembersYes = true;
        break;
      case AlertButtons::OKCancel:
        // The OK of alert 1 (bit 1) is never remembered: a silenced alert 1 answers "do not save".
        remembersYes = answer == kAlertOK && AlertBit > 1;
        break;
      case AlertButtons::YesNoCancel:
        remembersYes = answer == kAlertYes;
        break;
    }
    AlertSuppressMask |= AlertBit;
    // A stale yes bit from an older answer must not turn this No or Cancel into a silent go-ahead.
    if (remembersYes)
      AlertYesMask |= AlertBit;
    else
      AlertYesMask &= ~AlertBit;
  }
  return answer;
}

void Alerts::ResetAlertMessages() {
  // Alert 31 is shown without the check box. Only OK clears both masks, after which every silenced
  // alert is shown again.
  if (ShowMessage(31, 0) == kAlertOK) {
    AlertSuppressMask = 0;
    AlertYesMask = 0;
  }
}

}  // namespace shell
