// The saves of the level editor's scroll-PLM mode, the level-pointer passes, ROM Data's import, Save
// Raw and the in-place writes of Reset Checksum and Apply IPS Patch, through the program as main()
// builds it on the demo image, when the save's batch refuses before it writes: one notice, the
// command's own, with the batch's reason; the task log has it once, and nothing is written.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <optional>

#include "../../editing/windows/level_editor_fixture.h"
#include "app/ScrollPlmEdit.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/DataFiles.h"
#include "fixtures/DemoProgram.h"
#include "fixtures/ImageLockedElsewhere.h"
#include "fixtures/ReadOnlyFolder.h"
#include "fixtures/ScriptedMessageBoxes.h"
#include "shell/HexText.h"
#include "shell/ImageWriteBatch.h"
#include "tools/DebugCommands.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The hall's first PLM, in both states, made a scroll PLM whose change list lies at $8F:9700.
constexpr size_t kListPc = 0x79700;
const Bytes kList = {0x04, 0x02, 0x01, 0x00, 0x80};

class RefusedToolSavesTest : public ::testing::Test {
 protected:
  RefusedToolSavesTest() {
    Bytes image = fixtures::ReadFileBytes(p.image);
    std::copy(kList.begin(), kList.end(), image.begin() + kListPc);
    for (size_t pc : {size_t{0x79600}, size_t{0x79640}}) {
      image[pc] = 0x03;
      image[pc + 1] = 0xB7;
      image[pc + 4] = 0x00;
      image[pc + 5] = 0x97;
    }
    // The hall's first enemy a skree, for Skrees Up 2px ($A1:9000).
    image[0x109000] = static_cast<uint8_t>(tools::kSkreeSpecies[0]);
    image[0x109001] = static_cast<uint8_t>(tools::kSkreeSpecies[0] >> 8);
    fixtures::WriteFileBytes(p.image, image);
    chunk_ = p.dir.Path() / "chunk.bin";
    fixtures::WriteFileBytes(chunk_, Bytes(16, 0x5A));
    // One byte changed at $000100.
    ips_ = p.dir.Path() / "one.ips";
    fixtures::WriteFileBytes(ips_,
                             {'P', 'A', 'T', 'C', 'H', 0x00, 0x01, 0x00, 0x00, 0x01, 0xAB, 'E', 'O', 'F'});
    p.WriteFirstStartSettings();
    p.Start();
    main().RevealDebugSection();
  }

  app::Program& program() { return p.program; }
  shell::MainWindow& main() { return p.Main(); }
  template <typename T>
  T* Child(const QString& name) {
    T* c = main().findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
  }

  struct ToolSave {
    const char* name;
    std::string said;         // what the notice says before the reason (or, with reasonLater, first)
    bool undoesCutSaveFirst;  // the command sets a journal left in place aside before it writes
    bool inPlace;             // it writes in place only, in a folder that takes no new file
    std::function<void()> act;
  };
  std::vector<ToolSave> Saves() {
    return {
        {"Save Room in the scroll-PLM mode",
         "Scroll Changes Not Saved    The Image Could Not Be Written: ", false, false,
         [this] {
           editing::LevelEditor& editor = main().toolWindows().LevelEditor();
           ASSERT_TRUE(app::BeginScrollPlmEdit(program(), 0));
           editor.RoomArea->SetLevelTileSize(5, true);
           // A click in screen 1 turns its red to blue: the list keeps its length.
           const QPoint at = editing_test::ShowCanvasPoint(editor, program().levelView.LevelTileSize,
                                                           QPointF(128 + 70, 40));
           editing_test::SendCanvasMouse(editor.RoomArea->RoomLevel, QEvent::MouseButtonPress, at,
                                         Qt::LeftButton, Qt::LeftButton);
           editing_test::SendCanvasMouse(editor.RoomArea->RoomLevel, QEvent::MouseButtonRelease, at,
                                         Qt::LeftButton, Qt::NoButton);
           ASSERT_EQ(program().room.ScrollPlmData[1], 2);
           main().mnuSaveRoom->trigger();
           main().mnuLevelTileSize[0]->trigger();  // the mode ends with the zoom
           ASSERT_FALSE(program().shell.ScrollPlmMode);
         }},
        {"Encrypt Room Data", "Encrypt Room Data: nothing was converted - ", false, false,
         [this] { Child<QPushButton>("EncryptLevels(0)")->click(); }},
        {"ROM Data's Import .BIN", "Nothing imported - ", false, false,
         [this] {
           Child<QLineEdit>("ImportExportBinText(0)")->setText("078000");
           p.dialogs->answers = {QString::fromStdString(chunk_.string())};
           Child<QPushButton>("ImportExportBin(0)")->click();
         }},
        {"Save Raw", "Save Raw: nothing written - ", false, false,
         [this] {
           const int64_t at =
               static_cast<int64_t>(p.demo.Rom.Size()) - tools::RawRoomDumpLength(program().room);
           Child<QLineEdit>("RawRoomAddress")
               ->setText(QString::fromStdString(shell::HexPad(static_cast<uint32_t>(at), 6)));
           Child<QPushButton>("DebugCommand(0)")->click();
         }},
        {"Skrees Up 2px", "Skrees Up 2px: ", false, false,
         [this] { Child<QPushButton>("DebugCommand(2)")->click(); }},
        {"Reset Checksum in place", "CheckSum not reset - ", true, true,
         [this] { main().mnuCheckSum->trigger(); }},
        // The patch takes the image's lock before its backup, so the lock's refusal comes first.
        {"Apply IPS Patch in place", "Patch not applied: ", true, true,
         [this] {
           p.dialogs->answers = {QString::fromStdString(ips_.string())};
           main().mnuIPSPatcher[1]->trigger();
         }},
    };
  }

  // Runs each save with its batch refused, by the journal left in place or else by the lock another copy
  // holds, and checks what the user is told.
  void ExpectOneNoticeEach(const QString& why, bool journalLeft) {
    const Bytes before = fixtures::ReadFileBytes(p.image);
    for (const ToolSave& save : Saves()) {
      if (journalLeft && save.undoesCutSaveFirst) continue;
      SCOPED_TRACE(save.name);
      std::optional<fixtures::ImageLockedElsewhere> locked;
      if (!journalLeft) locked.emplace(p.image);
      std::optional<fixtures::ReadOnlyFolder> folder;
      if (save.inPlace) folder.emplace(p.image.parent_path());
      fixtures::ScriptedMessageBoxes boxes;
      const size_t alerts = p.alerts.texts.size(), logged = program().shell.log.Lines.size();
      save.act();
      folder.reset();
      locked.reset();
      QStringList notices;
      for (const auto& b : boxes.shown) notices << b.text;
      for (size_t i = alerts; i < p.alerts.texts.size(); ++i)
        notices << QString::fromStdString(p.alerts.texts[i]);
      EXPECT_EQ(notices.size(), 1) << notices.join(" | ").toStdString();
      if (!notices.isEmpty()) {
        // A pass over many populations counts what it did first, then names those left and why.
        const bool reasonLater = save.said == "Skrees Up 2px: ";
        EXPECT_TRUE(reasonLater ? notices[0].startsWith(QString::fromStdString(save.said)) && notices[0].contains(why)
                                : notices[0].startsWith(QString::fromStdString(save.said) + why))
            << notices[0].toStdString();
      }
      const auto& log = program().shell.log.Lines;
      EXPECT_EQ(std::count_if(log.begin() + static_cast<long>(logged), log.end(),
                              [&](const std::string& l) { return QString::fromStdString(l).contains(why); }),
                1);
      EXPECT_EQ(fixtures::ReadFileBytes(p.image), before);
    }
  }

  fixtures::DemoProgram p;
  fs::path chunk_, ips_;
};

// The journal of an earlier save cut short is still there (the commands that undo such a save before
// they read the image are left out: they set it aside first).
TEST_F(RefusedToolSavesTest, AJournalLeftInPlaceIsNamedInTheCommandsOwnNotice) {
  const fs::path journal = shell::JournalPathFor(p.image, p.dir.TempFolder());
  fixtures::WriteFileBytes(journal, {1, 2, 3});
  ExpectOneNoticeEach("the journal " + QString::fromStdString(journal.string()) + " of an earlier save",
                      true);
  EXPECT_EQ(fixtures::ReadFileBytes(journal), (Bytes{1, 2, 3}));
}

// Another copy of the program holds the image while it saves.
TEST_F(RefusedToolSavesTest, AnotherCopySavingTheImageIsNamedInTheCommandsOwnNotice) {
  ExpectOneNoticeEach("another copy of the program has been writing this image", false);
}

}  // namespace
