// The palette editor as the program builds it on the demo image: named palettes from
// palette_entries.txt, an edit saved into the image and read back, palette files in the format the
// "Palette Format" menu marks, and the refusals (a palette past the image's end, a file it cannot use,
// the tools on one line, a hostile name).
#include <gtest/gtest.h>

#include <memory>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "fixtures/DemoProgram.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/ScriptedMessageBoxes.h"
#include "shell/DragSource.h"
#include "tables/Palette.h"
#include "tables/windows/PaletteEditor.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class PaletteEditorTest : public ::testing::Test {
 protected:
  fixtures::DemoProgram p;
  tables::PaletteEditor* pe = nullptr;

  void SetUp() override {
    p.dir.Write("Files/Custom/demo/Data/palette_entries.txt",
                "Test palettes\r\n'Test' 2FF000 0F\r\n'../../escape' 2FF100 0F\r\n'End' 2FFFF0 0F\r\n"
                "'Lines' 2FF200 1F\r\n");
    p.WriteFirstStartSettings();
    shell::MainWindow& m = p.Start();
    ASSERT_FALSE(p.program.shell.RomPath.empty());
    m.mnuWindows[shell::kPaletteEditor]->trigger();
    pe = static_cast<tables::PaletteEditor*>(p.Tool(shell::kPaletteEditor));
    ASSERT_TRUE(pe && pe->isVisible());
  }
  template <class T>
  T* W(const QString& name) {
    T* w = pe->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  QComboBox* Combo(int i) { return W<QComboBox>(QStringLiteral("PaletteCombo(%1)").arg(i)); }
  QPushButton* Button(const QString& name) { return W<QPushButton>(name); }
  void ClickCell(int i) {
    auto* grid = W<tables::PaletteGrid>("ColorLabel1");
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellCenter(i));
  }
  void SetSliders(int r, int g, int b) {
    W<QScrollBar>("ColorScroll(0)")->setValue(r);
    W<QScrollBar>("ColorScroll(1)")->setValue(g);
    W<QScrollBar>("ColorScroll(2)")->setValue(b);
  }
  uint16_t WordAt(int64_t pc) {
    const std::string bytes = ReadAll(p.image);
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[pc]) | static_cast<uint8_t>(bytes[pc + 1]) << 8);
  }
  std::string Title() { return pe->windowTitle().toStdString(); }
};

TEST_F(PaletteEditorTest, AListedPaletteEditIsSavedIntoTheImageAndReadBack) {
  ASSERT_EQ(Combo(2)->count(), 5);
  EXPECT_EQ(Combo(2)->itemText(0).toStdString(), "I'm A Genius");
  Combo(2)->setCurrentIndex(1);
  EXPECT_EQ(W<QLineEdit>("PalSetAddText1")->text().toStdString(), "2FF000");
  EXPECT_FALSE(W<QLineEdit>("PalSetAddText1")->isEnabled());
  ClickCell(3);
  EXPECT_EQ(pe->SelectedColor(), 3);
  SetSliders(31, 0, 16);
  EXPECT_EQ(W<QLabel>("ColorLabel2(0)")->text().toStdString(), "1F");
  EXPECT_EQ(W<QLabel>("ColorLabel2(2)")->text().toStdString(), "10");
  EXPECT_EQ(pe->Colors()[3], tables::PaletteRgb(248, 0, 128));
  EXPECT_EQ(pe->Colors()[2], 0u);  // only the selected colour follows the sliders

  const std::string before = ReadAll(p.image);
  Button("SavePalette")->click();
  EXPECT_EQ(WordAt(0x2FF000 + 6), 31 | 16 << 10);
  const std::string after = ReadAll(p.image);
  ASSERT_EQ(after.size(), before.size());
  size_t changed = 0;
  for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
  EXPECT_EQ(changed, 2u);

  // An unsaved edit is lost when the user picks the shown palette again; the saved one comes back.
  ClickCell(4);
  SetSliders(1, 1, 1);
  QCoreApplication::processEvents();  // a later pick, not the one that chose the palette
  emit Combo(2)->activated(1);
  EXPECT_EQ(pe->Colors()[3], tables::PaletteRgb(248, 0, 128));
  EXPECT_EQ(pe->Colors()[4], 0u);
  SetSliders(1, 1, 1);
  Combo(2)->setCurrentIndex(0);
  Combo(2)->setCurrentIndex(1);
  EXPECT_EQ(pe->Colors()[4], 0u);
}

TEST_F(PaletteEditorTest, ExportAndImportInTheMarkedFormat) {
  shell::MainWindow& m = p.Main();
  Combo(0)->setCurrentIndex(1);  // "Varia" "Default": 16 colours
  EXPECT_EQ(Combo(1)->currentText().toStdString(), "Default");
  ClickCell(0);
  SetSliders(31, 16, 0);
  const struct {
    int type;
    const char* ext;
    size_t size;
  } formats[] = {{0, ".tpl", 52}, {1, ".pal", 48}, {2, ".fpl", 55}};
  for (const auto& f : formats) {
    m.mnuPaletteType[f.type]->trigger();
    Button("ImportExportPalette(1)")->click();
    const auto file = p.image.parent_path() / (std::string("demo_Varia_Default") + f.ext);
    const std::string bytes = ReadAll(file);
    ASSERT_EQ(bytes.size(), f.size) << f.ext;
    EXPECT_EQ(bytes.substr(f.size - 48, 3), std::string("\xF8\x80\x00", 3));
    EXPECT_EQ(Title(), " Palette Editor         Palette saved to \"" + file.string() + "\"");

    // Changed and imported again: the exported colour comes back.
    SetSliders(0, 0, 0);
    p.dialogs->answers.push_back(QString::fromStdString(file.string()));
    Button("ImportExportPalette(0)")->click();
    EXPECT_EQ(pe->Colors()[0], tables::PaletteRgb(248, 128, 0)) << f.ext;
    EXPECT_EQ(W<QScrollBar>("ColorScroll(1)")->value(), 16);
  }

  // Another program's header is skipped unread, its colours imported.
  const auto foreign = p.dir.Write("foreign.TPL", std::string("XPL\x07\xF8\x08\x10", 7));
  p.dialogs->answers.push_back(QString::fromStdString(foreign.string()));
  Button("ImportExportPalette(0)")->click();
  EXPECT_EQ(pe->Colors()[0], tables::PaletteRgb(248, 8, 16));
  EXPECT_EQ(Title().find("Palette not imported"), std::string::npos);

  // A file without one whole colour is refused and says so; the colours stay.
  const auto tiny = p.dir.Write("tiny.pal", std::string("\x01\x02", 2));
  p.dialogs->answers.push_back(QString::fromStdString(tiny.string()));
  Button("ImportExportPalette(0)")->click();
  EXPECT_NE(Title().find("Palette not imported"), std::string::npos);
  EXPECT_EQ(pe->Colors()[0], tables::PaletteRgb(248, 8, 16));
}

TEST_F(PaletteEditorTest, AHostileNameExportsBesideTheImage) {
  Combo(2)->setCurrentIndex(2);
  p.Main().mnuPaletteType[1]->trigger();
  Button("ImportExportPalette(1)")->click();
  const auto folder = p.image.parent_path();
  EXPECT_EQ(ReadAll(folder / "demo_______escape.pal").size(), 48u);
  EXPECT_FALSE(std::filesystem::exists(p.dir.Path() / "escape.pal"));
  EXPECT_FALSE(std::filesystem::exists(folder.parent_path().parent_path() / "escape.pal"));
}

TEST_F(PaletteEditorTest, APalettePastTheImagesEndIsNotSaved) {
  Combo(2)->setCurrentIndex(3);
  EXPECT_NE(Title().find("past the end of the image"), std::string::npos);
  const std::string before = ReadAll(p.image);
  ClickCell(0);
  SetSliders(31, 31, 31);
  Button("SavePalette")->click();
  EXPECT_NE(Title().find("Palette not saved"), std::string::npos);
  EXPECT_EQ(ReadAll(p.image), before);
}

TEST_F(PaletteEditorTest, ToolsNeedTwoLinesAndFillBetweenThem) {
  // The free palette after opening: one colour at PC 0.
  ASSERT_EQ(Combo(2)->currentIndex(), 0);
  const tables::PaletteColors before = pe->Colors();
  for (int t = 0; t < 3; ++t) Button(QStringLiteral("PaletteTools(%1)").arg(t))->click();
  EXPECT_EQ(pe->Colors(), before);
  EXPECT_NE(Title().find("at least two lines"), std::string::npos);

  // Two lines of 16: "Fade Out" with a red offset makes line 1 line 0 plus it.
  Combo(2)->setCurrentIndex(4);
  W<QScrollBar>("RGBFadeScroll1(0)")->setValue(-2);
  EXPECT_EQ(W<QLabel>("FadeLabel1(0)")->text().toStdString(), "FE");
  ClickCell(0);
  SetSliders(10, 3, 4);
  Button("PaletteTools(0)")->click();
  EXPECT_EQ(pe->Colors()[16], tables::PaletteRgb(64, 24, 32));
}

TEST_F(PaletteEditorTest, TheFreePalettesBoxesAndLineSizeShapeTheGrid) {
  W<QLineEdit>("MaxColText1")->selectAll();
  QTest::keyClicks(W<QLineEdit>("MaxColText1"), "ff");
  EXPECT_EQ(W<QLineEdit>("MaxColText1")->text().toStdString(), "FF");
  W<QLineEdit>("PalSetAddText1")->selectAll();
  QTest::keyClicks(W<QLineEdit>("PalSetAddText1"), "xyz");  // not hex: dropped
  EXPECT_EQ(W<QLineEdit>("PalSetAddText1")->text().toStdString(), "000000");
  W<QScrollBar>("PaletteSize")->setValue(5);
  EXPECT_EQ(pe->Geometry().lineSize, 5);
  EXPECT_EQ(W<QLabel>("PaletteSizeVal")->text().toStdString(), "05");
  int shown = 0;
  for (int i = 0; i < 256; ++i) shown += pe->LabelVisible(i);
  EXPECT_EQ(shown, 80);
  EXPECT_TRUE(W<QRadioButton>("Option1(15)")->isVisibleTo(pe));

  // A value caption dropped on a colour paints it; the selection stays.
  ClickCell(1);
  SetSliders(2, 4, 6);
  auto* grid = W<tables::PaletteGrid>("ColorLabel1");
  std::unique_ptr<QMimeData> owned(shell::MakeDragMime({shell::kDragColorValue, 0}));
  QMimeData& mime = *owned;
  // The drag enters first, as in a real drag, so the grid becomes the drop's target.
  QDragEnterEvent enter(grid->CellCenter(7), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(grid, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(grid->CellCenter(7)), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(grid, &drop);
  EXPECT_EQ(pe->Colors()[7], tables::PaletteRgb(16, 32, 48));
  EXPECT_EQ(pe->SelectedColor(), 1);
}

}  // namespace

namespace {

// A suit palette shows 16 colours a line with the bar disabled, but the bar keeps the free palette's
// line size, which the free palette has again when it is picked back.
TEST_F(PaletteEditorTest, TheFreePalettesLineSizeOutlastsASuitPalette) {
  auto* bar = W<QScrollBar>("PaletteSize");
  auto* caption = W<QLabel>("PaletteSizeVal");
  W<QLineEdit>("MaxColText1")->setText("3F");
  bar->setValue(4);
  ASSERT_EQ(pe->Geometry().lineSize, 4);
  for (int suit : {1, 2}) {
    Combo(0)->setCurrentIndex(suit);
    EXPECT_EQ(pe->Geometry().lineSize, 16);
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(caption->text().toStdString(), "10");
    EXPECT_EQ(bar->value(), 4);
  }
  Combo(2)->activated(0);
  EXPECT_TRUE(bar->isEnabled());
  EXPECT_EQ(bar->value(), 4);
  EXPECT_EQ(caption->text().toStdString(), "04");
  EXPECT_EQ(pe->Geometry().lineSize, 4);
  EXPECT_TRUE(W<QRadioButton>("Option1(15)")->isVisibleTo(pe));  // 64 colours in 16 rows of 4
}

TEST_F(PaletteEditorTest, ThePreviewAndTheAnimationFollowTheSelectedLine) {
  Combo(2)->setCurrentIndex(4);  // two lines of 16
  ClickCell(16);
  SetSliders(20, 10, 5);
  const uint32_t color = tables::PaletteRgb(160, 80, 40);
  QTest::mouseClick(W<QRadioButton>("Option1(1)"), Qt::LeftButton);
  EXPECT_EQ(pe->SelectedLine(), 1);
  // The template's background is key colour 0: it shows line 1's first colour.
  auto* preview = W<tables::PalettePreviewView>("PalettePreview");
  EXPECT_EQ(preview->image.pixel(188, 4) & 0xFFFFFF, color);
  ClickCell(0);
  QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(188, 4));
  EXPECT_EQ(pe->SelectedColor(), 16);

  // Speed -5: a step every sixth tick, cycling through the two lines.
  W<QCheckBox>("AnimatedCheck")->setChecked(true);
  for (int tick = 1; tick <= 12; ++tick) {
    pe->AnimateTimer_Timer();
    EXPECT_EQ(pe->SelectedLine(), tick < 6 ? 1 : tick < 12 ? 0 : 1) << tick;
  }
  // A palette of one line does not animate.
  Combo(2)->setCurrentIndex(1);
  for (int tick = 0; tick < 20; ++tick) pe->AnimateTimer_Timer();
  EXPECT_EQ(pe->SelectedLine(), 0);
}

}  // namespace

// Save ROM into a read-only image: one box says why whole, however much the title bar holds, and
// nothing is written; the edit stays.
TEST_F(PaletteEditorTest, SaveRomIntoAReadOnlyImageSaysWhyInOneBox) {
  Combo(2)->setCurrentIndex(1);
  ClickCell(3);
  SetSliders(31, 0, 16);
  const uint32_t edited = pe->Colors()[3];
  const std::string before = ReadAll(p.image);
  fixtures::ReadOnlyFile locked(p.image);
  fixtures::ScriptedMessageBoxes boxes;
  Button("SavePalette")->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].title, "Palette Editor");
  EXPECT_EQ(boxes.shown[0].text,
            "Palette not saved: the image " + QString::fromStdString(p.image.string()) + " is read-only.");
  EXPECT_NE(Title().find("Palette not saved: the image"), std::string::npos) << Title();
  EXPECT_EQ(ReadAll(p.image), before);
  EXPECT_EQ(pe->Colors()[3], edited);
}

TEST_F(PaletteEditorTest, AFifoOrAReadOnlyFileAtTheExportNameIsLeftAsItIs) {
  namespace fs = std::filesystem;
  p.Main().mnuPaletteType[1]->trigger();
  const fs::path file = p.image.parent_path() / "demo_Varia_Default.pal";
  Combo(0)->setCurrentIndex(1);
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  Button("ImportExportPalette(1)")->click();
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(file)));
  EXPECT_NE(Title().find("is not a regular file"), std::string::npos) << Title();
  fs::remove(file);

  { std::ofstream(file, std::ios::binary) << "mine"; }
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  Button("ImportExportPalette(1)")->click();
  EXPECT_EQ(ReadAll(file), "mine");
  EXPECT_NE(Title().find("is read-only"), std::string::npos) << Title();
  fs::permissions(file, fs::perms::owner_all);

  // Through a link the file it names is replaced, and the link stays.
  const fs::path real = p.dir.Path() / "real.pal";
  { std::ofstream(real, std::ios::binary) << "old"; }
  fs::remove(file);
  fs::create_symlink(real, file);
  Button("ImportExportPalette(1)")->click();
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
  EXPECT_EQ(ReadAll(real).size(), 48u);
}
