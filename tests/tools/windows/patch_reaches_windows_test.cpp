// A patch of what a window shows, through the program as main() builds it on the demo image, applied
// each way the ROM menu applies one (an IPS patch written whole, one written in place where the folder
// takes no new file, an assembler run). A window that holds no unsaved edit is read again and shows the
// patch, and its save with nothing touched keeps the patch. A window holding an unsaved edit, or one
// that cannot tell (the palette and FX editors), keeps what it showed: its save asks, naming the patch,
// and Cancel writes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>

#include "fixtures/DataFiles.h"
#include "fixtures/DemoProgram.h"
#include "fixtures/OtherCopy.h"
#include "fixtures/ReadOnlyFolder.h"
#include "fixtures/TextsFit.h"
#include "platform/lunar/Lunar.h"
#include "render/TilesetLoader.h"
#include "shell/HexText.h"
#include "tables/AreaMap.h"
#include "tileset/windows/TileTable.h"
#include "tileset/windows/TilesetEditor.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
constexpr const char* kChanged = fixtures::kChangedElsewhere;
constexpr const char* kPatchWording = "(a patch applied since changed it)";

// Tileset 0 gets an entry of its own whose graphics are Mode 7 data (map byte, graphics byte, 16384
// times) in free space; the other tileset numbers keep the demo tileset.
constexpr uint32_t kMode7GraphicsSnes = 0xBA8000;
void MakeTileset0Mode7(fixtures::RomBuilder& rom) {
  constexpr int kEntryBytes = 9;
  const auto& image = rom.Image();
  const auto shared = static_cast<uint16_t>(image[render::kTilesetPointerTablePc] |
                                            image[render::kTilesetPointerTablePc + 1] << 8);
  const auto own = static_cast<uint16_t>(shared + kEntryBytes);
  const int32_t sharedPc = rom.SnesToPc(0x8F0000u | shared), ownPc = rom.SnesToPc(0x8F0000u | own);
  Bytes data(render::kMode7GraphicsSize);
  for (size_t i = 0; i < data.size() / 2; ++i) {
    data[2 * i] = static_cast<uint8_t>(i * 7 + i / 128);
    data[2 * i + 1] = static_cast<uint8_t>(i * 13);
  }
  rom.AddCompressed(kMode7GraphicsSnes, data);
  const Bytes entry(image.begin() + sharedPc, image.begin() + sharedPc + kEntryBytes);
  rom.WritePc(ownPc, entry);
  rom.WritePc(ownPc + 3, {static_cast<uint8_t>(kMode7GraphicsSnes), static_cast<uint8_t>(kMode7GraphicsSnes >> 8),
                          static_cast<uint8_t>(kMode7GraphicsSnes >> 16)});
  rom.WritePc(render::kTilesetPointerTablePc, {static_cast<uint8_t>(own), static_cast<uint8_t>(own >> 8)});
}

constexpr int32_t kFreePalettePc = 0x2FF000;  // zeros in the demo image
constexpr size_t kMode7Cell = 130;             // a cell of the Mode 7 map
constexpr int kSceEntry = 10;                  // the tileset editor's open tile: picture cell 256 + 10

enum class Way { Ips, IpsInPlace, Asm };

// The program on the demo image (made a Mode 7 room's when asked), with the area maps empty, the patch's
// outcome box answered and its text kept, and the question about a changed record answered Cancel.
struct Session {
  fixtures::DemoProgram p;
  fixtures::ChangedElsewhereAnswers answers;
  QTimer outcomes;
  std::vector<std::string> outcomeTexts;
  QImage tileTableBefore;

  explicit Session(bool mode7) {
    fixtures::RomBuilder& rom = p.demo.Rom;
    for (int area : {0, 1})
      for (int i = 0; i < tables::kAreaMapTileCount; ++i)
        rom.WriteWordPc(*tables::AreaMapPcForArea(area) + 2 * i, tables::kEmptyMapTile);
    if (mode7) MakeTileset0Mode7(rom);
    EXPECT_TRUE(fixtures::WriteDemo(p.demo, p.dir.Path(), p.image));
    p.WriteFirstStartSettings();
    p.Start();
    p.program.shell.alerts.Presenter = &answers;
    outcomes.setInterval(10);
    QObject::connect(&outcomes, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box->objectName() != "PatchOutcome") return;
      outcomeTexts.push_back(fixtures::Plain(box->text()).toStdString());
      box->accept();
    });
    outcomes.start();
  }
  app::Program& program() { return p.program; }
  shell::MainWindow& main() { return p.Main(); }
  Bytes Image() const { return fixtures::ReadFileBytes(p.image); }
  Bytes Unpacked(int64_t pc) const { return lunar::DecompressToVector(Image(), static_cast<size_t>(pc)); }
  tileset::TilesetEditor& tilesetEditor() { return main().TilesetEditor(); }
  template <class T>
  T* In(QWidget* window, const QString& name) {
    T* w = window ? window->findChild<T*>(name) : nullptr;
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  QWidget* Open(int tool) {
    if (!p.Tool(tool) || !p.Tool(tool)->isVisible()) main().mnuWindows[tool]->trigger();
    QWidget* w = p.Tool(tool);
    EXPECT_TRUE(w && w->isVisible()) << tool;
    return w;
  }
  static void Press(QWidget* w, QPoint at) { fixtures::DemoProgram::Press(w, at); }

  // Applies the patch that turns the image into `patched` through the ROM menu.
  void Apply(Way way, const Bytes& patched) {
    const Bytes image = Image();
    ASSERT_EQ(image.size(), patched.size());
    const fs::path folder = p.dir.Path() / "hacks";
    fs::create_directories(folder);
    const size_t boxes = outcomeTexts.size();
    if (way == Way::Asm) {
      // The stand-in assembler writes each run of changed bytes in place.
      const fs::path asmFile = folder / "fix.asm";
      std::ofstream out(asmFile);
      for (size_t i = 0; i < image.size();) {
        if (image[i] == patched[i]) {
          ++i;
          continue;
        }
        out << "org " << std::hex << i << "\ndb";
        for (; i < image.size() && image[i] != patched[i]; ++i) out << ' ' << unsigned(patched[i]);
        out << '\n';
      }
      out.close();
      qputenv("VANTO_STUB_RECORD", QByteArray::fromStdString((p.dir.Path() / "assembler-args.txt").string()));
      program().shell.Settings.AssemblerPath = std::string(VANTO_ASSEMBLER_STUB);
      p.dialogs->answers.push_back(QString::fromStdString(asmFile.string()));
      main().mnuASMPatcher->trigger();
    } else {
      const lunar::IpsCreateResult ips = lunar::IpsCreate(image, patched);
      ASSERT_EQ(ips.status, lunar::IpsStatus::Ok);
      const fs::path file = folder / "fix.ips";
      fixtures::WriteFileBytes(file, ips.patch);
      p.dialogs->answers.push_back(QString::fromStdString(file.string()));
      struct stat before {};
      ASSERT_EQ(::stat(p.image.c_str(), &before), 0);
      {
        std::optional<fixtures::ReadOnlyFolder> inPlace;
        if (way == Way::IpsInPlace) inPlace.emplace(p.image.parent_path());
        main().mnuIPSPatcher[1]->trigger();
      }
      struct stat after {};
      ASSERT_EQ(::stat(p.image.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino == before.st_ino, way == Way::IpsInPlace) << "not written the way asked";
    }
    ASSERT_EQ(outcomeTexts.size(), boxes + 1);
    ASSERT_EQ(Image(), patched) << outcomeTexts.back();
  }
  // The outcome's sentence that names `window`; empty when none does.
  std::string SentenceNaming(const std::string& window) const {
    const std::string& text = outcomeTexts.back();
    const size_t at = text.find(window);
    if (at == std::string::npos) return {};
    const size_t before = text.rfind(". ", at), end = text.find('.', at);
    const size_t from = before == std::string::npos ? 0 : before + 2;
    return text.substr(from, end == std::string::npos ? std::string::npos : end + 1 - from);
  }
};

// The stream at `pc` decompressed, changed and compressed again in its place. False (the image as it
// was) when it does not fit there.
bool Restream(Bytes& image, int64_t pc, const std::function<void(Bytes&)>& change) {
  std::array<uint8_t, 2> sizeOnly{};
  const lunar::DecompressResult was = lunar::Decompress(image, static_cast<size_t>(pc), sizeOnly);
  Bytes data = lunar::DecompressToVector(image, static_cast<size_t>(pc));
  if (!was.ok || data.empty()) return false;
  change(data);
  const Bytes packed = lunar::Compress(data);
  if (packed.size() > was.endOffset - static_cast<size_t>(pc)) return false;
  std::copy(packed.begin(), packed.end(), image.begin() + pc);
  return true;
}

// One window, as the user reaches it: `open` before the patch, `patch` changes in the image what it
// shows, `shows` says whether the window shows the patch, `edit` (where a window can hold one the image
// has not) makes an unsaved edit of another part of the record, `save` saves it with nothing touched
// since, `held` says whether the image holds the patch.
struct Row {
  const char* name;
  const char* window;  // as the patch's outcome box names it
  bool readAgain;      // the window can tell that it holds no unsaved edit
  bool mode7 = false;
  std::function<void(Session&)> open;
  std::function<void(Session&, Bytes&)> patch;
  std::function<bool(Session&)> shows;
  std::function<void(Session&)> edit;
  std::function<void(Session&)> save;
  std::function<bool(Session&)> held;
};

uint16_t Word(const Bytes& b, size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); }
uint16_t TilesetColour5(Session& s) {
  const Bytes palette = s.Unpacked(s.program().tileset.TilesetPalettePc);
  return palette.size() >= 12 ? Word(palette, 10) : 0xFFFF;
}
// Colour 5 of the tileset palette made another colour's of a red of its own, the first such that keeps
// the stream as short.
void PatchTilesetColour5(Session& s, Bytes& image) {
  for (size_t k = 0; k < 128; ++k) {
    const bool fits = Restream(image, s.program().tileset.TilesetPalettePc, [k](Bytes& palette) {
      if (palette.size() < 2 * k + 2 || ((palette[2 * k] ^ palette[10]) & 0x1F) == 0) return;
      palette[10] = palette[2 * k];
      palette[11] = palette[2 * k + 1];
    });
    if (fits && TilesetColour5(s) != Word(lunar::DecompressToVector(image, size_t(s.program().tileset.TilesetPalettePc)), 10))
      return;
  }
  ADD_FAILURE() << "no colour for colour 5 keeps the palette's stream as short";
}
// The SCE entry's first quarter turned over horizontally, and the next tile number in it.
constexpr size_t kEntryByte = 8 * kSceEntry + 1;
void PatchSceEntry(Session& s, Bytes& image) {
  ASSERT_TRUE(Restream(image, s.program().tileset.SceTablePc, [](Bytes& table) {
    table.at(kEntryByte) ^= 0x40;
    table.at(kEntryByte - 1) ^= 0x01;
  }));
}
void OpenTileOfSceEntry(Session& s) {
  s.Open(shell::kTilesetEditor);
  s.Press(s.In<QWidget>(&s.tilesetEditor(), "GraphicsMenuPreview"), QPoint(16 * kSceEntry + 3, 16 * 8 + 3));
}
int64_t FxListPc(Session& s) { return 0x18000 + s.program().objects.fx.ListPtr - 0x8000; }
int64_t Mode7Pc(Session& s) { return s.p.demo.Rom.SnesToPc(kMode7GraphicsSnes); }

// Filled in at the start of each case: the image as the patch leaves it, for `shows` and `held`.
Bytes patchedImage;

const Row kRows[] = {
    {"RoomHeader", "room on screen", true, false, [](Session&) {},
     [](Session& s, Bytes& image) { image.at(size_t(s.p.demo.Rooms[0].HeaderPc + 2)) += 5; },  // map X
     [](Session& s) {
       return s.main().XText1->text().toUpper() ==
              QString::number(patchedImage.at(size_t(s.p.demo.Rooms[0].HeaderPc + 2)), 16).toUpper();
     },
     nullptr, [](Session& s) { s.main().mnuSaveRoom->trigger(); },
     [](Session& s) {
       return s.Image().at(size_t(s.p.demo.Rooms[0].HeaderPc + 2)) ==
              patchedImage.at(size_t(s.p.demo.Rooms[0].HeaderPc + 2));
     }},
    {"TilesetPalette", "Tileset Editor", true, false,
     [](Session& s) {
       s.Open(shell::kTilesetEditor);
       s.Press(s.In<QWidget>(&s.tilesetEditor(), "Palette1"), QPoint(12 * 5 + 3, 3));  // selected, not changed
     },
     PatchTilesetColour5,
     [](Session& s) {
       const uint32_t shown = s.program().tileset.Sheets.EditPalette[5];
       return ((shown >> 16 & 0xFF) >> 3) == (TilesetColour5(s) & 0x1F) && TilesetColour5(s) != 0xFFFF;
     },
     [](Session& s) {  // colour 3 typed
       s.Press(s.In<QWidget>(&s.tilesetEditor(), "Palette1"), QPoint(12 * 3 + 3, 3));
       s.In<QLineEdit>(&s.tilesetEditor(), "PaletteHex")->setText("881018");
     },
     [](Session& s) { s.In<QPushButton>(&s.tilesetEditor(), "PaletteSave1")->click(); },
     [](Session& s) {
       const Bytes palette = lunar::DecompressToVector(patchedImage, size_t(s.program().tileset.TilesetPalettePc));
       return TilesetColour5(s) == Word(palette, 10);
     }},
    {"TileTables", "Tileset Editor", true, false, OpenTileOfSceEntry, PatchSceEntry,
     [](Session& s) {
       const Bytes table = lunar::DecompressToVector(patchedImage, size_t(s.program().tileset.SceTablePc));
       return s.In<QToolButton>(&s.tilesetEditor(), "TileTableHFlip(0)")->isChecked() ==
              bool(table.at(kEntryByte) & 0x40);
     },
     [](Session& s) { s.In<QToolButton>(&s.tilesetEditor(), "TileTableVFlip(1)")->click(); },
     [](Session& s) { s.In<QPushButton>(&s.tilesetEditor(), "TileTableSave1")->click(); },
     [](Session& s) {
       const Bytes table = s.Unpacked(s.program().tileset.SceTablePc);
       return table.size() > kEntryByte &&
              table == lunar::DecompressToVector(patchedImage, size_t(s.program().tileset.SceTablePc));
     }},
    {"TileTable", "Tile Table", true, false,
     [](Session& s) {
       OpenTileOfSceEntry(s);
       s.tileTableBefore = s.main().TileTable().MenuPicture1->Image().copy();
       s.Open(shell::kTileTable);
     },
     PatchSceEntry, [](Session& s) { return s.main().TileTable().MenuPicture1->Image() != s.tileTableBefore; },
     nullptr, [](Session& s) { s.In<QPushButton>(&s.tilesetEditor(), "TileTableSave1")->click(); },
     [](Session& s) {
       return s.Unpacked(s.program().tileset.SceTablePc) ==
              lunar::DecompressToVector(patchedImage, size_t(s.program().tileset.SceTablePc));
     }},
    {"AreaMap", "Map Editor", true, false, [](Session& s) { s.Open(shell::kMapEditor); },
     [](Session&, Bytes& image) { image.at(size_t(*tables::AreaMapPcForArea(0))) = 5; },  // tile 0's number
     [](Session& s) { return (s.program().areaMap.AreaMapTiles[0] & 0xFF) == 5; },
     [](Session& s) {  // tile 7 painted in the map's second cell
       QWidget* map = s.p.Tool(shell::kMapEditor);
       QTest::mouseClick(s.In<QWidget>(map, "MapMenu1(0)"), Qt::LeftButton, {}, QPoint(7 * 8 + 2, 2));
       QTest::mouseClick(s.In<QWidget>(map, "MapPicture2"), Qt::LeftButton, {}, QPoint(8 + 3, 3));
       ASSERT_TRUE(s.program().areaMap.MapModified);
     },
     [](Session& s) { s.In<QPushButton>(s.p.Tool(shell::kMapEditor), "SaveMap")->click(); },
     [](Session& s) { return s.Image().at(size_t(*tables::AreaMapPcForArea(0))) == 5; }},
    {"Mode7Map", "room on screen", true, true,
     [](Session& s) {
       ASSERT_TRUE(s.program().tileset.Mode7Active);
       s.main().mnuEnableMode7->trigger();
     },
     [](Session& s, Bytes& image) {
       ASSERT_TRUE(Restream(image, Mode7Pc(s), [](Bytes& d) { d.at(2 * kMode7Cell) ^= 0x55; }));
     },
     [](Session& s) {
       return s.program().tileset.Mode7Map[kMode7Cell] ==
              lunar::DecompressToVector(patchedImage, size_t(Mode7Pc(s))).at(2 * kMode7Cell);
     },
     nullptr, [](Session& s) { s.main().mnuSaveRoom->trigger(); },
     [](Session& s) { return s.Unpacked(Mode7Pc(s)) == lunar::DecompressToVector(patchedImage, size_t(Mode7Pc(s))); }},
    // A record at an address the user typed.
    {"PaletteEditor", "Palette Editor", false, false,
     [](Session& s) {
       QWidget* editor = s.Open(shell::kPaletteEditor);
       s.In<QLineEdit>(editor, "PalSetAddText1")->setText(QString::number(kFreePalettePc, 16).toUpper());
       s.In<QLineEdit>(editor, "MaxColText1")->setText("0F");
     },
     [](Session&, Bytes& image) { image.at(kFreePalettePc) ^= 0x05; }, nullptr, nullptr,
     [](Session& s) { s.In<QPushButton>(s.p.Tool(shell::kPaletteEditor), "SavePalette")->click(); },
     [](Session& s) { return s.Image().at(kFreePalettePc) == patchedImage.at(kFreePalettePc); }},
    {"FxEditor", "FX Editor", false, false,
     [](Session& s) {
       s.Open(shell::kFxEditor);
       ASSERT_TRUE(s.program().objects.fx.FX1Present);
     },
     [](Session& s, Bytes& image) { image.at(size_t(FxListPc(s) + 4)) ^= 0x10; }, nullptr, nullptr,
     [](Session& s) { s.In<QPushButton>(s.p.Tool(shell::kFxEditor), "CmdSaveLoadFX(0)")->click(); },
     [](Session& s) { return s.Image().at(size_t(FxListPc(s) + 4)) == patchedImage.at(size_t(FxListPc(s) + 4)); }},
};

// One patch of the room's header, a palette at a typed address and the FX list: the box names every
// window read again in one sentence and those that kept what they showed in another.
TEST(PatchReachesWindowsOutcome, TheBoxNamesTheWindowsReadAgainAndThoseThatKeptTheirRead) {
  Session s(false);
  for (int tool : {shell::kTilesetEditor, shell::kTileTable, shell::kMapEditor}) s.Open(tool);
  for (const char* row : {"PaletteEditor", "FxEditor"})
    std::find_if(std::begin(kRows), std::end(kRows), [&](const Row& r) { return std::string(r.name) == row; })->open(s);
  patchedImage = s.Image();
  for (const Row& r : kRows)
    if (std::string(r.name) == "RoomHeader" || !r.readAgain) r.patch(s, patchedImage);
  s.Apply(Way::Ips, patchedImage);
  EXPECT_TRUE(s.outcomeTexts.back().ends_with(
      "The room on screen, the Tileset Editor, the Tile Table and the Map Editor were loaded again from the image. "
      "The Palette Editor and the FX Editor keep what they showed before the patch: their saves ask before "
      "writing over what the patch changed."))
      << s.outcomeTexts.back();
}

class PatchReachesWindows : public ::testing::TestWithParam<std::tuple<size_t, Way>> {};

TEST_P(PatchReachesWindows, AWindowReadAgainShowsThePatchAndOneThatKeptItsReadAsksBeforeItsSave) {
  const Row& row = kRows[std::get<0>(GetParam())];
  const Way way = std::get<1>(GetParam());
  // Nothing edited; then, where the window can hold one, an unsaved edit made before the patch.
  for (const bool edited : {false, true}) {
    if (edited && !row.edit) continue;
    SCOPED_TRACE(edited ? "with an unsaved edit" : "nothing edited");
    Session s(row.mode7);
    row.open(s);
    if (edited) row.edit(s);
    patchedImage = s.Image();
    row.patch(s, patchedImage);
    ASSERT_NE(patchedImage, s.Image());
    s.Apply(way, patchedImage);
    ASSERT_FALSE(HasFatalFailure());

    const bool readAgain = row.readAgain && !edited;
    const std::string said = s.SentenceNaming(row.window);
    if (readAgain) {
      EXPECT_NE(said.find("loaded again from the image"), std::string::npos) << s.outcomeTexts.back();
      EXPECT_TRUE(row.shows(s)) << "the window does not show the patch";
    } else {
      EXPECT_NE(said.find("showed before the patch"), std::string::npos) << s.outcomeTexts.back();
      if (row.shows) { EXPECT_FALSE(row.shows(s)) << "the edit was dropped for the patch"; }
    }

    row.save(s);
    if (readAgain) {
      EXPECT_EQ(s.answers.Asked(kChanged), 0);
      EXPECT_TRUE(row.held(s)) << "the save wrote over the patch";
      continue;
    }
    ASSERT_EQ(s.answers.Asked(kChanged), 1);
    const auto asked = std::find(s.answers.captions.begin(), s.answers.captions.end(), kChanged);
    const size_t question = size_t(asked - s.answers.captions.begin());
    const std::string& text = s.answers.texts[question];
    EXPECT_NE(text.find(kPatchWording), std::string::npos) << text;
    EXPECT_EQ(text.find("Another program"), std::string::npos) << text;
    EXPECT_EQ(s.Image(), patchedImage) << "Cancel wrote";
    // Nothing after it blames another program either: not the notice, a window's title or the task log.
    std::vector<std::string> told(s.answers.texts.begin() + long(question) + 1, s.answers.texts.end());
    for (QWidget* w : QApplication::topLevelWidgets()) told.push_back(w->windowTitle().toStdString());
    told.insert(told.end(), s.program().shell.log.Lines.begin(), s.program().shell.log.Lines.end());
    for (const std::string& t : told) EXPECT_EQ(t.find("other program"), std::string::npos) << t;
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<size_t, Way>>& info) {
  const char* const ways[] = {"Ips", "IpsInPlace", "Asm"};
  return std::string(kRows[std::get<0>(info.param)].name) + "_" + ways[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Windows, PatchReachesWindows,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kRows)),
                                            ::testing::Values(Way::Ips, Way::IpsInPlace, Way::Asm)),
                         CaseName);

}  // namespace
