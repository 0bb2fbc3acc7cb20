// A save's writes are all or nothing: they are kept until the batch ends, then written behind a journal;
// a write that fails stops the rest and puts back what was written before it, however many times the
// image was opened for it, and a save cut short by a kill is undone at the next open.
#include <gtest/gtest.h>

#include <numeric>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixtures/CutSave.h"
#include "fixtures/DataFiles.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/ReadOnlyFolder.h"
#include "fixtures/TempDir.h"
#include "platform/lunar/Lunar.h"
#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"

namespace {

struct BatchImage {
  fixtures::TempDir dir;
  std::filesystem::path path;
  std::vector<uint8_t> original;

  explicit BatchImage(int romBase = 1) {
    original.resize(0x8000 + size_t(romBase - 1));
    std::iota(original.begin(), original.end(), uint8_t{7});
    path = dir / "image.sfc";
    fixtures::WriteFileBytes(path, original);
  }
  ~BatchImage() {
    shell::RomFile::FailNthWriteForTests(0);
    shell::ImageWriteBatch::FailPutBackForTests(false);
  }

  // The batch failed, ends so, and the image is as it was, with no journal left behind.
  void ExpectPutBack(shell::ImageWriteBatch& batch) const {
    EXPECT_TRUE(batch.Failed());
    ExpectNothingLeft(batch);
  }
  void ExpectNothingLeft(shell::ImageWriteBatch& batch) const {
    EXPECT_FALSE(batch.Finish());
    EXPECT_FALSE(batch.PartlySaved());
    EXPECT_EQ(fixtures::ReadFileBytes(path), original);
    EXPECT_FALSE(std::filesystem::exists(Journal()));
  }
  std::filesystem::path Journal() const { return shell::JournalPathFor(path, dir.TempFolder()); }

  // Three records, each through its own open of the image, as the editors' writers do.
  bool SaveThreeRecords(int romBase = 1) const {
    const std::vector<uint8_t> a(11, 0xAA), b(26, 0xBB), c(300, 0xCC);
    bool ok = true;
    for (auto [pc, bytes] : {std::pair{0x100, &a}, std::pair{0x104, &b}, std::pair{0x2000, &c}}) {
      auto rom = shell::RomFile::Open(path, romBase, shell::RomFile::Mode::ReadWrite);
      ok = rom && rom->Write(pc, *bytes) && rom->Flush() && ok;
    }
    return ok;
  }
};

TEST(ImageWriteBatch, AFailedWriteAnywhereLeavesTheImageByteIdentical) {
  for (int failing : {1, 2, 3}) {
    SCOPED_TRACE(failing);
    BatchImage img;
    shell::RomFile::FailNthWriteForTests(failing);
    shell::ImageWriteBatch batch(img.path);
    EXPECT_TRUE(img.SaveThreeRecords());  // kept: the writes go down as the batch ends
    img.ExpectNothingLeft(batch);
  }
}

TEST(ImageWriteBatch, WritesThatAllLandStayAndOverlapsKeepTheLastWrite) {
  BatchImage img;
  {
    shell::ImageWriteBatch batch(img.path);
    EXPECT_TRUE(img.SaveThreeRecords());
    EXPECT_TRUE(batch.Finish());
  }
  const std::vector<uint8_t> now = fixtures::ReadFileBytes(img.path);
  EXPECT_EQ(now[0x100], 0xAA);
  EXPECT_EQ(now[0x104], 0xBB);  // the second record overlaps the first one's tail
  EXPECT_EQ(now[0x2000 + 299], 0xCC);
  EXPECT_EQ(now[0x99], img.original[0x99]);
}

TEST(ImageWriteBatch, AfterAFailureNothingMoreIsWrittenAndANestedSaveJoinsTheOuterOne) {
  BatchImage img(513);  // a copier header: the batch keeps file offsets, not PC offsets
  shell::ImageWriteBatch outer(img.path);
  {
    shell::ImageWriteBatch inner(img.path);
    EXPECT_TRUE(img.SaveThreeRecords(513));
    EXPECT_TRUE(inner.Finish());
    // The inner save ended, but the outer one owns the writing.
    EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
  }
  auto rom = shell::RomFile::Open(img.path, 513, shell::RomFile::Mode::ReadWrite);
  ASSERT_TRUE(rom);
  const uint8_t one[1] = {0x55};
  EXPECT_FALSE(rom->Write(0x7FFF, std::vector<uint8_t>(4, 0x55)));  // past the end: refused
  EXPECT_FALSE(rom->Write(0x10, one));
  EXPECT_FALSE(outer.Finish());
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
}

// Reads inside a batch, through RomFile or the compression library's open, see what the save kept.
TEST(ImageWriteBatch, ReadsInsideTheBatchSeeTheKeptBytes) {
  BatchImage img;
  shell::ImageWriteBatch batch(img.path);
  const std::vector<uint8_t> mine(8, 0x5A);
  ASSERT_TRUE(shell::WriteImageRanges(img.path, 1, {{0x200, mine}}));
  auto rom = shell::RomFile::Open(img.path, 1);
  ASSERT_TRUE(rom);
  EXPECT_EQ(rom->Read(0x1FF, 10), (std::vector<uint8_t>{img.original[0x1FF], 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A,
                                                         0x5A, 0x5A, img.original[0x208]}));
  lunar::Session session;
  ASSERT_TRUE(session.Open(img.path));
  EXPECT_EQ(session.Bytes()[0x200], 0x5A);
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
  EXPECT_TRUE(batch.Finish());
  EXPECT_EQ(fixtures::ReadFileBytes(img.path)[0x207], 0x5A);
  EXPECT_FALSE(std::filesystem::exists(img.Journal()));
}

TEST(ImageWriteBatch, ThePutBackBytesAreTheFilesNotAnOlderOpensBuffer) {
  BatchImage img;
  auto early = shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite);
  ASSERT_TRUE(early);
  early->Read(0x100, 16);  // its buffer now holds the bytes around 0x100
  const std::vector<uint8_t> other(16, 0x11);
  ASSERT_TRUE(shell::WriteImageRanges(img.path, 1, {{0x100, other}}));  // an earlier save, through another open
  const std::vector<uint8_t> saved = fixtures::ReadFileBytes(img.path);

  shell::ImageWriteBatch batch(img.path);
  const std::vector<uint8_t> mine(16, 0x22);
  EXPECT_TRUE(early->Write(0x100, mine));
  EXPECT_TRUE(early->Write(0x4000, mine));
  shell::RomFile::FailNthWriteForTests(2);
  EXPECT_FALSE(batch.Finish());
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), saved);
}

TEST(ImageWriteBatch, ALinkToTheImageWritesIntoTheSameBatch) {
  BatchImage img;
  const std::filesystem::path link = img.dir / "link.sfc";
  std::filesystem::create_symlink(img.path, link);
  shell::ImageWriteBatch batch(link);
  shell::RomFile::FailNthWriteForTests(3);
  EXPECT_TRUE(img.SaveThreeRecords());
  EXPECT_FALSE(batch.Finish());
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
}

TEST(ImageWriteBatch, AnotherFileIsNotPartOfTheBatch) {
  BatchImage img, other;
  shell::ImageWriteBatch batch(other.path);
  shell::RomFile::FailNthWriteForTests(2);
  EXPECT_FALSE(img.SaveThreeRecords());
  EXPECT_FALSE(batch.Failed());
  EXPECT_TRUE(batch.Finish());
  EXPECT_NE(fixtures::ReadFileBytes(img.path), img.original);  // no batch on it: the first write stays
}

// A save whose image is gone from its path (a renamed file, a stick that went away) or was replaced by
// another file since the save began writes nothing, into neither file; so does one that cannot open
// the image again.
TEST(ImageWriteBatch, ASaveWhoseImageMovedOrWasReplacedWritesNothing) {
  enum Case { OpenFails, Moved, ReplacedBeforeOpen, ReplacedBeforeEnd };
  for (Case c : {OpenFails, Moved, ReplacedBeforeOpen, ReplacedBeforeEnd}) {
    SCOPED_TRACE(c);
    BatchImage img;
    const std::filesystem::path moved = img.dir / "moved.sfc", other = img.dir / "other.sfc";
    const std::vector<uint8_t> otherBytes(img.original.size(), 0x3C);
    fixtures::WriteFileBytes(other, otherBytes);
    shell::ImageWriteBatch batch(img.path);
    ASSERT_TRUE(img.SaveThreeRecords());
    std::filesystem::rename(img.path, moved);
    const std::vector<uint8_t> one(4, 0x99);
    if (c == OpenFails) {
      EXPECT_FALSE(shell::WriteImageRanges(img.path, 1, {{0x300, one}}));
    }
    if (c == ReplacedBeforeOpen || c == ReplacedBeforeEnd) std::filesystem::rename(other, img.path);
    if (c == ReplacedBeforeOpen) {
      EXPECT_FALSE(shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite));
      EXPECT_TRUE(batch.Failed());
    }
    EXPECT_FALSE(batch.Finish());
    EXPECT_FALSE(batch.PartlySaved());
    EXPECT_EQ(fixtures::ReadFileBytes(moved), img.original);
    if (c == ReplacedBeforeOpen || c == ReplacedBeforeEnd) {
      EXPECT_EQ(fixtures::ReadFileBytes(img.path), otherBytes);
      EXPECT_EQ(batch.Refusal(),
                "Save refused: the image was replaced by another file since the save began; nothing was written.");
    }
    if (c == Moved) {
      EXPECT_NE(batch.Refusal().find("no longer at"), std::string::npos) << batch.Refusal();
    }
  }
}

// Another program's rename over the image landing while a save writes (after its checks, before its
// end): the save is not reported done, its journal (of the file no longer at the path) is gone, the file
// now at the path is untouched and the next open undoes nothing in it; the next save goes into it.
TEST(ImageWriteBatch, ASaveWhoseImageIsReplacedWhileItWritesIsNotReportedSaved) {
  BatchImage img;
  const std::filesystem::path replaced = img.dir / "replaced.sfc", other = img.dir / "other.sfc";
  ASSERT_EQ(::link(img.path.c_str(), replaced.c_str()), 0);  // keeps the file the save wrote into
  const std::vector<uint8_t> otherBytes(img.original.size(), 0x3C);
  fixtures::WriteFileBytes(other, otherBytes);
  shell::ImageWriteBatch::AfterImageSyncForTests([&] { std::filesystem::rename(other, img.path); });
  bool saved = true;
  {
    shell::ImageWriteBatch batch(img.path);
    ASSERT_TRUE(img.SaveThreeRecords());
    saved = batch.Finish();
    EXPECT_EQ(batch.Refusal(), "Save refused: the image was replaced by another file while this save wrote it, so "
                               "this save is not in the file now at " + img.path.string() +
                                   "; the edits stay unsaved.");
    EXPECT_FALSE(batch.PartlySaved());
  }
  shell::ImageWriteBatch::AfterImageSyncForTests({});
  EXPECT_FALSE(saved);
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), otherBytes);
  EXPECT_EQ(fixtures::ReadFileBytes(replaced)[0x2000], 0xCC);  // the save went into the file it replaced
  EXPECT_FALSE(std::filesystem::exists(img.Journal()));
  EXPECT_EQ(shell::RollBackCutSave(img.path, img.dir.TempFolder()).outcome, shell::CutSaveRollBack::Outcome::None);
  {
    shell::ImageWriteBatch batch(img.path);
    ASSERT_TRUE(img.SaveThreeRecords());
    EXPECT_TRUE(batch.Finish());
  }
  EXPECT_EQ(fixtures::ReadFileBytes(img.path)[0x2000], 0xCC);
}

// A write refused before it touches the file (past the end, before the start, on an open for reading)
// fails the save as a failed write does: the records written before it are put back.
TEST(ImageWriteBatch, ARefusedWriteFailsTheBatch) {
  const struct {
    const char* what;
    int64_t pc;
    size_t count;
    bool readOnly;
  } cases[] = {
      {"past the end", 0x7FFE, 4, false},
      {"before the start", -2, 4, false},
      {"read-only open", 0x10, 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BatchImage img;
    shell::ImageWriteBatch batch(img.path);
    ASSERT_TRUE(img.SaveThreeRecords());
    auto rom = shell::RomFile::Open(
        img.path, 1, c.readOnly ? shell::RomFile::Mode::Read : shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom);
    EXPECT_FALSE(rom->Write(c.pc, std::vector<uint8_t>(c.count, 0x44)));
    img.ExpectPutBack(batch);
  }
}

// When the bytes cannot be put back either, the batch says which writes stay, leaving out one that
// changed nothing, and can still write the image as it was to a copy of its own.
TEST(ImageWriteBatch, AFailedPutBackNamesTheWritesLeftAndGivesACopyAsBefore) {
  BatchImage img;
  shell::ImageWriteBatch batch(img.path);
  auto rom = shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite);
  ASSERT_TRUE(rom);
  const std::vector<uint8_t> same(img.original.begin() + 0x40, img.original.begin() + 0x48);
  const std::vector<uint8_t> a(16, 0xA1), b(16, 0xB2);
  EXPECT_TRUE(rom->Write(0x100, a));
  EXPECT_TRUE(rom->Write(0x40, same));  // the bytes already there
  EXPECT_EQ(batch.WriteCount(), 2u);
  EXPECT_TRUE(rom->Write(0x2000, b));
  shell::RomFile::FailNthWriteForTests(3);  // half of it lands
  shell::ImageWriteBatch::FailPutBackForTests(true);
  rom.reset();
  EXPECT_FALSE(batch.Finish());
  ASSERT_TRUE(batch.PartlySaved());
  EXPECT_EQ(batch.LeftWritten(), (std::vector<size_t>{0, 2}));
  const std::vector<uint8_t> now = fixtures::ReadFileBytes(img.path);
  EXPECT_EQ(now[0x100], 0xA1);
  EXPECT_EQ(now[0x2000], 0xB2);
  // The journal stays: the next open puts the old bytes back.
  EXPECT_TRUE(std::filesystem::exists(img.Journal()));

  const std::filesystem::path folder = img.dir / "Files" / "temp";
  const std::filesystem::path copy = batch.WriteCopyAsBefore(folder, "image");
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(copy.parent_path(), folder);
  EXPECT_EQ(copy.filename().string().rfind("image_BeforeSave_", 0), 0u) << copy;
  EXPECT_EQ(fixtures::ReadFileBytes(copy), img.original);
  // A second copy never takes the first one's place.
  const std::filesystem::path again = batch.WriteCopyAsBefore(folder, "image");
  EXPECT_NE(again, copy);
  EXPECT_EQ(fixtures::ReadFileBytes(again), img.original);
}

// Killed at each write, sync, rename and unlink of the save (journal's and image's), by _exit or by
// SIGKILL with half of an image write down: the next open leaves the image as it was before the save,
// and says so where it applied the journal.
TEST(ImageWriteBatch, ASaveCutShortAnywhereIsUndoneAtTheNextOpen) {
  BatchImage img;
  const fixtures::CutRuns r = fixtures::CutAtEveryPoint(img.path, img.dir.TempFolder(), [&] {
    shell::ImageWriteBatch batch(img.path);
    img.SaveThreeRecords();
    batch.Finish();
  });
  // Journal write, sync, rename, folder sync; three image writes through three opens, the image's
  // sync; the journal's removal.
  fixtures::ExpectNeverMixed(r, 9);
  EXPECT_FALSE(std::filesystem::exists(img.Journal()));
}

// A save of the three records cut at the nth of its calls (5: its journal is in place and nothing is
// written into the image yet; 7: two of the three records are down).
void CutSave(const BatchImage& img, int point) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    shell::ImageWriteBatch::CutAtForTests(point, shell::ImageWriteBatch::CutKind::Exit);
    shell::ImageWriteBatch batch(img.path);
    img.SaveThreeRecords();
    batch.Finish();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 86);
  ASSERT_TRUE(std::filesystem::exists(img.Journal()));
}

// The files in the journal folder whose names end so.
std::vector<std::filesystem::path> FilesEnding(const std::filesystem::path& folder, const std::string& ending) {
  std::vector<std::filesystem::path> found;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      found.push_back(e.path());
  }
  return found;
}

std::string Undone(const std::filesystem::path& image) {
  return "The last save of " + image.string() +
         " was cut short and has been undone: the image is as it was before that save.";
}

bool SavesAgain(const BatchImage& img, const std::filesystem::path& image) {
  shell::ImageWriteBatch batch(image);
  auto rom = shell::RomFile::Open(image, 1, shell::RomFile::Mode::ReadWrite);
  const bool wrote = rom && rom->Write(0x3000, std::vector<uint8_t>(4, 0x44)) && rom->Flush();
  rom.reset();
  return batch.Finish() && wrote && fixtures::ReadFileBytes(image)[0x3000] == 0x44;
}

// A journal that the next open finds but that can never apply is set aside under a name that says so,
// with a message box, and the next save is accepted; one a running save holds is left where it is.
TEST(ImageWriteBatch, AJournalThatCanNeverApplyIsSetAsideAndNamed) {
  const struct {
    const char* what;
    const char* reason;
    bool setAside;
  } cases[] = {
      {"another image's", "is another file", true},
      {"damaged", "damaged", true},
      {"changed inside its ranges", "changed since", true},
      {"in use", "still writing it", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BatchImage img;
    CutSave(img, 7);
    std::filesystem::path image = img.path;
    std::filesystem::path journal = img.Journal();
    int lock = -1;
    if (c.what == std::string("another image's")) {
      image = img.dir / "second.sfc";
      fixtures::WriteFileBytes(image, img.original);
      const std::filesystem::path theirs = shell::JournalPathFor(image, img.dir.TempFolder());
      std::filesystem::rename(journal, theirs);
      journal = theirs;
    } else if (c.what == std::string("damaged")) {
      std::vector<uint8_t> bytes = fixtures::ReadFileBytes(journal);
      bytes[bytes.size() / 2] ^= 1;
      fixtures::WriteFileBytes(journal, bytes);
    } else if (c.what == std::string("changed inside its ranges")) {
      std::vector<uint8_t> bytes = fixtures::ReadFileBytes(img.path);
      bytes[0x100 + 5] = 0x01;  // neither the old byte nor the save's
      fixtures::WriteFileBytes(img.path, bytes);
    } else {
      lock = ::open(journal.c_str(), O_RDONLY);
      ASSERT_GE(lock, 0);
      ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    }
    const std::vector<uint8_t> before = fixtures::ReadFileBytes(image);
    const std::vector<uint8_t> journalBytes = fixtures::ReadFileBytes(journal);
    const shell::CutSaveRollBack r = shell::RollBackCutSave(image, img.dir.TempFolder());
    if (lock >= 0) ::close(lock);
    EXPECT_EQ(fixtures::ReadFileBytes(image), before);
    ASSERT_FALSE(r.logLines.empty());
    EXPECT_NE(r.logLines[0].find(journal.string()), std::string::npos) << r.logLines[0];
    EXPECT_NE(r.logLines[0].find(c.reason), std::string::npos) << r.logLines[0];
    if (!c.setAside) {
      // Another copy stopped in the middle of its save: the open says so in a box as well.
      EXPECT_EQ(r.outcome, shell::CutSaveRollBack::Outcome::LeftAlone);
      EXPECT_EQ(r.title, " Last Save Still Held");
      EXPECT_EQ(r.message, "Another copy of the program holds the last save of " + image.string() + ": its journal " +
                               journal.string() + " is locked by that copy, which may be stopped in the middle of the "
                               "save. The image may hold part of that save and is opened as it is now. Once that copy "
                               "has ended, an open of the image undoes that save from its journal.");
      EXPECT_EQ(fixtures::ReadFileBytes(journal), journalBytes);
      continue;
    }
    EXPECT_EQ(r.outcome, shell::CutSaveRollBack::Outcome::SetAside);
    const auto aside = FilesEnding(img.dir.TempFolder(), ".vanto-journal-never-applied");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fixtures::ReadFileBytes(aside[0]), journalBytes);
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_EQ(r.title, " Last Save Not Undone");
    const std::string said[] = {
        "A save of " + img.path.string() + " was cut short, but the file opened, " + image.string() +
            ", is not the file that save wrote: it was made after that save began (another program may have saved the "
            "image by writing a new file). None of that save is in it: where that save wrote, it holds the bytes from "
            "before that save. The journal is not applied to it, and " + image.string() + " is kept as it is.",
        "The last save of " + image.string() + " was cut short, but its journal " + journal.string() +
            " is damaged (its checksum does not match), so that save cannot be undone: the image may hold part of it "
            "and is kept as it is now.",
        "The last save of " + image.string() +
            " was cut short, but the image was changed since and may hold part of that save: it is kept as it is now. "
            "Where that save wrote, its bytes at file offset $000105 are neither those from before it nor those it "
            "wrote."};
    EXPECT_EQ(r.message, said[&c - cases] + " The save's journal is set aside, never to be applied, as " +
                             aside[0].string() + ".");
    EXPECT_TRUE(SavesAgain(img, image));
    // Set aside, it is never looked at again.
    EXPECT_EQ(shell::RollBackCutSave(image, img.dir.TempFolder()).outcome, shell::CutSaveRollBack::Outcome::None);
  }
}

// A cut save is undone when the image is opened under another path: renamed, moved to another folder of
// the same file system, or reached through a hard link.
TEST(ImageWriteBatch, ACutSaveIsUndoneUnderAnotherPathOfTheSameFile) {
  for (const char* how : {"renamed", "another folder", "hard link"}) {
    SCOPED_TRACE(how);
    BatchImage img;
    CutSave(img, 7);
    ASSERT_NE(fixtures::ReadFileBytes(img.path), img.original);
    std::filesystem::path image = img.dir / "renamed.sfc";
    if (how == std::string("another folder")) {
      std::filesystem::create_directories(img.dir / "elsewhere");
      image = img.dir / "elsewhere" / "image.sfc";
    }
    if (how == std::string("hard link")) {
      image = img.dir / "link.sfc";
      std::filesystem::create_hard_link(img.path, image);
    } else {
      std::filesystem::rename(img.path, image);
    }
    const shell::CutSaveRollBack r = shell::RollBackCutSave(image, img.dir.TempFolder());
    EXPECT_EQ(r.outcome, shell::CutSaveRollBack::Outcome::Undone);
    EXPECT_EQ(r.message, Undone(image));
    EXPECT_EQ(fixtures::ReadFileBytes(image), img.original);
    EXPECT_TRUE(FilesEnding(img.dir.TempFolder(), ".vanto-journal").empty());
  }
}

// A byte changed outside the save's ranges since the cut: the ranges are put back whole, and the box
// says the image was changed elsewhere rather than that it is as it was.
TEST(ImageWriteBatch, AnUndoOfAnImageChangedElsewhereSaysSo) {
  BatchImage img;
  CutSave(img, 7);
  std::vector<uint8_t> changed = fixtures::ReadFileBytes(img.path);
  changed[0x5000] ^= 0xFF;
  fixtures::WriteFileBytes(img.path, changed);
  const shell::CutSaveRollBack r = shell::RollBackCutSave(img.path, img.dir.TempFolder());
  EXPECT_EQ(r.outcome, shell::CutSaveRollBack::Outcome::Undone);
  EXPECT_EQ(r.message, "The last save of " + img.path.string() +
                           " was cut short and has been undone: the bytes that save wrote hold what they held before "
                           "it, but the image was changed elsewhere since that save.");
  std::vector<uint8_t> expected = img.original;
  expected[0x5000] ^= 0xFF;
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), expected);
}

// A journal of the first format (no device, inode, birth or checksum of the image) is still read, but on a
// file that tells a birth nothing can tell the image from another file put at its path since: it is set
// aside with the reason, and the image kept as it is.
TEST(ImageWriteBatch, AJournalOfTheFirstFormatIsReadAndNotAppliedToAFileThatTellsABirth) {
  BatchImage img;
  const int fd = ::open(img.path.c_str(), O_RDONLY);
  const bool told = shell::journal::BirthOf(fd).Known();
  ::close(fd);
  if (!told) GTEST_SKIP() << "the test folder's file system tells no birth of a file";
  std::vector<uint8_t> cut = img.original;
  std::fill(cut.begin() + 0x40, cut.begin() + 0x44, 0xEE);
  fixtures::WriteFileBytes(img.path, cut);
  std::vector<uint8_t> j = {'V', 'A', 'N', 'T', 'O', 'J', 'N', 'L'};
  auto put = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) j.push_back(uint8_t(v >> (8 * i)));
  };
  const std::string path = std::filesystem::canonical(img.path).native();
  put(1, 4);
  put(path.size(), 4);
  j.insert(j.end(), path.begin(), path.end());
  put(img.original.size(), 8);
  put(1, 4);
  put(0x40, 8);
  put(4, 4);
  j.insert(j.end(), img.original.begin() + 0x40, img.original.begin() + 0x44);
  j.insert(j.end(), 4, 0xEE);
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : j) h = (h ^ b) * 0x100000001b3ull;
  put(h, 8);
  fixtures::WriteFileBytes(img.Journal(), j);
  const shell::CutSaveRollBack r = shell::RollBackCutSave(img.path, img.dir.TempFolder());
  EXPECT_EQ(r.outcome, shell::CutSaveRollBack::Outcome::SetAside);
  EXPECT_NE(r.message.find("the journal records no birth of its image (it is of an older version"), std::string::npos)
      << r.message;
  EXPECT_NE(r.message.find("the journal is of an older version, which records nothing to tell by"), std::string::npos)
      << r.message;
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), cut);
}

// An undo whose journal cannot be removed (Files/temp takes no change) says so once; the opens after it
// never say again that a save was undone, and once the folder can be written a save removes it.
TEST(ImageWriteBatch, AnUndoWhoseJournalCannotBeRemovedIsSaidOnce) {
  BatchImage img;
  CutSave(img, 7);
  {
    fixtures::ReadOnlyFolder locked(img.dir.TempFolder());
    if (!locked.Locked()) GTEST_SKIP() << "the file system lets every file be made here";
    shell::CutSaveRollBack r = shell::RollBackCutSave(img.path, img.dir.TempFolder());
    EXPECT_EQ(r.outcome, shell::CutSaveRollBack::Outcome::Undone);
    EXPECT_EQ(r.message.rfind(Undone(img.path) + " Its journal could not be removed (", 0), 0u) << r.message;
    EXPECT_NE(r.message.find(") and lies at " + img.Journal().string() + "; it holds nothing more to undo."),
              std::string::npos)
        << r.message;
    EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
    for (int again = 0; again < 2; ++again) {
      r = shell::RollBackCutSave(img.path, img.dir.TempFolder());
      EXPECT_EQ(r.outcome, shell::CutSaveRollBack::Outcome::Spent);
      EXPECT_TRUE(r.message.empty());
      ASSERT_EQ(r.logLines.size(), 1u);
      EXPECT_NE(r.logLines[0].find("holds nothing more to undo, but could not be removed"), std::string::npos);
      EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
    }
    // A save meanwhile is refused with advice that works.
    std::string said;
    shell::ImageWriteBatch::SetRefusedNotice([&](const std::string& text) { said = text; });
    EXPECT_FALSE(SavesAgain(img, img.path));
    shell::ImageWriteBatch::SetRefusedNotice({});
    EXPECT_NE(said.find("cannot be removed"), std::string::npos) << said;
    EXPECT_NE(said.find("make " + img.dir.TempFolder().string() + " writable and save again"), std::string::npos)
        << said;
  }
  EXPECT_TRUE(SavesAgain(img, img.path));
  EXPECT_FALSE(std::filesystem::exists(img.Journal()));
}

// A journal left on an image that cannot be written is kept, and the box says what blocks the undo; once
// the image can be written, the next open undoes the save.
TEST(ImageWriteBatch, AJournalOfAReadOnlyImageIsKeptAndSaysWhy) {
  BatchImage img;
  CutSave(img, 7);
  const std::vector<uint8_t> cut = fixtures::ReadFileBytes(img.path);
  {
    fixtures::ReadOnlyFile locked(img.path);
    const shell::CutSaveRollBack r = shell::RollBackCutSave(img.path, img.dir.TempFolder());
    EXPECT_EQ(r.outcome, shell::CutSaveRollBack::Outcome::LeftAlone);
    EXPECT_EQ(r.message, "The last save of " + img.path.string() +
                             " was cut short and cannot be undone now: the image cannot be opened for writing (it is "
                             "marked read-only). Its journal " + img.Journal().string() +
                             " is kept: make the image writable and open it again to undo that save.");
    EXPECT_TRUE(std::filesystem::exists(img.Journal()));
  }
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), cut);
  EXPECT_EQ(shell::RollBackCutSave(img.path, img.dir.TempFolder()).outcome, shell::CutSaveRollBack::Outcome::Undone);
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
}

// Two copies of the program saving one image at once: the second waits for the first, so none is
// refused with a system error, and the image always holds one save's records whole.
TEST(ImageWriteBatch, TwoProgramsSavingOneImageAtOnceNeverMix) {
  BatchImage img;
  const std::filesystem::path refusals = img.dir / "refusals.txt";
  for (int round = 0; round < 50; ++round) {
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t pids[2];
    for (int k = 0; k < 2; ++k) {
      pids[k] = ::fork();
      ASSERT_GE(pids[k], 0);
      if (pids[k] == 0) {
        ::close(go[1]);
        char c;
        (void)!::read(go[0], &c, 1);  // both start together, once the pipe is closed
        std::string said;
        shell::ImageWriteBatch::SetRefusedNotice([&](const std::string& text) { said = text; });
        bool ok = true;
        {
          shell::ImageWriteBatch batch(img.path);
          const std::vector<uint8_t> bytes(64, uint8_t(0x10 + k));
          for (int64_t pc : {0x100, 0x2000, 0x6000}) {
            auto rom = shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite);
            ok = rom && rom->Write(pc, bytes) && rom->Flush() && ok;
          }
          ok = batch.Finish() && ok;
        }
        if (!said.empty()) {
          const int fd = ::open(refusals.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
          said += "\n";
          (void)!::write(fd, said.data(), said.size());
          ::close(fd);
        }
        ::_exit(ok ? 0 : 1);
      }
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t pid : pids) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
    }
    const std::vector<uint8_t> now = fixtures::ReadFileBytes(img.path);
    const uint8_t first = now[0x100];
    ASSERT_TRUE(first == 0x10 || first == 0x11) << "round " << round;
    for (int64_t pc : {0x100, 0x2000, 0x6000})
      for (int i = 0; i < 64; ++i) ASSERT_EQ(now[size_t(pc + i)], first) << "round " << round << " at " << pc + i;
    ASSERT_FALSE(std::filesystem::exists(img.Journal()));
  }
  // Under a heavy load one may wait past its second: then it says so in a sentence of its own.
  if (std::filesystem::exists(refusals)) {
    const std::vector<uint8_t> text = fixtures::ReadFileBytes(refusals);
    std::string all(text.begin(), text.end());
    for (size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
      EXPECT_EQ(all.substr(at, end - at),
                "Save refused: another copy of the program has been writing this image for over a second; try again "
                "once it is done; nothing was written.");
  }
}

// A put-back cut short at the next open leaves the journal, and the open after it applies it.
TEST(ImageWriteBatch, AnUndoThatFailsKeepsTheJournalForTheNextOpen) {
  BatchImage img;
  shell::ImageWriteBatch batch(img.path);
  ASSERT_TRUE(img.SaveThreeRecords());
  shell::RomFile::FailNthWriteForTests(2);
  shell::ImageWriteBatch::FailPutBackForTests(true);
  EXPECT_FALSE(batch.Finish());
  ASSERT_TRUE(batch.PartlySaved());
  ASSERT_TRUE(std::filesystem::exists(img.Journal()));
  shell::CutSaveRollBack r = shell::RollBackCutSave(img.path, img.dir.TempFolder());
  EXPECT_EQ(r.outcome, shell::CutSaveRollBack::Outcome::UndoCut);
  EXPECT_NE(r.message.find("the next open of the image tries again"), std::string::npos) << r.message;
  EXPECT_TRUE(std::filesystem::exists(img.Journal()));
  shell::ImageWriteBatch::FailPutBackForTests(false);
  r = shell::RollBackCutSave(img.path, img.dir.TempFolder());
  EXPECT_EQ(r.outcome, shell::CutSaveRollBack::Outcome::Undone);
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
  EXPECT_FALSE(std::filesystem::exists(img.Journal()));
}

// The partly-saved notice counts only what reads back otherwise than before: a first write that fails
// with only bytes equal to the old ones down, and cannot be put back, leaves nothing to report.
TEST(ImageWriteBatch, AFailedWriteThatChangedNothingIsNotLeftWritten) {
  BatchImage img;
  shell::ImageWriteBatch batch(img.path);
  auto rom = shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite);
  ASSERT_TRUE(rom);
  std::vector<uint8_t> bytes(img.original.begin() + 0x300, img.original.begin() + 0x310);
  for (size_t i = 8; i < bytes.size(); ++i) bytes[i] ^= 0xFF;  // the half that lands is the old half
  EXPECT_TRUE(rom->Write(0x300, bytes));
  EXPECT_TRUE(rom->Write(0x500, std::vector<uint8_t>(4, 0x77)));
  shell::RomFile::FailNthWriteForTests(1);
  shell::ImageWriteBatch::FailPutBackForTests(true);
  rom.reset();
  EXPECT_FALSE(batch.Finish());
  EXPECT_FALSE(batch.PartlySaved());
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
  EXPECT_FALSE(std::filesystem::exists(img.Journal()));
}

// A save that puts back the bytes already there writes nothing at all: no journal, no image write
// (the failing write below would fail it), so a cut leaves nothing to undo.
TEST(ImageWriteBatch, ASaveThatChangesNoByteWritesNothing) {
  BatchImage img;
  shell::ImageWriteBatch batch(img.path);
  auto rom = shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite);
  ASSERT_TRUE(rom);
  EXPECT_TRUE(rom->Write(0x300, std::vector<uint8_t>(img.original.begin() + 0x300, img.original.begin() + 0x320)));
  rom.reset();
  shell::RomFile::FailNthWriteForTests(1);
  EXPECT_TRUE(batch.Finish());
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
  EXPECT_FALSE(std::filesystem::exists(img.Journal()));
}

// The journal cannot be written (no folder, an earlier one still there): the save is refused before
// anything is written, and says why.
TEST(ImageWriteBatch, ASaveWhoseJournalCannotBeWrittenIsRefused) {
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c == 0 ? "no folder" : "an earlier journal");
    BatchImage img;
    if (c == 0) {
      fixtures::WriteFileBytes(img.dir / "plain", {1});
      shell::ImageWriteBatch::SetJournalFolder(img.dir / "plain" / "temp");
    } else {
      fixtures::WriteFileBytes(img.Journal(), {1, 2, 3});
    }
    std::string said;
    shell::ImageWriteBatch::SetRefusedNotice([&](const std::string& text) { said = text; });
    {
      shell::ImageWriteBatch batch(img.path);
      ASSERT_TRUE(img.SaveThreeRecords());
      EXPECT_FALSE(batch.Finish());
      EXPECT_FALSE(batch.PartlySaved());
      EXPECT_EQ(said, "");  // said as the batch ends
    }
    shell::ImageWriteBatch::SetRefusedNotice({});
    shell::ImageWriteBatch::SetJournalFolder(img.dir.TempFolder());
    EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
    EXPECT_EQ(said.rfind("Save refused: ", 0), 0u) << said;
    EXPECT_NE(said.find(c == 0 ? "could not be written" : "still there"), std::string::npos) << said;
  }
}

// A save that tells the batch's refusal itself gets the reason as a clause for its own "Not Saved: ",
// and the batch's notice is not shown as well: one refusal, one notice.
TEST(ImageWriteBatch, ASaveThatTellsTheRefusalItselfIsTheOnlyNotice) {
  BatchImage img;
  fixtures::WriteFileBytes(img.Journal(), {1, 2, 3});
  int notices = 0;
  shell::ImageWriteBatch::SetRefusedNotice([&](const std::string&) { ++notices; });
  std::string refusal, told;
  {
    shell::ImageWriteBatch batch(img.path);
    ASSERT_TRUE(img.SaveThreeRecords());
    told = shell::SaveRefusal(batch, img.path);  // ends the batch
    refusal = batch.Refusal();
  }
  shell::ImageWriteBatch::SetRefusedNotice({});
  EXPECT_EQ(notices, 0);
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
  EXPECT_EQ(told.rfind("the journal " + img.Journal().string() + " of an earlier save", 0), 0u) << told;
  EXPECT_EQ(told.find("Save refused"), std::string::npos) << told;
  EXPECT_EQ(told.find("nothing was written"), std::string::npos) << told;
  EXPECT_NE(refusal.find(told), std::string::npos) << refusal;
}

// An image in a folder that cannot be written is saved: its journal lies in the program's folder.
TEST(ImageWriteBatch, AnImageInAFolderThatCannotBeWrittenIsSaved) {
  BatchImage img;
  {
    // The journal goes to the program's own folder, so the image's folder is never asked for a file.
    fixtures::ReadOnlyFolder locked(img.dir.Path());
    shell::ImageWriteBatch batch(img.path);
    EXPECT_TRUE(img.SaveThreeRecords());
    EXPECT_TRUE(batch.Finish());
  }
  EXPECT_EQ(fixtures::ReadFileBytes(img.path)[0x100], 0xAA);
}

}  // namespace
