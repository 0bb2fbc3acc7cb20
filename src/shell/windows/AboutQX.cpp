/*
 * Builds the modal About dialog: a fixed-size window laid out from design measures in twips, with
 * a bold title, the version line, credit lines and blue link labels, then widened where the
 * desktop's font needs it. The dialog filters the link labels' events, so a left-button release on
 * one runs LinkLabel_Click. That opens the label's text through OpenLink only when IsWebAddress
 * accepts it. WireAboutBox builds a new box on the stack for each trigger of the action and runs
 * it modally, so it is destroyed when exec returns.
 */
#include "shell/windows/AboutQX.h"

#include <QAction>
#include <QDesktopServices>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QUrl>

#include "shell/Version.h"
#include "shell/windows/FitTexts.h"
#include "shell/windows/WindowPlacement.h"

namespace shell {

namespace {

// Integer division rounds down: Px(3075) is 205 and Px(900) is 60.
constexpr int Px(int twips) {
  return twips / 15;
}

const char* const kCredits[] = {"Super Metroid room editor", "Made for the hacking community"};
const char* const kLinks[] = {"https://metroidconstruction.com"};

// A row 16 pixels high starting at x 60 and reaching to 4 pixels from the right edge; the caller
// advances y, 18 pixels per row.
QLabel* Line(QWidget* parent, const QString& name, const QString& text, int y) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(Px(900), y, parent->width() - Px(900) - 4, 16);
  return l;
}

}  // namespace

AboutQX::AboutQX(QWidget* owner) : QDialog(owner) {
  setObjectName("AboutQX");
  setWindowTitle(" About VANTO QX");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFixedSize(Px(3075), Px(2760));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
  setPalette(pal);
  setAutoFillBackground(true);

  Icon = new QLabel(this);
  Icon->setObjectName("Icon");
  Icon->setGeometry(8, 8, 32, 32);
  if (owner) {
    setWindowIcon(owner->windowIcon());
    Icon->setPixmap(owner->windowIcon().pixmap(32, 32));
    // Offset from the owner's top-left corner by Px(330) and Px(1275), 22 and 85 pixels.
    move(owner->pos() + QPoint(Px(330), Px(1275)));
  }

  int y = 8;
  TitleLabel = Line(this, "TitleLabel", "VANTO QX", y);
  QFont bold = TitleLabel->font();
  bold.setBold(true);
  TitleLabel->setFont(bold);
  VersionLabel = Line(this, "VersionLabel", QStringLiteral("Version %1  OFFLINE").arg(kProgramVersion), y += 18);
  // Rows run at y 8 (title) and 26 (version), then after this gap 52 and 70 for credits and, after
  // another gap, 96 for the link.
  y += 8;
  for (size_t i = 0; i < std::size(kCredits); ++i) {
    CreditLabel.push_back(Line(this, QStringLiteral("CreditLabel(%1)").arg(i), kCredits[i], y += 18));
    // Credit and link rows are then widened to start at x 8 and span the dialog less 16 pixels.
    CreditLabel.back()->setGeometry(8, y, width() - 16, 16);
  }
  y += 8;
  for (size_t i = 0; i < std::size(kLinks); ++i) {
    QLabel* l = Line(this, QStringLiteral("LinkLabel(%1)").arg(i), kLinks[i], y += 18);
    l->setGeometry(8, y, width() - 16, 16);
    QPalette lp = l->palette();
    lp.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    l->setPalette(lp);
    // Over a link the pointer is the hand.
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
    LinkLabel.push_back(l);
  }

  OpenLink = [](const QString& address) {
    return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
  };
  // The design's size at least, and every line whole at this desktop's font.
  setFixedSize(size().expandedTo(GrowToFit(*this)));
}

// Parsed in strict mode; a valid URL with no host, such as a file path, fails, and the scheme
// compares case-insensitively.
bool AboutQX::IsWebAddress(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == "http" || scheme == "https";
}

void AboutQX::LinkLabel_Click(int index) {
  // An out-of-range index, or an OpenLink left empty, does nothing.
  if (index < 0 || index >= static_cast<int>(LinkLabel.size())) return;
  const QString address = LinkLabel[index]->text();
  if (IsWebAddress(address) && OpenLink) OpenLink(address);
}

bool AboutQX::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (size_t i = 0; i < LinkLabel.size(); ++i) {
      if (watched == LinkLabel[i]) {
        LinkLabel_Click(static_cast<int>(i));
        // The release is consumed here; every other event, and any release outside the link
        // labels, goes on to QDialog.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void WireAboutBox(QAction* about, QWidget* window) {
  QObject::connect(about, &QAction::triggered, window, [window] {
    AboutQX box(window);
    KeepOnScreen(box);  // the main window may sit near the screen's edge
    box.exec();
  });
}

}  // namespace shell
