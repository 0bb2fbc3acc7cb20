/*
 * Builds the "Pointers" section inside RoomMDBFrame[2], with a caption, a hex box and a colored
 * label for each pointer row, a LoROM/PC converter, "Overwrite Data", "Save Pointers" and the
 * "..." button. The values live in program().room.PointerPanel; the widgets only mirror it through
 * ShowPanel and ShowLabel, and the room:: core functions change it. Typing in a box goes to the
 * core and then repaints its label. A mouse release on a box sends that pointer to the converter.
 * The room load reaches the panel through the ReloadRoomPointers hook that the constructor
 * assigns.
 */
#include "app/windows/PointerPanelWindows.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QUrl>

#include "app/Program.h"
#include "app/Startup.h"
#include "app/StateSelection.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RoomLoadWindows.h"
#include "app/windows/RoomOnScreenWiring.h"
#include "app/windows/SaveRoomWiring.h"
#include "shell/AddressConverter.h"
#include "shell/Addresses.h"
#include "shell/Alerts.h"
#include "shell/HeaderFields.h"
#include "shell/windows/HexKeys.h"

namespace room {

namespace {

// Rows are placed by screen position: row y = 22 + row * 18, so row 3 sits at y 76.
constexpr int kTop = 22;  // first row, under the section's title
constexpr int kRowStep = 18;
constexpr int kRowHeight = 17;

// A hex-only box in a monospace font, limited to the given number of digits; the same count sets
// its width in the constructor.
QLineEdit* PointerBox(QWidget* parent, const QString& name, int digits) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setMaxLength(digits);
  shell::FilterHexKeys(box);
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  box->setFont(f);
  return box;
}

QLabel* Label(QWidget* parent, const QString& name, const QString& text, const QRect& place) {
  auto* l = new QLabel(text, parent);
  if (!name.isEmpty()) l->setObjectName(name);
  l->setGeometry(place);
  return l;
}

}  // namespace

PointerPanelWindows::PointerPanelWindows(shell::MainWindow& main) : main_(main) {
  QFrame* frame = main.RoomMDBFrame[2];
  const PointerPanelState& panel = main.program().room.PointerPanel;
  // row is the position on screen and i is the box index from kPointerLabelScreenOrder, so every
  // array is indexed by i while y comes from row.
  for (int row = 0; row < kPointerBoxCount; ++row) {
    const int i = shell::kPointerLabelScreenOrder[static_cast<size_t>(row)];
    const int y = kTop + row * kRowStep;
    const size_t k = static_cast<size_t>(i);
    // The enemy-set row has no new caption: it reuses the main window's PointerTextLabel9 and
    // moves it into this row.
    if (i == kEnemySetBox) {
      PointerTextLabel[k] = main.PointerTextLabel9;
      PointerTextLabel[k]->setGeometry(4, y, 30, kRowHeight);
    } else {
      PointerTextLabel[k] =
          Label(frame, QStringLiteral("PointerTextLabel(%1)").arg(i),
                QString::fromStdString(panel.PointerTextLabel[k]), QRect(4, y, 30, kRowHeight));
    }
    const int digits = PointerBoxDigits(i);
    PointerText1[k] = PointerBox(frame, QStringLiteral("PointerText1(%1)").arg(i), digits);
    // Six-digit boxes are 56 px wide and shorter ones 40 px.
    PointerText1[k]->setGeometry(36, y, digits == 6 ? 56 : 40, kRowHeight);
    // The filter turns a mouse release on the box into PointerText1_Click.
    PointerText1[k]->installEventFilter(this);
    PointerLabel[k] =
        Label(frame, QStringLiteral("PointerLabel(%1)").arg(i),
              QString::fromUtf8(shell::kPointerLabelCaptions[k]), QRect(96, y, 110, kRowHeight));
    PointerLabel[k]->setAutoFillBackground(true);
    // i is captured by value, so each box reports its own index.
    connect(PointerText1[k], &QLineEdit::textChanged, this, [this, i](const QString& text) {
      // ShowPanel sets showing_ while it refills the boxes, so its setText calls are not taken as
      // typing.
      if (showing_) return;
      app::Program& program = main_.program();
      // The core may change the label's color, so ShowLabel repaints it straight after.
      PointerText1_Change(program.room.PointerPanel, shell::IsLargeRom(program.shell), i, text.toStdString());
      ShowLabel(i);
    });
  }

  // The converter under the boxes.
  const int convY = kTop + kPointerBoxCount * kRowStep;
  // The converter sits one row below the last box, and its two boxes sit 16 px lower: box 0 at x
  // 4, box 1 at x 66.
  Label(frame, QString(), "LoROM        PC", QRect(4, convY, 120, 16));
  for (int b = 0; b < 2; ++b) {
    SNESPCAddress[static_cast<size_t>(b)] = PointerBox(frame, QStringLiteral("SNESPCAddress(%1)").arg(b), 6);
    SNESPCAddress[static_cast<size_t>(b)]->setGeometry(4 + 62 * b, convY + 16, 58, kRowHeight + 1);
    connect(SNESPCAddress[static_cast<size_t>(b)], &QLineEdit::textChanged, this,
            [this, b](const QString&) { ConverterChanged(b); });
  }
  converterGuard_ = true;  // the start texts are each other's conversion already
  SNESPCAddress[0]->setText(QStringLiteral("808000"));
  SNESPCAddress[1]->setText(QStringLiteral("000000"));
  converterGuard_ = false;
  PointerCopy = new QCheckBox("Overwrite Data", frame);
  PointerCopy->setObjectName("PointerCopy");
  PointerCopy->setToolTip("Overwrite the data at the new pointer location");
  PointerCopy->setChecked(true);
  PointerCopy->setGeometry(132, convY + 16, 108, kRowHeight + 1);
  CmdSavePointersCheck = new QPushButton("Save Pointers", frame);
  CmdSavePointersCheck->setObjectName("CmdSavePointersCheck");
  CmdSavePointersCheck->setGeometry(4, convY + 37, 116, 22);
  connect(CmdSavePointersCheck, &QPushButton::clicked, this, [this] { CmdSavePointersCheck_Click(); });
  EditLevelPointers = new QPushButton("...", frame);
  EditLevelPointers->setObjectName("EditLevelPointers");
  EditLevelPointers->setToolTip("Edit with Notepad");
  // The button is placed from the frame's width as it is at construction.
  EditLevelPointers->setGeometry(frame->width() - 46, 2, 20, 18);
  connect(EditLevelPointers, &QPushButton::clicked, this, [this] { EditLevelPointers_Click(); });

  // The enemy-set bank follows the index box (the main window shows it in PointerTextLabel(9)).
  connect(main.RoomIndexText1, &QLineEdit::textChanged, this, [this](const QString& t) {
    // Only the state is written here; the caption shows the new bank the next time ShowPanel runs.
    main_.program().room.PointerPanel.PointerTextLabel[kEnemySetBox] =
        shell::EnemySetBankLabel(t.toStdString());
  });

  // The default opener hands the file to the desktop's handler and returns whether it could be
  // opened.
  OpenInEditor = [](const std::filesystem::path& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
  };
  // The room load calls this with the room header's PC offset.
  main.RoomLoad().Hooks().ReloadRoomPointers = [this](int32_t headerPc) { ReloadRoomPointers(headerPc); };
  // Fills the boxes and labels from the state as it is at construction.
  ShowPanel();
}

void PointerPanelWindows::ShowLabel(int box) {
  const size_t k = static_cast<size_t>(box);
  // The stored color is read as a QRgb; it shows because the label fills its background
  // (autoFillBackground).
  const uint32_t c = main_.program().room.PointerPanel.PointerLabelBackColor[k];
  QPalette pal = PointerLabel[k]->palette();
  pal.setColor(QPalette::Window, QColor::fromRgb(static_cast<QRgb>(c)));
  PointerLabel[k]->setPalette(pal);
}

void PointerPanelWindows::ShowPanel() {
  const PointerPanelState& panel = main_.program().room.PointerPanel;
  showing_ = true;
  for (int i = 0; i < kPointerBoxCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    PointerText1[k]->setText(QString::fromStdString(panel.PointerText1[k]));
    PointerTextLabel[k]->setText(QString::fromStdString(panel.PointerTextLabel[k]));
    ShowLabel(i);
  }
  showing_ = false;
}

// The core reads the pointers for this header again, and then all the boxes are refreshed.
void PointerPanelWindows::ReloadRoomPointers(int32_t headerPc) {
  app::Program& program = main_.program();
  room::ReloadRoomPointers(program.room, program.romInfo, program.shell, headerPc);
  ShowPanel();
}

void PointerPanelWindows::ValidPointer(int16_t box) {
  // Indexes outside 0..kPointerBoxCount-1 are ignored here and in InvalidPointer.
  if (box < 0 || box >= kPointerBoxCount) return;
  room::ValidPointer(main_.program().room.PointerPanel, box);
  ShowLabel(box);
}

void PointerPanelWindows::InvalidPointer(int16_t box) {
  if (box < 0 || box >= kPointerBoxCount) return;
  room::InvalidPointer(main_.program().room.PointerPanel, box);
  ShowLabel(box);
}

void PointerPanelWindows::PointerText1_Click(int box) {
  const auto snes = room::PointerText1_Click(main_.program().room.PointerPanel, box);
  if (snes) {
    // The converter fills the PC box from the SNES box.
    SNESPCAddress[0]->setText(QString::fromStdString(*snes));
    return;
  }
  // With no address from the core, both converter boxes are cleared under the guard, so clearing
  // one does not convert into the other.
  converterGuard_ = true;
  SNESPCAddress[0]->clear();
  SNESPCAddress[1]->clear();
  converterGuard_ = false;
}

void PointerPanelWindows::ConverterChanged(int box) {
  // Skips changes made by the converter itself, which would otherwise convert back and forth.
  if (converterGuard_) return;
  const auto other = shell::SnesPcAddressChange(box, SNESPCAddress[0]->text().toStdString(),
                                                SNESPCAddress[1]->text().toStdString(),
                                                shell::IsLargeRom(main_.program().shell));
  // With no result, for example when the text is not valid hex, the other box keeps its text.
  if (!other) return;
  converterGuard_ = true;
  // The result goes to the opposite box (PC when the SNES box changed), under the guard.
  SNESPCAddress[box == shell::kSnesBox ? 1 : 0]->setText(QString::fromStdString(*other));
  converterGuard_ = false;
}

SavePointersOutcome PointerPanelWindows::CmdSavePointersCheck_Click() {
  shell::MainWindow& w = main_;
  SavePointersHooks hooks;
  // The save goes through the main window's room form, with the typed pointers put on the form
  // first.
  hooks.SaveRoom = [&w](const RoomPointers& p) {
    const SaveRoomResult r =
        SaveRoomFromWindow(w, [&p](SaveRoomForm& form) { ApplyPointersToForm(p, form); });
    // Refusals whose box says the edits stay unsaved (or a Cancel at one of the save's questions).
    const bool kept = r.Outcome == SaveRoomOutcome::ChangedElsewhere || r.Outcome == SaveRoomOutcome::WriteFailed ||
                      r.Outcome == SaveRoomOutcome::PopulationDeclined ||
                      r.Outcome == SaveRoomOutcome::ResizeDeclined;
    return PointerSaveResult{r.HeaderWritten, r.RecordWritten, r.Ok(), kept};
  };
  hooks.KeepUnsavedWork = [&w] {
    // With the save warning unticked, the reload goes ahead without asking.
    if (!w.IsSaveWarningTicked()) return true;
    // A size typed in the header boxes is dropped by the reload too.
    const RoomHeader& h = w.program().room.CurrentRoomHeader;
    const auto width = shell::ParseHex(w.WidthText1->text().toStdString());
    const auto height = shell::ParseHex(w.HeightText1->text().toStdString());
    // An empty or non-hex box parses to nullopt and so counts as a typed size; "3" against a
    // header width of 3 does not.
    const bool sizeTyped = width != uint32_t{h.Width} || height != uint32_t{h.Height};
    const bool unsaved = w.program().room.RoomChanged || sizeTyped;
    return shell::AskRoomChanges(w.program(), w.seams(), unsaved) == shell::UnsavedAnswer::GoOn;
  };
  // After the pointers are saved, the room is loaded again on screen.
  hooks.ReloadState = [&w] { ReloadRoomOnScreen(w); };
  const SavePointersOutcome r =
      room::CmdSavePointersCheck_Click(w.program().room, w.program().roomSave, w.program().shell,
                                       w.program().romInfo, PointerCopy->isChecked(), hooks);
  // The boxes show what the core holds: the typed pointers after a Cancel or a save that kept them
  // unsaved, else the image's.
  ShowPanel();
  return r;
}

bool PointerPanelWindows::EditLevelPointers_Click() {
  // Takes the focus off the pointer boxes before the editor opens.
  if (main_.FocusTaker) main_.FocusTaker->setFocus();
  const std::filesystem::path& path = main_.program().shell.Located.LevelEntriesPath;
  std::error_code ec;
  // The error_code form stops is_regular_file from throwing; a missing file is logged and gives
  // false.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    main_.program().shell.log.LogLine("Level data list not found: level_entries.txt");
    return false;
  }
  // Without an opener, nothing opens and the result is false.
  return OpenInEditor && OpenInEditor(path);
}

bool PointerPanelWindows::eventFilter(QObject* watched, QEvent* event) {
  // Only a mouse release counts, and only on one of the pointer boxes.
  if (event->type() == QEvent::MouseButtonRelease) {
    for (int i = 0; i < kPointerBoxCount; ++i) {
      if (watched == PointerText1[static_cast<size_t>(i)]) {
        PointerText1_Click(i);
        break;
      }
    }
  }
  // The event is still passed on, so the box handles the click as usual.
  return QObject::eventFilter(watched, event);
}

}  // namespace room
