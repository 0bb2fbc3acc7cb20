/*
 * Exercises the OpenSave file-dialog wrapper without real dialogs: ScriptedDialogs stands in for
 * the dialog provider and RecordingForms for the top-level window seam, and Fixture joins them
 * into the DialogServices that each OpenSave is built on. The tests cover how filter text is
 * converted, the defaults, what a cancel leaves behind, how folder replies are trimmed, and which
 * chosen paths are refused. The last test uses the real TopLevelFormsSeam on a shown QMainWindow.
 * Every test builds a fresh fixture, so no scripts or records carry over between cases.
 */
#include "shell/windows/OpenSave.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using shell::DialogKind;
using shell::DialogReply;
using shell::DialogRequest;

// Answers each dialog from a script and remembers what it was asked.
struct ScriptedDialogs : shell::IDialogProvider {
  // Replies are used front first. Once the script is empty, Run returns nullopt, and the tests
  // treat that as a cancel; CancelKeepsEveryPropertyAndRestoresWindows scripts no answer at all.
  std::vector<std::optional<DialogReply>> answers;
  std::vector<DialogRequest> asked;
  // When set, this runs inside each Run call before the reply is chosen, so a test can look at
  // window state while the dialog is up.
  std::function<void()> during;
  std::optional<DialogReply> Run(const DialogRequest& r) override {
    asked.push_back(r);
    if (during) during();
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  // Holds the reason text of each reply that OpenSave refused rather than accepted.
  std::vector<QString> refusals;
  void Refuse(const DialogRequest&, const QString& why) override { refusals.push_back(why); }
};

// Logs the seam calls in order; ticked is the value AlwaysOnTopTicked reports.
struct RecordingForms : shell::IFormsSeam {
  std::vector<std::string> calls;
  bool ticked = false;
  void SetAlwaysOnTop(bool onTop) override { calls.push_back(onTop ? "top" : "notop"); }
  void DisableForms() override { calls.push_back("disable"); }
  void EnableForms() override { calls.push_back("enable"); }
  bool AlwaysOnTopTicked() const override { return ticked; }
};

struct Fixture {
  ScriptedDialogs dialogs;
  RecordingForms forms;
  // The folder given here is what InitDir returns by default, as DefaultsAndRequest checks. No
  // parent window is given.
  shell::DialogServices services{dialogs, forms, QStringLiteral("/opt/vanto"), nullptr};
};

TEST(OpenSaveFilter, StoredFormRoundTrips) {
  const QString nul(QChar(0));
  // In stored form each '|' becomes a NUL and the text ends in two NULs.
  EXPECT_EQ(shell::FilterToStored("EXE|*.exe"), "EXE" + nul + "*.exe" + nul + nul);
  EXPECT_EQ(shell::FilterFromStored(shell::FilterToStored("EXE|*.exe")), "EXE|*.exe");
  // Text ending in one NUL gets one more; two NULs get none.
  EXPECT_EQ(shell::FilterToStored("A" + nul), "A" + nul + nul);
  EXPECT_EQ(shell::FilterToStored("A" + nul + nul), "A" + nul + nul);
  // Read back, the trailing pair of NULs ends the text, and the NUL left over shows as '|'.
  EXPECT_EQ(shell::FilterFromStored("A" + nul + nul + nul), "A|");
}

TEST(OpenSaveFilter, QtFiltersListBothCases) {
  bool programs = true;
  // Each pattern is listed in both letter cases, "*.*" becomes "*", and programs is cleared
  // because the filter is not the programs one.
  const auto f = shell::FilterToQt("SNES|*.SFC;*.SMC;*.SWC|All Files (*.*)|*.*", &programs);
  ASSERT_EQ(f.size(), 2);
  EXPECT_EQ(f[0], "SNES (*.SFC *.sfc *.SMC *.smc *.SWC *.swc)");
  EXPECT_EQ(f[1], "All Files (*)");
  EXPECT_FALSE(programs);
  EXPECT_EQ(shell::FilterToQt("Clipboards|*.CLP")[0], "Clipboards (*.CLP *.clp)");
  // The pattern comes first as written, then in the other case.
  EXPECT_EQ(shell::FilterToQt("ASM|*.asm")[0], "ASM (*.asm *.ASM)");
  // Programs carry no extension here: all files are offered.
  EXPECT_EQ(shell::FilterToQt("EXE|*.exe", &programs), QStringList{"All Files (*)"});
  EXPECT_TRUE(programs);
}

TEST(OpenSave, DefaultsAndRequest) {
  Fixture fx;
  shell::OpenSave os(fx.services);
  EXPECT_EQ(os.Filter(), "SNES|*.SFC;*.SMC;*.SWC|All Files (*.*)|*.*");
  EXPECT_EQ(os.InitDir(), "/opt/vanto");
  EXPECT_EQ(os.MaxFileSize(), 260);
  EXPECT_EQ(os.FilterIndex(), 1);
  EXPECT_FALSE(os.CancelError());
  os.SetFilter("SNES|*.SFC;*.SMC;*.SWC");
  os.SetDialogTitle("Pick");
  fx.dialogs.answers.push_back(DialogReply{"/roms/my_hack.sfc", 0});
  ASSERT_TRUE(os.ShowOpen());
  ASSERT_EQ(fx.dialogs.asked.size(), 1u);
  const auto& r = fx.dialogs.asked[0];
  EXPECT_EQ(r.kind, DialogKind::Open);
  EXPECT_EQ(r.title, "Pick");
  EXPECT_EQ(r.initDir, "/opt/vanto");
  EXPECT_EQ(r.nameFilters, QStringList{"SNES (*.SFC *.sfc *.SMC *.smc *.SWC *.swc)"});
  EXPECT_EQ(os.FileName(), "/roms/my_hack.sfc");
  EXPECT_EQ(os.FileTitle(), "my_hack.sfc");
  // FileExt is an index into FileName just past the dot, so mid gives the bare extension.
  EXPECT_EQ(os.FileName().mid(os.FileExt()), "sfc");
}

TEST(OpenSave, CancelKeepsEveryPropertyAndRestoresWindows) {
  for (bool ticked : {false, true}) {
    Fixture fx;
    fx.forms.ticked = ticked;
    shell::OpenSave os(fx.services);
    os.SetInitDir("/somewhere");
    EXPECT_FALSE(os.ShowSave());
    EXPECT_EQ(os.FileName(), "");
    EXPECT_EQ(os.FileTitle(), "");
    EXPECT_EQ(os.InitDir(), "/somewhere");
    EXPECT_EQ(os.LastError(), 0);
    // Before the dialog, topmost is cleared and the forms are disabled. Afterwards topmost comes
    // back only if it is ticked, and then the forms are enabled again.
    const std::vector<std::string> want{"notop", "disable", ticked ? "top" : "notop", "enable"};
    EXPECT_EQ(fx.forms.calls, want);
    // With no reply scripted, a folder pick also ends as a cancel and gives empty text.
    EXPECT_EQ(os.ShowFolder(), "");
  }
}

TEST(OpenSave, CancelErrorReportsCancel) {
  Fixture fx;
  shell::OpenSave os(fx.services);
  os.SetCancelError(true);
  EXPECT_FALSE(os.ShowOpen());
  // This cancel code is set only while CancelError is on. With it off, a cancel leaves LastError
  // at 0.
  EXPECT_EQ(os.LastError(), 32755);
  EXPECT_EQ(os.LastErrorText(), "Cancel was selected");
}

TEST(OpenSave, FolderReplyIsCutAtNul) {
  Fixture fx;
  shell::OpenSave os(fx.services);
  // The reply is cut at its first NUL, so trailing NULs from a stored-form buffer are dropped.
  fx.dialogs.answers.push_back(DialogReply{QString("/saves") + QChar(0) + QChar(0), 0});
  EXPECT_EQ(os.ShowFolder(), "/saves");
  EXPECT_EQ(fx.dialogs.asked.at(0).kind, DialogKind::Folder);
}

TEST(OpenSave, ProgramPathMustBeExecutable) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString plain = dir.filePath("notes.txt"), prog = dir.filePath("snes9x");
  for (const QString& p : {plain, prog}) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  // Only this file gets the owner execute bit. The text file, the folder and the missing path are
  // refused even though the dialog was answered.
  QFile(prog).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  struct Case {
    QString answer;
    bool chosen;
  } cases[] = {{plain, false}, {prog, true}, {dir.path(), false}, {dir.filePath("missing"), false}};
  for (const auto& c : cases) {
    Fixture fx;
    shell::OpenSave os(fx.services);
    os.SetDialogTitle("Choose Your Emulator");
    os.SetFilter("EXE|*.exe");
    fx.dialogs.answers.push_back(DialogReply{c.answer, 0});
    EXPECT_EQ(os.ShowOpen(), c.chosen) << c.answer.toStdString();
    EXPECT_TRUE(fx.dialogs.asked.at(0).programOnly);
    EXPECT_EQ(fx.dialogs.asked.at(0).nameFilters, QStringList{"All Files (*)"});
    EXPECT_EQ(os.FileName(), c.chosen ? c.answer : QString());
    EXPECT_EQ(os.Refused(), !c.chosen);
  }
}

TEST(OpenSave, ANameTheDialogCouldNotHoldIsRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The dialog shows a non-UTF-8 name with U+FFFD in its place; that text names no file there.
  const std::string bytes = dir.path().toStdString() + "/caf\xE9.sfc";
  std::FILE* made = std::fopen(bytes.c_str(), "wb");
  ASSERT_NE(made, nullptr);
  std::fclose(made);
  const QString shown = QFile::decodeName(QByteArray::fromStdString(bytes));
  ASSERT_TRUE(shown.contains(QChar::ReplacementCharacter));
  // This name is real UTF-8 for U+FFFD, so opening it finds the file.
  const QString real = dir.filePath(QString::fromUtf8("caf\uFFFD2.sfc"));  // a name really holding U+FFFD
  { QFile f(real); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
  struct Case {
    QString answer;
    bool save;
    bool chosen;
  } cases[] = {{shown, false, false},
               {shown, true, true},  // saved as a new file under that text, in a folder that is there
               {dir.path() + QString::fromUtf8("/\uFFFD/x.sfc"), true, false},
               {real, false, true}};
  for (const auto& c : cases) {
    Fixture fx;
    shell::OpenSave os(fx.services);
    fx.dialogs.answers.push_back(DialogReply{c.answer, 0});
    EXPECT_EQ(c.save ? os.ShowSave() : os.ShowOpen(), c.chosen) << c.answer.toStdString();
    EXPECT_EQ(os.Refused(), !c.chosen);
    if (!c.chosen) { EXPECT_TRUE(fx.dialogs.refusals.at(0).contains("not UTF-8")); }
  }
}

TEST(TopLevelFormsSeam, WindowsDisabledAndNotTopmostDuringDialog) {
  for (bool ticked : {false, true}) {
    QMainWindow main;
    // The window starts topmost, so the test can see the seam clear that flag during the dialog
    // and set it back only when ticked.
    main.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    main.show();
    ScriptedDialogs dialogs;
    shell::TopLevelFormsSeam forms([&] { return ticked; });
    shell::DialogServices services{dialogs, forms, "/opt/vanto", &main};
    // sawTopmost starts true, so the check fails if the during hook never runs.
    bool sawDisabled = false, sawTopmost = true;
    dialogs.during = [&] {
      sawDisabled = !main.isEnabled();
      sawTopmost = main.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    shell::OpenSave os(services);
    EXPECT_FALSE(os.ShowOpen());
    EXPECT_TRUE(sawDisabled);
    EXPECT_FALSE(sawTopmost);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint), ticked);
    EXPECT_TRUE(main.isVisible());
  }
}

}  // namespace
