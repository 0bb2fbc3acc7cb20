// Two copies of the program on one image, through the table editors as main() builds them (the palette,
// map, message box and save station editors): the other copy is a forked process started from this
// one's state, with the editor open on the same record. Its save of that record makes this copy's save
// ask: Cancel writes nothing, Overwrite writes this copy's record. Its save of another record of the
// same kind, and this copy's own saves one after another, ask nothing.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "fixtures/DataFiles.h"
#include "fixtures/DemoProgram.h"
#include "fixtures/OtherCopy.h"
#include "fixtures/TableImages.h"
#include "shell/HexText.h"
#include "tables/AreaMap.h"
#include "tables/windows/MapEditor1.h"
#include "tables/windows/MessageEditor1.h"
#include "tables/windows/PaletteEditor.h"
#include "tables/windows/SaveEditor.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr const char* kChanged = fixtures::kChangedElsewhere;

// The demo image with the save station lists, three message boxes and two area maps of empty tiles.
struct TwoCopies {
  fixtures::DemoProgram p;
  fixtures::ChangedElsewhereAnswers answers;
  fixtures::BuiltMessages messages;
  QWidget* editor = nullptr;  // the editor the row opened

  TwoCopies() {
    fixtures::RomBuilder& rom = p.demo.Rom;
    fixtures::AddSaveStations(rom);
    messages = fixtures::AddMessageBoxes(rom, fixtures::DemoMessages());
    for (int area : {0, 1})
      for (int i = 0; i < tables::kAreaMapTileCount; ++i)
        rom.WriteWordPc(*tables::AreaMapPcForArea(area) + 2 * i, tables::kEmptyMapTile);
    EXPECT_TRUE(rom.Save(p.image));
    p.WriteFirstStartSettings();
    p.Start();
    p.program.shell.alerts.Presenter = &answers;
  }
  shell::MainWindow& main() { return p.Main(); }
  template <class T>
  T* W(const QString& name) {
    T* w = editor ? editor->findChild<T*>(name) : nullptr;
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  Bytes Image() const { return fixtures::ReadFileBytes(p.image); }
  int ByteAt(int64_t pc) const { return Image()[static_cast<size_t>(pc)]; }

  // Runs `steps` while the modal dialog `open` shows is up.
  template <class T>
  void OnModal(QAction* open, const std::function<void()>& steps) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!d) return;
      seen = true;
      editor = d;
      steps();
      d->done(0);
    });
    open->trigger();
    EXPECT_TRUE(seen);
  }
  void OnTool(int index, const std::function<void()>& steps) {
    main().mnuWindows[index]->trigger();
    editor = p.Tool(index);
    ASSERT_TRUE(editor && editor->isVisible());
    steps();
  }
  static void Choose(QComboBox* box, int i) {
    if (box->currentIndex() == i) return;
    box->setCurrentIndex(i);
    box->activated(i);
  }
  void SetText(const QString& name, const QString& text) {
    auto* box = W<QLineEdit>(name);
    if (box->text() != text) box->setText(text);
  }
};

// One editor, as the user reaches it and saves a record of it through its widgets.
struct KeptEditor {
  const char* name;
  const char* label;  // how the question names the record
  std::function<void(TwoCopies&, const std::function<void()>& steps)> open;
  // Shows the record (or, with `other`, another record of its kind), read from the image unless shown.
  std::function<void(TwoCopies&, bool other)> show;
  // Sets `value` in the record shown and saves it.
  std::function<void(TwoCopies&, int value)> edit;
  std::function<int(TwoCopies&, bool other)> inImage;

  void Save(TwoCopies& t, bool other, int value) const {
    show(t, other);
    edit(t, value);
  }
};

constexpr int32_t kPalettePc = 0x2FF000, kOtherPalettePc = 0x2FF100;

const KeptEditor kEditors[] = {
    {"palette", "the palette at $DFF000",
     [](TwoCopies& t, const std::function<void()>& steps) { t.OnTool(shell::kPaletteEditor, steps); },
     [](TwoCopies& t, bool other) {
       t.SetText("PalSetAddText1", other ? "2FF100" : "2FF000");
       t.SetText("MaxColText1", "0F");
     },
     [](TwoCopies& t, int value) {
       auto* grid = t.W<tables::PaletteGrid>("ColorLabel1");
       QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellCenter(0));
       t.W<QScrollBar>("ColorScroll(0)")->setValue(value);
       t.W<QPushButton>("SavePalette")->click();
     },
     [](TwoCopies& t, bool other) { return t.ByteAt(other ? kOtherPalettePc : kPalettePc) & 31; }},
    {"area map", "the map of area $00",
     [](TwoCopies& t, const std::function<void()>& steps) { t.OnTool(shell::kMapEditor, steps); },
     [](TwoCopies& t, bool other) {
       if (t.main().RegionCombo1->currentIndex() == (other ? 1 : 0)) return;
       t.main().RegionCombo1->setCurrentIndex(other ? 1 : 0);
       t.W<QPushButton>("LoadMap")->click();
     },
     [](TwoCopies& t, int value) {
       QTest::mouseClick(t.W<QWidget>("MapMenu1(0)"), Qt::LeftButton, {}, QPoint(value * 8 + 2, 2));
       QTest::mouseClick(t.W<QWidget>("MapPicture2"), Qt::LeftButton, {}, QPoint(3, 3));
       t.W<QPushButton>("SaveMap")->click();
     },
     [](TwoCopies& t, bool other) { return t.ByteAt(*tables::AreaMapPcForArea(other ? 1 : 0)); }},
    // Messages 0 and 2 share their border line, which neither save changes.
    {"message box", "message box $00",
     [](TwoCopies& t, const std::function<void()>& steps) {
       t.OnModal<tables::MessageEditor1>(t.main().mnuMessageEditor, steps);
     },
     [](TwoCopies& t, bool other) { TwoCopies::Choose(t.W<QComboBox>("MsgTypeCombo1"), other ? 2 : 0); },
     [](TwoCopies& t, int value) {
       QTest::mouseClick(t.W<QWidget>("MsgMenu1(0)"), Qt::LeftButton, {}, QPoint(value * 8 + 3, 1));
       QTest::mouseClick(t.W<QWidget>("MsgPicture2"), Qt::LeftButton, {}, QPoint(8 + 2, 2 * 8 + 2));
       t.W<QPushButton>("SaveMsg")->click();
     },
     [](TwoCopies& t, bool other) { return t.ByteAt(t.messages.MapPcs[other ? 2 : 0] + 2); }},
    {"save station", "save station $00 of area $00",
     [](TwoCopies& t, const std::function<void()>& steps) {
       t.OnModal<tables::SaveEditor>(t.main().mnuSaveEditor, steps);
     },
     [](TwoCopies& t, bool other) { TwoCopies::Choose(t.W<QComboBox>("SaveIndex"), other ? 1 : 0); },
     [](TwoCopies& t, int value) {
       t.W<QLineEdit>("SaveRoomData(2)")->setText(shell::HexPadText(value, 4));
       t.W<QPushButton>("SaveCancel(0)")->click();
     },
     [](TwoCopies& t, bool other) { return t.ByteAt(fixtures::SaveStationListPcOf(0) + 14 * (other ? 1 : 0) + 4); }},
};

TEST(KeptTableReadsWindow, EachEditorsSaveOverAnotherCopysSaveAsksAndASaveOfAnotherRecordDoesNot) {
  for (const KeptEditor& e : kEditors) {
    SCOPED_TRACE(e.name);
    TwoCopies t;
    e.open(t, [&] {
      e.show(t, false);
      ASSERT_TRUE(fixtures::OtherCopy([&] {
        e.Save(t, false, 5);
        return e.inImage(t, false) == 5;
      }));
      const Bytes afterOther = t.Image();

      // This copy's save of the same record: the question; Cancel writes nothing.
      e.Save(t, false, 9);
      ASSERT_EQ(t.answers.Asked(kChanged), 1);
      EXPECT_EQ(t.Image(), afterOther) << "Cancel wrote";
      const auto asked = std::find(t.answers.captions.begin(), t.answers.captions.end(), kChanged);
      const std::string& text = t.answers.texts[size_t(asked - t.answers.captions.begin())];
      EXPECT_EQ(text.rfind("Another program saved " + std::string(e.label), 0), 0u) << text;
      EXPECT_EQ(text.find("  "), std::string::npos) << "single-spaced: " << text;
      EXPECT_NE(text.find(" of the image " + t.p.image.string() + " since it was read here"), std::string::npos)
          << text;

      // Overwrite writes this copy's record; its next save is its own again and asks nothing.
      t.answers.changed = shell::kAlertOK;
      e.Save(t, false, 9);
      EXPECT_EQ(t.answers.Asked(kChanged), 2);
      EXPECT_EQ(e.inImage(t, false), 9);
      e.Save(t, false, 10);
      EXPECT_EQ(t.answers.Asked(kChanged), 2);
      EXPECT_EQ(e.inImage(t, false), 10);

      // The other copy's save of another record: this copy's save goes on without a question.
      ASSERT_TRUE(fixtures::OtherCopy([&] {
        e.Save(t, true, 6);
        return e.inImage(t, true) == 6;
      }));
      e.Save(t, false, 11);
      EXPECT_EQ(t.answers.Asked(kChanged), 2);
      EXPECT_EQ(e.inImage(t, false), 11);
      EXPECT_EQ(e.inImage(t, true), 6);
    });
  }
}

// The map's save writes the room's place too, judged by what the room's load read of it: the other
// copy's Save Room that moved the room on the map makes it ask. A map loaded again after the other
// copy's save of it is this copy's read, and its save asks nothing.
TEST(KeptTableReadsWindow, TheMapsSaveJudgesTheRoomsPlaceAsTheRoomReadAndTheMapAsLoadedLast) {
  const KeptEditor& map = kEditors[1];
  TwoCopies t;
  map.open(t, [&] {
    ASSERT_TRUE(fixtures::OtherCopy([&] {
      map.Save(t, false, 5);
      return map.inImage(t, false) == 5;
    }));
    t.W<QPushButton>("LoadMap")->click();
    EXPECT_EQ(t.p.program.areaMap.AreaMapTiles[0] & 0xFF, 5);
    map.Save(t, false, 8);
    EXPECT_EQ(t.answers.Asked(kChanged), 0);
    EXPECT_EQ(map.inImage(t, false), 8);

    ASSERT_TRUE(fixtures::OtherCopy([&] {
      t.main().XText1->setText(QString::number(t.p.program.room.CurrentRoomHeader.MapX + 1, 16));
      t.main().mnuSaveRoom->trigger();
      return !t.p.program.room.RoomChanged;
    }));
    const Bytes moved = t.Image();
    map.Save(t, false, 7);
    ASSERT_EQ(t.answers.Asked(kChanged), 1);
    EXPECT_NE(t.answers.texts.back().find("room $" + t.p.RoomText(0)), std::string::npos) << t.answers.texts.back();
    EXPECT_EQ(t.Image(), moved);

    // Overwrite takes the other copy's place into what the room's load read: the map's next save and
    // Save Room ask nothing.
    t.answers.changed = shell::kAlertOK;
    map.Save(t, false, 7);
    EXPECT_EQ(t.answers.Asked(kChanged), 2);
    EXPECT_EQ(map.inImage(t, false), 7);
    map.Save(t, false, 6);
    EXPECT_EQ(map.inImage(t, false), 6);
    t.main().mnuSaveRoom->trigger();
    EXPECT_FALSE(t.p.program.room.RoomChanged);
    EXPECT_EQ(t.answers.Asked(kChanged), 2);
  });
}

// A new line size reads every colour but the first again: the first keeps what was read of it
// before, so the other copy's save of it still makes this copy's save ask.
TEST(KeptTableReadsWindow, APaletteReadAgainAfterItsFirstColourKeepsThatColoursRead) {
  const KeptEditor& palette = kEditors[0];
  TwoCopies t;
  palette.open(t, [&] {
    palette.show(t, false);
    t.W<QScrollBar>("PaletteSize")->setValue(8);
    ASSERT_TRUE(fixtures::OtherCopy([&] {
      palette.edit(t, 5);
      return palette.inImage(t, false) == 5;
    }));
    const Bytes afterOther = t.Image();
    palette.edit(t, 9);
    EXPECT_EQ(t.answers.Asked(kChanged), 1);
    EXPECT_EQ(t.Image(), afterOther);
  });
}

}  // namespace
