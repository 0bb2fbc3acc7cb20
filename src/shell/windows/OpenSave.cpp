/*
 * Implements the dialogs behind OpenSave. The filter, held NUL-separated, becomes Qt name filters,
 * and the object's properties fill a DialogRequest. RunAround takes every ordinary top-level
 * window out of the topmost layer and disables it while the provider shows the dialog. The reply
 * is checked before any property changes. QtDialogProvider shows an application-modal QFileDialog,
 * and TopLevelFormsSeam acts on the application's top-level widgets. A cancelled or refused answer
 * leaves FileName, FileTitle, FileExt and FilterIndex as they were.
 */
#include "shell/windows/OpenSave.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <filesystem>
#include <system_error>

#include "platform/PathText.h"

namespace shell {

// Each "|" becomes a NUL, then NULs are appended until the text ends with two. "A|*.a" becomes
// "A", NUL, "*.a", NUL, NUL, and an empty text becomes two NULs.
QString FilterToStored(const QString& text) {
  QString s = text;
  s.replace(QLatin1Char('|'), QChar(0));
  while (!s.endsWith(QString(2, QChar(0)))) s.append(QChar(0));
  return s;
}

// Chops at most two trailing bars, so the stored "A", NUL, "*.a", NUL, NUL comes back as "A|*.a".
QString FilterFromStored(const QString& text) {
  QString s = text;
  s.replace(QChar(0), QLatin1Char('|'));
  for (int i = 0; i < 2 && s.endsWith(QLatin1Char('|')); ++i) s.chop(1);
  return s;
}

namespace {

// Only the exact pattern "*.exe" matches, in any case.
bool IsProgramPattern(const QString& p) {
  return p.compare(QStringLiteral("*.exe"), Qt::CaseInsensitive) == 0;
}

// Both cases of each pattern, since Linux file names match case-sensitively.
QStringList BothCases(const QStringList& patterns) {
  // "*.*" and "*" collapse into one "*". Every other pattern gives itself and its upper and lower
  // case, with no duplicates: "*.Sfc" gives "*.Sfc *.SFC *.sfc".
  QStringList out;
  for (const QString& raw : patterns) {
    const QString p = raw.trimmed();
    if (p.isEmpty()) continue;
    if (p == QStringLiteral("*.*") || p == QStringLiteral("*")) {
      if (!out.contains(QStringLiteral("*"))) out << QStringLiteral("*");
      continue;
    }
    for (const QString& v : {p, p.toUpper(), p.toLower()})
      if (!out.contains(v)) out << v;
  }
  return out;
}

}  // namespace

// Reads description and pattern pairs; a last description with no pattern text after it is
// skipped. "SNES|*.SFC;*.SMC" gives "SNES (*.SFC *.sfc *.SMC *.smc)". When at least one pattern
// exists and every pattern is "*.exe", the whole list is replaced by a single "All Files (*)".
QStringList FilterToQt(const QString& text, bool* programOnly) {
  const QStringList parts = text.split(QLatin1Char('|'));
  QStringList filters;
  bool anyPattern = false, allPrograms = true;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& p : patterns) {
      anyPattern = true;
      if (!IsProgramPattern(p.trimmed())) allPrograms = false;
    }
    // A description that names its own patterns ("All Files (*.*)") would show them twice.
    desc.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)$")));
    // The regex strips one trailing parenthesised group, so "All Files (*.*)" becomes "All Files
    // (*)".
    filters << QStringLiteral("%1 (%2)").arg(desc, BothCases(patterns).join(QLatin1Char(' ')));
  }
  const bool programs = anyPattern && allPrograms;
  if (programOnly) *programOnly = programs;
  if (programs) return {QStringLiteral("All Files (*)")};
  // A text with no complete pair still gives the dialog one filter.
  if (filters.isEmpty()) filters << QStringLiteral("All Files (*)");
  return filters;
}

// The path must exist, be a regular file and be executable by the current user.
bool IsExecutableFile(const QString& path) {
  const QFileInfo fi(path);
  return fi.exists() && fi.isFile() && fi.isExecutable();
}

std::optional<DialogReply> QtDialogProvider::Run(const DialogRequest& r) {
  // No parent: the windows around the dialog are disabled, and a disabled parent would disable it too.
  // Application-modal keeps every window from reacting meanwhile.
  QFileDialog dlg(nullptr, r.title, r.initDir);
  dlg.setWindowModality(Qt::ApplicationModal);
  switch (r.kind) {
    case DialogKind::Open:
      dlg.setAcceptMode(QFileDialog::AcceptOpen);
      dlg.setFileMode(QFileDialog::ExistingFile);
      break;
    case DialogKind::Save:
      dlg.setAcceptMode(QFileDialog::AcceptSave);
      dlg.setFileMode(QFileDialog::AnyFile);
      break;
    case DialogKind::Folder:
      dlg.setFileMode(QFileDialog::Directory);
      dlg.setOption(QFileDialog::ShowDirsOnly, true);
      break;
  }
  if (r.kind != DialogKind::Folder) {
    dlg.setNameFilters(r.nameFilters);
    // An index outside the list leaves Qt's own selection.
    if (r.filterIndex >= 0 && r.filterIndex < r.nameFilters.size())
      dlg.selectNameFilter(r.nameFilters[r.filterIndex]);
    if (!r.defaultExt.isEmpty())
      dlg.setDefaultSuffix(r.defaultExt.startsWith('.') ? r.defaultExt.mid(1) : r.defaultExt);
    if (!r.fileName.isEmpty()) dlg.selectFile(r.fileName);
  }
  if (r.owner) {
    const QRect g = r.owner->frameGeometry();
    // Centres the dialog on the owner's frame using the dialog's size before it is shown.
    dlg.move(g.center() - QPoint(dlg.width() / 2, dlg.height() / 2));
  }
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dlg.selectedFiles();
  if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
  DialogReply reply;
  reply.path = files.front();
  // indexOf gives -1 when the chosen filter is not in the list, and that is clamped to 0.
  reply.filterIndex = std::max<int>(0, static_cast<int>(r.nameFilters.indexOf(dlg.selectedNameFilter())));
  return reply;
}

void QtDialogProvider::Refuse(const DialogRequest& r, const QString& why) {
  QMessageBox::warning(r.owner, r.title, why);
}

namespace {
// Popups, tooltips, splash screens and the desktop widget are skipped by all three seam methods.
bool IsOrdinaryWindow(const QWidget* w) {
  const Qt::WindowType t = w->windowType();
  return w->isWindow() && t != Qt::Popup && t != Qt::ToolTip && t != Qt::SplashScreen && t != Qt::Desktop;
}
}  // namespace

void TopLevelFormsSeam::SetAlwaysOnTop(bool onTop) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Windows already in the requested state are left alone, because changing the flag hides a
    // window and would need a show.
    if (!IsOrdinaryWindow(w) || w->testAttribute(Qt::WA_DontShowOnScreen)) continue;
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) continue;
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) w->show();  // changing the flag hides the window
  }
}

void TopLevelFormsSeam::DisableForms() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (IsOrdinaryWindow(w)) w->setEnabled(false);
}

void TopLevelFormsSeam::EnableForms() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (IsOrdinaryWindow(w)) w->setEnabled(true);
}

// Every new object starts with the SNES and all-files filter and with FilterIndex 1.
OpenSave::OpenSave(const DialogServices& s)
    : provider_(s.provider), forms_(s.forms), owner_(s.owner), initDir_(s.programFolder) {
  SetFilter(QStringLiteral("SNES|*.SFC;*.SMC;*.SWC|All Files (*.*)|*.*"));
}

QString OpenSave::Filter() const {
  return FilterFromStored(filter_);
}
void OpenSave::SetFilter(const QString& text) {
  filter_ = FilterToStored(text);
}

namespace {
// False for an answer holding U+FFFD where neither the file nor, for a save, its folder is there under
// that text: the dialog stood in for bytes that are not UTF-8.
bool TextNamesAFile(const QString& path, DialogKind kind) {
  // A path without U+FFFD is taken as it is. A path with it passes only when it exists or, for a
  // save, when its parent is a directory. A filesystem error reported through ec counts as not
  // there.
  if (!path.contains(QChar::ReplacementCharacter)) return true;
  std::error_code ec;
  const std::filesystem::path p = platform::PathFromText(path);
  if (std::filesystem::exists(p, ec)) return true;
  return kind == DialogKind::Save && std::filesystem::is_directory(p.parent_path(), ec);
}
}  // namespace

// The topmost layer is cleared before disabling. Afterwards the check mark's state is restored and
// the windows are enabled again, whatever the dialog answered.
std::optional<DialogReply> OpenSave::RunAround(const DialogRequest& request) {
  forms_.SetAlwaysOnTop(false);
  forms_.DisableForms();
  auto reply = provider_.Run(request);
  forms_.SetAlwaysOnTop(forms_.AlwaysOnTopTicked());
  forms_.EnableForms();
  return reply;
}

// The error and refusal state is reset first, so each call reports only its own outcome.
bool OpenSave::ShowFileDialog(DialogKind kind) {
  lastError_ = 0;
  lastErrorText_.clear();
  refused_ = false;
  DialogRequest req;
  req.kind = kind;
  req.owner = owner_;
  req.title = dialogTitle_;
  req.nameFilters = FilterToQt(Filter(), &req.programOnly);
  // FilterIndex is 1-based and the request is 0-based: FilterIndex 2 selects the second filter,
  // and 0 or less selects the first. A program-only request always selects its single filter.
  req.filterIndex = req.programOnly ? 0 : std::max(0, filterIndex_ - 1);
  req.initDir = initDir_;
  req.fileName = fileName_;
  req.defaultExt = defaultExt_;
  const auto reply = RunAround(req);
  if (!reply) {
    if (cancelError_) {
      // The error is set only when CancelError is on; otherwise a cancel leaves LastError at 0.
      lastError_ = 32755;
      lastErrorText_ = QStringLiteral("Cancel was selected");
    }
    return false;
  }
  // A program path must name something the system can start.
  if (req.programOnly && !IsExecutableFile(reply->path)) {
    refused_ = true;
    provider_.Refuse(req, reply->path.trimmed() +
                              QStringLiteral(" is not an executable file, so it cannot be started. "
                                             "The path chosen before is kept."));
    return false;
  }
  // A name that is not UTF-8 comes back with U+FFFD in its place and would name another file.
  if (!TextNamesAFile(reply->path.trimmed(), kind)) {
    refused_ = true;
    provider_.Refuse(req, reply->path.trimmed() +
                              QStringLiteral(" cannot be used: its name is not UTF-8 text, so this window cannot "
                                             "hold it. Rename it (or its folder) and choose it again."));
    return false;
  }
  // Properties change only from this point on, after every check has passed.
  fileName_ = reply->path.trimmed();
  const QFileInfo fi(fileName_);
  fileTitle_ = fi.fileName().trimmed();
  const int dot = fileTitle_.lastIndexOf(QLatin1Char('.'));
  // FileExt is the position just after the last dot in FileName. For "/roms/game.sfc", 14 - 8 + 4
  // + 1 gives 11, the "s". A title with no dot, or with its only dot first as in ".cfg", gives 0.
  fileExt_ = dot > 0 ? static_cast<int16_t>(fileName_.size() - fileTitle_.size() + dot + 1) : 0;
  // A program-only dialog leaves FilterIndex as it was, since its single filter is not the
  // caller's list.
  if (!req.programOnly) filterIndex_ = static_cast<int16_t>(reply->filterIndex + 1);
  return true;
}

bool OpenSave::ShowSave() {
  return ShowFileDialog(DialogKind::Save);
}
bool OpenSave::ShowOpen() {
  return ShowFileDialog(DialogKind::Open);
}

// A folder dialog sends no filters and leaves LastError, LastErrorText and Refused untouched.
// Anything from the first NUL on is cut off.
QString OpenSave::ShowFolder() {
  DialogRequest req;
  req.kind = DialogKind::Folder;
  req.owner = owner_;
  req.title = dialogTitle_;
  req.initDir = initDir_;
  const auto reply = RunAround(req);
  if (!reply) return {};
  QString path = reply->path;
  const int nul = path.indexOf(QChar(0));
  if (nul >= 0) path.truncate(nul);
  return path;
}

}  // namespace shell
