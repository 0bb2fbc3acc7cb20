// A save writes over a record only while the file holds what this copy read of it: the bytes read and
// overwritten are compared under the lock before the first byte; this copy's own writes renew what is
// kept; what was not read, or was read of another file, is not compared.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>

#include "fixtures/DataFiles.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/TempDir.h"
#include "platform/lunar/Lunar.h"
#include "shell/Alerts.h"
#include "shell/CompressionBridge.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "shell/RomFile.h"
#include "shell/SaveJournal.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Image {
  fixtures::TempDir dir;
  std::filesystem::path path = dir / "image.sfc";
  Image() {
    Bytes b(0x8000);
    std::iota(b.begin(), b.end(), uint8_t{3});
    fixtures::WriteFileBytes(path, b);
  }
  // What this copy reads of [pc, pc + n), kept under `label`.
  std::shared_ptr<shell::KeptRead> Read(int64_t pc, size_t n, int romBase = 1) const {
    shell::KeepReads keep(path, romBase, "record $" + std::to_string(pc));
    auto rom = shell::RomFile::Open(path, romBase);
    EXPECT_TRUE(rom);
    rom->Read(pc, n);
    return keep.Take();
  }
  // Another program's write: straight into the file.
  void Elsewhere(int64_t offset, Bytes bytes) const {
    Bytes b = fixtures::ReadFileBytes(path);
    std::copy(bytes.begin(), bytes.end(), b.begin() + offset);
    fixtures::WriteFileBytes(path, b);
  }
  // A save of `bytes` at `pc` that relies on `kept`: true when it was written; `changed` names the record
  // when it was refused as saved elsewhere.
  bool Save(const std::shared_ptr<shell::KeptRead>& kept, int64_t pc, const Bytes& bytes, std::string* changed = nullptr,
            const std::filesystem::path& file = {}) const {
    const std::filesystem::path target = file.empty() ? path : file;
    shell::ImageWriteBatch batch(target);
    batch.Expect(kept);
    auto rom = shell::RomFile::Open(target, kept ? kept->RomBase() : 1, shell::RomFile::Mode::ReadWrite);
    bool ok = rom && rom->Write(pc, bytes);
    rom.reset();
    ok = batch.Finish() && ok;
    if (changed) *changed = batch.ChangedElsewhere();
    return ok;
  }
};

TEST(KeptRead, ASaveOverBytesAnotherProgramChangedSinceTheReadWritesNothingAndNamesTheRecord) {
  const struct {
    const char* name;
    int64_t changedAt;  // file offset another program wrote at
    int64_t savedAt;    // pc the save writes 4 bytes at
    bool refused;
  } cases[] = {
      {"changed inside what the save overwrites", 0x102, 0x100, true},
      {"changed where the save overwrites the read's last byte", 0x10F, 0x10F, true},
      {"changed inside the read, outside what the save writes", 0x108, 0x100, false},
      {"the save overwrites where nothing was read (a grown record's new space)", 0x112, 0x110, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image img;
    const auto kept = img.Read(0x100, 0x10);
    img.Elsewhere(c.changedAt, {0xEE});
    const Bytes before = fixtures::ReadFileBytes(img.path);
    std::string changed;
    EXPECT_EQ(img.Save(kept, c.savedAt, {1, 2, 3, 4}, &changed), !c.refused);
    EXPECT_EQ(changed, c.refused ? "record $256" : "");
    if (c.refused) EXPECT_EQ(fixtures::ReadFileBytes(img.path), before);
    else EXPECT_NE(fixtures::ReadFileBytes(img.path), before);
  }
}

// This copy's own writes, through a batch (any batch, not the one relying on the read) or outside one,
// renew what every live kept read holds of them; a whole-image command reads it again at its PCs.
TEST(KeptRead, ThisCopysOwnWritesNeverLookLikeAnotherProgramsSave) {
  Image img;
  const auto kept = img.Read(0x100, 0x10);
  ASSERT_TRUE(img.Save(nullptr, 0x104, {9, 9}));  // another editor's save of this copy
  {
    auto rom = shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom && rom->Write(0x10A, Bytes{7}) && rom->Flush());  // a write outside a batch
  }
  EXPECT_TRUE(img.Save(kept, 0x100, Bytes(0x10, 0x55)));

  // A header this copy added: the file moves by 512 bytes, the record stays at its PC.
  Bytes headered(0x200, 0);
  const Bytes plain = fixtures::ReadFileBytes(img.path);
  headered.insert(headered.end(), plain.begin(), plain.end());
  fixtures::WriteFileBytes(img.path, headered);
  shell::RewriteKeptReads(img.path, 513, plain, headered, shell::KeptRead::RewriteBy::ThisCopy);
  EXPECT_EQ(kept->RomBase(), 513);
  EXPECT_TRUE(img.Save(kept, 0x100, Bytes(0x10, 0x66)));
  EXPECT_EQ(fixtures::ReadFileBytes(img.path)[0x200 + 0x100], 0x66);
}

// The pointer a read followed to its record is compared at every save over the kept read, though the
// save does not write it; this copy's own write of it is no other program's, and a header this copy
// added moves it with the record.
TEST(KeptRead, APointerTheReadFollowedIsComparedThoughTheSaveDoesNotWriteIt) {
  const struct {
    const char* name;
    int64_t changedAt;  // file offset another program wrote at, or -1
    bool thisCopy;      // the write is this copy's own
    bool refused;
  } cases[] = {
      {"nothing changed", -1, false, false},
      {"another program changed the pointer", 0x41, false, true},
      {"this copy wrote the pointer", 0x41, true, false},
      {"another program changed a byte beside it", 0x42, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image img;
    const auto kept = img.Read(0x100, 0x10);
    const uint8_t pointer[2] = {0x00, 0x81};  // as the read followed it, not as the file holds it
    kept->Follow(0x40, pointer);
    img.Elsewhere(0x40, {0x00, 0x81});
    if (c.thisCopy) {
      ASSERT_TRUE(img.Save(nullptr, c.changedAt, {0x82}));
    } else if (c.changedAt >= 0) {
      img.Elsewhere(c.changedAt, {0x82});
    }
    const Bytes before = fixtures::ReadFileBytes(img.path);
    std::string changed;
    EXPECT_EQ(img.Save(kept, 0x100, {1, 2, 3, 4}, &changed), !c.refused);
    EXPECT_EQ(changed, c.refused ? "record $256" : "");
    if (c.refused) {
      EXPECT_EQ(fixtures::ReadFileBytes(img.path), before);
    }
  }

  Image img;
  const auto kept = img.Read(0x100, 0x10);
  kept->Follow(0x100, 2);  // a pointer inside what was read
  Bytes headered(0x200, 0);
  const Bytes plain = fixtures::ReadFileBytes(img.path);
  headered.insert(headered.end(), plain.begin(), plain.end());
  fixtures::WriteFileBytes(img.path, headered);
  shell::RewriteKeptReads(img.path, 513, plain, headered, shell::KeptRead::RewriteBy::ThisCopy);
  ASSERT_EQ(kept->Followed(), (std::vector<std::pair<int64_t, int64_t>>{{0x300, 0x302}}));
  img.Elsewhere(0x301, {0xEE});
  std::string changed;
  EXPECT_FALSE(img.Save(kept, 0x108, {1, 2}, &changed));
  EXPECT_EQ(changed, "record $256");
}

// A save's record at new places (level data or lists moved) is what this copy wrote there: another
// program's save over it is asked about at the next save. Another record's save adds nothing to it.
TEST(KeptRead, WhatASaveWroteAtNewPlacesIsKeptForTheNextSave) {
  Image img;
  const auto kept = img.Read(0x100, 0x10);
  ASSERT_TRUE(img.Save(kept, 0x200, {1, 2, 3, 4}));
  ASSERT_TRUE(img.Save(nullptr, 0x300, {1, 2, 3, 4}));
  img.Elsewhere(0x202, {0xEE});
  img.Elsewhere(0x302, {0xEE});
  std::string changed;
  EXPECT_FALSE(img.Save(kept, 0x200, {5, 6, 7, 8}, &changed));
  EXPECT_EQ(changed, "record $256");
  EXPECT_TRUE(img.Save(kept, 0x300, {5, 6, 7, 8}));
  // Kept once: a save over the old and the new place at once compares each byte with what was written.
  EXPECT_TRUE(img.Save(kept, 0x2FE, {9, 9, 9, 9}));
  img.Elsewhere(0x2FF, {0xEE});
  EXPECT_FALSE(img.Save(kept, 0x2F0, Bytes(0x20, 0x44), &changed));
}

// The test room's copy holds another program's save: a save into the copy does not compare the
// image's kept read with it, nor renew it.
TEST(KeptRead, ASaveIntoAnotherFileNeitherComparesNorRenewsTheImagesRead) {
  Image img;
  const auto kept = img.Read(0x100, 0x10);
  const std::filesystem::path copy = img.dir / "copy.sfc";
  img.Elsewhere(0x100, {0xEE});
  std::filesystem::copy_file(img.path, copy);
  EXPECT_TRUE(img.Save(kept, 0x100, {1, 2}, nullptr, copy));
  std::string changed;
  EXPECT_FALSE(img.Save(kept, 0x100, {1, 2}, &changed));
  EXPECT_EQ(changed, "record $256");
}

// The level data is kept as stored, at its compressed length: another program's change of the bytes
// just after the stream is not this record's.
TEST(KeptRead, TheLevelDataIsKeptAtItsStoredLength) {
  Image img;
  const Bytes stream = lunar::Compress(Bytes(40, 0x11));
  img.Elsewhere(0x1000, stream);
  std::shared_ptr<shell::KeptRead> kept;
  {
    shell::KeepReads keep(img.path, 1, "level data");
    auto rom = shell::RomFile::Open(img.path, 1);
    ASSERT_EQ(shell::DecompressFromImage(*rom, 0x1000).size(), 40u);
    kept = keep.Take();
  }
  ASSERT_EQ(kept->Ranges().size(), 1u);
  EXPECT_EQ(kept->Ranges()[0].bytes, stream);
  img.Elsewhere(0x1000 + int64_t(stream.size()), {0xEE});
  EXPECT_TRUE(img.Save(kept, 0x1000, Bytes(0x40, 0x22)));
  img.Elsewhere(0x1000, {0xEE});
  EXPECT_FALSE(img.Save(kept, 0x1000, Bytes(0x40, 0x22)));
}

// Another program's write in place, as one that takes no lock writes while this copy saves.
void WriteInPlace(const std::filesystem::path& path, int64_t offset, const Bytes& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(shell::PWriteWhole(fd, offset, bytes));
  ::close(fd);
}

// This copy's writes renew a kept byte only where the file held it as kept: a record rewritten whole
// (a pass that converts the record's pointer and writes back the rest as the file holds it) keeps
// another program's change asked about, through a batch or outside one; a write that changes nothing
// renews nothing.
TEST(KeptRead, ThisCopysWritesRenewOnlyWhereTheFileHeldWhatWasKept) {
  for (const bool inBatch : {true, false}) {
    SCOPED_TRACE(inBatch ? "through a batch" : "outside a batch");
    Image img;
    const auto kept = img.Read(0x100, 0x10);
    img.Elsewhere(0x105, {0xEE});  // another program's save of one byte
    Bytes record = fixtures::ReadFileBytes(img.path);
    record = Bytes(record.begin() + 0x100, record.begin() + 0x110);
    const Bytes asFound = record;
    record[0] ^= 0x40;  // the pointer converted, the rest as the file holds it now
    for (const Bytes& write : {record, asFound}) {
      if (inBatch) {
        ASSERT_TRUE(img.Save(nullptr, 0x100, write));
      } else {
        auto rom = shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite);
        ASSERT_TRUE(rom && rom->Write(0x100, write) && rom->Flush());
      }
    }
    std::string changed;
    EXPECT_FALSE(img.Save(kept, 0x100, Bytes(0x10, 0x55), &changed));
    EXPECT_EQ(changed, "record $256");
    EXPECT_EQ(fixtures::ReadFileBytes(img.path)[0x105], 0xEE);
    // Bytes this copy changed where the file held what was kept are its own: no question over them.
    EXPECT_TRUE(img.Save(kept, 0x100, Bytes(5, 0x55)));
  }
}

// A whole-image command of this copy takes its own changes into what is kept, and moves it with the
// positions; another program's save from before the command is still asked about. A patch's changes
// are not taken: the save over them asks, and the question names the patch.
TEST(KeptRead, AWholeImageRewriteKeepsAnotherProgramsSaveAndAPatchsBytesAskedAbout) {
  for (const auto by : {shell::KeptRead::RewriteBy::ThisCopy, shell::KeptRead::RewriteBy::Patch}) {
    const bool patch = by == shell::KeptRead::RewriteBy::Patch;
    SCOPED_TRACE(patch ? "a patch" : "this copy's command");
    Image img;
    const auto kept = img.Read(0x100, 0x10);
    const auto other = img.Read(0x200, 0x10);
    img.Elsewhere(0x10C, {0xEE});  // another program's save before the command
    const Bytes before = fixtures::ReadFileBytes(img.path);
    Bytes after(0x200 + before.size(), 0xFF);  // a header given, and a byte of each record changed by the command
    std::copy(before.begin(), before.end(), after.begin() + 0x200);
    after[0x200 + 0x102] ^= 0xFF;
    fixtures::WriteFileBytes(img.path, after);
    shell::RewriteKeptReads(img.path, 513, before, after, by);
    EXPECT_EQ(kept->RomBase(), 513);
    EXPECT_EQ(kept->PatchedSinceRead(), patch);
    EXPECT_FALSE(other->PatchedSinceRead());

    std::string changed;
    // Over the command's byte: this copy's command is this copy's; a patch is asked about.
    EXPECT_EQ(img.Save(kept, 0x100, Bytes(4, 0x55), &changed), !patch);
    // Over the other program's save: asked about either way.
    EXPECT_FALSE(img.Save(kept, 0x10C, Bytes(2, 0x55), &changed));
    EXPECT_EQ(changed, "record $256");
    EXPECT_TRUE(img.Save(other, 0x200, Bytes(4, 0x55)));
    EXPECT_EQ(fixtures::ReadFileBytes(img.path)[0x200 + 0x200], 0x55);

    fixtures::ScriptedAlerts answers;
    shell::Alerts alerts;
    alerts.Presenter = &answers;
    img.Save(kept, 0x100, Bytes(0x10, 0x55), &changed);
    shell::AskOverwriteChangedElsewhere(alerts, img.path, changed);
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_EQ(answers.texts.front().find("a patch applied since changed it") != std::string::npos, patch)
        << answers.texts.front();
  }
}

// A save whose put-back failed leaves its own bytes written: they are this copy's, so the next save
// over them is not asked about (it is refused for the journal in the way); the undo of that save by
// the next whole-image command renews with what it puts back.
TEST(KeptRead, WhatAPartlySavedSaveLeftWrittenIsThisCopysOwn) {
  Image img;
  const auto kept = img.Read(0x100, 0x20);
  {
    shell::ImageWriteBatch batch(img.path);
    batch.Expect(kept);
    auto rom = shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom && rom->Write(0x100, Bytes(8, 0xA1)) && rom->Write(0x110, Bytes(8, 0xB2)));
    rom.reset();
    shell::RomFile::FailNthWriteForTests(2);  // half of the second lands
    shell::ImageWriteBatch::FailPutBackForTests(true);
    EXPECT_FALSE(batch.Finish());
    shell::RomFile::FailNthWriteForTests(0);
    shell::ImageWriteBatch::FailPutBackForTests(false);
    ASSERT_TRUE(batch.PartlySaved());
  }
  std::string changed;
  shell::ImageWriteBatch batch(img.path);
  batch.Expect(kept);
  auto rom = shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite);
  ASSERT_TRUE(rom && rom->Write(0x100, Bytes(0x20, 0x33)));
  rom.reset();
  EXPECT_FALSE(batch.Finish());
  EXPECT_EQ(batch.ChangedElsewhere(), "");
  EXPECT_NE(batch.Refusal().find("Save refused"), std::string::npos) << batch.Refusal();

  const shell::CutSaveRollBack r = shell::RollBackCutSave(img.path, img.dir.TempFolder());
  ASSERT_EQ(r.outcome, shell::CutSaveRollBack::Outcome::Undone) << r.message;
  EXPECT_TRUE(img.Save(kept, 0x100, Bytes(0x20, 0x44), &changed)) << changed;
}

// Another program that takes no lock writes while the journal goes down: the compare once more right
// before the first range write catches it; nothing is written and no journal stays.
TEST(KeptRead, AWriteElsewhereWhileTheJournalSyncsIsCaughtBeforeTheFirstRangeWrite) {
  Image img;
  const auto kept = img.Read(0x100, 0x10);
  shell::ImageWriteBatch::AfterJournalPlacedForTests([&] { WriteInPlace(img.path, 0x104, {0xEE}); });
  std::string changed;
  EXPECT_FALSE(img.Save(kept, 0x100, Bytes(0x10, 0x55), &changed));
  shell::ImageWriteBatch::AfterJournalPlacedForTests({});
  EXPECT_EQ(changed, "record $256");
  const Bytes now = fixtures::ReadFileBytes(img.path);
  EXPECT_EQ(now[0x104], 0xEE);
  EXPECT_NE(now[0x100], 0x55);
  EXPECT_TRUE(std::filesystem::is_empty(img.dir.TempFolder()));
}

// Overwrite takes the file's bytes of the records the save writes over, whole, as the refused save read
// them, and nothing else: by where each record was read, not by the kept range that joins adjoining
// reads. Reads inside a KeepRecord scope are one record; every other read is one of its own.
TEST(KeptRead, AnOverwriteTakesTheRecordsTheSaveWritesOverAndNoOthers) {
  Image img;
  std::shared_ptr<shell::KeptRead> kept;
  {
    shell::KeepReads keep(img.path, 1, "room");
    auto rom = shell::RomFile::Open(img.path, 1);
    ASSERT_TRUE(rom);
    rom->Read(0x100, 8);  // a record of its own
    {
      const shell::KeepRecord list;  // a list read in two pieces
      rom->Read(0x108, 4);
      rom->Read(0x10C, 4);
    }
    rom->Read(0x110, 8);  // another record, adjoining
    kept = keep.Take();
  }
  ASSERT_EQ(kept->Ranges().size(), 1u) << "the reads are one kept range";
  for (int64_t at : {0x101, 0x109, 0x10E, 0x112, 0x116}) img.Elsewhere(at, {0xEE});

  std::string changed;
  // A save relying on the read; on a refusal, the Overwrite's take.
  const auto save = [&](int64_t pc, const Bytes& bytes) {
    shell::ImageWriteBatch batch(img.path);
    batch.Expect(kept);
    auto rom = shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite);
    const bool ok = rom && rom->Write(pc, bytes);
    rom.reset();
    const bool finished = batch.Finish() && ok;
    changed = batch.ChangedElsewhere();
    if (!changed.empty()) { EXPECT_TRUE(shell::TakeOtherSave(batch.ChangedElsewhereSave())); }
    return finished;
  };
  // The list written shorter: asked; after the Overwrite the whole list is the file's, so a longer
  // list asks nothing.
  EXPECT_FALSE(save(0x108, {1, 2}));
  EXPECT_EQ(changed, "room");
  EXPECT_TRUE(save(0x108, {1, 2}));
  EXPECT_TRUE(save(0x108, Bytes(8, 3)));
  // The same for a record of one read.
  EXPECT_FALSE(save(0x110, Bytes(4, 5)));
  EXPECT_TRUE(save(0x110, Bytes(4, 5)));
  EXPECT_TRUE(save(0x114, Bytes(4, 6)));
  // The record beside them kept its read; yet another program's save after the question is caught by
  // the save that goes again.
  EXPECT_FALSE(save(0x100, {4, 4, 4}));
  img.Elsewhere(0x102, {0xDD});
  EXPECT_FALSE(save(0x100, {4, 4, 4}));
  EXPECT_TRUE(save(0x100, {4, 4, 4}));
}

}  // namespace
