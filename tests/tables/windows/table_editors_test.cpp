// The save station and message box editors as the user reaches them: from the Tools menu and the
// PLM editor of the real program on the demo image, given the save station lists and three message
// boxes here, and a save station in place of the hall's missile tank. Also every editor's save that the
// image does not take, and how it says so.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "../../editing/windows/level_editor_fixture.h"
#include "editing/TileClipboard.h"
#include "fixtures/DataFiles.h"
#include "fixtures/Format4.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/RefusalOnScreen.h"
#include "fixtures/TableImages.h"
#include "objects/windows/PLMForm.h"
#include "shell/FileHelpers.h"
#include "shell/ImageWriteBatch.h"
#include "tables/windows/MessageEditor1.h"
#include "tables/windows/SaveEditor.h"
#include "tileset/Mode7Scenes.h"
#include "tileset/windows/PictureBox.h"
#include "tileset/windows/TilesetEditor.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSavePlm = 1;  // the hall's missile tank, made a save station (X $13, Y $0E, variable $0001)

std::vector<uint8_t> ImageBytes(const fs::path& p) {
  const auto f = shell::ReadFileBounded(p, 64u << 20);
  return std::vector<uint8_t>(f.bytes.begin(), f.bytes.end());
}

template <class T>
T* Find(QWidget& d, const QString& name) {
  T* w = d.findChild<T*>(name);
  EXPECT_NE(w, nullptr) << name.toStdString();
  return w;
}

// Chooses entry i of a drop-down as a click does.
void Choose(QComboBox* box, int i) {
  box->setCurrentIndex(i);
  box->activated(i);
}

class TableEditorsTest : public ::testing::Test {
 protected:
  // patch: changes to the demo image before the program opens it.
  void Start(const std::function<void(fixtures::RomBuilder&)>& patch = {}) {
    fixtures::RomBuilder& rom = p.demo.Rom;
    std::vector<uint8_t>& image = rom.Image();
    const std::vector<uint8_t> tank = {0xDB, 0xEE, 0x13, 0x0E, 0x01, 0x00};
    const auto at = std::search(image.begin(), image.end(), tank.begin(), tank.end());
    ASSERT_NE(at, image.end());
    rom.WriteWordPc(at - image.begin(), 0xB76F);
    fixtures::AddSaveStations(rom);
    fixtures::AddMessageBoxes(rom, fixtures::DemoMessages());
    if (patch) patch(rom);
    ASSERT_TRUE(rom.Save(p.image));
    p.WriteFirstStartSettings();
    p.Start();
  }
  app::Program& program() { return p.program; }
  shell::MainWindow& main() { return p.Main(); }

  // Runs `act` on the modal dialog of type T that `open` shows; true when it was seen.
  template <class T>
  static bool OnModal(const std::function<void()>& open, std::function<void(T&)> act) {
    bool seen = false;
    QTimer::singleShot(0, [&seen, act] {
      auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!d) return;
      seen = true;
      act(*d);
      if (auto* still = qobject_cast<QDialog*>(QApplication::activeModalWidget())) still->done(0);
    });
    open();
    return seen;
  }
  bool OnSaveEditorFromMenu(std::function<void(tables::SaveEditor&)> act) {
    return OnModal<tables::SaveEditor>([this] { main().mnuSaveEditor->trigger(); }, std::move(act));
  }
  bool OnMessageEditor(std::function<void(tables::MessageEditor1&)> act) {
    return OnModal<tables::MessageEditor1>([this] { main().mnuMessageEditor->trigger(); }, std::move(act));
  }

  fixtures::DemoProgram p;
};

// From the menu: the room's area, station 0, no PLM button. Typed digits pass the hex filter; Save
// writes the record at once (FFE8 as E8 FF) and a second reading shows it.
TEST_F(TableEditorsTest, SaveStationEditSaveReload) {
  Start();
  ASSERT_TRUE(OnSaveEditorFromMenu([](tables::SaveEditor& d) {
    EXPECT_EQ(d.windowTitle(), " Save Station Editor");
    EXPECT_EQ(d.SaveArea->count(), 8);
    EXPECT_EQ(d.SaveArea->currentIndex(), 0);
    EXPECT_EQ(d.SaveIndex->count(), 19);
    EXPECT_EQ(d.SaveIndex->itemText(18), "Save $12");
    EXPECT_TRUE(d.ReadPLMSave->isHidden());
    Choose(d.SaveArea, 2);
    EXPECT_EQ(d.SaveIndex->count(), 23);
    Choose(d.SaveIndex, 3);
    EXPECT_EQ(d.SaveRoomData[0]->text(), "0203");
    QLineEdit* ddb = d.SaveRoomData[1];
    ddb->clear();
    QTest::keyClicks(ddb, "8a3g0");
    EXPECT_EQ(ddb->text(), "8A30");
    d.SaveRoomData[5]->setText("FFE8");
    d.SaveRoomData[6]->clear();
    d.SaveCancel[0]->click();
    Choose(d.SaveIndex, 4);
    EXPECT_EQ(d.SaveRoomData[1]->text(), "0000");
    Choose(d.SaveIndex, 3);
    EXPECT_EQ(d.SaveRoomData[1]->text(), "8A30");
    EXPECT_EQ(d.SaveRoomData[5]->text(), "FFE8");
    d.SaveRoomData[1]->setText("1111");
    d.SaveCancel[1]->click();  // Cancel writes nothing
  }));
  const auto bytes = ImageBytes(p.image);
  const size_t at = static_cast<size_t>(fixtures::SaveStationListPcOf(2) + 14 * 3);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 14),
            (std::vector<uint8_t>{0x03, 0x02, 0x30, 0x8A, 0, 0, 0, 0, 0, 0, 0xE8, 0xFF, 0, 0}));
}

// From the PLM editor's "Edit Save Station Data": the PLM's station, the PLM button, which fills the
// place from the room's save station PLM; "Find Door DDB " finds the door into the hall.
TEST_F(TableEditorsTest, SaveStationFilledFromTheRoomsPlm) {
  Start();
  editing::LevelEditor& editor = main().toolWindows().LevelEditor();
  const QRectF r = program().room.Markers.PLMBox[kSavePlm].Rect();
  const QPoint at = editing_test::ShowCanvasPoint(editor, program().levelView.LevelTileSize, r.center());
  bool seen = false;
  QTimer::singleShot(0, [&seen] {
    auto* plm = qobject_cast<objects::PLMForm*>(QApplication::activeModalWidget());
    if (!plm) return;
    QTimer::singleShot(0, [&seen] {
      auto* d = qobject_cast<tables::SaveEditor*>(QApplication::activeModalWidget());
      if (!d) return;
      seen = true;
      EXPECT_EQ(d->SaveIndex->currentIndex(), 1);
      EXPECT_EQ(d->SaveRoomData[0]->text(), "0001");
      EXPECT_FALSE(d->ReadPLMSave->isHidden());
      d->ReadPLMSave->click();
      QStringList shown;
      for (QLineEdit* box : d->SaveRoomData) shown << box->text();
      EXPECT_EQ(shown, (QStringList{"9000", "0000", "0000", "0100", "0000", "00C8", "FFC0"}));
      d->SaveDoorSearch->click();
      EXPECT_EQ(d->SaveRoomData[1]->text(), "900C");
      d->SaveCancel[0]->click();
      d->done(0);
    });
    Find<QPushButton>(*plm, "EditPLMSave")->click();
  });
  editing_test::SendCanvasMouse(editor.RoomArea->RoomLevel, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
  editing_test::SendCanvasMouse(editor.RoomArea->RoomLevel, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
  ASSERT_TRUE(seen);
  EXPECT_EQ(program().canvas.SelectedDoorPc, 0x1900C);  // a PC offset, as the level editor's door pick
  const auto bytes = ImageBytes(p.image);
  const size_t rec = static_cast<size_t>(fixtures::SaveStationListPcOf(0) + 14);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(rec), bytes.begin() + static_cast<long>(rec) + 14),
            (std::vector<uint8_t>{0x00, 0x90, 0x0C, 0x90, 0, 0, 0x00, 0x01, 0, 0, 0xC8, 0x00, 0xC0, 0xFF}));
}

// With no valid door into the room the search asks alert 17 and leaves "Door DDB" as it was.
TEST_F(TableEditorsTest, DoorSearchWithoutADoorShowsAlert17) {
  Start([](fixtures::RomBuilder& rom) { rom.WriteBytePc(0x1900C + 3, 0x08); });  // the door into the hall
  ASSERT_TRUE(OnSaveEditorFromMenu([](tables::SaveEditor& d) {
    d.SaveRoomData[1]->setText("1234");
    d.SaveDoorSearch->click();
    EXPECT_EQ(d.SaveRoomData[1]->text(), "1234");
  }));
  EXPECT_EQ(std::count(p.alerts.asked.begin(), p.alerts.asked.end(), 17), 1);
  EXPECT_EQ(program().canvas.SelectedDoorPc, 0);
}

// Pick a tile on palette 5's sheet (palettes 0-3 are the demo's black row 0), flip it, paint it onto the bottom border (row 4 of a $825A box of
// 128 bytes), which the top border shows at once; a right press picks a map word; Save Msg writes.
TEST_F(TableEditorsTest, MessageBoxEditRoundTrip) {
  Start();
  ASSERT_TRUE(OnMessageEditor([this](tables::MessageEditor1& d) {
    ASSERT_EQ(d.MsgTypeCombo1->count(), 3);
    EXPECT_EQ(d.MsgTypeCombo1->itemText(0), "Msgbox ID $00");
    ASSERT_TRUE(d.LoadedBox());
    Choose(d.MsgPalCombo1, 5);
    QTest::mouseClick(d.MsgMenu1[5], Qt::LeftButton, {}, QPoint(5 * 8 + 3, 2 * 8 + 1));
    EXPECT_EQ(d.CurrentMsgTile(), 0x25);
    EXPECT_EQ(d.CurrentMsgAttr(), 0x34);
    d.MsgTileFlip[0]->click();
    EXPECT_EQ(d.CurrentMsgAttr(), 0x74);
    const QImage before = d.MsgPicture2->Image().copy(40, 8, 8, 8);
    QTest::mouseClick(d.MsgPicture2, Qt::LeftButton, {}, QPoint(5 * 8 + 2, 4 * 8 + 2));
    EXPECT_EQ(d.LoadedBox()->Border[5], 0x7425);
    EXPECT_NE(d.MsgPicture2->Image().copy(40, 8, 8, 8), before);  // the top border shows it
    EXPECT_EQ(d.MsgPicture2->Image().copy(40, 8, 8, 8), d.MsgPicture2->Image().copy(40, 32, 8, 8));
    QTest::mouseClick(d.MsgPicture2, Qt::RightButton, {}, QPoint(3 * 8, 2 * 8));
    EXPECT_EQ(d.CurrentMsgTile(), 0x03);
    EXPECT_EQ(d.CurrentMsgAttr(), 0x28);
    QTest::mouseClick(d.MsgPicture2, Qt::LeftButton, {}, QPoint(0, 0));  // row 0: nothing
    // The changed border line: the task log says it is every message's of the type, no box says so.
    fixtures::ScriptedMessageBoxes boxes;
    auto& log = program().shell.log.Lines;
    log.clear();
    d.SaveMsg->click();
    EXPECT_EQ(d.windowTitle(), " Message Box Editor");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(log, std::vector<std::string>{"Message Box Editor: the border line at $85:8000 was saved; it serves "
                                            "every message of box type $825A, not only Msgbox ID $00"});
    // Saved again unchanged: nothing to say.
    log.clear();
    d.SaveMsg->click();
    EXPECT_TRUE(log.empty());
  }));
  const auto bytes = ImageBytes(p.image);
  EXPECT_EQ(bytes[0x2800A], 0x25);
  EXPECT_EQ(bytes[0x2800B], 0x74);
  ASSERT_TRUE(OnMessageEditor([](tables::MessageEditor1& d) { EXPECT_EQ(d.LoadedBox()->Border[5], 0x7425); }));
}

// A box type without a border line: no border row to paint, and Save Msg writes the tile map only and
// says the border line was not saved.
TEST_F(TableEditorsTest, UnknownMessageTypeSavesOnlyTheTileMap) {
  Start([](fixtures::RomBuilder& rom) { rom.WriteWordPc(0x28400, 0x1234); });
  const auto before = ImageBytes(p.image);
  int32_t mapPc = 0;
  ASSERT_TRUE(OnMessageEditor([&](tables::MessageEditor1& d) {
    EXPECT_NE(d.windowTitle().indexOf("$1234"), -1) << d.windowTitle().toStdString();
    QTest::mouseClick(d.MsgMenu1[0], Qt::LeftButton, {}, QPoint(9, 9));
    QTest::mouseClick(d.MsgPicture2, Qt::LeftButton, {}, QPoint(8, 8));  // where a top border would be
    QTest::mouseClick(d.MsgPicture2, Qt::LeftButton, {}, QPoint(8, 16));  // the map's first row
    EXPECT_EQ(d.LoadedBox()->TileMap[1], 0x2011);
    mapPc = d.LoadedBox()->TileMapPc;
    fixtures::ScriptedMessageBoxes boxes;
    d.SaveMsg->click();
    EXPECT_NE(d.windowTitle().indexOf("border line Not Saved: unknown box type $1234"), -1)
        << d.windowTitle().toStdString();
    EXPECT_TRUE(fixtures::RefusalOnScreen(boxes, &d, "border line Not Saved: unknown box type $1234"));
  }));
  auto want = before;
  want[static_cast<size_t>(mapPc) + 2] = 0x11;
  want[static_cast<size_t>(mapPc) + 3] = 0x20;
  EXPECT_EQ(ImageBytes(p.image), want);
}

// A press acts on the button pressed, whatever else is held; a move with both buttons held neither
// paints nor picks.
TEST_F(TableEditorsTest, MessagePressActsOnItsButtonAndABothButtonMoveDoesNothing) {
  Start();
  ASSERT_TRUE(OnMessageEditor([](tables::MessageEditor1& d) {
    ASSERT_TRUE(d.LoadedBox());
    QTest::mouseClick(d.MsgMenu1[0], Qt::LeftButton, {}, QPoint(5 * 8 + 3, 2 * 8 + 1));
    QWidget* w = d.MsgPicture2;
    const Qt::MouseButtons both = Qt::LeftButton | Qt::RightButton;
    auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    };
    const uint16_t picked = d.LoadedBox()->TileMap[3];  // row 2, column 3: the map's first row
    ASSERT_NE(picked, 0x2025);

    // Left held, right pressed: the right press picks the cell's word.
    send(QEvent::MouseButtonPress, QPoint(3 * 8, 2 * 8), Qt::RightButton, both);
    EXPECT_EQ(d.CurrentMsgTile(), picked & 0xFF);
    EXPECT_EQ(d.CurrentMsgAttr(), picked >> 8);

    // A move with both held changes nothing.
    const tables::MessageBox box = *d.LoadedBox();
    const QImage picture = d.MsgPicture2->Image();
    send(QEvent::MouseMove, QPoint(6 * 8, 1 * 8), Qt::NoButton, both);
    send(QEvent::MouseMove, QPoint(7 * 8, 2 * 8), Qt::NoButton, both);
    EXPECT_EQ(d.LoadedBox()->TileMap, box.TileMap);
    EXPECT_EQ(d.LoadedBox()->Border, box.Border);
    EXPECT_EQ(d.CurrentMsgTile(), picked & 0xFF);
    EXPECT_EQ(d.MsgPicture2->Image(), picture);

    // Right held, left pressed: the left press paints the picked word.
    ASSERT_NE(box.Border[5], picked);
    send(QEvent::MouseButtonPress, QPoint(5 * 8, 1 * 8), Qt::LeftButton, both);
    EXPECT_EQ(d.LoadedBox()->Border[5], picked);
  }));
}

// On a read-only image the save station's and the message box's Save say why, whole, where the user
// looks, and in the task log.
// A save the image did not take, as every editor's save shows it: `act` opens the editor as the user
// does and saves; `check` is called with the editor's window while it is still up.
struct EditorSave {
  const char* editor;
  QString said;  // what the refusal says before the reason
  std::function<void(const std::function<void(QWidget*)>&)> act;
};

// The Mode 7 title scene's tilemap, so that its editor has one to save.
void PlantMode7Tilemap(fixtures::RomBuilder& rom) {
  const std::vector<uint8_t> packed = fixtures::DirectCopyFormat4(std::vector<uint8_t>(0x200, 0x02));
  std::copy(packed.begin(), packed.end(), rom.Image().begin() + tileset::kMode7Scenes[0].TilemapPc);
}

class EditorSavesTest : public TableEditorsTest {
 protected:
  using Check = std::function<void(QWidget*)>;
  // Edits, then presses `button` of the modal editor that `open` shows, and checks it while it is up.
  static void OnModalSave(const std::function<void()>& open, const std::function<void(QDialog&)>& edit,
                          const char* button, const Check& check) {
    bool seen = false;
    QTimer::singleShot(0, [&seen, edit, button, check] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d) return;
      seen = true;
      QApplication::processEvents();  // the opening settles first
      if (edit) edit(*d);
      Find<QPushButton>(*d, button)->click();
      check(d);
      if (auto* still = qobject_cast<QDialog*>(QApplication::activeModalWidget())) still->done(0);
    });
    open();
    EXPECT_TRUE(seen) << button;
  }
  // Presses `button` of tool window `index`, shown from the Windows menu.
  void OnToolSave(int index, const char* button, const Check& check) {
    main().mnuWindows[index]->trigger();
    QWidget* w = p.Tool(index);
    ASSERT_TRUE(w && w->isVisible()) << button;
    Find<QPushButton>(*w, button)->click();
    check(w);
  }
  static void PressOn(QWidget* w, QPoint at) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  tileset::TilesetEditor& ShownTilesetEditor() {
    tileset::TilesetEditor& t = main().TilesetEditor();
    t.show();
    QApplication::processEvents();
    return t;
  }

  // Each editor's save, from the main window's menus, tool windows and the room's markers.
  std::vector<EditorSave> Saves() {
    return {
        {"save station", "Not Saved: ",
         [this](const Check& c) {
           OnModalSave([this] { main().mnuSaveEditor->trigger(); },
                       [](QDialog& d) { Find<QLineEdit>(d, "SaveRoomData(1)")->setText("8A30"); },
                       "SaveCancel(0)", c);
         }},
        {"message box", "Not Saved: ",
         [this](const Check& c) {
           OnModalSave([this] { main().mnuMessageEditor->trigger(); }, {}, "SaveMsg", c);
         }},
        {"palette editor", "Palette not saved: ",
         [this](const Check& c) { OnToolSave(shell::kPaletteEditor, "SavePalette", c); }},
        {"map editor",
         "Map Not Saved: ", [this](const Check& c) { OnToolSave(shell::kMapEditor, "SaveMap", c); }},
        {"tileset editor's tiles", "CRE Table Not Saved: ",
         [this](const Check& c) {
           tileset::TilesetEditor& t = ShownTilesetEditor();
           Find<QPushButton>(t, "TileTableSave1")->click();
           c(&t);
         }},
        {"tileset editor's palette", "Palette Not Saved: ",
         [this](const Check& c) {
           tileset::TilesetEditor& t = ShownTilesetEditor();
           Find<QPushButton>(t, "PaletteSave1")->click();
           c(&t);
         }},
        {"Mode 7 editor", "Tilemap Not Saved: ",
         [this](const Check& c) {
           // One cell painted with another tile.
           OnModalSave([this] { main().mnuMode7Editor->trigger(); },
                       [](QDialog& d) {
                         PressOn(Find<QWidget>(d, "Mode7GFX"), QPoint(0x37 % 16 * 8 + 3, 0x37 / 16 * 8 + 3));
                         PressOn(Find<QWidget>(d, "Mode7Picture"), QPoint(20, 9));
                       },
                       "SaveMode7", c);
         }},
        {"enemy editor", "Header not saved: ",
         [this](const Check& c) {
           EXPECT_TRUE(editing_test::RightClickMarker(
               main().toolWindows().LevelEditor(), program().levelView.LevelTileSize,
               program().room.Markers.EnemyBox[0].Rect(), [&](QDialog& d) {
                 Find<QLineEdit>(d, "EnemyEnergy1")->setText("0123");
                 Find<QPushButton>(d, "cmdSaveDNA")->click();
                 c(&d);
               }));
         }},
        {"Save Room", "Save Failed - The ROM Could Not Be Written: ",
         [this](const Check& c) {
           // One block painted with the brush.
           editing::BeginBrush(program().clipboard, 1, 1);
           program().clipboard.Clip.ClipTiles[0] = 0x0123;
           QWidget* canvas = main().toolWindows().LevelEditor().RoomArea->RoomLevel;
           PressOn(canvas, QPoint(20, 20));
           QMouseEvent up(QEvent::MouseButtonRelease, QPointF(20, 20), canvas->mapToGlobal(QPointF(20, 20)),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
           QApplication::sendEvent(canvas, &up);
           main().mnuSaveRoom->trigger();
           c(p.Tool(shell::kLevelEditor));
         }},
    };
  }
};

// Every editor's save into a read-only image (write bits cleared and, where the file system keeps it,
// the immutable flag) names the image and why, where the user looks and once in the task log, and
// writes nothing.
TEST_F(EditorSavesTest, AReadOnlyImageIsNamedWithTheReason) {
  Start(PlantMode7Tilemap);
  const auto before = ImageBytes(p.image);
  const QString why = "the image " + QString::fromStdString(p.image.string()) + " is read-only";
  auto locked = std::make_unique<fixtures::ReadOnlyFile>(p.image);
  for (const EditorSave& save : Saves()) {
    SCOPED_TRACE(save.editor);
    const QString text = save.said + why;
    fixtures::ScriptedMessageBoxes boxes;
    const size_t alerts = p.alerts.texts.size(), logged = program().shell.log.Lines.size();
    save.act([&](QWidget* w) {
      const bool noticed =
          std::any_of(p.alerts.texts.begin() + static_cast<long>(alerts), p.alerts.texts.end(),
                      [&](const std::string& t) { return QString::fromStdString(t).contains(text); });
      EXPECT_TRUE(noticed || fixtures::RefusalOnScreen(boxes, w, text)) << w->windowTitle().toStdString();
    });
    // Tool windows' titles reach the log at the heartbeat's next caption step.
    const auto& log = program().shell.log.Lines;
    auto count = [&] {
      return std::count_if(log.begin() + static_cast<long>(logged), log.end(),
                           [&](const std::string& l) { return QString::fromStdString(l).contains(text); });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return count() > 0; }, 5000));
    EXPECT_EQ(count(), 1);
  }
  locked.reset();
  EXPECT_EQ(ImageBytes(p.image), before);
}

// A save its batch refuses before writing (the journal of an earlier save cut short is still there)
// shows one notice, which gives the batch's reason; the task log has it too, and nothing is written.
TEST_F(EditorSavesTest, ASaveTheBatchRefusesShowsOneNoticeWithItsReason) {
  Start(PlantMode7Tilemap);
  const std::filesystem::path journal = shell::JournalPathFor(p.image, p.dir.TempFolder());
  fixtures::WriteFileBytes(journal, {1, 2, 3});
  const auto before = ImageBytes(p.image);
  const QString why = "the journal " + QString::fromStdString(journal.string()) + " of an earlier save";
  for (const EditorSave& save : Saves()) {
    // The saves that change a byte here; one that changes none has nothing to refuse.
    if (std::string(save.editor) != "save station" && std::string(save.editor) != "Mode 7 editor" &&
        std::string(save.editor) != "enemy editor" && std::string(save.editor) != "Save Room")
      continue;
    SCOPED_TRACE(save.editor);
    fixtures::ScriptedMessageBoxes boxes;
    const size_t alerts = p.alerts.texts.size(), logged = program().shell.log.Lines.size();
    save.act([&](QWidget* w) {
      EXPECT_TRUE(w->windowTitle().contains(why)) << w->windowTitle().toStdString();
      QStringList notices;
      for (const auto& b : boxes.shown) notices << b.text;
      for (size_t i = alerts; i < p.alerts.texts.size(); ++i)
        notices << QString::fromStdString(p.alerts.texts[i]);
      ASSERT_EQ(notices.size(), 1) << notices.join(" | ").toStdString();
      EXPECT_TRUE(notices[0].contains(why)) << notices[0].toStdString();
    });
    const auto& log = program().shell.log.Lines;
    EXPECT_EQ(std::count_if(log.begin() + static_cast<long>(logged), log.end(),
                            [&](const std::string& l) { return QString::fromStdString(l).contains(why); }),
              1);
    EXPECT_EQ(ImageBytes(p.image), before);
  }
  EXPECT_EQ(fixtures::ReadFileBytes(journal), (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
