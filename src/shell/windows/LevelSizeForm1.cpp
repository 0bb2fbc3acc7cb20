/*
 * Builds the modal size dialog at fixed pixel positions and fills its two one-character boxes from
 * the caller's stored sides. On OK it writes the parsed sides back through the references and ends
 * exec() with their product. The dialog filters the width box's key presses itself. The height box
 * takes any one character, and ReadLevelSizeBoxes decides on OK whether both boxes hold a size.
 */
#include "shell/windows/LevelSizeForm1.h"

#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include "shell/windows/FitTexts.h"

#include "shell/HexText.h"
#include "shell/LevelSize.h"

namespace shell {

namespace {

// Integer division at 15 twips per pixel: 2310 gives 154 and 1530 gives 102.
constexpr int Px(int twips) {
  return twips / 15;
}

// Makes one side's box, 22 by 20 pixels, holding at most one character, with its text taken from
// LevelSizeBoxText.
QLineEdit* SideBox(QWidget* parent, const char* name, int16_t stored, int x, int y) {
  auto* box = new QLineEdit(QString::fromStdString(LevelSizeBoxText(stored)), parent);
  box->setObjectName(name);
  box->setMaxLength(1);
  QFont font("Courier New");
  font.setPointSizeF(9.75);
  box->setFont(font);
  box->setGeometry(x, y, 22, 20);
  return box;
}

}  // namespace

LevelSizeForm1::LevelSizeForm1(int16_t& customWidth, int16_t& customHeight, QWidget* parent)
    : QDialog(parent), width_(customWidth), height_(customHeight) {
  setObjectName("LevelSizeForm1");
  setWindowTitle(" Level Editor Size");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);
  setFixedSize(Px(2310), Px(1530));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
  setPalette(pal);
  setAutoFillBackground(true);

  InfoLabel = new QLabel("Enter the size you would like to use for the Level Editor.", this);
  InfoLabel->setObjectName("InfoLabel");
  InfoLabel->setWordWrap(true);
  InfoLabel->setGeometry(6, 4, width() - 12, 30);
  auto* widthLabel = new QLabel("Width:", this);
  widthLabel->setGeometry(8, 40, 44, 20);
  auto* heightLabel = new QLabel("Height:", this);
  heightLabel->setGeometry(80, 40, 44, 20);
  WidthText1 = SideBox(this, "WidthText1", width_, 50, 40);
  HeightText1 = SideBox(this, "HeightText1", height_, 124, 40);
  // Only the width box filters keys; OK checks both boxes.
  WidthText1->installEventFilter(this);

  const char* captions[2] = {"OK", "Cancel"};
  for (int i = 0; i < 2; ++i) {
    cmdOKCancel[i] = new QPushButton(captions[i], this);
    cmdOKCancel[i]->setObjectName(QStringLiteral("cmdOKCancel(%1)").arg(i));
    cmdOKCancel[i]->setGeometry(8 + i * 72, 68, 66, 24);
    cmdOKCancel[i]->setAutoDefault(false);
    connect(cmdOKCancel[i], &QPushButton::clicked, this, [this, i] { cmdOKCancel_Click(i); });
  }

  // The size only grows: it becomes at least what GrowToFit asks for and never drops below the
  // size set from twips.
  setFixedSize(size().expandedTo(GrowToFit(*this)));  // whole texts at this desktop's font
  // Centred on the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // This runs after the final size is fixed, so the dialog's centre lands on the centre of the
    // screen's available area.
    move(screen->availableGeometry().center() - rect().center());
  }
}

// The stored sides are written before done(), so the caller reads them once exec() returns. For
// sides 3 and 2, exec() returns 6. Cancel and an unreadable box both return 0.
void LevelSizeForm1::cmdOKCancel_Click(int index) {
  if (index != 0) {
    done(0);
    return;
  }
  // A box that does not hold a side of 1-9 is no size: nothing is stored, as for Cancel.
  const auto sides = ReadLevelSizeBoxes(WidthText1->text().toStdString(), HeightText1->text().toStdString());
  if (!sides) {
    done(0);
    return;
  }
  width_ = sides->Width;
  height_ = sides->Height;
  done(sides->Width * sides->Height);
}

bool LevelSizeForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == WidthText1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = KeyPressCode(key->key(), key->text());
    // Keys the decimal filter drops are swallowed. Keys it would replace pass unchanged, unlike in
    // FilterHexKeys, as do keys with no code, Backspace and Enter.
    if (code >= 0 && code != kKeyBackspace && code != kKeyEnter && HexKeyFilter(code, true) == 0) return true;
    // "." passes the filter in every box; it is no digit here.
    if (code == '.') return true;
  }
  // Everything else goes to the base class, including every event of the height box.
  return QDialog::eventFilter(watched, event);
}

}  // namespace shell
