#pragma once
// Numbered alerts: the table of texts and buttons, the "Don't show this again" memory and ShowMessage.
// The core decides whether an alert is shown and what a silenced one answers; an AlertPresenter (the
// alert dialog, or a script in tests) shows it and reports the button.
#include <array>
#include <cstdint>
#include <string>

namespace shell {

// Button set of an alert.
enum class AlertButtons : uint8_t { OKOnly, OKCancel, YesNoCancel };

// Layout change an alert makes to the dialog beyond the check-box shrink.
enum class AlertShift : uint8_t { None, Grow, Shrink, NoSecondLine, List };

// Answers handed back by ShowMessage: 1 = go ahead (OK of OK/Cancel, Yes), 2 = No, 0 = Cancel / stop /
// the lone OK / the close box.
inline constexpr int kAlertCancel = 0;
inline constexpr int kAlertOK = 1;
inline constexpr int kAlertYes = 1;
inline constexpr int kAlertNo = 2;

// allowSuppress values of ShowMessage.
inline constexpr int16_t kAlertMaySuppress = -1;  // "Don't show this again" offered, masks consulted
inline constexpr int16_t kAlertAlwaysShow = 0;    // always shown, without the check box

// Save Room asks these before a grown enemy or PLM list is written over the bytes after the old one.
inline constexpr int32_t kAlertEnemyListTooLarge = 18;
inline constexpr int32_t kAlertPlmListTooLarge = 19;

// Pointer labels of the pointer panel by label index; alert 12 lists the invalid ones in on-screen order.
inline constexpr int kPointerLabelCount = 11;

// Twip geometry of one control of the alert dialog (15 twips = 1 pixel).
struct AlertRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
};

// Places and sizes of the alert dialog's controls for one alert, after every layout shift.
struct AlertLayout {
  int dialogWidth = 2805;
  int dialogHeight = 1680;
  AlertRect descLabel0, descLabel1, descLabel2;  // DescLabel(0), DescLabel(1), DescLabel(2)
  AlertRect ignoreCheck;                         // IgnoreCheck
  AlertRect cmdOKOnly;                           // cmdOKOnly
  AlertRect cmdOKCancelFrame;                    // holds cmdOKCancel(1) OK and cmdOKCancel(0) Cancel
  AlertRect cmdYesNoCancelFrame;                 // holds cmdYesNoCancel(1), (2), (0)
};

// Everything the dialog shows for one alert.
struct AlertSpec {
  int32_t alertId = 0;
  uint32_t alertBit = 0;    // 2^(id - 1); 0 for numbers outside 1..32
  bool known = false;       // false: the "Unknown Alert Message" fallback
  std::string caption;      // begins with a blank
  std::string firstText;    // DescLabel(0); alert 13 holds a CR LF
  std::string secondText;   // DescLabel(1); empty and hidden for alert 14
  std::string pointerList;  // DescLabel(2): tab, caption, line feed per invalid pointer (alert 12)
  int pointerLines = 0;     // lines in pointerList
  AlertButtons buttons = AlertButtons::OKOnly;
  AlertShift shift = AlertShift::None;
  bool allowSuppress = false;  // the "Don't show this again" box is shown
  bool fitPaths = false;       // the program's own notice or question: as wide as its longest path, within the screen
  // Return and the first focus press Cancel, not OK: a question whose OK writes over other data.
  bool cancelIsDefault = false;
  AlertLayout layout;
};

// Shows an alert and reports the button: for OKOnly 0; OKCancel 1 OK / 0 Cancel; YesNoCancel 1 / 2 / 0.
// The close box answers 0 with dontShowAgain false. dontShowAgain is the check box's state at the press.
class AlertPresenter {
 public:
  virtual ~AlertPresenter() = default;
  virtual int Present(const AlertSpec& spec, bool& dontShowAgain) = 0;
};

// 2^(id - 1) for ids 1..32; 0 for any other number (no bit outside the 32-bit masks).
uint32_t AlertBitFor(int32_t alertId);

// Text, buttons and layout of alert `alertId` as shown with or without the check box. partKind names the
// tileset part of alert 4; invalidPointer marks the invalid pointer labels by label index (alert 12).
AlertSpec MakeAlertSpec(int32_t alertId, bool allowSuppress, uint8_t partKind = 0,
                        const std::array<bool, kPointerLabelCount>& invalidPointer = {});

// Appends the pointer label `index` to alert 12's list (a tab, its caption, a line feed); the layout is
// computed afterwards from the line count. Indices outside the panel are ignored.
void AddInvalidPointerLine(AlertSpec& spec, int index);

// Captions of the pointer labels by label index, and the order they stand on screen.
extern const std::array<const char*, kPointerLabelCount> kPointerLabelCaptions;
extern const std::array<int, kPointerLabelCount> kPointerLabelScreenOrder;

// The alerts' memory and entry point. Both masks are stored in the settings file.
struct Alerts {
  // Bit set: the alert is silenced. Settings file position 138.
  uint32_t AlertSuppressMask = 0;
  // Bit set: the silenced alert answers 1. Settings file position 142.
  uint32_t AlertYesMask = 0;
  // Tileset part alert 4 names, set by its caller just before: 0 CRE tile table, 1 SCE tile table,
  // 2 CRE tilesheet, 3 SCE tilesheet, 4 palette, 5 a Mode 7 scene's tilemap, 6 its graphics.
  uint8_t AlertPartKind = 0;
  // Invalid pointer labels by label index, set by the pointer panel just before alert 12.
  std::array<bool, kPointerLabelCount> InvalidPointer{};
  // Bit of the alert being (or last) asked.
  uint32_t AlertBit = 0;
  // The first text of the next alert asked, in place of the table's, set by its caller just before (Save
  // Room names the lists of alerts 18 and 19 and what they would run over); ShowMessage clears it.
  std::string FirstText;

  // Who shows alerts; not owned. Without one every shown alert answers 0 (stop).
  AlertPresenter* Presenter = nullptr;

  // Asks alert `alertId`. allowSuppress -1: may be silenced (check box shown, masks consulted);
  // 0: always shown, without the check box. Returns 1, 2 or 0 as above; a silenced alert answers 1 when
  // its bit (low 16 bits only) is in AlertYesMask, else 0.
  int16_t ShowMessage(int32_t alertId, int16_t allowSuppress);

  // "Reset Alert Messages": asks alert 31 and clears both masks when the answer is 1.
  void ResetAlertMessages();

  // A refusal of the program's own (no numbered alert stands for it): `text` under `caption` in the
  // alert dialog with a lone OK, never silenced. Presenters see it as alert 0.
  void ShowNotice(const std::string& caption, const std::string& text);

  // A question of the program's own: `text` and `question` under `caption` with OK and Cancel, never
  // silenced, Cancel the default (each asks before OK writes over data). Returns kAlertOK or kAlertCancel
  // (also without a presenter). Presenters see it as alert 0.
  int16_t ShowQuestion(const std::string& caption, const std::string& text, const std::string& question);
};

}  // namespace shell
