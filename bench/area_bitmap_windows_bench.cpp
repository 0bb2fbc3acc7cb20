// "Save Bitmap" > "Area (Small)" and "Area (Large)" as the user starts them, over an image of the game's
// size (256 rooms in six areas, every third with a second state; the added rooms of each area take
// tileset 0 and tileset 1 in turn): the real main window and tool windows (built as the program builds
// them, offscreen unless QT_QPA_PLATFORM names another platform), the image opened at start-up on the
// hall (area 0: the hall, the store room and 43 added rooms), then the menu action, alert 15 or 16
// answered OK, until the .bmp file is written.
//
// Counters: rooms_in_area = rooms of the area in the image; rooms_drawn = those whose place in the
// written picture is not black (a map square no other room of the area covers, where it has one);
// tilesets_seen = how many different pictures the added rooms show (2: they differ only by tileset);
// picture_mb = the file's size; plain_write_ms = writing as many bytes to the same folder with a plain
// stream, the part of a run no pass can save.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "StartedProgram.h"
#include "app/Program.h"
#include "app/windows/MainWindow.h"
#include "fixtures/ManyRooms.h"
#include "room/RoomHeader.h"
#include "shell/Alerts.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMapColumns = 64, kMapRows = 32;  // map squares of the area picture

struct RunningProgram : bench::StartedProgram {
  RunningProgram()
      : StartedProgram(fixtures::BuildManyRoomDemo(fixtures::kMaxExtraRooms, {.SecondTileset = true})) {
    if (error.empty() && program.romInfo.RoomList.size() != demo.Rooms.size())
      error = "not every room is listed";
  }
};

std::unique_ptr<RunningProgram> gProgram;

struct MapRoom {
  int x = 0, y = 0, width = 0, height = 0;
  bool added = false;  // one of the added rooms, which all show the hall's level data
};

// The rooms of `area` as the image holds them (their headers, read from the built image).
std::vector<MapRoom> RoomsOfArea(const fixtures::DemoImage& demo, int area) {
  std::vector<MapRoom> rooms;
  for (size_t i = 0; i < demo.Rooms.size(); ++i) {
    const auto bytes = demo.Rom.ReadPc(demo.Rooms[i].HeaderPc, room::RoomHeader::kSize);
    const room::RoomHeader h = room::RoomHeader::Read(bytes);
    if (h.Area == area) rooms.push_back({h.MapX, h.MapY, h.Width, h.Height, i >= 2});
  }
  return rooms;
}

// A 24-bit .bmp read a square at a time, so a 384 MB picture is never held whole.
class BmpReader {
 public:
  explicit BmpReader(const fs::path& path) : in_(path, std::ios::binary) {
    std::array<unsigned char, 54> head{};
    if (!in_.read(reinterpret_cast<char*>(head.data()), head.size())) return;
    auto word = [&](size_t at, int bytes) {
      uint32_t v = 0;
      for (int i = 0; i < bytes; ++i) v |= uint32_t{head[at + static_cast<size_t>(i)]} << (8 * i);
      return v;
    };
    if (head[0] != 'B' || head[1] != 'M' || word(28, 2) != 24) return;
    width_ = static_cast<int>(word(18, 4));
    height_ = static_cast<int>(word(22, 4));
    offset_ = word(10, 4);
  }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // A few pixels of the side x side square at (x, y), as one number.
  uint64_t Sample(int x, int y, int side) {
    uint64_t hash = 1469598103934665603ull;
    if (x < 0 || y < 0 || x + side > width_ || y + side > height_) return 0;
    const std::streamoff stride = (static_cast<std::streamoff>(width_) * 3 + 3) & ~std::streamoff{3};
    std::array<char, 3> px{};
    for (int r = y; r < y + side; r += side / 8) {
      for (int c = x; c < x + side; c += side / 8) {
        in_.seekg(static_cast<std::streamoff>(offset_) + (height_ - 1 - r) * stride + std::streamoff{3} * c);
        if (!in_.read(px.data(), 3)) return 0;
        for (char b : px) hash = (hash ^ static_cast<unsigned char>(b)) * 1099511628211ull;
      }
    }
    return hash;
  }

  // Whether any pixel of the side x side square at (x, y) is not black.
  bool Lit(int x, int y, int side) {
    if (x < 0 || y < 0 || x + side > width_ || y + side > height_) return false;
    const std::streamoff stride = (static_cast<std::streamoff>(width_) * 3 + 3) & ~std::streamoff{3};
    std::vector<char> row(static_cast<size_t>(side) * 3);
    for (int r = y; r < y + side; ++r) {
      in_.seekg(static_cast<std::streamoff>(offset_) + (height_ - 1 - r) * stride + std::streamoff{3} * x);
      if (!in_.read(row.data(), static_cast<std::streamsize>(row.size()))) return false;
      if (std::any_of(row.begin(), row.end(), [](char c) { return c != 0; })) return true;
    }
    return false;
  }

 private:
  std::ifstream in_;
  int width_ = 0, height_ = 0;
  uint32_t offset_ = 0;
};

// Rooms whose place in the picture shows something; where rooms overlap, a room is judged by the
// squares it has alone, so that a neighbour cannot stand in for it.
int RoomsDrawn(BmpReader& bmp, const std::vector<MapRoom>& rooms, int side) {
  std::vector<int> owners(kMapColumns * kMapRows, 0);
  auto each = [](const MapRoom& r, auto&& f) {
    for (int y = r.y; y < std::min(r.y + r.height, kMapRows); ++y)
      for (int x = r.x; x < std::min(r.x + r.width, kMapColumns); ++x) f(x, y);
  };
  for (const MapRoom& r : rooms)
    each(r, [&](int x, int y) { ++owners[static_cast<size_t>(y * kMapColumns + x)]; });
  int drawn = 0;
  for (const MapRoom& r : rooms) {
    bool alone = false, lit = false;
    each(r, [&](int x, int y) { alone = alone || owners[static_cast<size_t>(y * kMapColumns + x)] == 1; });
    each(r, [&](int x, int y) {
      if (lit || (alone && owners[static_cast<size_t>(y * kMapColumns + x)] != 1)) return;
      lit = bmp.Lit(x * side, y * side, side);
    });
    if (lit) ++drawn;
  }
  return drawn;
}

// How many different pictures the added rooms that overlap no other room show: they share their level
// data, so only their tileset tells them apart.
int TilesetsSeen(BmpReader& bmp, const std::vector<MapRoom>& rooms, int side) {
  auto overlap = [](const MapRoom& a, const MapRoom& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  std::set<uint64_t> seen;
  for (size_t i = 0; i < rooms.size(); ++i) {
    if (!rooms[i].added) continue;
    bool alone = true;
    for (size_t j = 0; j < rooms.size(); ++j) alone = alone && (i == j || !overlap(rooms[i], rooms[j]));
    if (alone) seen.insert(bmp.Sample(rooms[i].x * side, rooms[i].y * side, side));
  }
  return static_cast<int>(seen.size());
}

double PlainWriteMs(const fs::path& beside, uintmax_t bytes) {
  const fs::path file = beside.parent_path() / "plain_write.bin";
  const std::vector<char> chunk(1 << 20, 0x55);
  QElapsedTimer t;
  t.start();
  {
    std::ofstream out(file, std::ios::binary);
    for (uintmax_t left = bytes; left > 0 && out;) {
      const auto n = static_cast<std::streamsize>(std::min<uintmax_t>(left, chunk.size()));
      out.write(chunk.data(), n);
      left -= static_cast<uintmax_t>(n);
    }
  }
  const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
  std::error_code ec;
  fs::remove(file, ec);
  return ms;
}

// `scale` 1 is Area (Small), 8 pixels a block; 2 is Area (Large), 16.
void AreaPicture(benchmark::State& state, int scale) {
  RunningProgram& p = *gProgram;
  if (!p.error.empty()) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  const QString name = QStringLiteral("mnuLevelToBitmap(%1)").arg(scale);
  auto* action = p.window->findChild<QAction*>(name);
  if (action == nullptr) {
    state.SkipWithError("no such menu action");
    return;
  }
  const std::string areaText = p.window->RegionCombo1->currentText().toStdString();
  const int area = p.window->RegionCombo1->currentIndex();
  if (area < 0 || areaText.size() < 2) {
    state.SkipWithError("no area is shown");
    return;
  }
  const fs::path file = p.image.parent_path() /
                        ("demo_" + areaText.substr(1) + (scale == 1 ? "_Area_Small.bmp" : "_Area_Large.bmp"));
  const int alert = 14 + scale;
  bool written = true, onlyItsAlert = true;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove(file, ec);
    p.alerts.asked.clear();
    p.alerts.answers = {shell::kAlertOK};
    QApplication::processEvents();  // the last run's repaints are not this one's
    state.ResumeTiming();

    action->trigger();

    state.PauseTiming();
    written = written && fs::exists(file);
    onlyItsAlert = onlyItsAlert && p.alerts.asked == std::vector<int32_t>{alert};
    state.ResumeTiming();
  }
  QApplication::processEvents();

  const std::vector<MapRoom> rooms = RoomsOfArea(p.demo, area);
  BmpReader bmp(file);
  const int drawn = written ? RoomsDrawn(bmp, rooms, 128 * scale) : 0;
  const int tilesets = written ? TilesetsSeen(bmp, rooms, 128 * scale) : 0;
  std::error_code ec;
  const uintmax_t bytes = fs::file_size(file, ec);
  state.counters["rooms_in_area"] = static_cast<double>(rooms.size());
  state.counters["rooms_drawn"] = drawn;
  state.counters["tilesets_seen"] = tilesets;
  state.counters["picture_mb"] = ec ? 0.0 : static_cast<double>(bytes) / (1024.0 * 1024.0);
  if (!ec) state.counters["plain_write_ms"] = PlainWriteMs(file, bytes);

  if (!written)
    state.SkipWithError("the picture was not written");
  else if (!onlyItsAlert)
    state.SkipWithError("an alert other than the picture's own was shown");
  else if (bmp.Width() != 8192 * scale || bmp.Height() != 4096 * scale)
    state.SkipWithError("the picture has the wrong size");
  else if (drawn == 0)
    state.SkipWithError("the picture is empty");
  else if (drawn != static_cast<int>(rooms.size()))
    state.SkipWithError("a room of the area is missing from the picture");
  else if (tilesets != 2)
    state.SkipWithError("the rooms do not show their two tilesets");
  else if (p.program.room.LoadedHeaderPc != p.demo.Rooms[0].HeaderPc)
    state.SkipWithError("the room is not back");
  fs::remove(file, ec);  // up to 384 MB
}

void BM_AreaSmallBitmap(benchmark::State& state) {
  AreaPicture(state, 1);
}
BENCHMARK(BM_AreaSmallBitmap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

void BM_AreaLargeBitmap(benchmark::State& state) {
  AreaPicture(state, 2);
}
BENCHMARK(BM_AreaLargeBitmap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWindowsBenchmarks(argc, argv, gProgram);
}
