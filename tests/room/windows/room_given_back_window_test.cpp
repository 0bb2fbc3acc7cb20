// The room on screen outlasts every step that reads other rooms: a failed pick, the ROM-wide passes
// (the room-details export, Find Index, Show All Indexes, the small area picture, Skrees Up 2px, Encrypt
// then Decrypt Room Data) and Ctrl+E's save into the test room's copy. Through the program as main()
// builds it, on a plain image, after Add Header and after Remove Header: no control of any window is
// filled or picked anew while the step runs, every window shows afterwards what it showed before, and
// the windows' own saves write only the user's records, holding the user's values. What Skrees Up
// writes reaches the room on screen as its own move.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/RoomLoader.h"
#include "app/windows/MainWindow.h"
#include "app/windows/Mode7Wiring.h"
#include "app/windows/RoomOnScreenWiring.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/Mode7Level.h"
#include "editing/windows/RoomCanvas.h"
#include "editing/windows/level_editor_fixture.h"
#include "fixtures/DataFiles.h"
#include "fixtures/Mode7Demo.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/ScriptedMessageBoxes.h"
#include "objects/windows/FX1Editor1.h"
#include "platform/lunar/Lunar.h"
#include "render/TilesetLoader.h"
#include "room_on_screen_fixture.h"
#include "shell/CompressionBridge.h"
#include "shell/Heartbeat.h"
#include "tileset/windows/PictureBox.h"
#include "tileset/windows/TileTable.h"
#include "tileset/windows/TilesetEditor.h"

namespace {
namespace given_back {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using room_on_screen_test::kAlertCorruptedRoomHeader;
using room_on_screen_test::OnScreen;

// What such a step must leave as it found it.
struct Now {
  std::string room, state, code;
  uint16_t occurrence = 0;
  std::vector<std::string> stateItems;
  std::string stateShown, roomShown;
  room::RoomWindowValues values;
  std::vector<uint16_t> layer1, layer2;
  std::vector<uint8_t> bts, scroll;
  std::array<std::string, room::kPointerBoxCount> pointers;
  bool changed = false;
  bool operator==(const Now&) const = default;
};

Now NowOf(OnScreen& t) {
  const room::RoomWorkingSet& w = t.ws();
  Now n;
  n.room = t.program().mainForm.NewMDBText1;
  n.state = t.program().mainForm.NewStateText1;
  n.code = w.LoadedStateCode;
  n.occurrence = w.LoadedOccurrence;
  for (int i = 0; i < t.m->TestCodeList1->count(); ++i) n.stateItems.push_back(t.m->TestCodeList1->itemText(i).toStdString());
  n.stateShown = t.m->TestCodeList1->currentText().toStdString();
  n.roomShown = t.m->MDBCombo->currentText().toStdString();
  n.values = room::TakeRoomWindowValues(*t.m);
  n.layer1 = w.Layer1;
  n.layer2 = w.Layer2;
  n.bts = w.Bts;
  n.scroll = w.ScrollData.Screens;
  n.pointers = w.PointerPanel.PointerText1;
  n.changed = w.RoomChanged;
  return n;
}

void ExpectSame(const Now& a, const Now& b) {
  EXPECT_EQ(a.room, b.room);
  EXPECT_EQ(a.state, b.state);
  EXPECT_EQ(a.code, b.code);
  EXPECT_EQ(a.occurrence, b.occurrence);
  EXPECT_EQ(a.stateItems, b.stateItems);
  EXPECT_EQ(a.stateShown, b.stateShown);
  EXPECT_EQ(a.roomShown, b.roomShown);
  EXPECT_EQ(a.values.Header, b.values.Header);
  EXPECT_EQ(a.values.Condition.Items, b.values.Condition.Items);
  EXPECT_EQ(a.values.Condition.Selected, b.values.Condition.Selected);
  EXPECT_EQ(a.values.Condition.StateChecker1, b.values.Condition.StateChecker1);
  EXPECT_EQ(a.values.MusicTrack1, b.values.MusicTrack1);
  EXPECT_EQ(a.values.MusicControl1, b.values.MusicControl1);
  EXPECT_EQ(a.values.XYScroll1, b.values.XYScroll1);
  EXPECT_EQ(a.values.BgData, b.values.BgData);
  EXPECT_EQ(a.values.CountBars, b.values.CountBars);
  EXPECT_EQ(a.values.SaveWarning, b.values.SaveWarning);
  EXPECT_EQ(a.values.ViewScroll, b.values.ViewScroll);
  EXPECT_EQ(a.values.Tileset, b.values.Tileset);
  EXPECT_EQ(a.values.CreSet, b.values.CreSet);
  EXPECT_EQ(a.values.CreSetEnabled, b.values.CreSetEnabled);
  EXPECT_EQ(a.values.Condition.Enabled, b.values.Condition.Enabled);
  EXPECT_EQ(a.values.MusicTrackItems, b.values.MusicTrackItems);
  EXPECT_TRUE(a.values == b.values);
  EXPECT_TRUE(a.layer1 == b.layer1);
  EXPECT_TRUE(a.layer2 == b.layer2);
  EXPECT_TRUE(a.bts == b.bts);
  EXPECT_EQ(a.scroll, b.scroll);
  EXPECT_EQ(a.pointers, b.pointers);
  EXPECT_EQ(a.changed, b.changed);
}

// The rest of the room on screen and of what the tool windows hold unsaved: populations, the scroll-PLM
// marks, the tileset's colours and tables, the Mode 7 map.
struct Held {
  std::vector<room::EnemyPopulationEntry> enemies;
  std::vector<room::PLMPopulationEntry> plms;
  bool scrollPlmMode = false;
  std::vector<uint8_t> scrollPlmMarks;
  render::TilesetPalette editPalette{}, displayPalette{};
  Bytes creTable, sceTable;
  bool mode7 = false;
  std::array<uint8_t, 16384> mode7Map{};
  std::string tilesetCaption;
};

Held HeldOf(OnScreen& t) {
  const app::Program& p = t.program();
  return {p.room.EnemyPopulation,           p.room.PlmPopulation,          p.shell.ScrollPlmMode,
          p.room.ScrollPlmData,             p.tileset.Sheets.EditPalette,  p.tileset.Sheets.DisplayPalette,
          p.tileset.Sheets.CreTileTable,    p.tileset.Sheets.SceTileTable, p.tileset.Mode7Active,
          p.tileset.Mode7Map,               p.toolWindows.TilesetPlainCaption};
}

void ExpectHeld(const Held& a, const Held& b) {
  EXPECT_EQ(a.enemies, b.enemies);
  EXPECT_EQ(a.plms, b.plms);
  EXPECT_EQ(a.scrollPlmMode, b.scrollPlmMode);
  EXPECT_EQ(a.scrollPlmMarks, b.scrollPlmMarks);
  EXPECT_TRUE(a.editPalette == b.editPalette) << "the tileset editor's colours";
  EXPECT_TRUE(a.displayPalette == b.displayPalette) << "the colours drawn";
  EXPECT_TRUE(a.creTable == b.creTable);
  EXPECT_TRUE(a.sceTable == b.sceTable);
  EXPECT_EQ(a.mode7, b.mode7);
  EXPECT_TRUE(a.mode7Map == b.mode7Map) << "the Mode 7 map";
  EXPECT_EQ(a.tilesetCaption, b.tilesetCaption);
}

// ---------------------------------------------------------------------------------------------------
// What the windows show.

// The program's own windows: the main window and the tool windows built so far.
std::vector<QWidget*> ProgramWindows(OnScreen& t) {
  std::vector<QWidget*> windows = {t.m};
  for (int i = 0; i < shell::kToolWindowCount; ++i)
    if (t.m->toolWindows().Exists(i)) windows.push_back(t.m->toolWindows().Window(i));
  return windows;
}

// Every widget of those windows, each once (the tool windows are the main window's children).
std::vector<QWidget*> WindowWidgets(OnScreen& t) {
  std::vector<QWidget*> out;
  for (QWidget* w : ProgramWindows(t)) {
    out.push_back(w);
    for (QWidget* c : w->findChildren<QWidget*>())
      if (c->window() == w) out.push_back(c);
  }
  return out;
}

std::string PathOf(const QWidget* w) {
  QStringList parts;
  for (const QWidget* x = w; x; x = x->isWindow() ? nullptr : x->parentWidget())
    parts.prepend(x->objectName().isEmpty() ? QString(x->metaObject()->className()) : x->objectName());
  return parts.join('/').toStdString();
}

bool IsTaskLog(OnScreen& t, const QWidget* w) {
  return t.m->toolWindows().Exists(shell::kTaskLog) && w == t.m->toolWindows().Window(shell::kTaskLog);
}

// The task log's lines are what a pass reports, and Find Index shows the log on what it found: the
// log's list and its showing are no value of the room.
bool IsTheLogsList(OnScreen& t, const QWidget* w) {
  return w != w->window() && IsTaskLog(t, w->window());
}
bool IsTheLogsShowing(const QAction* a) {
  return a->objectName() == "mnuLog" || a->objectName() == QStringLiteral("mnuWindows(%1)").arg(shell::kTaskLog);
}

std::string ValueOf(OnScreen& t, QWidget* w) {
  QString v;
  if (IsTaskLog(t, w)) v = "the task log";
  else if (w->isWindow()) v = w->isVisible() ? (w->isEnabled() ? "shown" : "shown disabled") : "hidden";
  else v = w->isVisibleTo(w->window()) ? (w->isEnabled() ? "shown" : "shown disabled") : "hidden";
  if (w->isWindow()) v += " title=" + w->windowTitle();
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    v += QStringLiteral(" index=%1 text=%2 items=").arg(c->currentIndex()).arg(c->currentText());
    for (int i = 0; i < c->count(); ++i) v += c->itemText(i) + "|";
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    v += " text=" + e->text();
  } else if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
    v += QStringLiteral(" value=%1 of %2-%3").arg(s->value()).arg(s->minimum()).arg(s->maximum());
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    v += " text=" + b->text();
    if (b->isCheckable()) v += b->isChecked() ? " checked" : " unchecked";
  } else if (auto* n = qobject_cast<QSpinBox*>(w)) {
    v += QStringLiteral(" value=%1").arg(n->value());
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    v += " text=" + l->text();
  }
  return v.toStdString();
}

struct Picture {
  std::string name;
  QImage image;
};

struct Shown {
  std::map<const QObject*, std::pair<std::string, std::string>> values;  // name, value
  std::map<const QObject*, Picture> pictures;
  QImage canvas;  // the room canvas's surface
  int32_t canvasX = 0, canvasY = 0;
  std::vector<room::Marker> enemyMarkers, plmMarkers;
};

Shown ShownOf(OnScreen& t) {
  Shown s;
  for (QWidget* w : WindowWidgets(t)) {
    if (IsTheLogsList(t, w)) continue;
    s.values[w] = {PathOf(w), ValueOf(t, w)};
    if (auto* box = qobject_cast<tileset::PictureBox*>(w)) s.pictures[w] = {PathOf(w), box->Image().copy()};
    if (auto* m7 = qobject_cast<editing::Mode7Level*>(w)) s.pictures[w] = {PathOf(w), m7->Picture().copy()};
  }
  for (QAction* a : t.m->findChildren<QAction*>()) {
    if (a->objectName().isEmpty() || IsTheLogsShowing(a)) continue;
    const std::string v = std::string(a->isEnabled() ? "enabled" : "disabled") +
                          (a->isCheckable() ? (a->isChecked() ? " checked" : " unchecked") : "") +
                          " text=" + a->text().toStdString();
    s.values[a] = {"action " + a->objectName().toStdString(), v};
  }
  const render::CanvasSurface& canvas = t.program().levelView.RoomLevel;
  s.canvas = canvas.Image.Image().copy();
  s.canvasX = canvas.OriginX;
  s.canvasY = canvas.OriginY;
  const room::MarkerSet& markers = t.program().room.Markers;
  s.enemyMarkers.assign(markers.EnemyBox.begin(), markers.EnemyBox.end());
  s.plmMarkers.assign(markers.PLMBox.begin(), markers.PLMBox.end());
  return s;
}

void ExpectMarkersAlike(const std::vector<room::Marker>& a, const std::vector<room::Marker>& b, const char* kind) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Enabled, b[i].Enabled) << kind << " marker " << i;
    EXPECT_EQ(a[i].Visible, b[i].Visible) << kind << " marker " << i;
    EXPECT_EQ(a[i].Rect(), b[i].Rect()) << kind << " marker " << i;
    EXPECT_TRUE(a[i].Picture == b[i].Picture) << kind << " marker " << i << "'s picture";
  }
}

// Every window shows what it showed: values, marks, titles, pictures, the canvas and its markers.
void ExpectShownAlike(const Shown& after, const Shown& before) {
  std::vector<std::string> differ;
  for (const auto& [w, was] : before.values) {
    const auto now = after.values.find(w);
    if (now != after.values.end() && now->second.second != was.second)
      differ.push_back(was.first + " showed \"" + was.second + "\", now \"" + now->second.second + "\"");
  }
  std::sort(differ.begin(), differ.end());
  for (size_t i = 0; i < differ.size() && i < 12; ++i) ADD_FAILURE() << differ[i];
  EXPECT_EQ(differ.size(), 0u) << "controls that show something else";
  for (const auto& [w, was] : before.pictures) {
    const auto now = after.pictures.find(w);
    if (now == after.pictures.end()) continue;
    EXPECT_TRUE(now->second.image == was.image) << was.name << " shows another picture";
  }
  EXPECT_TRUE(after.canvas == before.canvas) << "the room canvas shows another picture";
  EXPECT_EQ(after.canvasX, before.canvasX);
  EXPECT_EQ(after.canvasY, before.canvasY);
  ExpectMarkersAlike(after.enemyMarkers, before.enemyMarkers, "enemy");
  ExpectMarkersAlike(after.plmMarkers, before.plmMarkers, "PLM");
}

// Counts, while it lives, every value signal of the windows' controls: a list filled or picked, a box,
// bar, spin box or button set anew. Windows disabled and enabled around a step emit none of these.
class Watch {
 public:
  Watch(OnScreen& t, const QString& usersOwn) {
    for (QWidget* w : WindowWidgets(t)) {
      if (IsTheLogsList(t, w) || (!usersOwn.isEmpty() && w->objectName() == usersOwn)) continue;
      const std::string name = PathOf(w);
      auto count = [this, name] { ++counts_[name]; };
      if (auto* c = qobject_cast<QComboBox*>(w)) {
        links_.push_back(QObject::connect(c, &QComboBox::currentIndexChanged, count));
        links_.push_back(QObject::connect(c, &QComboBox::currentTextChanged, count));
      } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        links_.push_back(QObject::connect(e, &QLineEdit::textChanged, count));
      } else if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
        links_.push_back(QObject::connect(s, &QAbstractSlider::valueChanged, count));
      } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        links_.push_back(QObject::connect(b, &QAbstractButton::toggled, count));
      } else if (auto* n = qobject_cast<QSpinBox*>(w)) {
        links_.push_back(QObject::connect(n, &QSpinBox::valueChanged, count));
      }
    }
  }
  ~Watch() {
    for (const auto& link : links_) QObject::disconnect(link);
  }
  void ExpectNone() const {
    int shown = 0;
    for (const auto& [name, n] : counts_)
      if (++shown <= 12) ADD_FAILURE() << name << " was set " << n << " times during the step";
    EXPECT_TRUE(counts_.empty()) << counts_.size() << " controls were filled or picked anew";
  }

 private:
  std::vector<QMetaObject::Connection> links_;
  std::map<std::string, int> counts_;
};

// ---------------------------------------------------------------------------------------------------
// The image, its layouts and the row's program.

enum class Layout { Plain, HeaderAdded, HeaderRemoved };

// The hall's first PLM, in both its populations, a scroll PLM whose list at $8F:9700 sets screen 4
// green, 1 red, 5 blue and names screen 9, outside the room.
constexpr int32_t kScrollListPc = 0x79700;
const Bytes kScrollList = {0x04, 0x02, 0x01, 0x00, 0x05, 0x01, 0x09, 0x01, 0x80};
constexpr int32_t kFxListPc = 0x19100;  // $83:9100, the one FX list of every state
constexpr int kSkreeEntry = 3;          // the variant's skree in the hall's default population
constexpr int32_t kSkreeYPc = fixtures::kDemoHallEnemiesPc + 16 * kSkreeEntry + 4;
constexpr uint32_t kMode7GraphicsSnes = fixtures::kDemoMode7GraphicsSnes;
constexpr int32_t kMode7Room = fixtures::kDemoMode7Room;
using fixtures::MakeTileset0Mode7;

struct Row : OnScreen {
  Row(Layout layout, const std::function<void(fixtures::DemoImage&)>& prepare)
      : OnScreen({.SecondEventState = true, .UnknownStateRoom = true, .SecondTileset = true, .HallSkree = true},
                 [layout, prepare](OnScreen& t) { Before(t, layout, prepare); }) {
    program().shell.Settings.EmulatorPath = std::string(VANTO_EMULATOR_STUB);
    m->RevealDebugSection();
    p.alerts.otherwise = shell::kAlertOK;
    if (layout == Layout::HeaderAdded) {
      m->mnuAddRemoveHeader[0]->trigger();
      EXPECT_EQ(program().shell.RomBase, 513);
    }
    if (layout == Layout::HeaderRemoved) {
      EXPECT_EQ(program().shell.RomBase, 513);
      m->mnuAddRemoveHeader[1]->trigger();
      EXPECT_EQ(program().shell.RomBase, 1);
    }
    p.alerts.otherwise = shell::kAlertCancel;
    // The windows a user keeps open beside the level editor.
    for (int i : {shell::kTileTable, shell::kFxEditor, shell::kTilesetEditor})
      if (!Tool(i)->isVisible()) m->mnuWindows[i]->trigger();
    QApplication::processEvents();
  }
  static void Before(OnScreen& t, Layout layout, const std::function<void(fixtures::DemoImage&)>& prepare) {
    if (prepare) {
      prepare(t.p.demo);
      EXPECT_TRUE(fixtures::WriteDemo(t.p.demo, t.p.dir.Path(), t.p.image));
    }
    if (layout == Layout::HeaderRemoved) {
      Bytes file(fixtures::kCopierHeaderSize, 0);
      const Bytes image = fixtures::ReadFileBytes(t.p.image);
      file.insert(file.end(), image.begin(), image.end());
      fixtures::WriteFileBytes(t.p.image, file);
    }
    TestRoomReady(t);
  }
  // The test room's files and a stand-in emulator that records what it was given.
  static void TestRoomReady(OnScreen& t) {
    t.p.dir.Write("Files/Data/music_names.txt",
                  std::string_view("00 = None\r\n05 = Title\r\n09 = Hall\r\n0C = Boss Fight\r\n"));
    const fs::path shipped = fs::path(VANTO_BUILD_FILES) / "testroom";
    const fs::path testroom = t.p.dir.Path() / "Files" / "testroom";
    fs::create_directories(testroom);
    for (const char* name : {"QuickPlay.bin", "QuickPlay.srm", "QuickPlay.ini"})
      fs::copy_file(shipped / name, testroom / name, fs::copy_options::overwrite_existing);
    qputenv("VANTO_STUB_RECORD", QByteArray::fromStdString((t.p.dir.Path() / "emulator-args.txt").string()));
  }

  // The titles' status messages run out, as eight seconds of the heartbeat's ticks would, and the
  // windows show the titles the program holds: a step that lets the timer run cannot change them.
  void SettleTitles() {
    shell::Heartbeat& heartbeat = m->toolWindows().heartbeat();
    for (int i = 0; i <= shell::kCaptionTimeoutTicks + 1; ++i) {
      heartbeat.LevelEditorCaptionTimeout();
      heartbeat.TilesetEditorCaptionTimeout();
      heartbeat.PaletteEditorCaptionTimeout();
    }
    m->toolWindows().SystemTimer1_Timer();
    QApplication::processEvents();
  }
  QWidget* Tool(int i) { return p.Tool(i); }
  editing::LevelEditor& editor() { return m->toolWindows().LevelEditor(); }
  tileset::TilesetEditor& tilesetEditor() { return m->TilesetEditor(); }
  objects::FX1Editor1& fxEditor() { return *static_cast<objects::FX1Editor1*>(Tool(shell::kFxEditor)); }
  editing::Mode7Level& mode7() { return editing::Mode7Canvas(*m); }
  // Where PC offset `pc` lies in the file as it is now.
  size_t At(int32_t pc) { return static_cast<size_t>(pc + program().shell.RomBase - 1); }
  Bytes Unpacked(int32_t pc) {
    auto rom = shell::RomFile::Open(p.image, program().shell.RomBase);
    EXPECT_TRUE(rom);
    return rom ? shell::DecompressFromImage(*rom, pc) : Bytes{};
  }
  int32_t TilesetBlock(const std::string& what) {
    for (const auto& [pc, name] : p.demo.TilesetBlocks)
      if (name == what) return pc;
    ADD_FAILURE() << "no tileset block " << what;
    return 0;
  }
  int32_t NextTilesetBlock(int32_t pc) {
    int32_t next = p.demo.TilesetDataEndPc;
    for (const auto& [b, name] : p.demo.TilesetBlocks)
      if (b > pc) next = std::min(next, b);
    return next;
  }
  // A save of the window's own: afterwards the image differs from the one before only in [from, to).
  void ExpectOnlyChanged(const Bytes& before, int32_t from, int32_t to, const char* what) {
    const Bytes after = Image();
    ASSERT_EQ(after.size(), before.size());
    int stray = 0;
    for (size_t i = 0; i < after.size(); ++i) {
      if (after[i] == before[i] || (i >= At(from) && i < At(to))) continue;
      if (++stray <= 4) ADD_FAILURE() << what << " changed PC $" << std::hex << i - At(0) << " outside its records";
    }
    EXPECT_EQ(stray, 0);
    EXPECT_FALSE(std::equal(after.begin() + static_cast<long>(At(from)), after.begin() + static_cast<long>(At(to)),
                            before.begin() + static_cast<long>(At(from))))
        << what << " wrote nothing";
  }

  // What an edit keeps to check its save by.
  uint32_t colour = 0;
  int colourIndex = 0;
  Bytes table;
  std::array<uint8_t, 16384> map{};
  std::vector<size_t> painted;
};

// ---------------------------------------------------------------------------------------------------
// The edits.

room::RoomStateData RecordOnScreen(OnScreen& t) {
  auto rom = shell::RomFile::Open(t.p.image, t.p.program.shell.RomBase);
  return room::RoomStateData::Read(rom->Read(t.RecordPc(), room::RoomStateData::kSize));
}

// The hall's entries, in list order: code and parameter bytes, read from the image.
std::vector<std::vector<uint8_t>> HallEntries(OnScreen& t) {
  auto rom = shell::RomFile::Open(t.p.image, t.p.program.shell.RomBase);
  const auto walk = room::WalkStates(*rom, t.p.demo.Rooms[0].HeaderPc, t.ws().MDBStates);
  std::vector<std::vector<uint8_t>> entries;
  for (const auto& st : walk.States) {
    const auto bytes = rom->Read(st.Pc, 3);
    entries.emplace_back(bytes.begin(), bytes.end());
  }
  return entries;
}

int PaintedBlock(OnScreen& t) {
  const auto& l1 = t.ws().Layer1;
  return static_cast<int>(std::find(l1.begin(), l1.end(), uint16_t{0x0123}) - l1.begin());
}

void Press(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button,
                  type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
}

// A click in screen s of the hall in the 8 x 8 zoom (screens of 128 pixels, three to a row).
void ClickScreen(Row& t, int s) {
  editing::LevelEditor& editor = t.editor();
  const QPoint at = editing_test::ShowCanvasPoint(editor, 8, QPointF(128 * (s % 3) + 70, 128 * (s / 3) + 40));
  editing_test::SendCanvasMouse(editor.RoomArea->RoomLevel, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  editing_test::SendCanvasMouse(editor.RoomArea->RoomLevel, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// The middle of Mode 7 canvas cell (col, row) in the widget's pixels.
QPoint Mode7Cell(Row& t, int col, int row) {
  const int size = t.program().levelView.LevelTileSize;
  return QPoint(col * size + size / 2, row * size + size / 2) - t.mode7().CanvasOrigin();
}

// An unsaved edit; the window's own save of it, checked against the image before it; and how the image
// shows, after the first Save Room, that the user's value was written.
struct Edit {
  const char* name;
  std::function<void(fixtures::DemoImage&)> prepare;  // the image it needs, before the program starts
  std::function<void(Row&)> make;
  std::function<void(Row&)> save;  // none: Save Room is its save
  std::function<void(Row&)> written;
  bool mode7View = false;  // the room canvas gives way to the Mode 7 map
};

const Edit kEdits[] = {
    {"an unsaved block edit", {}, [](Row& t) { t.Paint(); }, {},
     [](Row& t) {
       const auto image = t.Image();
       const auto level = lunar::DecompressToVector(image, t.At(t.LevelPc()));
       const size_t at = 2 + 2 * static_cast<size_t>(PaintedBlock(t));
       ASSERT_LT(at + 1, level.size());
       EXPECT_EQ(level[at] | level[at + 1] << 8, 0x0123);
     }},
    {"an unsaved condition change in a room with two states of one code", {},
     [](Row& t) {
       t.ShowState("E612");
       ASSERT_EQ(t.ws().LoadedOccurrence, 1);
       const int boss = t.m->RoomStatesCombo->findText("E629", Qt::MatchEndsWith);
       ASSERT_GE(boss, 0);
       t.m->RoomStatesCombo->setCurrentIndex(boss);
       emit t.m->RoomStatesCombo->activated(boss);
     },
     {},
     [](Row& t) {
       const auto entries = HallEntries(t);
       ASSERT_EQ(entries.size(), 3u);
       EXPECT_EQ(entries[0], (std::vector<uint8_t>{0x29, 0xE6, 0x0E}));
       EXPECT_EQ(entries[1], (std::vector<uint8_t>{0x12, 0xE6, 0x0F})) << "the other state of that code";
       EXPECT_EQ(t.p.program.mainForm.NewStateText1.substr(0, 4), "E629");
       EXPECT_EQ(t.ws().LoadedStateCode, "E629");
     }},
    {"an unsaved scroll value", {},
     [](Row& t) {
       t.m->mnuLevelTileSize[5]->trigger();
       QApplication::processEvents();
       ASSERT_EQ(t.p.program.levelView.LevelTileSize, 8);
       ClickScreen(t, 1);
       ASSERT_EQ(t.ws().ScrollData.Screens[1], 2);
     },
     {}, [](Row& t) { EXPECT_EQ(t.Image()[t.At(t.ws().ScrollDataPc + 1)], 2); }},
    {"an unsaved music, BG Data and pointer-box choice", {},
     [](Row& t) {
       const int boss = t.m->MusicTrack1->findText("0C", Qt::MatchStartsWith);
       ASSERT_GE(boss, 0);
       ASSERT_NE(boss, t.m->MusicTrack1->currentIndex());
       t.m->MusicTrack1->setCurrentIndex(boss);
       t.m->Layer2TypeCheck[1]->click();
       QLineEdit* fx = t.m->findChild<QLineEdit*>(QStringLiteral("PointerText1(%1)").arg(room::kFxBox));
       ASSERT_NE(fx, nullptr);
       fx->setText("9110");
       ASSERT_EQ(t.ws().PointerPanel.PointerText1[room::kFxBox], "9110");
     },
     {},
     [](Row& t) {
       const room::RoomStateData d = RecordOnScreen(t);
       EXPECT_EQ(d.MusicData, 0x0C);
       EXPECT_EQ(room::Layer2SettingsFor(d.Layer2Scroll).Layer2TypeCheck, 1);
     }},
    {"a scroll PLM's list open in the scroll-PLM mode with a changed mark",
     [](fixtures::DemoImage& demo) {
       demo.Rom.WritePc(kScrollListPc, kScrollList);
       for (int32_t pc : {0x79600, 0x79640}) demo.Rom.WritePc(pc, {0x03, 0xB7, 0x2E, 0x17, 0x00, 0x97});
     },
     [](Row& t) {
       // "Edit PLM Scroll Data" of the PLM editor, opened on the scroll PLM's marker.
       const bool opened = editing_test::RightClickMarker(
           t.editor(), t.program().levelView.LevelTileSize, t.program().room.Markers.PLMBox[0].Rect(),
           [](QDialog& d) { d.findChild<QPushButton*>("EditPLMScroll")->click(); });
       ASSERT_TRUE(opened);
       ASSERT_TRUE(t.program().shell.ScrollPlmMode);
       ASSERT_EQ(t.program().levelView.LevelTileSize, 8);
       ASSERT_EQ(t.program().room.ScrollPlmData, (Bytes{0, 1, 0, 0, 3, 2}));
       ClickScreen(t, 1);  // 1 -> 2: the list keeps its length
       ASSERT_EQ(t.program().room.ScrollPlmData, (Bytes{0, 2, 0, 0, 3, 2}));
     },
     [](Row& t) {
       const Bytes before = t.Image();
       QTest::keyClick(t.Canvas(), Qt::Key_S, Qt::ControlModifier);
       t.ExpectOnlyChanged(before, kScrollListPc, kScrollListPc + static_cast<int32_t>(kScrollList.size()),
                           "Ctrl+S in the scroll-PLM mode");
     },
     [](Row& t) {
       const Bytes image = t.Image();
       EXPECT_EQ(Bytes(image.begin() + static_cast<long>(t.At(kScrollListPc)),
                       image.begin() + static_cast<long>(t.At(kScrollListPc)) + 9),
                 (Bytes{0x01, 0x01, 0x04, 0x02, 0x05, 0x01, 0x09, 0x01, 0x80}))
           << "the marks, screen by screen, and the screen outside the room";
     }},
    {"an FX field typed in the FX editor",
     [](fixtures::DemoImage& demo) { demo.Rom.WritePc(kFxListPc + 2, {0xB0, 0x01}); },
     [](Row& t) {
       QLineEdit* height = t.fxEditor().FXLiquidOption(0);
       ASSERT_EQ(height->text(), "01B0");
       ASSERT_TRUE(height->isEnabled());
       height->selectAll();
       QTest::keyClicks(height, "01B8");
       ASSERT_EQ(height->text(), "01B8");
     },
     [](Row& t) {
       const Bytes before = t.Image();
       t.Tool(shell::kFxEditor)->findChild<QPushButton*>("CmdSaveLoadFX(0)")->click();
       QApplication::processEvents();
       t.ExpectOnlyChanged(before, kFxListPc + 2, kFxListPc + 4, "Save FX Data");
     },
     [](Row& t) {
       const Bytes image = t.Image();
       EXPECT_EQ(image[t.At(kFxListPc + 2)] | image[t.At(kFxListPc + 3)] << 8, 0x01B8);
     }},
    {"a tileset colour changed in the tileset editor", {},
     [](Row& t) {
       tileset::TilesetEditor& e = t.tilesetEditor();
       t.colourIndex = 2 * 16 + 3;  // a rock colour of the hall's blocks
       Press(e.Palette1, QPoint(12 * 3 + 5, 16 * 2 + 5));
       ASSERT_EQ(t.program().tileTable.EditPaletteSelection, t.colourIndex);
       e.RGBScroll1[2]->setValue(e.RGBScroll1[2]->value() == 31 ? 0 : 31);  // its red
       t.colour = t.program().tileset.Sheets.EditPalette[static_cast<size_t>(t.colourIndex)];
       ASSERT_NE(t.colour, t.program().tileset.Sheets.DisplayPalette[static_cast<size_t>(t.colourIndex)]);
     },
     [](Row& t) {
       const int32_t palette = t.TilesetBlock("Demo tileset palette");
       ASSERT_EQ(t.program().tileset.TilesetPalettePc, palette) << "the hall's tileset";
       const Bytes before = t.Image();
       t.tilesetEditor().PaletteSave1->click();
       QApplication::processEvents();
       t.ExpectOnlyChanged(before, palette, t.NextTilesetBlock(palette), "Save Palette");
     },
     [](Row& t) {
       const Bytes colours = t.Unpacked(t.TilesetBlock("Demo tileset palette"));
       const auto at = static_cast<size_t>(2 * t.colourIndex);
       ASSERT_LT(at + 1, colours.size());
       EXPECT_EQ(colours[at] | colours[at + 1] << 8, lunar::LunarPCtoSNESRGB(t.colour));
     }},
    {"a declined tile-table edit",
     {},
     [](Row& t) {
       const render::TilesetState& ts = t.program().tileset;
       char lines[64];
       std::snprintf(lines, sizeof lines, "%06X\r\n%06X\r\n%06X\r\n%06X\r\n", unsigned(ts.CreTablePc),
                     unsigned(ts.CreTablePc + 0x8000), unsigned(ts.SceTablePc), unsigned(ts.SceTablePc + 1));
       std::ofstream(t.program().shell.Located.TilesetEntriesPath, std::ios::binary | std::ios::trunc) << lines;
       tileset::TilesetEditor& e = t.tilesetEditor();
       e.SelectCell(0x100);  // a rock block the hall shows
       for (int q = 0; q < 4; ++q) e.TileTablePaletteCommand1[static_cast<size_t>(q)]->click();
       t.p.alerts.answers = {shell::kAlertCancel};  // alert 4: the SCE table does not fit its space
       e.TileTableSave1->click();
       QApplication::processEvents();
       ASSERT_TRUE(t.Asked(4));
       ASSERT_EQ(t.program().toolWindows.TilesetPlainCaption, " Tileset Editor   (SCE Table Not Saved)");
       t.table = ts.Sheets.SceTileTable;
       ASSERT_NE(t.table, t.Unpacked(ts.SceTablePc));
     },
     [](Row& t) {
       const int32_t sce = t.TilesetBlock("Demo tileset tile table");
       ASSERT_EQ(t.program().tileset.SceTablePc, sce) << "the hall's tileset";
       const Bytes before = t.Image();
       t.p.alerts.answers.clear();
       t.p.alerts.otherwise = shell::kAlertOK;
       t.tilesetEditor().TileTableSave1->click();
       QApplication::processEvents();
       t.ExpectOnlyChanged(before, sce, t.NextTilesetBlock(sce), "the tileset editor's Save");
       EXPECT_EQ(t.program().toolWindows.TilesetPlainCaption, " Tileset Editor");
     },
     [](Row& t) { EXPECT_EQ(t.Unpacked(t.TilesetBlock("Demo tileset tile table")), t.table); }},
    {"Mode 7 paints", MakeTileset0Mode7,
     [](Row& t) {
       ASSERT_TRUE(t.program().tileset.Mode7Active);
       t.m->mnuEnableMode7->trigger();
       ASSERT_FALSE(t.mode7().isHidden());
       QTest::mouseClick(&t.mode7(), Qt::RightButton, {}, Mode7Cell(t, 3, 2));  // picks map (6..7, 4..5)
       const auto before = t.program().tileset.Mode7Map;
       QTest::mouseClick(&t.mode7(), Qt::LeftButton, {}, Mode7Cell(t, 10, 5));  // paints map (20..21, 10..11)
       t.map = t.program().tileset.Mode7Map;
       for (size_t i = 0; i < t.map.size(); ++i)
         if (t.map[i] != before[i]) t.painted.push_back(i);
       ASSERT_FALSE(t.painted.empty());
     },
     [](Row& t) {
       const int32_t graphics = t.p.demo.Rom.SnesToPc(kMode7GraphicsSnes);
       const Bytes before = t.Image();
       QTest::keyClick(&t.mode7(), Qt::Key_S, Qt::ControlModifier);
       t.ExpectOnlyChanged(before, graphics, graphics + kMode7Room, "Ctrl+S on the Mode 7 map");
     },
     [](Row& t) {
       const Bytes data = t.Unpacked(t.p.demo.Rom.SnesToPc(kMode7GraphicsSnes));
       ASSERT_EQ(data.size(), render::kMode7GraphicsSize);
       for (size_t i : t.painted) EXPECT_EQ(data[2 * i], t.map[i]) << "map byte " << i;
     },
     true},
};

// ---------------------------------------------------------------------------------------------------
// The steps, with the windows as main() builds them.

struct Step {
  const char* name;
  std::function<void(Row&)> run;
  const char* id;
  const char* usersOwn = "";  // the control the user works the step with
  bool movesSkrees = false;
  bool onTheRoomCanvas = false;  // a key of the room canvas, which the Mode 7 view hides
};

void Click(Row& t, const char* name) {
  auto* b = t.m->findChild<QPushButton*>(name);
  ASSERT_NE(b, nullptr) << name;
  b->click();
}

const Step kSteps[] = {
    {"a failed room pick",
     [](Row& t) {
       t.m->MDBCombo->setCurrentIndex(2);
       ASSERT_TRUE(t.Asked(kAlertCorruptedRoomHeader));
     },
     "FailedPick", "MDBCombo"},
    {"the room-details export", [](Row& t) { Click(t, "cmdScanRooms"); }, "RoomDetailsExport"},
    {"Find Index", [](Row& t) { Click(t, "FindIndex(0)"); }, "FindIndex"},
    {"Show All Indexes", [](Row& t) { Click(t, "FindIndex(1)"); }, "ShowAllIndexes"},
    {"Save Bitmap > Area (Small)", [](Row& t) { t.m->findChild<QAction*>("mnuLevelToBitmap(1)")->trigger(); },
     "AreaBitmapSmall"},
    {"Skrees Up 2px", [](Row& t) { Click(t, "DebugCommand(2)"); }, "SkreesUp", "", true},
    {"Encrypt then Decrypt Room Data",
     [](Row& t) {
       Click(t, "EncryptLevels(0)");
       Click(t, "EncryptLevels(1)");
     },
     "EncryptThenDecrypt"},
    {"Ctrl+E's save into the copy",
     [](Row& t) {
       QWidget* canvas = t.Canvas();
       QTest::mouseMove(canvas, QPoint(13, 13));
       QTest::mouseMove(canvas, QPoint(10, 10));
       const fs::path record = t.p.dir.Path() / "emulator-args.txt";
       QTest::keyClick(canvas, Qt::Key_E, Qt::ControlModifier);
       EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(record); }, 20000)) << "the emulator was not started";
       EXPECT_TRUE(fs::exists(t.p.dir.Path() / "Files" / "temp" / "QuickPlay.SFC"));
     },
     "TestRoomSave", "", false, true},
};
constexpr int kStepCount = static_cast<int>(std::size(kSteps));

const char* LayoutName(Layout layout) {
  switch (layout) {
    case Layout::Plain: return "a plain image";
    case Layout::HeaderAdded: return "after Add Header";
    case Layout::HeaderRemoved: return "after Remove Header";
  }
  return "";
}
const char* LayoutId(Layout layout) {
  switch (layout) {
    case Layout::Plain: return "Plain";
    case Layout::HeaderAdded: return "HeaderAdded";
    case Layout::HeaderRemoved: return "HeaderRemoved";
  }
  return "";
}

void PrintTo(Layout layout, std::ostream* out) {
  *out << LayoutName(layout);
}

class RoomGivenBackTable : public ::testing::TestWithParam<std::tuple<int, Layout>> {};

TEST_P(RoomGivenBackTable, EveryEditOutlastsTheStepAndTheWindowsShowItStill) {
  const Step& step = kSteps[std::get<0>(GetParam())];
  const Layout layout = std::get<1>(GetParam());
  for (const Edit& edit : kEdits) {
    if (step.onTheRoomCanvas && edit.mode7View) continue;  // no block to test the room from
    SCOPED_TRACE(std::string(step.name) + ", " + LayoutName(layout) + ", " + edit.name);
    Row t(layout, edit.prepare);
    ASSERT_EQ(t.m->MDBCombo->count(), 3);
    ASSERT_EQ(t.ws().LoadedHeaderPc, t.p.demo.Rooms[0].HeaderPc);
    ASSERT_EQ(t.ws().EnemyPopulation.at(kSkreeEntry).Species, fixtures::kDemoSkreeSpecies);
    edit.make(t);
    if (::testing::Test::HasFatalFailure()) return;
    // The failed pick asks nothing: its value is the one after the questions.
    if (std::string(step.id) == "FailedPick") t.m->mnuSaveWarning->setChecked(false);
    t.p.alerts.answers.clear();
    t.p.alerts.otherwise = shell::kAlertOK;
    t.SettleTitles();

    const Bytes image = t.Image();
    const Now before = NowOf(t);
    Held held = HeldOf(t);
    Shown shown = ShownOf(t);
    const bool canvasShown = t.Canvas()->isVisible();
    {
      fixtures::ScriptedMessageBoxes boxes;
      Watch watch(t, step.usersOwn);
      step.run(t);
      watch.ExpectNone();
    }
    t.m->toolWindows().SystemTimer1_Timer();  // the windows show the titles the step left
    QApplication::processEvents();

    Bytes expected = image;
    if (step.movesSkrees) {
      // The image's skree moved, and the room on screen's with it, as a step of its own.
      const size_t y = t.At(kSkreeYPc);
      const auto moved = static_cast<uint16_t>((image[y] | image[y + 1] << 8) - 2);
      expected[y] = static_cast<uint8_t>(moved);
      expected[y + 1] = static_cast<uint8_t>(moved >> 8);
      for (size_t i = 0; i < held.enemies.size(); ++i) {
        if (held.enemies[i].Species != fixtures::kDemoSkreeSpecies) continue;
        held.enemies[i].Y = static_cast<uint16_t>(held.enemies[i].Y - 2);
        if (i < shown.enemyMarkers.size()) shown.enemyMarkers[i].Top -= 2.0 * t.program().levelView.LevelTileSize / 16;
      }
    }
    EXPECT_TRUE(t.Image() == expected) << "the step wrote into the image";
    ExpectSame(NowOf(t), before);
    ExpectHeld(HeldOf(t), held);
    ExpectShownAlike(ShownOf(t), shown);
    EXPECT_EQ(t.Canvas()->isVisible(), canvasShown);
    t.p.alerts.asked.clear();

    // The window's own save, then two Save Rooms: each writes only the room and state on screen, the
    // first the user's values.
    if (edit.save) edit.save(t);
    t.ExpectASaveWritesOnlyTheRoomOnScreen();
    edit.written(t);
    if (step.movesSkrees) {
      const Bytes now = t.Image();
      EXPECT_EQ(now[t.At(kSkreeYPc)] | now[t.At(kSkreeYPc) + 1] << 8, expected[t.At(kSkreeYPc)] | expected[t.At(kSkreeYPc) + 1] << 8)
          << "Save Room wrote the skree where it was before the step";
    }
    t.ExpectASaveWritesOnlyTheRoomOnScreen();
    if (std::string(edit.name).find("pointer-box") != std::string::npos) {
      // Save Pointers writes the typed pointer, not the image's.
      t.p.alerts.answers.clear();
      t.m->findChild<QPushButton*>("CmdSavePointersCheck")->click();
      EXPECT_EQ(RecordOnScreen(t).FxPtr, 0x9110);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, RoomGivenBackTable,
                         ::testing::Combine(::testing::Range(0, kStepCount),
                                            ::testing::Values(Layout::Plain, Layout::HeaderAdded, Layout::HeaderRemoved)),
                         [](const ::testing::TestParamInfo<RoomGivenBackTable::ParamType>& info) {
                           return std::string(kSteps[std::get<0>(info.param)].id) + "_" + LayoutId(std::get<1>(info.param));
                         });

// Skrees Up on an image it cannot write: the population is left as it was, in the image and on screen,
// and the room on screen keeps its unsaved edit.
TEST(RoomGivenBack, SkreesUpThatCannotWriteLeavesTheSkreeOnScreenWhereItWas) {
  Row t(Layout::Plain, {});
  t.Paint();
  t.p.alerts.otherwise = shell::kAlertOK;
  t.SettleTitles();
  const Bytes image = t.Image();
  const Now before = NowOf(t);
  const Held held = HeldOf(t);
  const Shown shown = ShownOf(t);
  {
    fixtures::ReadOnlyFile locked(t.p.image);
    fixtures::ScriptedMessageBoxes boxes;
    Watch watch(t, "");
    const size_t alerts = t.p.alerts.texts.size();
    Click(t, "DebugCommand(2)");
    watch.ExpectNone();
    QStringList notices;
    for (const auto& b : boxes.shown) notices << b.text;
    for (size_t i = alerts; i < t.p.alerts.texts.size(); ++i)
      if (QString::fromStdString(t.p.alerts.texts[i]).contains("Skrees")) notices << QString::fromStdString(t.p.alerts.texts[i]);
    EXPECT_EQ(notices.size(), 1) << "the population that could not be written is named once: "
                                 << notices.join(" | ").toStdString();
  }
  t.m->toolWindows().SystemTimer1_Timer();
  t.p.alerts.asked.clear();  // the pass names the room that never loads
  EXPECT_TRUE(t.Image() == image);
  ExpectSame(NowOf(t), before);
  ExpectHeld(HeldOf(t), held);
  ExpectShownAlike(ShownOf(t), shown);
  t.ExpectASaveWritesOnlyTheRoomOnScreen();
  const Bytes saved = t.Image();
  EXPECT_EQ(saved[t.At(kSkreeYPc)] | saved[t.At(kSkreeYPc) + 1] << 8, image[t.At(kSkreeYPc)] | image[t.At(kSkreeYPc) + 1] << 8);
}

// Encrypt Room Data after a failed pick, on an image whose bit 2 is set while its records are still
// plain: the pass makes them agree, reads the room on screen again (not the room that failed), and
// Save Room writes it, unsaved edits and all.
TEST(RoomGivenBack, EncryptRoomDataAfterAFailedPickLeavesTheRoomOnScreenSavable) {
  OnScreen t({.UnknownStateRoom = true});
  t.Paint();
  auto image = t.Image();
  image[static_cast<size_t>(t.p.program.shell.RomBase - 1)] |= 0x04;
  fixtures::WriteFileBytes(t.p.image, image);
  t.m->mnuSaveWarning->setChecked(false);
  t.p.alerts.otherwise = shell::kAlertOK;
  t.m->MDBCombo->setCurrentIndex(2);
  ASSERT_TRUE(t.Asked(kAlertCorruptedRoomHeader));
  t.p.alerts.asked.clear();
  const Now before = NowOf(t);
  t.m->findChild<QPushButton*>("EncryptLevels(0)")->click();
  EXPECT_TRUE(t.Asked(kAlertCorruptedRoomHeader)) << "the pass names the room it cannot convert";
  t.p.alerts.asked.clear();
  ExpectSame(NowOf(t), before);
  EXPECT_FALSE(t.ws().SaveRefusedUntilReopen);
  t.ExpectASaveWritesOnlyTheRoomOnScreen();
  EXPECT_FALSE(t.ws().RoomChanged) << t.p.program.toolWindows.LevelCaption;
}

// A picture taken while the state list file no longer knows a code of the room on screen's list: the
// pass reads its rooms beside the room on screen, which stays shown with its unsaved edit.
TEST(RoomGivenBack, APictureWhileTheStateListLostACodeOfTheRoomOnScreenLeavesItShown) {
  OnScreen t;
  t.Paint();
  const Now before = NowOf(t);
  const fs::path states = t.p.program.shell.Located.MdbStatePath;
  fixtures::ForgetStateCode(states, "E612");
  t.p.alerts.otherwise = shell::kAlertOK;
  t.m->findChild<QAction*>("mnuLevelToBitmap(1)")->trigger();
  EXPECT_TRUE(t.Canvas()->isVisible());
  const Now after = NowOf(t);
  EXPECT_EQ(after.room, before.room);
  EXPECT_EQ(after.state, before.state);
  EXPECT_EQ(after.stateItems, before.stateItems);
  EXPECT_TRUE(after.layer1 == before.layer1);
  EXPECT_TRUE(after.changed);
  EXPECT_EQ(t.ws().LoadedHeaderPc, t.p.demo.Rooms[0].HeaderPc);
}

}  // namespace given_back
}  // namespace
