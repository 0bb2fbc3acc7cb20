#include "shell/windows/AlertDialog.h"

#include "shell/windows/FitTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <vector>

namespace shell {

namespace {

constexpr int kTwipsPerPixel = 15;
// What a window manager may add around the dialog.
constexpr int kWindowFrame = 16;
// The characters of a notice's line when its text takes more than one line of the design.
constexpr int kReadingChars = 64;

int Px(int twips) {
  return twips / kTwipsPerPixel;
}

void Place(QWidget* w, const AlertRect& r) {
  w->setGeometry(Px(r.left), Px(r.top), Px(r.width), Px(r.height));
  w->setVisible(r.visible);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int left, int width) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  b->setGeometry(Px(left), 0, Px(width), Px(300));
  return b;
}

}  // namespace

MsgboxForm::MsgboxForm(const AlertSpec& spec, bool alwaysOnTop, QWidget* parent) : QDialog(parent) {
  setObjectName("MsgboxForm");
  Qt::WindowFlags flags =
      Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (alwaysOnTop) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  setModal(true);

  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
  pal.setColor(QPalette::WindowText, QColor(0x08, 0x08, 0x08));
  setPalette(pal);
  setAutoFillBackground(true);

  for (int i = 0; i < 3; ++i) {
    DescLabel_[i] = new QLabel(this);
    DescLabel_[i]->setObjectName(QStringLiteral("DescLabel(%1)").arg(i));
    DescLabel_[i]->setTextFormat(Qt::PlainText);
    DescLabel_[i]->setWordWrap(true);
    DescLabel_[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  IgnoreCheck_ = new QCheckBox(QStringLiteral("Don't show this again"), this);
  IgnoreCheck_->setObjectName("IgnoreCheck");

  cmdOKOnly_ = new QPushButton(QStringLiteral("OK"), this);
  cmdOKOnly_->setObjectName("cmdOKOnly");
  cmdOKOnly_->setAutoDefault(false);

  cmdOKCancelFrame_ = new QWidget(this);
  cmdOKCancelFrame_->setObjectName("cmdOKCancelFrame");
  cmdOKCancel_[1] = MakeButton(cmdOKCancelFrame_, "cmdOKCancel(1)", "OK", 0, 1080);
  cmdOKCancel_[0] = MakeButton(cmdOKCancelFrame_, "cmdOKCancel(0)", "Cancel", 1245, 1080);

  cmdYesNoCancelFrame_ = new QWidget(this);
  cmdYesNoCancelFrame_->setObjectName("cmdYesNoCancelFrame");
  cmdYesNoCancel_[1] = MakeButton(cmdYesNoCancelFrame_, "cmdYesNoCancel(1)", "Yes", 0, 720);
  cmdYesNoCancel_[2] = MakeButton(cmdYesNoCancelFrame_, "cmdYesNoCancel(2)", "No", 720, 720);
  cmdYesNoCancel_[0] = MakeButton(cmdYesNoCancelFrame_, "cmdYesNoCancel(0)", "Cancel", 1515, 810);

  connect(cmdOKOnly_, &QPushButton::clicked, this, [this] { cmdOKOnly_Click(); });
  for (int i = 0; i < 2; ++i)
    connect(cmdOKCancel_[i], &QPushButton::clicked, this, [this, i] { cmdOKCancel_Click(i); });
  for (int i = 0; i < 3; ++i)
    connect(cmdYesNoCancel_[i], &QPushButton::clicked, this, [this, i] { cmdYesNoCancel_Click(i); });

  // Load: caption, texts and the one button group of this alert, placed by the core's layout.
  setWindowTitle(QString::fromStdString(spec.caption));
  QString first = QString::fromStdString(spec.firstText);
  first.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  DescLabel_[0]->setText(first);
  DescLabel_[1]->setText(QString::fromStdString(spec.secondText));
  DescLabel_[2]->setText(QString::fromStdString(spec.pointerList));

  const AlertLayout& l = spec.layout;
  Place(DescLabel_[0], l.descLabel0);
  Place(DescLabel_[1], l.descLabel1);
  Place(DescLabel_[2], l.descLabel2);
  Place(IgnoreCheck_, l.ignoreCheck);
  Place(cmdOKOnly_, l.cmdOKOnly);
  Place(cmdOKCancelFrame_, l.cmdOKCancelFrame);
  Place(cmdYesNoCancelFrame_, l.cmdYesNoCancelFrame);
  int dialogWidth = Px(l.dialogWidth);
  if (spec.fitPaths) {
    // Wide enough for its longest path on one line, as far as the screen allows, and for its title; a
    // text longer than a line of the design gets lines of a reading width, as every notice with a path
    // has. The buttons stay centred. Numbered alerts keep their sizes.
    const int labelWidth = DescLabel_[0]->width();
    const int besideLabel = dialogWidth - labelWidth;
    int most = labelWidth + 4000;
    if (QScreen* screen = QGuiApplication::primaryScreen())
      most = screen->availableGeometry().width() - kWindowFrame - besideLabel;
    const QFontMetrics& metrics = DescLabel_[0]->fontMetrics();
    int longestLine = 0;
    for (const QLabel* label : {DescLabel_[0], DescLabel_[1]})
      for (const QString& line : label->text().split(u'\n'))
        longestLine = std::max(longestLine, metrics.horizontalAdvance(line));
    const int wanted = std::max({WidestPath({DescLabel_[0]->text(), DescLabel_[1]->text()}, metrics) + 2,
                                 std::min(longestLine + 2, kReadingChars * metrics.averageCharWidth()),
                                 TitleNeed(*this) - besideLabel});
    const int grow = std::max(0, std::min(wanted, most) - labelWidth);
    for (QLabel* label : {DescLabel_[0], DescLabel_[1]}) label->resize(label->width() + grow, label->height());
    for (QWidget* w : {static_cast<QWidget*>(cmdOKOnly_), cmdOKCancelFrame_, cmdYesNoCancelFrame_})
      w->move(w->x() + grow / 2, w->y());
    dialogWidth += grow;
  }
  for (QLabel* label : DescLabel_)
    label->setText(BreakableWords(label->text(), label->fontMetrics(), std::max(label->width(), 1), spec.fitPaths));
  const int grown = FitTexts(Px(l.dialogHeight));
  setFixedSize(dialogWidth, Px(l.dialogHeight) + grown);

  // Enter presses the affirmative button of the group shown: OK, or Yes; Cancel where the alert asks so.
  QPushButton* preferred = spec.buttons == AlertButtons::OKCancel      ? cmdOKCancel_[spec.cancelIsDefault ? 0 : 1]
                           : spec.buttons == AlertButtons::YesNoCancel ? cmdYesNoCancel_[1]
                                                                       : cmdOKOnly_;
  preferred->setDefault(true);
  preferred->setFocus(Qt::OtherFocusReason);

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

int MsgboxForm::FitTexts(int dialogHeight) {
  // The design's places hold its font's texts; a text that wraps to more lines here pushes everything
  // below it down, so no two texts are drawn over each other.
  std::vector<QWidget*> shown;
  const std::array<QWidget*, 7> all = {DescLabel_[0], DescLabel_[2],      DescLabel_[1],       IgnoreCheck_,
                                       cmdOKOnly_,    cmdOKCancelFrame_, cmdYesNoCancelFrame_};
  for (QWidget* w : all) {
    if (w->isVisibleTo(this)) shown.push_back(w);
  }
  std::stable_sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
  std::vector<int> designTop;
  for (QWidget* w : shown) designTop.push_back(w->y());
  int offset = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    QWidget* w = shown[i];
    const int space = (i + 1 < shown.size() ? designTop[i + 1] : dialogHeight) - designTop[i];
    int needed = w->height();
    if (auto* label = qobject_cast<QLabel*>(w)) {
      needed = label->text().isEmpty() ? 0 : label->heightForWidth(label->width());
      if (needed < 0) needed = label->sizeHint().height();
      label->resize(label->width(), std::max(needed, std::min(label->height(), space)));
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      needed = check->sizeHint().height();
      check->resize(std::max(check->width(), check->sizeHint().width()), std::max(check->height(), needed));
    }
    w->move(w->x(), designTop[i] + offset);
    if (needed > space) offset += needed - space;
  }
  return offset;
}

void MsgboxForm::cmdOKOnly_Click() {
  if (!cmdOKOnly_->isVisibleTo(this)) return;
  Finish(kAlertCancel);
}

void MsgboxForm::cmdOKCancel_Click(int index) {
  if (!cmdOKCancelFrame_->isVisibleTo(this)) return;
  Finish(index);
}

void MsgboxForm::cmdYesNoCancel_Click(int index) {
  if (!cmdYesNoCancelFrame_->isVisibleTo(this)) return;
  Finish(index);
}

void MsgboxForm::Finish(int answer) {
  answer_ = answer;
  dontShowAgain_ = IgnoreCheck_->isVisibleTo(this) && IgnoreCheck_->isChecked();
  done(QDialog::Accepted);
}

void MsgboxForm::keyPressEvent(QKeyEvent* event) {
  if (!event->matches(QKeySequence::Copy)) return QDialog::keyPressEvent(event);
  const QString line = QStringLiteral("---------------------------\n");
  QString text = line + windowTitle() + "\n" + line;
  for (QLabel* label : {DescLabel_[0], DescLabel_[2], DescLabel_[1]})
    if (label->isVisibleTo(this) && !label->text().isEmpty()) text += WithoutBreakMarks(label->text()) + "\n";
  text += line;
  QStringList buttons;
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->isVisibleTo(this)) buttons << b->text();
  text += buttons.join(QStringLiteral("   ")) + "\n" + line;
  QGuiApplication::clipboard()->setText(text);
}

// The close box and Escape answer Cancel and remember nothing.
void MsgboxForm::reject() {
  answer_ = kAlertCancel;
  dontShowAgain_ = false;
  QDialog::reject();
}

AlertDialogPresenter::AlertDialogPresenter(QWidget* parent, std::function<bool()> alwaysOnTop)
    : parent_(parent), alwaysOnTop_(std::move(alwaysOnTop)) {}

int AlertDialogPresenter::Present(const AlertSpec& spec, bool& dontShowAgain) {
  // Over the window the user works in, so that the desktop hands the keyboard back to it afterwards; a
  // disabled window would disable the dialog with it.
  QWidget* over = QApplication::activeWindow();
  if (!over || !over->isEnabled() || over->windowType() == Qt::Popup) over = parent_.data();
  MsgboxForm form(spec, alwaysOnTop_ && alwaysOnTop_(), over);
  form.exec();
  dontShowAgain = form.DontShowAgain();
  return form.Answer();
}

}  // namespace shell
