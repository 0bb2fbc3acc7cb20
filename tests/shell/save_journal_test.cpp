// The journal a cut save leaves is applied only to the file it was written for, and whatever the open
// finds instead (the image gone, another file in its place, something else at the journal's name, an
// empty or unreadable journal) is said, with advice that works, and never blocks the image's saves.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <numeric>
#include <thread>

#include "fixtures/CutSave.h"
#include "fixtures/DataFiles.h"
#include "fixtures/ReadOnlyFolder.h"
#include "fixtures/TempDir.h"
#include "shell/ImageLock.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "shell/RomFile.h"
#include "shell/SaveJournal.h"

namespace {

namespace fs = std::filesystem;
using Outcome = shell::CutSaveRollBack::Outcome;

struct CutImage {
  fixtures::TempDir dir;
  fs::path path;
  std::vector<uint8_t> original, cut;

  CutImage() {
    original.resize(0x8000);
    std::iota(original.begin(), original.end(), uint8_t{3});
    path = dir / "image.sfc";
    fixtures::WriteFileBytes(path, original);
  }
  fs::path Temp() const { return dir.TempFolder(); }
  fs::path Journal() const { return shell::JournalPathFor(path, Temp()); }

  // Three records, each through its own open; cut at call 7 two are down, at call 5 none is (the
  // journal is in place).
  void CutSave(int point = 7) {
    ASSERT_TRUE(fixtures::CutAt(
        [&] {
          shell::ImageWriteBatch batch(path);
          for (auto [pc, n, v] :
               {std::tuple{0x100, 11, 0xAA}, std::tuple{0x104, 26, 0xBB}, std::tuple{0x2000, 300, 0xCC}}) {
            auto rom = shell::RomFile::Open(path, 1, shell::RomFile::Mode::ReadWrite);
            if (rom) rom->Write(pc, std::vector<uint8_t>(size_t(n), uint8_t(v))), rom->Flush();
          }
          batch.Finish();
        },
        point, shell::ImageWriteBatch::CutKind::Exit));
    ASSERT_TRUE(fs::exists(Journal()));
    cut = fixtures::ReadFileBytes(path);
  }
  shell::CutSaveRollBack Open(const fs::path& image) const { return shell::RollBackCutSave(image, Temp()); }

  // A save of four bytes: accepted and down, or refused with its reason in `refusal`.
  bool Saves(const fs::path& image, std::string* refusal = nullptr) const {
    std::string said;
    shell::ImageWriteBatch::SetRefusedNotice([&](const std::string& text) { said = text; });
    bool ok = false;
    {
      shell::ImageWriteBatch batch(image);
      auto rom = shell::RomFile::Open(image, 1, shell::RomFile::Mode::ReadWrite);
      const std::vector<uint8_t> bytes = {0x44, 0x45, 0x46,
                                          uint8_t(fixtures::ReadFileBytes(image)[0x3003] + 1)};
      ok = rom && rom->Write(0x3000, bytes) && rom->Flush();
      rom.reset();
      ok = batch.Finish() && ok;
    }
    shell::ImageWriteBatch::SetRefusedNotice({});
    if (refusal) *refusal = said;
    return ok && fixtures::ReadFileBytes(image)[0x3000] == 0x44;
  }
};

std::vector<fs::path> Aside(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().native().ends_with(".vanto-journal-never-applied")) found.push_back(e.path());
  return found;
}

std::string Undone(const fs::path& image) {
  return "The last save of " + image.string() +
         " was cut short and has been undone: the image is as it was before "
         "that save.";
}

bool Logged(const shell::CutSaveRollBack& r, const std::string& part) {
  for (const std::string& l : r.logLines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// The journal rewritten with one of its fields changed, still whole and with a matching checksum.
void Rewrite(const fs::path& journal, const std::function<void(shell::journal::Contents&)>& change) {
  const std::vector<uint8_t> bytes = fixtures::ReadFileBytes(journal);
  std::optional<shell::journal::Contents> c = shell::journal::Parse(bytes);
  ASSERT_TRUE(c);
  change(*c);
  fixtures::WriteFileBytes(journal, shell::journal::Encode(*c));
}

// A cut save, then the image not found at the open (gone for a while, renamed, moved, something else at
// its path): the journal stays with a task-log line, and the open that finds the file undoes the save.
TEST(SaveJournal, AnImageNotFoundKeepsItsJournalUntilAnOpenFindsTheFile) {
  for (const char* how : {"gone and back", "renamed", "moved", "a folder in its place"}) {
    SCOPED_TRACE(how);
    CutImage img;
    img.CutSave();
    const fs::path away = img.dir / "away.sfc";
    fs::path found = img.path;
    if (how == std::string("renamed")) found = img.dir / "renamed.sfc";
    if (how == std::string("moved")) {
      fs::create_directories(img.dir / "elsewhere");
      found = img.dir / "elsewhere" / "image.sfc";
    }
    fs::rename(img.path, found == img.path ? away : found);
    if (how == std::string("a folder in its place")) fs::create_directory(img.path);
    const std::vector<uint8_t> journal = fixtures::ReadFileBytes(img.Journal());

    shell::CutSaveRollBack r = img.Open(img.path);
    EXPECT_EQ(r.outcome, Outcome::LeftAlone);
    EXPECT_TRUE(r.message.empty());
    ASSERT_EQ(r.logLines.size(), 1u);
    EXPECT_EQ(r.logLines[0].rfind("Journal " + img.Journal().string() + " left alone: ", 0), 0u)
        << r.logLines[0];
    EXPECT_NE(r.logLines[0].find(how == std::string("a folder in its place") ? " is a folder"
                                                                             : "(No such file or directory)"),
              std::string::npos)
        << r.logLines[0];
    EXPECT_NE(
        r.logLines[0].find("the open that finds the file, under this name or another, undoes that save"),
        std::string::npos);
    EXPECT_EQ(fixtures::ReadFileBytes(img.Journal()), journal);

    if (found == img.path) {
      fs::remove(img.path);
      fs::rename(away, img.path);
    }
    r = img.Open(found);
    EXPECT_EQ(r.outcome, Outcome::Undone);
    EXPECT_EQ(r.message, Undone(found));
    EXPECT_EQ(fixtures::ReadFileBytes(found), img.original);
    EXPECT_FALSE(fs::exists(img.Journal()));
    EXPECT_TRUE(img.Saves(found));
  }
}

// A journal whose recorded birth is not the file's (the image deleted and another file given its inode,
// under its name or another, or another program's save renaming a new file over it) is never applied: it
// is set aside with a box naming both and whether the new file holds part of that save, and saves of the
// new file are accepted, also before any open.
TEST(SaveJournal, AJournalIsAppliedOnlyToTheFileItWasWrittenFor) {
  const struct {
    const char* holds;
    bool sameName;
    bool saveFirst;
    bool renamedOver = false;
  } cases[] = {
      {"the saved image", true, false},         {"the saved image", false, false},
      {"a byte changed elsewhere", true, true}, {"a byte changed elsewhere", false, false},
      {"the old image", true, false},           {"the old image", false, true},
      {"eight bytes changed elsewhere", true, false, true}, {"the old image", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.holds << (c.sameName ? ", same name" : ", another name")
                                    << (c.saveFirst ? ", saved first" : "") << (c.renamedOver ? ", renamed over" : ""));
    CutImage img;
    img.CutSave();
    std::vector<uint8_t> holds = c.holds == std::string("the old image") ? img.original : img.cut;
    if (c.holds == std::string("a byte changed elsewhere")) holds[0x6000] ^= 0x5A;
    if (c.holds == std::string("eight bytes changed elsewhere"))
      for (int i = 0; i < 8; ++i) holds[size_t(0x6000 + i)] ^= 0x5A;
    if (c.renamedOver) {
      // As most editors save: a new file written beside the image and renamed over it.
      const fs::path written = img.dir / "image.sfc.new";
      fixtures::WriteFileBytes(written, holds);
      fs::rename(written, img.path);
    } else {
      fixtures::WriteFileBytes(img.path, holds);  // the same inode, size and device
      Rewrite(img.Journal(), [](shell::journal::Contents& j) {
        ASSERT_TRUE(j.birth.Known()) << "the file system tells a birth";
        ++j.birth.value;
      });
    }
    const fs::path opened = c.sameName ? img.path : img.dir / "copied.sfc";
    if (!c.sameName) fs::rename(img.path, opened);
    if (c.saveFirst) {
      EXPECT_TRUE(img.Saves(opened));
      continue;
    }
    const shell::CutSaveRollBack r = img.Open(opened);
    EXPECT_EQ(r.outcome, Outcome::SetAside);
    EXPECT_EQ(fixtures::ReadFileBytes(opened), holds);
    const auto aside = Aside(img.Temp());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(r.title, " Last Save Not Undone");
    EXPECT_EQ(r.message, "A save of " + fs::canonical(img.dir.Path()).string() +
                             "/image.sfc was cut short, but the file opened, " + opened.string() +
                             ", is not the file that save wrote: it was made after that save began (another "
                             "program may have saved the image by writing a new file). " +
                             (c.holds == std::string("the old image")
                                  ? "None of that save is in it: where that save wrote, it holds the bytes from "
                                    "before that save."
                                  : "It may hold part of that save: where that save wrote, its bytes at file offsets "
                                    "$000100-$00011D are not those from before that save.") +
                             " The journal is not applied to it, and " +
                             opened.string() +
                             " is kept as it is. The save's journal is set aside, never to be applied, as " +
                             aside[0].string() + ".");
    EXPECT_TRUE(img.Saves(opened));
  }
}

// The journal of the version before records were named (no names, no name index in a range), from the
// same contents.
std::vector<uint8_t> ThirdFormatJournal(const shell::journal::Contents& c) {
  std::vector<uint8_t> j = {'V', 'A', 'N', 'T', 'O', 'J', 'N', 'L'};
  auto put = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) j.push_back(uint8_t(v >> (8 * i)));
  };
  put(3, 4), put(c.path.size(), 4);
  j.insert(j.end(), c.path.begin(), c.path.end());
  put(c.device, 8), put(c.inode, 8), put(c.birth.kind, 1), put(c.birth.value, 8), put(c.size, 8);
  put(c.outside.value_or(0), 8), put(c.ranges.size(), 4);
  for (const shell::journal::Range& r : c.ranges) {
    put(uint64_t(r.offset), 8), put(r.before.size(), 4);
    j.insert(j.end(), r.before.begin(), r.before.end());
    j.insert(j.end(), r.after.begin(), r.after.end());
  }
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : j) h = (h ^ b) * 0x100000001b3ull;
  put(h, 8);
  return j;
}

// A save that hands its batch the records it read (a room, a door) is cut with all its writes down; then
// a file put over the image (another program's save as a new file) holds them. The box names by record
// where that file holds part of the save: a range nothing was read at (a grown room's new space) is the
// one record's, or with two, the save's other writes. A journal of the version before names, left by an
// older copy, lists the offsets alone, and is still applied to the file it was written for.
TEST(SaveJournal, WhatAFileMadeAfterACutSaveHoldsOfItIsToldByRecord) {
  const std::string room = "Room $79337 state $E5E6: file offsets $000100-$00011D";
  const struct {
    const char* name;
    bool door;
    bool thirdFormat;
    bool renamedOver;
    std::string said;
  } cases[] = {
      {"one record", false, false, true,
       "where that save wrote, its bytes are not those from before that save. " + room + " and $002000-$00212B."},
      {"a room and a door", true, false, true,
       "where that save wrote, its bytes are not those from before that save. " + room +
           "; other writes of that save: file offsets $002000-$00212B; door $83A4B8: file offsets $003000-$00300B."},
      {"a journal of the version before names", true, true, true,
       "where that save wrote, its bytes at file offsets $000100-$00011D, $002000-$00212B and $003000-$00300B are "
       "not those from before that save."},
      {"a journal of the version before names, the same file", true, true, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CutImage img;
    const auto read = [&](int64_t pc, size_t n, const char* label) {
      shell::KeepReads keep(img.path, 1, label);
      shell::RomFile::Open(img.path, 1)->Read(pc, n);
      return keep.Take();
    };
    const auto kept = read(0x100, 0x10, "room $79337 state $E5E6");
    const auto door = read(0x3000, 12, "the room's read");
    ASSERT_TRUE(fixtures::CutAt(
        [&] {
          shell::ImageWriteBatch batch(img.path);
          batch.Expect(kept);
          if (c.door) batch.Expect(door, "door $83A4B8");
          for (auto [pc, n] : {std::pair{0x100, 11}, {0x104, 26}, {0x2000, 300}, {0x3000, c.door ? 12 : 0}}) {
            if (n == 0) continue;
            std::vector<uint8_t> bytes(img.original.begin() + pc, img.original.begin() + pc + n);
            for (uint8_t& b : bytes) b ^= 0xFF;
            auto rom = shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite);
            rom->Write(pc, bytes), rom->Flush();
          }
          batch.Finish();
        },
        c.door ? 9 : 8, shell::ImageWriteBatch::CutKind::Exit));  // at the image's sync: every write down
    img.cut = fixtures::ReadFileBytes(img.path);
    if (c.thirdFormat) {
      const std::vector<uint8_t> bytes = fixtures::ReadFileBytes(img.Journal());
      const auto contents = shell::journal::Parse(bytes);
      ASSERT_TRUE(contents);
      ASSERT_FALSE(contents->labels.empty()) << "the journal names no record";
      fixtures::WriteFileBytes(img.Journal(), ThirdFormatJournal(*contents));
    }
    if (!c.renamedOver) {
      EXPECT_EQ(img.Open(img.path).message, Undone(img.path));
      EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
      continue;
    }
    const fs::path written = img.dir / "image.sfc.new";
    fixtures::WriteFileBytes(written, img.cut);
    fs::rename(written, img.path);
    const shell::CutSaveRollBack r = img.Open(img.path);
    EXPECT_EQ(r.outcome, Outcome::SetAside);
    EXPECT_NE(r.message.find("is not the file that save wrote: it was made after that save began (another program "
                             "may have saved the image by writing a new file). It may hold part of that save: " +
                             c.said + " The journal is not applied to it"),
              std::string::npos)
        << r.message;
    EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.cut);
  }
}

// The same on the file system itself: the image deleted, and a new file given its inode.
TEST(SaveJournal, AnImageGivenAFreedInodeIsNotUndone) {
  CutImage img;
  img.CutSave();
  struct stat was {};
  ASSERT_EQ(::stat(img.path.c_str(), &was), 0);
  fs::remove(img.path);
  if (const int d = ::open(img.dir.Path().c_str(), O_RDONLY | O_DIRECTORY); d >= 0) {
    ::syncfs(d);  // a freed inode is given again only once its freeing is down
    ::close(d);
  }
  fs::path taker;
  for (int i = 0; i < 2000 && taker.empty(); ++i) {
    const fs::path p = img.dir / ("placeholder" + std::to_string(i));
    fixtures::WriteFileBytes(p, img.cut);
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0 && st.st_ino == was.st_ino) taker = p;
  }
  if (taker.empty()) GTEST_SKIP() << "the file system gave the inode to none of 2000 new files";
  fs::rename(taker, img.path);
  const shell::CutSaveRollBack r = img.Open(img.path);
  EXPECT_EQ(r.outcome, Outcome::SetAside);
  EXPECT_NE(r.message.find("is not the file that save wrote"), std::string::npos) << r.message;
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.cut);
  EXPECT_TRUE(img.Saves(img.path));
}

// A journal that records no birth (of the older version, or of a file system that tells none) is applied
// under its image's path, also where the inode changed (as across mounts on FAT); found only by its inode
// under another path, it is kept, and the box says to open the image under its old path, which works.
TEST(SaveJournal, AJournalWithoutBirthIsAppliedOnlyUnderItsPath) {
  for (const char* how : {"same path, another inode", "renamed, then back", "renamed, then saved"}) {
    SCOPED_TRACE(how);
    CutImage img;
    img.CutSave();
    const bool renamed = how != std::string("same path, another inode");
    Rewrite(img.Journal(), [&](shell::journal::Contents& j) {
      j.birth = {};
      if (!renamed) ++j.inode;
    });
    if (!renamed) {
      const shell::CutSaveRollBack r = img.Open(img.path);
      EXPECT_EQ(r.message, Undone(img.path));
      EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
      continue;
    }
    const fs::path other = img.dir / "renamed.sfc";
    fs::rename(img.path, other);
    const shell::CutSaveRollBack r = img.Open(other);
    EXPECT_EQ(r.outcome, Outcome::LeftAlone);
    const std::string old = fs::canonical(img.dir.Path()).string() + "/image.sfc";
    EXPECT_EQ(r.message,
              "The journal " + img.Journal().string() + " is of a save of " + old + " that was cut short. " +
                  other.string() +
                  " may be that image under a new name, and hold part of that save, but "
                  "the journal cannot tell it from another file given the same place on the disk (the "
                  "journal is of an older version, or the file system tells no birth of a file), so it is "
                  "not applied here, and the image is kept as it is. To undo that save, open the image "
                  "under its old path " +
                  old + "; the journal is kept for that.");
    EXPECT_EQ(fixtures::ReadFileBytes(other), img.cut);
    if (how == std::string("renamed, then saved")) {
      EXPECT_TRUE(img.Saves(other));
      EXPECT_TRUE(fs::exists(img.Journal()));
      continue;
    }
    fs::rename(other, img.path);
    EXPECT_EQ(img.Open(img.path).message, Undone(img.path));
    EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
  }
}

// The journal of the first format (no device, inode, birth or checksum of the image) of one range.
std::vector<uint8_t> FirstFormatJournal(const fs::path& image, uint64_t size, int64_t offset,
                                        std::span<const uint8_t> before, std::span<const uint8_t> after) {
  std::vector<uint8_t> j = {'V', 'A', 'N', 'T', 'O', 'J', 'N', 'L'};
  auto put = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) j.push_back(uint8_t(v >> (8 * i)));
  };
  const std::string path = fs::canonical(image).native();
  put(1, 4), put(path.size(), 4);
  j.insert(j.end(), path.begin(), path.end());
  put(size, 8), put(1, 4), put(uint64_t(offset), 8), put(before.size(), 4);
  j.insert(j.end(), before.begin(), before.end());
  j.insert(j.end(), after.begin(), after.end());
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : j) h = (h ^ b) * 0x100000001b3ull;
  put(h, 8);
  return j;
}

// On a file system that tells no birth of a file (ramfs), path and size cannot tell the image from
// another version copied to its path after a cut save: the journal applies only where the bytes outside
// its ranges are as the save found them, and one that records no checksum of them never applies.
TEST(SaveJournal, WithoutBirthsTheBytesOutsideTheRangesTellTheFile) {
  for (const char* how : {"the same file", "another version copied to its path", "a first-format journal"}) {
    SCOPED_TRACE(how);
    CutImage img;
    const fs::path ram = img.dir / "ram";
    fs::create_directories(ram);
    if (::mount("none", ram.c_str(), "ramfs", 0, nullptr) != 0)
      GTEST_SKIP() << "no file system without birth times can be mounted here (mount ramfs: " << std::strerror(errno)
                   << "); tmpfs and ext4 record them on this kernel";
    struct Unmount {
      fs::path at;
      ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{ram};
    img.path = ram / "image.sfc";
    fixtures::WriteFileBytes(img.path, img.original);
    {
      const int fd = ::open(img.path.c_str(), O_RDONLY);
      ASSERT_FALSE(shell::journal::BirthOf(fd).Known()) << "ramfs told a birth";
      ::close(fd);
    }
    const std::string first = how;
    if (first == "a first-format journal") {
      std::vector<uint8_t> cut = img.original;
      std::fill(cut.begin() + 0x40, cut.begin() + 0x44, 0xEE);
      fixtures::WriteFileBytes(img.path, cut);
      fs::create_directories(img.Temp());
      fixtures::WriteFileBytes(img.Journal(), FirstFormatJournal(img.path, cut.size(), 0x40,
                                                                 std::span(img.original).subspan(0x40, 4),
                                                                 std::span(cut).subspan(0x40, 4)));
      img.cut = cut;
    } else {
      img.CutSave();
    }
    if (first == "the same file") {
      EXPECT_EQ(img.Open(img.path).message, Undone(img.path));
      EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
      continue;
    }
    if (first == "another version copied to its path") {
      img.cut[0x7000] ^= 0xFF;  // another version of the image: the same size, changed outside the save's bytes
      fs::remove(img.path);
      fixtures::WriteFileBytes(img.path, img.cut);
    }
    const fs::path journal = img.Journal();
    const shell::CutSaveRollBack r = img.Open(img.path);
    EXPECT_EQ(r.outcome, Outcome::SetAside);
    EXPECT_EQ(r.title, " Last Save Not Undone");
    const std::vector<fs::path> aside = Aside(img.Temp());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(r.message, "The last save of " + img.path.string() +
                             " was cut short, but this file system tells no birth of a file, so its journal " +
                             journal.string() + " cannot tell whether " + img.path.string() +
                             " is the file that save wrote or another put at its path since: " +
                             (first == "a first-format journal"
                                  ? "the journal is of an older version, which records nothing to tell by"
                                  : "the image outside that save's bytes is not as that save found it") +
                             ". The journal is not applied, and " + img.path.string() +
                             " is kept as it is. The save's journal is set aside, never to be applied, as " +
                             aside[0].string() + ".");
    EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.cut);
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_TRUE(img.Saves(img.path));
  }
}

// The image's folder on another medium than at the cut (a card remounted, a folder mounted over): the
// birth is known on one side only (ramfs tells none, the disk does), so the bytes outside the journal's
// ranges tell the file: the same file is undone, another version at its path is never written into.
TEST(SaveJournal, ABirthKnownOnOneSideOnlyLetsTheBytesOutsideTheRangesTellTheFile) {
  // Births of two kinds (an inode generation recorded, a birth time told now) cannot be compared either.
  for (const bool otherVersion : {false, true}) {
    SCOPED_TRACE(otherVersion ? "two kinds, another version" : "two kinds, the same file");
    CutImage img;
    img.CutSave();
    Rewrite(img.Journal(), [](shell::journal::Contents& j) { j.birth = {shell::journal::Birth::Generation, 77}; });
    if (otherVersion) {
      img.cut[0x7000] ^= 0xFF;
      fixtures::WriteFileBytes(img.path, img.cut);
    }
    const shell::CutSaveRollBack r = img.Open(img.path);
    if (otherVersion) {
      EXPECT_EQ(r.outcome, Outcome::SetAside);
      EXPECT_NE(r.message.find("the journal records an inode generation of its image and the file tells "),
                std::string::npos) << r.message;
    } else {
      EXPECT_EQ(r.message, Undone(img.path));
    }
    EXPECT_EQ(fixtures::ReadFileBytes(img.path), otherVersion ? img.cut : img.original);
  }
  for (const bool savedOnRam : {false, true}) {
    for (const bool otherVersion : {false, true}) {
      SCOPED_TRACE(std::string(savedOnRam ? "saved on ramfs, opened on the disk" : "saved on the disk, opened on "
                                                                                  "ramfs") +
                   (otherVersion ? ", another version" : ", the same file"));
      CutImage img;
      const fs::path card = img.dir / "card";
      fs::create_directories(card);
      img.path = card / "image.sfc";
      fixtures::WriteFileBytes(img.path, img.original);
      struct Mount {
        fs::path at;
        bool on = false;
        bool Up() { return on = ::mount("none", at.c_str(), "ramfs", 0, nullptr) == 0; }
        void Down() {
          if (on) ::umount2(at.c_str(), MNT_DETACH);
          on = false;
        }
        ~Mount() { Down(); }
      } ram{card};
      const int disk = ::open(img.path.c_str(), O_RDONLY);
      const shell::journal::Birth diskBirth = shell::journal::BirthOf(disk);
      ::close(disk);
      if (!diskBirth.Known()) GTEST_SKIP() << "the disk under the test folder tells no birth of a file";
      if (savedOnRam) {
        if (!ram.Up())
          GTEST_SKIP() << "no file system without birth times can be mounted here (mount ramfs: "
                       << std::strerror(errno) << ")";
        fixtures::WriteFileBytes(img.path, img.original);
      }
      img.CutSave();
      std::vector<uint8_t> found = img.cut;
      if (otherVersion) found[0x7000] ^= 0xFF;  // the same size, changed outside the save's bytes
      if (savedOnRam) {
        ram.Down();
      } else if (!ram.Up()) {
        GTEST_SKIP() << "no file system without birth times can be mounted here (mount ramfs: " << std::strerror(errno)
                     << ")";
      }
      fixtures::WriteFileBytes(img.path, found);
      const fs::path journal = img.Journal();
      const shell::CutSaveRollBack r = img.Open(img.path);
      if (!otherVersion) {
        EXPECT_EQ(r.message, Undone(img.path));
        EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
        continue;
      }
      EXPECT_EQ(r.outcome, Outcome::SetAside);
      const std::vector<fs::path> aside = Aside(img.Temp());
      ASSERT_EQ(aside.size(), 1u);
      const std::string diskWords = diskBirth.kind == shell::journal::Birth::Time ? "a birth time" : "an inode generation";
      const std::string births =
          savedOnRam ? "the journal records no birth of its image (it is of an older version, or the image's folder "
                       "was on another medium when that save began) and the file tells " + diskWords
                     : "the journal records " + diskWords + " of its image and the file tells none (the image's "
                       "folder may be on another medium than when that save began)";
      EXPECT_EQ(r.message, "The last save of " + img.path.string() + " was cut short, but " + births +
                               ", so its journal " + journal.string() + " cannot tell whether " + img.path.string() +
                               " is the file that save wrote or another put at its path since: the image outside "
                               "that save's bytes is not as that save found it. The journal is not applied, and " +
                               img.path.string() + " is kept as it is. The save's journal is set aside, never to be "
                               "applied, as " + aside[0].string() + ".");
      EXPECT_EQ(fixtures::ReadFileBytes(img.path), found);
    }
  }
}

// Something other than a journal at the journal's name (a folder, a FIFO, a link) and an empty journal:
// each is set aside by the program itself, never following a link, with a box of its own words, and the
// next save is accepted.
TEST(SaveJournal, WhatLiesAtTheJournalsNameIsSetAsideWithItsOwnBox) {
  const struct {
    const char* what;
    std::string says;
  } cases[] = {
      {"folder", "there is a folder, not a journal"},
      {"FIFO", "there is a FIFO, not a journal"},
      {"link", "there is a symbolic link, not a journal"},
      {"empty", "is empty (its bytes were lost, as a disk may lose a file's last writes in a power cut)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CutImage img;
    img.CutSave();
    const fs::path journal = img.Journal();
    const fs::path target = img.dir / "real-journal";
    const std::string what = c.what;
    if (what == "empty") {
      fixtures::WriteFileBytes(journal, {});
    } else {
      fs::rename(journal, target);
      if (what == "folder") fs::create_directory(journal);
      if (what == "FIFO") {
        ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
      }
      if (what == "link") fs::create_symlink(target, journal);
    }
    const std::vector<uint8_t> targetBytes =
        what == "empty" ? std::vector<uint8_t>{} : fixtures::ReadFileBytes(target);
    const shell::CutSaveRollBack r = img.Open(img.path);
    EXPECT_EQ(r.outcome, Outcome::SetAside);
    EXPECT_EQ(r.title, " Last Save Not Undone");
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find("changed since"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("the image may hold part of"), std::string::npos) << r.message;
    const auto aside = Aside(img.Temp());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(r.message.find(aside[0].string()), std::string::npos) << r.message;
    const fs::file_status moved = fs::symlink_status(aside[0]);
    EXPECT_EQ(moved.type(), what == "folder" ? fs::file_type::directory
                            : what == "FIFO" ? fs::file_type::fifo
                            : what == "link" ? fs::file_type::symlink
                                             : fs::file_type::regular);
    if (what != "empty") {
      EXPECT_EQ(fixtures::ReadFileBytes(target), targetBytes);
    }
    EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.cut);
    EXPECT_TRUE(img.Saves(img.path));
  }
}

// A folder at the journal's name that cannot be set aside (Files/temp takes no change): the box says how
// to let it be, saves are refused with a sentence naming it, and once the folder takes changes a save
// sets it aside and is accepted.
TEST(SaveJournal, AFolderAtTheJournalsNameThatCannotBeMovedRefusesSavesNamingIt) {
  CutImage img;
  img.CutSave();
  fs::remove(img.Journal());
  fs::create_directory(img.Journal());
  {
    fixtures::ReadOnlyFolder locked(img.Temp());
    if (!locked.Locked()) GTEST_SKIP() << "the file system lets every file be made here";
    const shell::CutSaveRollBack r = img.Open(img.path);
    EXPECT_EQ(r.outcome, Outcome::LeftAlone);
    EXPECT_NE(r.message.find("there is a folder, not a journal"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(" could not be set aside ("), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("make " + img.Temp().string() +
                             " writable and open the image again; until then, saves "
                             "of the image are refused."),
              std::string::npos)
        << r.message;
    std::string refusal;
    EXPECT_FALSE(img.Saves(img.path, &refusal));
    EXPECT_EQ(refusal.rfind("Save refused: " + img.Journal().string() +
                                ", where this image's journal goes, is a "
                                "folder, not a journal, and could not be set aside (",
                            0),
              0u)
        << refusal;
    EXPECT_NE(refusal.find("make " + img.Temp().string() + " writable and move it away and save again"),
              std::string::npos)
        << refusal;
  }
  EXPECT_TRUE(img.Saves(img.path));
  EXPECT_EQ(Aside(img.Temp()).size(), 1u);
}

// Runs `step` as the user `uid` (in a child process when that is not this process's user) and gives back
// what it returned.
std::string RunAs(uid_t uid, const std::function<std::string()>& step) {
  if (uid == ::geteuid()) return step();
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(2);
    const std::string said = step();
    for (size_t at = 0; at < said.size();) {
      const ssize_t n = ::write(out[1], said.data() + at, said.size() - at);
      if (n <= 0) break;
      at += size_t(n);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  std::string said;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "the step failed";
}

// A journal its user cannot read (their own, made unreadable; another user's): the box names it and why,
// saves are refused with the same advice, and following the advice lets the next open undo the save.
// Run as root, the user is nobody, so that the system refuses the read.
TEST(SaveJournal, AnUnreadableJournalIsToldWithAdviceThatWorks) {
  const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
  for (bool own : {true, false}) {
    if (!own && user == ::geteuid()) continue;  // a file of another user's needs root to make
    SCOPED_TRACE(own ? "the user's own" : "another user's");
    CutImage img;
    img.CutSave();
    const fs::path journal = img.Journal();
    if (user != ::geteuid()) {
      for (const fs::path& f : {img.dir.Path(), img.dir.Path() / "Files", img.Temp()})
        fs::permissions(f, fs::perms::all);
      fs::permissions(img.path, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                   fs::perms::others_exec));
    }
    if (own) {
      ASSERT_EQ(::chown(journal.c_str(), user, user), 0);
      fs::permissions(journal, fs::perms::none);
    } else {
      fs::permissions(journal, fs::perms::owner_read | fs::perms::owner_write);
    }
    const std::string advice = own ? "make it readable (chmod u+r " + journal.string() +
                                         ") and open the image again to undo that save"
                                   : "it belongs to the user root: have them make it readable, then open the "
                                     "image again to undo that save; "
                                     "or move it away, which gives up that undo";
    const std::string told = RunAs(user, [&] {
      const shell::CutSaveRollBack r = img.Open(img.path);
      std::string refusal;
      const bool saved = img.Saves(img.path, &refusal);
      return r.message + "\n" + (saved ? "saved" : refusal);
    });
    std::string box =
        "The journal " + journal.string() + " of a save of " + img.path.string() +
        " cannot be read (Permission denied): that save may have been cut short, and the image may hold "
        "part of it; it is kept as it is now, and saves of it are refused while the journal is there. " +
        advice + ".";
    box[box.find(advice)] = char(std::toupper(advice[0]));
    EXPECT_EQ(told, box + "\nSave refused: the journal " + journal.string() +
                        " of an earlier save of this image cannot "
                        "be read (Permission denied): " +
                        advice + ", then save again; nothing was written.");
    EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.cut);

    if (!own)
      fs::permissions(journal, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    const std::string then = RunAs(user, [&] {
      if (own) fs::permissions(journal, fs::perms::owner_read | fs::perms::owner_write);
      const std::string undone = img.Open(img.path).message;
      return undone + (img.Saves(img.path) ? "\nsaved" : "\nrefused");
    });
    EXPECT_EQ(then, Undone(img.path) + "\nsaved");
    EXPECT_FALSE(fs::exists(journal));
  }
}

// A journal whose image holds none of its save's bytes: a save cut before its first write into the
// image, or an undo killed after it put the old bytes back. The box says the image is as it was before
// that save, not that a save was undone or that there was nothing to undo.
TEST(SaveJournal, AJournalWithNoneOfItsBytesInTheImageSaysTheImageIsAsBefore) {
  for (const bool putBackBeforeKill : {false, true}) {
    SCOPED_TRACE(putBackBeforeKill ? "an undo killed after its put-back" : "cut before the first image write");
    CutImage img;
    img.CutSave(putBackBeforeKill ? 7 : 5);
    if (putBackBeforeKill) {
      ASSERT_NE(img.cut, img.original);
      const int fd = ::open(img.path.c_str(), O_WRONLY);  // in place, as the undo writes
      ASSERT_EQ(::pwrite(fd, img.original.data(), img.original.size(), 0), ssize_t(img.original.size()));
      ::close(fd);
    }
    const shell::CutSaveRollBack r = img.Open(img.path);
    EXPECT_EQ(r.outcome, Outcome::NothingToUndo);
    EXPECT_EQ(r.title, " Last Save Cut Short");
    EXPECT_EQ(r.message, "The last save of " + img.path.string() +
                             " was cut short, but the image holds none of that save's bytes: it is as it was before "
                             "that save.");
    EXPECT_FALSE(fs::exists(img.Journal()));
    EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
  }
}

// A lock the file system refuses is told with the system's reason, not as another copy writing.
TEST(SaveJournal, ALockTheSystemRefusesGivesItsReason) {
  CutImage img;
  shell::ImageLock::FlockFailsForTests(ENOLCK);
  std::string refusal;
  EXPECT_FALSE(img.Saves(img.path, &refusal));
  EXPECT_EQ(refusal, "Save refused: the image " + img.path.string() + " cannot be locked (" + std::strerror(ENOLCK) +
                         "); nothing was written.");
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
  EXPECT_TRUE(img.Saves(img.path));
}

// A cut save whose ranges cannot be read from the image (a bad sector): a box says the image may hold part
// of that save, and the refused save gives the same advice, which the next readable open follows.
TEST(SaveJournal, RangesThatCannotBeReadAreToldWithAdviceThatWorks) {
  CutImage img;
  img.CutSave();
  const fs::path journal = img.Journal();
  const std::string advice = "nce the image can be read again (copy it to a sound disk, with the journal kept), open "
                             "it again to undo that save; or move it away (" + journal.string() +
                             "), which gives up that undo";
  shell::journal::RangeReadsFailForTests() = true;
  const shell::CutSaveRollBack r = img.Open(img.path);
  std::string refusal;
  const bool saved = img.Saves(img.path, &refusal);
  shell::journal::RangeReadsFailForTests() = false;
  EXPECT_EQ(r.outcome, Outcome::LeftAlone);
  EXPECT_EQ(r.title, " Last Save Not Undone");
  EXPECT_EQ(r.message, "The last save of " + img.path.string() +
                           " was cut short and cannot be undone now: the bytes it wrote cannot be read from the image "
                           "(Input/output error), so the image may hold part of that save. Its journal " +
                           journal.string() + " is kept, and saves of the image are refused while it is there. O" +
                           advice + ".");
  EXPECT_FALSE(saved);
  EXPECT_EQ(refusal, "Save refused: the journal " + journal.string() +
                         " of an earlier save of this image that was cut short is still there, and its ranges cannot "
                         "be read from the image (Input/output error): o" + advice + ", then save again; nothing was "
                         "written.");
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.cut);
  EXPECT_TRUE(fs::exists(journal));

  EXPECT_EQ(img.Open(img.path).message, Undone(img.path));
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
}

// An open that finds the journal of a save cut before its first write, while another copy of the program
// saves the same records (removing that spent journal, placing and removing its own at the same name)
// between the open of the journal and its lock: the open finds the journal gone, puts nothing back, says
// nothing was undone, and the other copy's save stays whole.
TEST(SaveJournal, AnOpenRacingAnotherCopysSaveNeverUndoesThatSave) {
  CutImage img;
  img.CutSave(5);
  ASSERT_EQ(img.cut, img.original);
  bool otherSaved = false;
  shell::journal::BetweenJournalOpenAndLockForTests() = [&] {
    std::thread other([&] {  // another copy: its own locks and seams
      shell::ImageWriteBatch batch(img.path);
      for (auto [pc, n, v] :
           {std::tuple{0x100, 11, 0xAA}, std::tuple{0x104, 26, 0xBB}, std::tuple{0x2000, 300, 0xCC}}) {
        auto rom = shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite);
        if (rom) rom->Write(pc, std::vector<uint8_t>(size_t(n), uint8_t(v))), rom->Flush();
      }
      otherSaved = batch.Finish();
    });
    other.join();
  };
  const shell::CutSaveRollBack r = img.Open(img.path);
  shell::journal::BetweenJournalOpenAndLockForTests() = {};
  ASSERT_TRUE(otherSaved);
  EXPECT_EQ(r.outcome, Outcome::None);
  EXPECT_TRUE(r.message.empty()) << r.message;
  EXPECT_TRUE(Logged(r, "another copy of the program removed it meanwhile"));
  std::vector<uint8_t> saved = img.original;
  std::fill_n(saved.begin() + 0x100, 11, 0xAA);
  std::fill_n(saved.begin() + 0x104, 26, 0xBB);
  std::fill_n(saved.begin() + 0x2000, 300, 0xCC);
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), saved);
  EXPECT_FALSE(fs::exists(img.Journal()));
}

// Twenty journals of images that are gone lie beside a save: the save is accepted, each stale journal
// keeps its name and bytes, and the open names each once a run in the task log.
TEST(SaveJournal, StaleJournalsOfGoneImagesAreKeptAndNamedOnceARun) {
  CutImage img;
  fs::create_directories(img.Temp());
  std::vector<std::pair<fs::path, std::vector<uint8_t>>> stale;
  const std::vector<uint8_t> bytes(4096, 0x11);
  for (int i = 0; i < 20; ++i) {
    shell::journal::Contents c;
    c.path = (img.dir / ("gone" + std::to_string(i)) / "image.sfc").string();
    c.device = 1, c.inode = uint64_t(1000 + i), c.size = 0x10000, c.identity = true, c.outside = 0;
    c.ranges.push_back({0x100, bytes, bytes});
    const fs::path p = shell::journal::PathForCanonical(c.path, img.Temp());
    fixtures::WriteFileBytes(p, shell::journal::Encode(c));
    stale.emplace_back(p, fixtures::ReadFileBytes(p));
  }
  EXPECT_TRUE(img.Saves(img.path));
  shell::CutSaveRollBack r = img.Open(img.path);
  EXPECT_EQ(r.outcome, Outcome::None);
  EXPECT_EQ(r.logLines.size(), 20u);
  for (const auto& [p, b] : stale) {
    EXPECT_EQ(fixtures::ReadFileBytes(p), b);
    EXPECT_TRUE(Logged(r, "Journal " + p.string() + " kept under its name: its image "));
  }
  EXPECT_TRUE(img.Open(img.path).logLines.empty()) << "once a run";
}

// The folder's sync after a done save's journal is removed fails: the save is done and the image whole,
// and the notice says so, with the system's reason and what a power cut could bring.
TEST(SaveJournal, AFailedSyncAfterTheJournalsRemovalSaysTheSaveIsDone) {
  CutImage img;
  std::vector<std::pair<std::string, std::string>> said;
  shell::journal::SetSyncNotice(
      [&](const std::string& caption, const std::string& text) { said.emplace_back(caption, text); });
  shell::journal::RemovalSyncFailsForTests() = true;
  const bool saved = img.Saves(img.path);
  shell::journal::RemovalSyncFailsForTests() = false;
  shell::journal::SetSyncNotice({});
  EXPECT_TRUE(saved);
  EXPECT_FALSE(fs::exists(img.Journal()));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].first, " Saved");
  EXPECT_EQ(said[0].second, "The save of " + img.path.string() +
                                " is done and the image is whole, but the removal of "
                                "its journal " +
                                img.Journal().string() +
                                " could not be synced to disk (Input/output "
                                "error): after a power cut, the next open of the image may undo that save.");
  EXPECT_TRUE(img.Saves(img.path));
  EXPECT_EQ(said.size(), 1u);
}

}  // namespace
