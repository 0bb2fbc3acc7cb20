/*
 * Connects the level-pointer scramble table and the two debug buttons to the program. The opener's
 * hook reads the table into romInfo.LevelKeys when an image is opened. A button click disables the
 * forms, runs ConvertLevelPointers over the records and enables the forms again. If any record was
 * converted, it then compares the feature flags with the records and shows a warning when they
 * disagree.
 */
#include "app/windows/LevelPointerWindows.h"

#include <QComboBox>
#include <QFrame>
#include <QMessageBox>
#include <QPushButton>

#include "app/RoomDataPasses.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RomOpenController.h"
#include "app/windows/RoomLoadWindows.h"
#include "room/LevelPointerAgreement.h"
#include "room/RomOpenInfo.h"
#include "room/ScrambleTable.h"

namespace room {

namespace {

// Tooltip texts, in the same order as the buttons built below.
constexpr const char* kEncryptTip =
    "Encrypts all Level Data pointers in the ROM with the 16 bytes of Files\\Custom\\<ROM name>\\Data\\"
    "Encryption.vqx (a built-in table without one). Each pointer byte (low, high, bank): add T0-T2, "
    "subtract T3-T5, XOR T6-T8, add T9-T11, subtract T12-T14, XOR T15.";
constexpr const char* kDecryptTip = "Decrypts all Level Data pointers in the ROM. Opposite math to Encryption.";

// After a pass that left bit 2 at PC 0 disagreeing with the records: how they stand, what to do, and
// that saves wait for it (the task log has the first two already).
void ShowFlagDisagrees(shell::MainWindow& w, bool scramble, const std::string& disagreement,
                       const std::string& remedy) {
  const QString title = scramble ? QStringLiteral(" Encrypt Room Data") : QStringLiteral(" Decrypt Room Data");
  const QString text = QString::fromStdString(disagreement + "\n\n" + remedy) +
                       QStringLiteral(
                           "\n\nUntil then Save Room and Save Pointers are refused, and the room on screen "
                           "keeps its unsaved edits; they are accepted again as soon as bit 2 and the "
                           "level pointers agree.");
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, &w);
  box.setObjectName("LevelPointerFlagBox");
  box.exec();
}

}  // namespace

void LoadLevelKeyTable(shell::MainWindow& w) {
  app::Program& program = w.program();
  // A log line is written only when the read produced one.
  const LevelKeyTable t = ReadLevelKeyTable(program.shell);
  program.romInfo.LevelKeys = t.Table;
  if (!t.LogLine.empty()) program.shell.log.LogLine(t.LogLine);
}

void EncryptLevels_Click(shell::MainWindow& w, int index) {
  app::Program& program = w.program();
  shell::ShellState& s = program.shell;
  if (s.RomPath.empty()) return;
  // Index 0 scrambles; any other index unscrambles.
  const bool scramble = index == 0;
  // The room on screen is not read: its plain pointers are the same after the pass, and whether it may
  // be saved follows its record's form.
  w.seams().DisableForms("");
  const LevelPointerPassResult pass =
      ConvertLevelPointers(program, scramble ? LevelPointerPass::Scramble : LevelPointerPass::Unscramble);
  w.seams().EnableForms("");
  // When no record was converted there is no flag check and no box.
  if (pass.RecordsConverted == 0) return;
  // When the flags cannot be read, the check is skipped.
  const std::optional<uint8_t> flags = FeatureFlagsNow(s);
  if (flags && !LevelPointersReadRight(program.romInfo, *flags)) {
    ShowFlagDisagrees(w, scramble, LevelPointerDisagreement(program.romInfo, *flags),
                      LevelPointerRemedy(program.romInfo, *flags));
  }
}

void WireLevelPointers(shell::MainWindow& w, RomOpenController& opener) {
  opener.LoadLevelKeyTable = [&w] { LoadLevelKeyTable(w); };

  QFrame* debug = w.ROMFrame[4];
  const char* captions[2] = {"Encrypt Room Data", "Decrypt Room Data"};
  const char* tips[2] = {kEncryptTip, kDecryptTip};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QPushButton(captions[i], debug);
    b->setObjectName(QStringLiteral("EncryptLevels(%1)").arg(i));
    b->setToolTip(tips[i]);
    // The buttons are stacked 24 pixels apart, at y 24 and y 48.
    b->setGeometry(4, 24 + 24 * i, 150, 22);
    // i is captured by value, so each button keeps its own index.
    QObject::connect(b, &QPushButton::clicked, &w, [&w, i] { EncryptLevels_Click(w, i); });
  }
}

}  // namespace room
