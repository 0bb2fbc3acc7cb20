// Two copies of the program on one image, through the tileset, Mode 7 scene and scroll-PLM editors as
// main() builds them: the other copy is a forked process started from this one's state (its windows and
// what they read). For each editor: the other copy saves the same record, then this copy's save asks;
// Cancel writes nothing, Overwrite writes this copy's version. The other copy's save of another record,
// and this copy's own saves one after the other, ask nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/ScrollPlmEdit.h"
#include "editing/windows/level_editor_fixture.h"
#include "fixtures/DataFiles.h"
#include "fixtures/Format4.h"
#include "fixtures/OtherCopy.h"
#include "platform/lunar/Lunar.h"
#include "room/ScrollPlmChanges.h"
#include "shell/Alerts.h"
#include "shell/CompressionBridge.h"
#include "shell/RomFile.h"
#include "tileset/Mode7Scenes.h"
#include "tileset/windows/Mode7Editor.h"
#include "tileset/windows/TilesetEditor.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr const char* kChanged = " Changed Elsewhere";

// Answers the question about another program's save with `changed`, every other question OK.
struct Answers : shell::AlertPresenter {
  int changed = shell::kAlertCancel;
  std::vector<std::string> captions;
  int Present(const shell::AlertSpec& spec, bool& dontShowAgain) override {
    dontShowAgain = false;
    captions.push_back(spec.caption);
    return spec.caption == kChanged ? changed : shell::kAlertOK;
  }
  int Asked() const { return int(std::count(captions.begin(), captions.end(), kChanged)); }
};

// The hall's first PLM made a scroll PLM whose list ($8F:9700) marks screens 4, 1 and 5 and keeps a pair
// for screen 9; the title scene's graphics and a tilemap of four rows at their fixed places.
constexpr int64_t kListPc = 0x79700;
const Bytes kList = {0x04, 0x02, 0x01, 0x00, 0x05, 0x01, 0x09, 0x01, 0x80};
const tileset::Mode7Scene& kTitle = tileset::kMode7Scenes[0];
Bytes SceneGraphics(int shift) {
  Bytes g(0x4000);
  for (size_t i = 0; i < g.size(); ++i) g[i] = static_cast<uint8_t>(((i / 64 + shift) & 0x7F) | 0x80);
  return g;
}

class ChangedElsewhereEditors;

// One editor's record: `save` makes version n of it in this copy's window and saves it there; `holds`
// says whether the image holds version n. `session` opens what the editor needs around `steps`.
enum class Session { TilesetEditor, Mode7Editor, ScrollPlmMode };
struct EditorRow {
  const char* name;
  Session session;
  void (ChangedElsewhereEditors::*save)(int version);
  bool (ChangedElsewhereEditors::*holds)(int version);
  size_t otherRecord;  // the row whose record stands for another record of the image
};
class ChangedElsewhereEditors : public ::testing::TestWithParam<size_t> {
 public:
  ChangedElsewhereEditors() {
    Bytes image = fixtures::ReadFileBytes(p.image);
    std::copy(kList.begin(), kList.end(), image.begin() + kListPc);
    for (size_t pc : {size_t{0x79600}, size_t{0x79640}}) {  // both hall states' first PLM: $B703, $9700
      image[pc] = 0x03;
      image[pc + 1] = 0xB7;
      image[pc + 4] = 0x00;
      image[pc + 5] = 0x97;
    }
    const Bytes graphics = fixtures::DirectCopyFormat4(SceneGraphics(0));
    std::copy(graphics.begin(), graphics.end(), image.begin() + kTitle.GraphicsPc);
    const Bytes tilemap = lunar::Compress(Bytes(0x200, 0x02));
    std::copy(tilemap.begin(), tilemap.end(), image.begin() + kTitle.TilemapPc);
    fixtures::WriteFileBytes(p.image, image);
    p.WriteFirstStartSettings();
    p.Start();
    p.program.shell.alerts.Presenter = &answers;
    p.Main().TilesetEditor().show();
    QApplication::processEvents();
    sceGraphics_ = Decompressed(p.program.tileset.SceGraphicsPc);
  }

  Bytes Image() const { return fixtures::ReadFileBytes(p.image); }
  Bytes Decompressed(int32_t pc) {
    auto rom = shell::RomFile::Open(p.image, p.program.shell.RomBase);
    return rom ? shell::DecompressFromImage(*rom, pc) : Bytes{};
  }
  template <class T>
  T* Child(QWidget& in, const QString& name) {
    T* w = in.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  tileset::TilesetEditor& tilesetEditor() { return p.Main().TilesetEditor(); }
  static void Press(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button,
                    type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    }
  }
  std::filesystem::path File(const char* name, int version, const Bytes& bytes) {
    return p.dir.Write(std::string(name) + std::to_string(version) + ".GFX", bytes);
  }

  // The tile tables: the flips of the first two quarters of SCE entry 10 spell version + 1.
  void SaveTables(int version) {
    Press(Child<QWidget>(tilesetEditor(), "GraphicsMenuPreview"), QPoint(16 * 10 + 3, 16 * 8 + 3));
    const int v = version + 1;
    for (int bit = 0; bit < 4; ++bit) {
      auto* flip = Child<QToolButton>(tilesetEditor(), QStringLiteral("TileTable%1Flip(%2)")
                                                           .arg(bit % 2 ? "V" : "H")
                                                           .arg(bit / 2));
      if (flip->isChecked() != bool(v >> bit & 1)) flip->click();
    }
    Child<QPushButton>(tilesetEditor(), "TileTableSave1")->click();
  }
  bool TablesHold(int version) {
    const Bytes sce = Decompressed(p.program.tileset.SceTablePc);
    if (sce.size() < 8 * 11) return false;
    int v = 0;
    for (int bit = 0; bit < 4; ++bit) {
      const size_t word = 10 * 8 + 2 * size_t(bit / 2);
      v |= (sce[word + 1] >> (bit % 2 ? 7 : 6) & 1) << bit;
    }
    return v == version + 1;
  }
  // The palette: colour 5 with red version + 1.
  void SavePalette(int version) {
    Press(Child<QWidget>(tilesetEditor(), "Palette1"), QPoint(12 * 5 + 3, 3));
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X1018", 8 * (version + 1));
    Child<QLineEdit>(tilesetEditor(), "PaletteHex")->setText(hex);
    Child<QPushButton>(tilesetEditor(), "PaletteSave1")->click();
  }
  bool PaletteHolds(int version) {
    const Bytes palette = Decompressed(p.program.tileset.TilesetPalettePc);
    return palette.size() >= 12 && (palette[10] | palette[11] << 8) == ((version + 1) | 2 << 5 | 3 << 10);
  }
  // The SCE graphics imported from a file whose first byte is version + 1.
  void ImportGraphics(int version) {
    Bytes file = sceGraphics_;
    file[0] = uint8_t(version + 1);
    p.dialogs->answers.push_back(QString::fromStdString(File("sce", version, file).string()));
    Child<QAction>(tilesetEditor(), "mnuIEGFX(3)")->trigger();
  }
  bool GraphicsHold(int version) {
    const Bytes graphics = Decompressed(p.program.tileset.SceGraphicsPc);
    return graphics.size() == sceGraphics_.size() && graphics[0] == version + 1;
  }
  // The title tilemap (every cell tile 2): cell 130 painted with tile $10 + version.
  void SaveTilemap(int version) {
    const int t = 0x10 + version;
    Press(mode7_->Mode7GFX, QPoint((t % 16) * 8 + 3, (t / 16) * 8 + 3));
    Press(mode7_->Mode7Picture, QPoint(20, 9));
    mode7_->SaveMode7->click();
  }
  bool TilemapHolds(int version) {
    const Bytes tilemap = Decompressed(kTitle.TilemapPc);
    return tilemap.size() == 0x200 && tilemap[130] == 0x10 + version;
  }
  // The title graphics imported from a file of its 256 tiles shifted by version + 1.
  void ImportSceneGraphics(int version) {
    p.dialogs->answers.push_back(
        QString::fromStdString(File("scene", version, SceneGraphics(version + 1)).string()));
    mode7_->ImportExportMode7[0]->click();
  }
  bool SceneGraphicsHold(int version) { return Decompressed(kTitle.GraphicsPc) == SceneGraphics(version + 1); }
  // The scroll-PLM list: screen 1 marked version % 3, screen 4 version / 3 (the list keeps its length).
  void SaveScrollList(int version) {
    auto& marks = p.program.room.ScrollPlmData;
    for (auto [screen, mark] : {std::pair{1, version % 3 + 1}, std::pair{4, version / 3 % 3 + 1}})
      for (int i = 0; i < 4 && marks.at(size_t(screen)) != mark; ++i) Press(canvas(), screenAt_[size_t(screen)]);
    p.Main().mnuSaveRoom->trigger();
  }
  bool ScrollListHolds(int version) {
    const Bytes image = Image();
    const room::ScrollPlmList list =
        room::ReadScrollPlmChanges(std::span<const uint8_t>(image).subspan(kListPc, kList.size()), 6);
    return list.StoredBytes == kList.size() && list.Marks[1] == version % 3 + 1 && list.Marks[4] == version / 3 % 3 + 1;
  }

  editing::RoomCanvas* canvas() { return p.Main().toolWindows().LevelEditor().RoomArea->RoomLevel; }
  // Opens what the row's editor needs, then runs `steps` with it.
  void Open(Session session, const std::function<void()>& steps) {
    if (session == Session::Mode7Editor) {
      bool seen = false;
      QTimer::singleShot(0, [&] {
        mode7_ = qobject_cast<tileset::Mode7Editor*>(QApplication::activeModalWidget());
        if (!mode7_) return;
        seen = true;
        QApplication::processEvents();
        steps();
        mode7_->reject();
      });
      p.Main().mnuMode7Editor->trigger();
      EXPECT_TRUE(seen);
      return;
    }
    if (session == Session::ScrollPlmMode) {
      // "Edit PLM Scroll Data" on the hall's scroll PLM, in the scroll zoom; the whole hall in view, so
      // the other copy clicks without scrolling (it draws nothing on screen).
      ASSERT_TRUE(app::BeginScrollPlmEdit(p.program, 0));
      editing::LevelEditor& editor = p.Main().toolWindows().LevelEditor();
      editor.RoomArea->SetLevelTileSize(5, true);
      editor.RoomArea->MapHScroll1->setValue(0);
      editor.RoomArea->MapVScroll1->setValue(0);
      QApplication::processEvents();
      for (int s = 0; s < 6; ++s) {
        screenAt_[size_t(s)] = QPoint(128 * (s % 3) + 70, 128 * (s / 3) + 40) - canvas()->CanvasOrigin();
        ASSERT_TRUE(canvas()->rect().contains(screenAt_[size_t(s)])) << s;
      }
    }
    steps();
  }

  fixtures::DemoProgram p;
  Answers answers;
  Bytes sceGraphics_;
  tileset::Mode7Editor* mode7_ = nullptr;
  std::array<QPoint, 6> screenAt_{};
};

const EditorRow kRows[] = {
    {"TileTables", Session::TilesetEditor, &ChangedElsewhereEditors::SaveTables,
     &ChangedElsewhereEditors::TablesHold, 1},
    {"TilesetPalette", Session::TilesetEditor, &ChangedElsewhereEditors::SavePalette,
     &ChangedElsewhereEditors::PaletteHolds, 0},
    {"TilesetGraphics", Session::TilesetEditor, &ChangedElsewhereEditors::ImportGraphics,
     &ChangedElsewhereEditors::GraphicsHold, 1},
    {"Mode7Tilemap", Session::Mode7Editor, &ChangedElsewhereEditors::SaveTilemap,
     &ChangedElsewhereEditors::TilemapHolds, 4},
    {"Mode7Graphics", Session::Mode7Editor, &ChangedElsewhereEditors::ImportSceneGraphics,
     &ChangedElsewhereEditors::SceneGraphicsHold, 3},
    {"ScrollPlmList", Session::ScrollPlmMode, &ChangedElsewhereEditors::SaveScrollList,
     &ChangedElsewhereEditors::ScrollListHolds, 1},
};

TEST_P(ChangedElsewhereEditors, AnotherCopysSaveOfTheRecordIsAskedAboutAndNoOtherSaveIs) {
  const EditorRow& row = kRows[GetParam()];
  const EditorRow& other = kRows[row.otherRecord];
  auto save = [&](const EditorRow& r, int version) { (this->*r.save)(version); };
  auto holds = [&](const EditorRow& r, int version) { return (this->*r.holds)(version); };
  Open(row.session, [&] {
    ASSERT_TRUE(fixtures::OtherCopy([&] {
      save(row, 1);
      return holds(row, 1);
    }));
    const Bytes theirs = Image();
    save(row, 0);
    EXPECT_EQ(answers.Asked(), 1);
    EXPECT_TRUE(Image() == theirs) << "Cancel wrote";
    answers.changed = shell::kAlertOK;
    save(row, 0);
    EXPECT_EQ(answers.Asked(), 2);
    EXPECT_TRUE(holds(row, 0)) << "Overwrite did not write this copy's version";

    ASSERT_TRUE(fixtures::OtherCopy([&] {
      save(other, 7);
      return holds(other, 7);
    }));
    save(row, 2);
    EXPECT_TRUE(holds(row, 2));
    EXPECT_TRUE(holds(other, 7));
    save(row, 3);
    save(row, 4);
    EXPECT_TRUE(holds(row, 4));
    EXPECT_EQ(answers.Asked(), 2);
  });
}

// The scroll-PLM list saved shorter than it is stored, over another copy's save of it, answered
// Overwrite: the other copy's whole list is taken, so a longer list saved next asks nothing, though it
// writes over the rest of the stored list, which the shorter one left as the other copy saved it.
class ScrollPlmListOverwrite : public ChangedElsewhereEditors {};
TEST_F(ScrollPlmListOverwrite, AShorterListOverwrittenThenALongerOneAsksNothingMore) {
  Open(Session::ScrollPlmMode, [&] {
    ASSERT_TRUE(fixtures::OtherCopy([&] {
      Bytes b = Image();
      b[kListPc + 1] = 0x01;  // screen 4 blue
      b[kListPc + 7] = 0x02;  // screen 9's value
      fixtures::WriteFileBytes(p.image, b);
      return true;
    }));
    answers.changed = shell::kAlertOK;
    ASSERT_EQ(p.program.room.ScrollPlmData.at(4), 3);
    Press(canvas(), screenAt_[4]);  // screen 4's mark wiped: a list one pair shorter
    ASSERT_EQ(p.program.room.ScrollPlmData.at(4), 0);
    p.Main().mnuSaveRoom->trigger();
    EXPECT_EQ(answers.Asked(), 1);
    EXPECT_EQ(Image()[kListPc + kList.size() - 2], 0x02) << "the shorter list reached the stored one's end";

    Press(canvas(), screenAt_[4]);  // screen 4 red: the list as long as the stored one again
    p.Main().mnuSaveRoom->trigger();
    EXPECT_EQ(answers.Asked(), 1) << "asked again though nobody saved since the Overwrite";
    const Bytes image = Image();
    EXPECT_EQ(Bytes(image.begin() + kListPc, image.begin() + kListPc + int64_t(kList.size())),
              (Bytes{0x01, 0x00, 0x04, 0x00, 0x05, 0x01, 0x09, 0x01, 0x80}));
  });
}

INSTANTIATE_TEST_SUITE_P(Editors, ChangedElsewhereEditors, ::testing::Range<size_t>(0, std::size(kRows)),
                         [](const ::testing::TestParamInfo<size_t>& info) { return kRows[info.param].name; });

}  // namespace
