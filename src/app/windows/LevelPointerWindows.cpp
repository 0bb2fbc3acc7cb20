#include "app/windows/LevelPointerWindows.h"

#include <QComboBox>
#include <QFrame>
#include <QMessageBox>
#include <QPushButton>

#include "app/RoomDataPasses.h"
#include "app/RoomSnapshot.h"
#include "app/StateSelection.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RomOpenController.h"
#include "app/windows/RoomLoadWindows.h"
#include "room/ScrambleTable.h"
#include "shell/Alerts.h"
#include "shell/HexText.h"
#include "shell/RomFile.h"

namespace room {

namespace {

constexpr const char* kEncryptTip =
    "Encrypts all Level Data pointers in the ROM with the 16 bytes of Files\\Custom\\<ROM name>\\Data\\"
    "Encryption.vqx (a built-in table without one). Each pointer byte (low, high, bank): add T0-T2, "
    "subtract T3-T5, XOR T6-T8, add T9-T11, subtract T12-T14, XOR T15.";
constexpr const char* kDecryptTip = "Decrypts all Level Data pointers in the ROM. Opposite math to Encryption.";

constexpr int32_t kAlertCorruptedRoomHeader = 5;

// After a pass whose records bit 2 at PC 0 does not describe: what the bit must be, and that the
// room on screen cannot be saved until the image is opened again.
void ShowFlagDisagrees(shell::MainWindow& w, bool scramble, uint8_t flags, bool saveRefused) {
  const auto needed = static_cast<uint8_t>(scramble ? (flags | kScrambledPointersFlag) : (flags & ~kScrambledPointersFlag));
  const QString title = scramble ? QStringLiteral(" Encrypt Room Data") : QStringLiteral(" Decrypt Room Data");
  const QString text =
      QStringLiteral("Every level pointer is now stored %1, but bit 2 of the byte at PC 0 is %2, so rooms read "
                     "them as %3.\n\nBit 2 at PC 0 must be %4: set the byte from $%5 to $%6, then open the image "
                     "again.%7")
          .arg(scramble ? "scrambled" : "plain", scramble ? "0" : "1", scramble ? "plain" : "scrambled",
               scramble ? "1" : "0", QString::fromStdString(shell::HexPad(flags, 2)),
               QString::fromStdString(shell::HexPad(needed, 2)),
               saveRefused ? QStringLiteral(" Until then Save Room is refused for the room on screen.") : QString());
  w.program().shell.log.LogLine(text.section(QChar('\n'), 0, 0).toStdString() + " " +
                                text.section(QChar('\n'), 2).toStdString());
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, &w);
  box.setObjectName("LevelPointerFlagBox");
  box.exec();
}

}  // namespace

void LoadLevelKeyTable(shell::MainWindow& w) {
  app::Program& program = w.program();
  const LevelKeyTable t = ReadLevelKeyTable(program.shell);
  program.romInfo.LevelKeys = t.Table;
  if (!t.LogLine.empty()) program.shell.log.LogLine(t.LogLine);
}

void EncryptLevels_Click(shell::MainWindow& w, int index) {
  app::Program& program = w.program();
  shell::ShellState& s = program.shell;
  if (s.RomPath.empty()) return;
  const bool scramble = index == 0;
  w.seams().DisableForms("");
  RoomOnScreenKeeper keeper(program);
  const LevelPointerPassResult pass =
      ConvertLevelPointers(program, scramble ? LevelPointerPass::Scramble : LevelPointerPass::Unscramble);
  // Bit 2 says how every load reads the records: when it disagrees with them now, the room on screen
  // cannot be read back, and that is the cause to name, not a corrupted header.
  uint8_t flags = 0;
  if (auto rom = shell::RomFile::Open(s.RomPath, s.RomBase)) flags = rom->ReadByte(0);
  const bool disagrees = pass.RecordsConverted > 0 && scramble != ((flags & kScrambledPointersFlag) != 0);

  // The room and state on screen are read again as the image now stores them (the room list's and the
  // state list's texts may name a room that failed to load); its unsaved edits then come back over it.
  bool loadedAgain = false;
  if (program.room.LoadedHeaderPc >= 0) {
    const uint32_t alertBit = shell::AlertBitFor(kAlertCorruptedRoomHeader);
    const bool silence = disagrees && (s.alerts.AlertSuppressMask & alertBit) == 0;
    if (silence) s.alerts.AlertSuppressMask |= alertBit;
    loadedAgain = ReloadStateOnScreen(program, w.seams());
    if (silence) s.alerts.AlertSuppressMask &= ~alertBit;
    // The room on screen holds the records as they were before the pass: a save would write its old
    // pointer over the converted one. The refusal outlasts the room given back.
    if (!loadedAgain) program.room.SaveRefusedUntilReopen = true;
  }
  keeper.GiveBack(loadedAgain);
  w.seams().EnableForms("");
  if (disagrees) ShowFlagDisagrees(w, scramble, flags, program.room.SaveRefusedUntilReopen);
}

void WireLevelPointers(shell::MainWindow& w, RomOpenController& opener) {
  app::Program& program = w.program();
  w.RoomLoad().Hooks().UnscrambleLevelPointer = [&program](uint32_t stored) {
    return std::optional<uint32_t>(UnscrambleLevelPointer(program.romInfo.LevelKeys, stored));
  };
  opener.LoadLevelKeyTable = [&w] { LoadLevelKeyTable(w); };

  QFrame* debug = w.ROMFrame[4];
  const char* captions[2] = {"Encrypt Room Data", "Decrypt Room Data"};
  const char* tips[2] = {kEncryptTip, kDecryptTip};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QPushButton(captions[i], debug);
    b->setObjectName(QStringLiteral("EncryptLevels(%1)").arg(i));
    b->setToolTip(tips[i]);
    b->setGeometry(4, 24 + 24 * i, 150, 22);
    QObject::connect(b, &QPushButton::clicked, &w, [&w, i] { EncryptLevels_Click(w, i); });
  }
}

}  // namespace room
