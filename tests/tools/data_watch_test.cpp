/*
 * Checks the ROM data watch against an image with three known bytes. ChangedDataChecker_Change
 * reads a box's address and size text and snapshots that range. Each WatchROMData call is one tick
 * that compares the file with the snapshot and returns a report text, empty when nothing is due.
 */
#include <gtest/gtest.h>

#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "shell/RomFile.h"
#include "tools/DataWatch.h"

namespace {

struct Watcher {
  fixtures::TempDir dir;
  shell::ShellState s;
  tools::DataWatcherState d;
  Watcher() {
    fixtures::RomBuilder rom;
    // These three bytes sit at PC 0x78000, which the watch box reaches as SNES 8F8000.
    rom.WritePc(0x78000, {0x12, 0x00, 0x77});
    s.RomPath = rom.SaveIn(dir);
    // RomBase 1 means no copier header, so PC offsets are file offsets.
    s.RomBase = 1;
  }
  void Poke(int64_t pc, uint8_t v) {
    auto rom = shell::RomFile::Open(s.RomPath, 1, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom);
    rom->WriteByte(pc, v);
  }
  // Ticks until a report comes, at most `ticks`; returns the tick (1-based) and the report.
  std::pair<int, std::string> Tick(int ticks) {
    for (int t = 1; t <= ticks; ++t) {
      auto r = tools::WatchROMData(s, d, 0);
      if (!r.empty()) return {t, r};
    }
    return {0, {}};
  }
};

TEST(DataWatch, AChangeIsReportedOnTheFourthTickWithTheSnapshotAsOld) {
  Watcher w;
  w.d.Watches[0].AddressText = "8F8000";
  w.d.Watches[0].SizeText = "03";
  // Applying the box takes the snapshot that later reports give as Old.
  tools::ChangedDataChecker_Change(w.s, w.d);
  EXPECT_EQ(w.Tick(10).first, 0);

  w.Poke(0x78000, 0x34);
  auto [tick, report] = w.Tick(10);
  // The report comes on the fourth tick after the change, not the first.
  EXPECT_EQ(tick, 4);
  EXPECT_EQ(report, "Address\t\tOld\tNew\n\n$078000\t\t$12\t$34");
  EXPECT_EQ(w.Tick(10).first, 0);  // no second report while it stays

  w.Poke(0x78000, 0x56);
  // Old is still the snapshot's $12, not the $34 of the last report.
  EXPECT_EQ(w.Tick(10).second, "Address\t\tOld\tNew\n\n$078000\t\t$12\t$56");
  // A byte going to 0 while its remembered value is still the first 0 is not reported.
  w.Poke(0x78002, 0x00);
  EXPECT_EQ(w.Tick(10).first, 0);
}

TEST(DataWatch, BoxesThatNameNoRangeNeverRead) {
  Watcher w;
  for (auto [address, size] :
       {std::pair{"8F8000", "00"}, std::pair{"78000", "03"}, std::pair{"8F80G0", "03"}}) {
    w.d.Watches[0].AddressText = address;
    w.d.Watches[0].SizeText = size;
    tools::ChangedDataChecker_Change(w.s, w.d);
    w.Poke(0x78000, 0x99);
    EXPECT_EQ(w.Tick(5).first, 0) << address << " " << size;
    EXPECT_TRUE(w.d.Watches[0].WatchSnapshot.empty());
  }
  EXPECT_TRUE(tools::WatchROMData(w.s, w.d, 1).empty());
}

}  // namespace
