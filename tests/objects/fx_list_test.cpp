// The FX list's edits and its write back into bank $83: adding and removing entries, what a save writes
// and where, what it refuses, and how much it writes past the list as it was read.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "objects/Fx1List.h"

namespace {

using objects::FX1Entry;
using objects::Fx1State;

constexpr size_t kImageSize = 0x50000;  // reaches the palette blend table at $4AA02

FX1Entry Entry(uint16_t door, uint16_t baseY) {
  return FX1Entry{.Door = door, .LiquidBaseY = baseY, .LiquidTargetY = 0xFFFF, .FxType = 0x06, .PaletteBlend = 0x0C};
}

// An image file with FX lists planted in bank $83, read and written through the program's own file access.
struct FxImage {
  QTemporaryDir dir;
  std::filesystem::path path = dir.filePath("fx.sfc").toStdString();
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kImageSize, 0xA5);

  void Put(uint16_t ptr, const std::vector<FX1Entry>& list, bool shortFfff = true) {
    size_t at = 0x10000 + ptr;
    for (const auto& e : list) {
      std::array<uint8_t, 16> raw{};
      e.Write(raw);
      // The game reads a closing $FFFF as its word alone; the bytes after it stay what they were.
      const size_t n = (shortFfff && e.Door == 0xFFFF) ? 2 : 16;
      std::copy_n(raw.begin(), n, bytes.begin() + static_cast<std::ptrdiff_t>(at));
      at += 16;
    }
  }
  void Save() { std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size()); }
  std::vector<uint8_t> Load() const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Reads the list as a state load does, from the file as it is now.
  Fx1State Read(uint16_t ptr, uint32_t entryDoorPc = 0) {
    auto rom = shell::RomFile::Open(path, 1);
    EXPECT_TRUE(rom);
    Fx1State fx;
    objects::ReloadFX1Data(fx, *rom, ptr, entryDoorPc);
    return fx;
  }
  // Plans and writes the save as "Save FX Data" does, the FX box holding `box`.
  objects::FxWritePlan Write(Fx1State& fx, const std::string& box) {
    const auto plan = objects::PlanFxWrite(fx, box, static_cast<int64_t>(bytes.size()));
    if (plan.Refusal == objects::FxSaveRefusal::None) {
      auto rom = shell::RomFile::Open(path, 1, shell::RomFile::Mode::ReadWrite);
      EXPECT_TRUE(rom && objects::WriteFxList(fx, *rom, plan));
    }
    return plan;
  }
};

TEST(FxListEdits, PlusSwapsTerminatorsInsertsCopiesAndRefusesDuplicates) {
  for (const char* typed : {"0000", "8000", "FFFF", "8a3c"}) EXPECT_TRUE(objects::CanAddFxDoor(typed)) << typed;
  for (const char* typed : {"1234", "0001", "7FFF", "800", "80000", "", "8G00"})
    EXPECT_FALSE(objects::CanAddFxDoor(typed)) << typed;

  FxImage img;
  // A state without FX: one row "$FFFF". Typing 0000 switches it to default FX with every field clear.
  img.Put(0x9000, {FX1Entry{.Door = 0xFFFF, .LiquidBaseY = 0x1234}}, false);
  img.Put(0x9100, {Entry(0x8A3C, 0x40), Entry(0x0000, 0x60)});
  img.Save();
  Fx1State fx = img.Read(0x9000);
  ASSERT_EQ(fx.DoorRows, std::vector<std::string>{"$FFFF"});
  EXPECT_EQ(objects::AddFxDoor(fx, "0000"), objects::FxAddResult::Swapped);
  EXPECT_EQ(fx.DoorRows, std::vector<std::string>{"$0000"});
  EXPECT_EQ(fx.CurrentFX1, FX1Entry{.Door = 0x0000});
  // And back.
  EXPECT_EQ(objects::AddFxDoor(fx, "FFFF"), objects::FxAddResult::Swapped);
  EXPECT_EQ(fx.DoorRows, std::vector<std::string>{"$FFFF"});

  fx = img.Read(0x9100);
  ASSERT_EQ(fx.SelectedRow, 1);
  EXPECT_EQ(objects::AddFxDoor(fx, "8A3C"), objects::FxAddResult::Nothing);
  EXPECT_EQ(objects::AddFxDoor(fx, "1234"), objects::FxAddResult::Nothing);
  EXPECT_EQ(fx.DoorRows.size(), 2u);
  // A new door goes before the selected row, as a copy of the selected entry.
  EXPECT_EQ(objects::AddFxDoor(fx, "9000"), objects::FxAddResult::Inserted);
  EXPECT_EQ(fx.DoorRows, (std::vector<std::string>{"$8A3C", "$9000", "$0000"}));
  EXPECT_EQ(fx.SelectedRow, 1);
  EXPECT_EQ(fx.CurrentFX1.LiquidBaseY, 0x60);
  EXPECT_EQ(fx.FX1Entries.size(), 3u);

  // "--" on row 0 of three leaves two, the former row 1 selected; the terminator stays.
  ASSERT_TRUE(objects::SelectFxRow(fx, 0));
  EXPECT_TRUE(objects::RemoveFxDoor(fx));
  EXPECT_EQ(fx.DoorRows, (std::vector<std::string>{"$9000", "$0000"}));
  EXPECT_EQ(fx.SelectedRow, 0);
  EXPECT_EQ(fx.CurrentFX1.LiquidBaseY, 0x60);
  ASSERT_TRUE(objects::SelectFxRow(fx, 1));
  EXPECT_FALSE(objects::CanRemoveFxDoor(fx));
  EXPECT_FALSE(objects::RemoveFxDoor(fx));
  EXPECT_EQ(fx.DoorRows.size(), 2u);
  EXPECT_FALSE(objects::SelectFxRow(fx, 2));
}

TEST(FxListSave, AddRemoveSaveReloadRoundTrips) {
  FxImage img;
  img.Put(0x9100, {Entry(0x8A3C, 0x40), Entry(0x8B00, 0x50), Entry(0x0000, 0x60)});
  img.Save();
  Fx1State fx = img.Read(0x9100, 0x18A3C);
  ASSERT_EQ(fx.SelectedRow, 0);

  // An edit of the shown entry, one door removed: the list shrinks and is written in place.
  fx.CurrentFX1.LiquidBaseY = 0x0123;
  fx.CurrentFX1.LiquidFlags = 0x81;
  const FX1Entry edited = fx.CurrentFX1;
  ASSERT_TRUE(objects::SelectFxRow(fx, 1));
  ASSERT_TRUE(objects::RemoveFxDoor(fx));
  ASSERT_TRUE(objects::SelectFxRow(fx, 0));
  fx.CurrentFX1 = edited;  // as the window packs its fields
  auto plan = img.Write(fx, "9100");
  EXPECT_EQ(plan.BytesBeyondList, 0u);
  Fx1State back = img.Read(0x9100, 0x18A3C);
  EXPECT_EQ(back.DoorRows, (std::vector<std::string>{"$8A3C", "$0000"}));
  EXPECT_EQ(back.FX1Entries, fx.FX1Entries);
  EXPECT_EQ(back.CurrentFX1, edited);

  // An added door takes its door from its row when written, and reads back as itself.
  ASSERT_TRUE(objects::SelectFxRow(back, 1));
  ASSERT_EQ(objects::AddFxDoor(back, "9000"), objects::FxAddResult::Inserted);
  back.CurrentFX1.LiquidBaseY = 0x77;
  plan = img.Write(back, "9100");
  EXPECT_EQ(plan.BytesBeyondList, 16u);  // one entry longer than read
  const Fx1State third = img.Read(0x9100, 0x19000);
  EXPECT_EQ(third.DoorRows, (std::vector<std::string>{"$8A3C", "$9000", "$0000"}));
  EXPECT_EQ(third.CurrentFX1.Door, 0x9000);
  EXPECT_EQ(third.CurrentFX1.LiquidBaseY, 0x77);
  // Saved again as it is, it fits the place it now has.
  Fx1State again = third;
  EXPECT_EQ(img.Write(again, "9100").BytesBeyondList, 0u);
}

TEST(FxListSave, TheNoFxTerminatorIsWrittenAsItsWordAlone) {
  FxImage img;
  img.Put(0x9100, {Entry(0x8A3C, 0x40), FX1Entry{.Door = 0xFFFF}});
  const size_t list = 0x19100;
  img.bytes[list + 0x12] = 0x42;  // what follows the closing word belongs to something else
  img.Save();
  // Saved with "$8A3C" shown: both entries, the closing $FFFF as its word.
  Fx1State fx = img.Read(0x9100, 0x18A3C);
  EXPECT_EQ(fx.ListBytes, 18u);
  fx.CurrentFX1.LiquidBaseY = 0x41;
  auto plan = img.Write(fx, "9100");
  EXPECT_EQ(plan.Bytes.size(), 18u);
  EXPECT_EQ(plan.BytesBeyondList, 0u);
  auto bytes = img.Load();
  EXPECT_EQ(bytes[list + 2], 0x41);
  EXPECT_EQ(bytes[list + 0x12], 0x42);

  // Saved with "$FFFF" shown: only the word $FFFF at the list's start; the state gets no FX.
  ASSERT_TRUE(objects::SelectFxRow(fx, 1));
  plan = img.Write(fx, "9100");
  EXPECT_EQ(plan.Bytes, (std::vector<uint8_t>{0xFF, 0xFF}));
  bytes = img.Load();
  EXPECT_EQ(bytes[list], 0xFF);
  EXPECT_EQ(bytes[list + 1], 0xFF);
  EXPECT_EQ(bytes[list + 2], 0x41);
  EXPECT_EQ(img.Read(0x9100).DoorRows, std::vector<std::string>{"$FFFF"});
}

TEST(FxListSave, RefusesPointersOutsideBank83AndTellsWhatAWriteRunsOver) {
  FxImage img;
  img.Put(0x9100, {Entry(0x8A3C, 0x40), Entry(0x0000, 0x60)});
  img.Put(0xFFE0, {Entry(0x8A3C, 0x40), Entry(0x0000, 0x60)});
  img.Save();
  using R = objects::FxSaveRefusal;
  struct Case {
    uint16_t statePtr;
    const char* box;
    R refusal;
  };
  const Case cases[] = {
      {0x0000, "9100", R::NoPointer},  {0x1234, "9100", R::InvalidPointer}, {0x9100, "0012", R::BadBoxPointer},
      {0x9100, "", R::BadBoxPointer},  {0x9100, "910", R::BadBoxPointer},   {0x9100, "91G0", R::BadBoxPointer},
      {0x9100, "7FFF", R::BadBoxPointer}, {0x9100, "FFF0", R::PastBank},    {0xFFE0, "FFE0", R::None},
      {0x9100, "9100", R::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " from " + std::to_string(c.statePtr));
    const Fx1State fx = img.Read(c.statePtr);
    const auto plan = objects::PlanFxWrite(fx, c.box, static_cast<int64_t>(img.bytes.size()));
    EXPECT_EQ(plan.Refusal, c.refusal);
  }
  // An image that ends inside the list's place refuses too.
  const Fx1State fx = img.Read(0x9100);
  EXPECT_EQ(objects::PlanFxWrite(fx, "9100", 0x19110).Refusal, R::PastImage);

  // A pointer typed elsewhere: the whole write lies outside the list read; a pointer inside the list
  // read counts only what runs past it.
  EXPECT_EQ(objects::PlanFxWrite(fx, "9200", kImageSize).BytesBeyondList, 32u);
  EXPECT_EQ(objects::PlanFxWrite(fx, "9110", kImageSize).BytesBeyondList, 16u);
  // Nothing the plan does changes the list in memory.
  EXPECT_EQ(fx.FX1Entries, img.Read(0x9100).FX1Entries);
}

TEST(FxPaletteBlend, ReadsThreeColoursFromTheBlendTable) {
  FxImage img;
  for (int i = 0; i < 3; ++i) {
    img.bytes[0x4AA0E + 2 * i] = static_cast<uint8_t>(0x1F << (i * 2));
    img.bytes[0x4AA0F + 2 * i] = static_cast<uint8_t>(i);
  }
  img.Save();
  auto rom = shell::RomFile::Open(img.path, 1);
  ASSERT_TRUE(rom);
  EXPECT_EQ(objects::ReadPaletteBlend(*rom, 0x0C), (std::array<uint16_t, 3>{0x001F, 0x017C, 0x02F0}));
}

}  // namespace
