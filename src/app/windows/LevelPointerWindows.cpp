#include "app/windows/LevelPointerWindows.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>

#include "app/RoomDataPasses.h"
#include "app/RoomSnapshot.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RomOpenController.h"
#include "app/windows/RoomLoadWindows.h"
#include "room/ScrambleTable.h"

namespace room {

namespace {

constexpr const char* kEncryptTip =
    "Encrypts all Level Data pointers in the ROM with the 16 bytes of Files\\Custom\\<ROM name>\\Data\\"
    "Encryption.vqx (a built-in table without one). Each pointer byte (low, high, bank): add T0-T2, "
    "subtract T3-T5, XOR T6-T8, add T9-T11, subtract T12-T14, XOR T15.";
constexpr const char* kDecryptTip = "Decrypts all Level Data pointers in the ROM. Opposite math to Encryption.";

}  // namespace

void LoadLevelKeyTable(shell::MainWindow& w) {
  app::Program& program = w.program();
  const LevelKeyTable t = ReadLevelKeyTable(program.shell);
  program.romInfo.LevelKeys = t.Table;
  if (!t.LogLine.empty()) program.shell.log.LogLine(t.LogLine);
}

void EncryptLevels_Click(shell::MainWindow& w, int index) {
  app::Program& program = w.program();
  if (program.shell.RomPath.empty()) return;
  w.seams().DisableForms("");
  StashRoom(program, -1);
  ConvertLevelPointers(program, index == 0 ? LevelPointerPass::Scramble : LevelPointerPass::Unscramble);
  // The room and state on screen are read again as the image now stores them.
  if (w.MDBCombo->currentIndex() >= 0 && w.TestCodeList1->currentIndex() >= 0) w.TestCodeList1_Click();
  StashRoom(program, 0);
  w.seams().EnableForms("");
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
