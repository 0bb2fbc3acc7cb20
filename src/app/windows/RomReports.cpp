/*
 * Builds the ROM page's report tools and the Tools menu's "Save Bitmap" submenu: a room details
 * export and a linked-header search in one section, a PLM index search in another. Each command
 * returns at once when no image path is set. It then opens the image or runs RunRomWidePass over
 * the room states, and writes a file beside the image or lines to the log. The area picture keeps
 * events flowing during its pass. It stops the heartbeat timer and holds back a close of the main
 * window until the pass ends. WireRomReports parents the object to the main window, so the window
 * owns it.
 */
#include "app/windows/RomReports.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QCoreApplication>
#include <QEvent>
#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "app/ProgramDrawing.h"
#include "app/RomWidePass.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RoomList.h"
#include "app/windows/ToolWindowManager.h"
#include "room/Populations.h"
#include "room/RoomHeader.h"
#include "shell/Addresses.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/windows/HexKeys.h"
#include "shell/RomFile.h"
#include "tables/windows/MapEditor1.h"
#include "tileset/windows/PictureBox.h"
#include "tools/Bitmaps.h"
#include "tools/PlmIndex.h"
#include "tools/RoomHeaderSearch.h"
#include "tools/RoomReport.h"

namespace app {

namespace {

// Controls are placed at the designed spots, but never narrower than their text needs at the
// desktop's font: a column starts after the widest control of the one before it.
int Fit(QWidget* w, int x, int y, int minWidth, int height) {
  // The width is the larger of minWidth and the size hint. The return is the right edge, so
  // callers chain columns: x 6, hint 90 and minWidth 84 give 96.
  w->setGeometry(x, y, std::max(minWidth, w->sizeHint().width()), height);
  return x + w->width();
}

// A boxed label for the explanation beside a button; the parent owns it.
QLabel* Description(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setFrameShape(QFrame::Box);
  return l;
}

// The object name is kept apart from the caption, so the caption can differ from the control's
// identifier.
QPushButton* Button(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

// A pair of boxes of which exactly one is checked: clicking the checked one keeps it checked.
std::array<QCheckBox*, 2> OptionPair(QWidget* parent, const QString& name, const char* first, const char* second,
                                     int x, int y) {
  std::array<QCheckBox*, 2> boxes{};
  auto* group = new QButtonGroup(parent);
  group->setExclusive(true);
  const char* captions[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    QCheckBox* box = new QCheckBox(captions[i], parent);
    // The names come out as "FindMDBOption(0)" and "FindMDBOption(1)", for example.
    box->setObjectName(QStringLiteral("%1(%2)").arg(name).arg(i));
    // Each box is at least 50 wide with a 4-pixel gap after it: x 6 and a hint of 60 put the
    // second box at 70.
    x = Fit(box, x, y, 50, 20) + 4;
    group->addButton(box, i);
    boxes[static_cast<size_t>(i)] = box;
  }
  // The first option ("Append" or "Door") is the starting choice.
  boxes[0]->setChecked(true);
  return boxes;
}

std::string RomText(const shell::ShellState& s) { return s.RomPath.string(); }

constexpr int kSectionTwips = 1620;  // 108 pixels

}  // namespace

RomReports::RomReports(shell::MainWindow& window) : QObject(&window), w_(window) {
  BuildMdbTools();
  BuildPlmIndexTools();
  BuildBitmapMenu();
  // Both sections hold a row more than their designed height: their full height grows to it.
  for (QFrame* f : {w_.ROMFrame[1], w_.ROMFrame[2]}) {
    // Tag holds the designed height in twips, at 15 twips a pixel. A frame at least that tall
    // counts as full: with Tag 1200 (80 pixels), an 80-high frame grows to 108. Any other frame
    // keeps its size, but its Tag still records the new full height.
    const bool full = f->height() >= f->property("Tag").toInt() / 15;
    f->setProperty("Tag", kSectionTwips);
    if (full) f->resize(f->width(), kSectionTwips / 15);
  }
  w_.FitPages();
}

void RomReports::BuildMdbTools() {
  QFrame* f = w_.ROMFrame[2];
  cmdScanRooms = Button(f, "cmdScanRooms", "Export Room Details");
  MakeMDB = Button(f, "MakeMDB", "Search MDB Entries");
  // Both buttons share one width of at least 118, so both descriptions start at 12 + column.
  const int column = std::max({118, cmdScanRooms->sizeHint().width(), MakeMDB->sizeHint().width()});
  Fit(cmdScanRooms, 6, 22, column, 22);
  Fit(Description(f, "Compile all Room \ndata and Pointers"), 12 + column, 18, 112, 30);
  Fit(MakeMDB, 6, 54, column, 22);
  Fit(Description(f, "Search for linked \nRoom MDBs"), 12 + column, 50, 112, 30);
  FindMDBOption = OptionPair(f, "FindMDBOption", "Append", "New", 6, 82);
  connect(cmdScanRooms, &QPushButton::clicked, this, [this] { cmdScanRooms_Click(); });
  connect(MakeMDB, &QPushButton::clicked, this, [this] { MakeMDB_Click(); });
}

void RomReports::BuildPlmIndexTools() {
  QFrame* f = w_.ROMFrame[1];
  FindIndex[0] = Button(f, "FindIndex(0)", "Find Index");
  int x = Fit(FindIndex[0], 6, 22, 84, 22) + 4;
  x = Fit(new QLabel("$", f), x, 22, 10, 20);
  IndexSearch = new QLineEdit("000", f);
  IndexSearch->setObjectName("IndexSearch");
  // At most three hex digits; FilterHexKeys limits the keys the box accepts.
  IndexSearch->setMaxLength(3);
  shell::FilterHexKeys(IndexSearch);
  QFont mono("Courier New");
  mono.setStyleHint(QFont::Monospace);
  IndexSearch->setFont(mono);
  // Wide enough for "000" in the monospace font plus 14, never under 36.
  IndexSearch->setGeometry(x, 22, std::max(36, IndexSearch->fontMetrics().horizontalAdvance("000") + 14), 20);
  x += IndexSearch->width() + 6;
  // Hex letters are kept upper case, as the log lines write them.
  connect(IndexSearch, &QLineEdit::textEdited, this, [this](const QString& t) {
    // setText does not emit textEdited, so this does not call itself again.
    if (t != t.toUpper()) IndexSearch->setText(t.toUpper());
  });
  FindIndexOption = OptionPair(f, "FindIndexOption", "Door", "Item", x, 22);
  FindIndex[1] = Button(f, "FindIndex(1)", "Show All Indexes");
  // The descriptions start 6 pixels after the wider of 118 and this button.
  const int column = Fit(FindIndex[1], 6, 54, 118, 22) + 6;
  Fit(Description(f, "Search for specific \nPLM Indexes"), column, 50, 112, 30);
  Fit(Description(f, "Results in Log"), column, 84, 112, 20);
  for (int i = 0; i < 2; ++i)
    connect(FindIndex[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { FindIndex_Click(i); });
}

void RomReports::BuildBitmapMenu() {
  w_.mnuMainTools->addSeparator();
  QMenu* menu = w_.mnuMainTools->addMenu("Save Bitmap");
  menu->setObjectName("mnuSaveBitmap");
  const char* captions[4] = {"Room", "Area (Small)", "Area (Large)", "Map"};
  for (int i = 0; i < 4; ++i) {
    QAction* a = menu->addAction(captions[i]);
    a->setObjectName(QStringLiteral("mnuLevelToBitmap(%1)").arg(i));
    connect(a, &QAction::triggered, this, [this, i] { mnuLevelToBitmap_Click(i); });
    mnuLevelToBitmap[static_cast<size_t>(i)] = a;
  }
}

void RomReports::cmdScanRooms_Click() {
  Program& p = w_.program();
  if (p.shell.RomPath.empty()) return;
  const std::filesystem::path file = tools::RoomDetailsReportPath(p.shell.RomPath);
  shell::DeleteFile(file);  // no report of an earlier pass stays behind as if it were this one's
  tools::RoomDetailsReport report(RomText(p.shell));
  RomWidePassOptions options;
  options.Command = "Export Room Details";
  // Each visit lands in one of three groups: entries that name no address are skipped, loaded
  // states are reported in full, and states that could not be loaded are listed as unreadable.
  RunRomWidePass(p, w_.seams(), [&](const PassStateVisit& v) {
    if (v.NotAnAddress) {
      report.AddSkipped(v.RoomText);
    } else if (v.Loaded) {
      report.AddState(v.RoomText, v.Room->CurrentRoomHeader, v.StateItem, v.Room->CurrentStateData, v.FirstOfRoom);
    } else {
      report.AddUnreadable(v.RoomText, v.StateItem, v.FirstOfRoom);
    }
  }, options);
  // A failed write is only logged; the path is shortened to at most 50 characters.
  if (!shell::WriteFileWhole(file, report.Text())) {
    p.shell.log.LogLine("Room details could not be written to " +
                        shell::ShortenText(QString::fromStdString(file.string()), 50, 21, 25).toStdString());
  }
}

void RomReports::MakeMDB_Click() {
  Program& p = w_.program();
  if (p.shell.RomPath.empty()) return;
  const std::string current = w_.MDBCombo->currentText().toStdString();
  // "Append" searches from the whole room list; "New" searches only from the combo's current text.
  const bool append = FindMDBOption[0]->isChecked();
  const std::vector<std::string> starting = append ? p.romInfo.RoomList : std::vector<std::string>{current};
  const std::set<uint32_t> start = tools::RoomListOffsets(starting);
  // Entries that name no header are not searched from, but "Append" keeps them in the list.
  const std::vector<std::string> unreadable = tools::UnreadableRoomListEntries(starting);
  for (const std::string& e : unreadable) p.shell.log.LogLine(SkippedEntryLine("Search MDB Entries", e));
  // With no readable start, the room list is left as it was.
  if (start.empty()) return;
  std::set<uint32_t> found;
  {
    // The image is open only inside this block, while the search runs.
    auto rom = shell::RomFile::Open(p.shell.RomPath, p.shell.RomBase);
    if (!rom) {
      p.shell.log.LogLine("Search MDB Entries: the image cannot be read");
      return;
    }
    found = tools::SearchLinkedRooms(*rom, start);
  }
  std::vector<std::string> entries = tools::RoomListEntries(found);
  // Unreadable entries go at the end, after the found headers.
  if (append) entries.insert(entries.end(), unreadable.begin(), unreadable.end());
  const std::filesystem::path file = tools::RoomHeaderListPath(p.shell.RomPath);
  if (!shell::WriteFileWhole(file, tools::RoomHeaderListText(entries))) {
    p.shell.log.LogLine("Search MDB Entries: " +
                        shell::ShortenText(QString::fromStdString(file.string()), 50, 21, 25).toStdString() +
                        " could not be written");
  }
  // The result is the room list.
  shell::SetRoomList(w_, std::move(entries));
  // Selecting the room shown before loads it as any room pick does (asking about unsaved changes).
  std::string again = current;
  // Hex text is padded to five digits before it is selected again; other text is used as it is.
  if (const auto pc = shell::ParseHex(current)) again = shell::HexPad(*pc, 5);
  w_.SetRoomListText(again);
}

void RomReports::FindIndex_Click(int index) {
  Program& p = w_.program();
  if (p.shell.RomPath.empty()) return;
  const bool showAll = index == 1;
  // The "Item" box picks item PLMs; otherwise the search is for doors.
  const tools::PlmIndexKind kind =
      FindIndexOption[1]->isChecked() ? tools::PlmIndexKind::Item : tools::PlmIndexKind::Door;
  const std::string text = IndexSearch->text().toStdString();
  tools::PlmIndexSearch search(kind, showAll, tools::ParseIndexSearch(text), text);
  {
    auto rom = shell::RomFile::Open(p.shell.RomPath, p.shell.RomBase);
    // Each state's PLMs are read into a set of the search's own, without marker pictures.
    room::RoomWorkingSet scratch;
    scratch.PlmSearchPass = true;
    RomWidePassOptions options;
    options.Command = showAll ? "Show All Indexes" : "Find Index";
    RunRomWidePass(p, w_.seams(), [&](const PassStateVisit& v) {
      // States that did not load, or a failed image open, add nothing to the search.
      if (!v.Loaded || !rom) return;
      scratch.PLMLabel = v.Room->PLMLabel;
      room::LoadPLMPopulation(*rom, scratch, room::MarkerContext{});
      // The count is clamped to the population: a count of 40 over 32 entries uses 32, and a
      // negative count uses 0.
      const auto n = static_cast<size_t>(std::clamp<int>(scratch.EnemyPLMScroll1[1], 0,
                                                         static_cast<int>(scratch.PlmPopulation.size())));
      search.AddState(v.RoomText, v.StateItem, std::span(scratch.PlmPopulation).first(n));
    }, options);
  }
  std::string shortPath = shell::ShortenText(QString::fromStdString(RomText(p.shell)), 34, 13, 17).toStdString();
  bool written = true;
  // Only "Show All Indexes" writes a file; for "Find Index", written stays true and only log lines
  // come out.
  if (showAll) {
    written = shell::WriteFileWhole(tools::PlmIndexFilePath(p.shell.RomPath, kind), search.FileText(RomText(p.shell)));
  }
  if (written) {
    for (const std::string& line : search.LogLines(shortPath)) p.shell.log.LogLine(line);
  } else {
    p.shell.log.LogLine(std::string(kind == tools::PlmIndexKind::Door ? "Door" : "Item") +
                        " PLM Indexes could not be saved beside " + shortPath);
  }
  // The task log is brought up when something matched or the file could not be saved.
  if (search.Found() || !written) w_.seams().OpenWindows(shell::kTaskLog, -1);
}

void RomReports::mnuLevelToBitmap_Click(int index) {
  Program& p = w_.program();
  if (p.shell.RomPath.empty()) return;
  // Indexes 1 and 2 are the area pictures at small and large scale; 0 is the room and 3 is the
  // map.
  if (index == 1 || index == 2) {
    SaveAreaBitmap(index);
    return;
  }
  std::filesystem::path file;
  QImage picture;
  if (index == 0) {
    // The room picture needs a loaded room.
    if (p.room.LoadedHeaderPc < 0) return;
    file = tools::RoomBitmapPath(p.shell.RomPath, w_.MDBCombo->currentText().toStdString());
    // The whole room is drawn at the level view's current tile size.
    picture = tools::RoomBitmap(render::DrawWholeRoomPicture(p, p.levelView.LevelTileSize).Image());
  } else {
    file = tools::AreaBitmapPath(p.shell.RomPath, w_.RegionCombo1->currentText().toStdString(), "_Map.bmp");
    picture = w_.MapEditor1().MapPicture2->Image();
  }
  if (!tools::WriteBmp(file, picture)) {
    p.shell.log.LogLine("Save Bitmap: " +
                        shell::ShortenText(QString::fromStdString(file.string()), 50, 21, 25).toStdString() +
                        " could not be written");
  }
}

void RomReports::SaveAreaBitmap(int scale) {
  Program& p = w_.program();
  // The message depends on scale; any answer but OK ends before anything is read.
  if (p.shell.alerts.ShowMessage(14 + scale, shell::kAlertMaySuppress) != shell::kAlertOK) return;
  const int area = w_.RegionCombo1->currentIndex();
  // No area is selected.
  if (area < 0) return;
  const std::filesystem::path file = tools::AreaBitmapPath(
      p.shell.RomPath, w_.RegionCombo1->currentText().toStdString(), scale == 1 ? "_Area_Small.bmp" : "_Area_Large.bmp");
  QImage picture = tools::AreaBitmap(scale);
  // A null image means the area picture could not be allocated.
  if (picture.isNull()) {
    p.shell.log.LogLine("Save Bitmap: not enough memory for the area picture");
    return;
  }
  auto rom = shell::RomFile::Open(p.shell.RomPath, p.shell.RomBase);
  if (!rom) return;
  auto inArea = [&](int32_t headerPc) {
    return room::RoomHeader::Read(rom->Read(headerPc, room::RoomHeader::kSize)).Area == area;
  };
  int roomsInArea = 0;
  // Rooms are counted first to set the progress maximum. Entries that are not hex, or are above
  // 0xFFFFFF, are left out.
  for (const std::string& entry : p.romInfo.RoomList) {
    if (const auto pc = shell::ParseHex(entry); pc && *pc <= 0xFFFFFF && inArea(static_cast<int32_t>(*pc))) ++roomsInArea;
  }

  // The progress box takes the front while it is up; the window that had it gets it back afterwards,
  // so the keys go where they went before the picture.
  struct GiveFrontBack {
    QPointer<QWidget> window = QApplication::activeWindow();
    ~GiveFrontBack() {
      if (!window || !window->isVisible()) return;
      window->raise();
      window->activateWindow();
    }
  } frontBack;
  // Queued events run once a room, so the program keeps painting; the windows stay disabled, the
  // progress box (a window of its own, so it is not disabled with them) says how far the pass is,
  // the heartbeat's work and a close of the main window wait until the pass has ended.
  QProgressDialog progress(QStringLiteral("Drawing the rooms of the area..."), QString(), 0, roomsInArea);
  progress.setObjectName("AreaBitmapProgress");
  progress.setWindowTitle(QStringLiteral(" Create Area Screenshot"));
  // With an empty cancel text and these flags, the box has no cancel or close button, so the pass
  // runs to its end.
  progress.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  progress.setMinimumDuration(0);
  // With auto close and auto reset off, reaching the maximum neither hides nor resets the box
  // before the write.
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setLabelText(QStringLiteral("Rooms drawn: 0 of %1").arg(roomsInArea));
  // Wide enough for its title.
  progress.setMinimumWidth(progress.fontMetrics().horizontalAdvance(progress.windowTitle()) + 160);
  // Centred over the main window.
  progress.move(w_.geometry().center() - progress.rect().center());
  progress.show();
  QTimer* heartbeat = w_.toolWindows().SystemTimer1;
  const bool beating = heartbeat && heartbeat->isActive();
  // The heartbeat is stopped only if it was running, and restarted only in that case.
  if (beating) heartbeat->stop();
  // A close of the main window during the pass is held back until this guard goes out of scope.
  PassCloseGuard closeGuard(w_);
  int drawn = 0;

  RomWidePassOptions options;
  options.Bitmap = true;
  options.Command = "Save Bitmap";
  // Rooms of other areas are read (header only), not loaded.
  options.VisitRoom = [&](int32_t headerPc) {
    if (!progress.isEnabled()) progress.setEnabled(true);  // not one of the windows the pass disables
    // Pending events are handled once for each room visited.
    QCoreApplication::processEvents();
    return inArea(headerPc);
  };
  // 8 x scale pixels a block (128 x scale a map square), whatever the canvas's zoom. Each room is drawn
  // at 16 and halved for the small picture: at 8 the renderer draws the scroll editor's overlay.
  PassRoomDrawing drawing(p);
  RunRomWidePass(
      p, w_.seams(),
      [&](const PassStateVisit& v) {
        if (v.NotAnAddress) return;
        if (v.Loaded) {
          const room::RoomHeader& h = v.Room->CurrentRoomHeader;
          const render::PixelBuffer room = drawing.Draw(*v.Room, rom->ReadByte(0), 16);
          // The room goes at its map square: MapX 3 at large scale (2) lands at 3 × 128 × 2 = 768
          // pixels. OR-ing keeps the rooms drawn before it.
          tools::OrInto(picture, scale == 1 ? tools::Halve(room.Image()) : room.Image(), h.MapX * 128 * scale,
                        h.MapY * 128 * scale);
        }
        // Every visit with an address moves the count, loaded or not.
        ++drawn;
        progress.setValue(drawn);
        progress.setLabelText(QStringLiteral("Rooms drawn: %1 of %2").arg(drawn).arg(roomsInArea));
      },
      options);
  // The image is closed before the picture file is written.
  rom.reset();
  progress.setLabelText(QStringLiteral("Rooms drawn: %1 of %2. Writing the picture...").arg(drawn).arg(roomsInArea));
  // The label is repainted so the new text shows before the write blocks.
  progress.repaint();
  if (!tools::WriteBmp(file, picture)) {
    p.shell.log.LogLine("Save Bitmap: " +
                        shell::ShortenText(QString::fromStdString(file.string()), 50, 21, 25).toStdString() +
                        " could not be written");
  }
  progress.hide();
  if (beating) heartbeat->start();
}

RomReports::PassCloseGuard::PassCloseGuard(QWidget& window) : window_(window) { window_.installEventFilter(this); }

RomReports::PassCloseGuard::~PassCloseGuard() {
  window_.removeEventFilter(this);
  // The held close is replayed queued, after the filter is removed, so it reaches the window
  // normally.
  if (closeAsked_) QMetaObject::invokeMethod(&window_, [w = &window_] { w->close(); }, Qt::QueuedConnection);
}

bool RomReports::PassCloseGuard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Close) {
    // The close is refused for now and remembered for the destructor.
    event->ignore();
    closeAsked_ = true;
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// No pointer is kept: the main window, as the QObject parent, owns and deletes it.
void WireRomReports(shell::MainWindow& window) { new RomReports(window); }

}  // namespace app
