// IPS patches: round trips, the "EOF" offset, size changes, and malformed patches left unapplied.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/lunar/Lunar.h"
#include "platform/lunar_temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// One parsed record. For a run record, size is the repeat count instead of the data length.
struct Record {
  uint32_t offset;
  uint32_t size;
  bool run;
};

// Reads the records of a well-formed patch (independent of the library's reader).
std::vector<Record> Records(const Bytes& p) {
  std::vector<Record> out;
  // Skips the five-byte "PATCH" header. Each record is a 3-byte big-endian offset and a 2-byte
  // size. Size 0 marks a run: a 2-byte count and one value byte, hence i += 3. The loop stops at
  // the first "EOF" and relies on the patch being well formed.
  size_t i = 5;
  while (!(p[i] == 'E' && p[i + 1] == 'O' && p[i + 2] == 'F')) {
    const uint32_t off = p[i] << 16 | p[i + 1] << 8 | p[i + 2];
    uint32_t size = p[i + 3] << 8 | p[i + 4];
    i += 5;
    if (size == 0) {
      out.push_back({off, static_cast<uint32_t>(p[i] << 8 | p[i + 1]), true});
      i += 3;
    } else {
      out.push_back({off, size, false});
      i += size;
    }
  }
  return out;
}

Bytes Random(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// Besides comparing the bytes, the size check catches a missing truncation or extension. A
// zero-size record would be an empty run, which IpsApply rejects as BadRecord.
void ExpectRoundTrip(const Bytes& original, const Bytes& modified) {
  const lunar::IpsCreateResult r = lunar::IpsCreate(original, modified);
  ASSERT_EQ(r.status, lunar::IpsStatus::Ok);
  for (const Record& rec : Records(r.patch)) {
    EXPECT_NE(rec.offset, lunar::kIpsEofOffset);
    EXPECT_GT(rec.size, 0u);
  }
  Bytes image = original;
  ASSERT_EQ(lunar::IpsApply(r.patch, image), lunar::IpsStatus::Ok);
  ASSERT_EQ(image.size(), modified.size());
  ASSERT_TRUE(image == modified);
}

TEST(LunarIps, RoundTripsScatteredChangesRunsAndSizeChanges) {
  const Bytes original = Random(300000, 1);
  Bytes modified = original;
  std::mt19937 rng(2);
  // 500 scattered single-byte changes, plus a zero run and a literal region, each longer than the
  // 16-bit record size, so both must be split.
  for (int k = 0; k < 500; ++k) modified[rng() % modified.size()] ^= 0x5A;
  std::fill(modified.begin() + 1000, modified.begin() + 1000 + 70000, 0x00);           // a run over 65535
  for (size_t k = 100000; k < 200000; ++k) modified[k] = static_cast<uint8_t>(k * 7);  // record over 65535
  ExpectRoundTrip(original, modified);
  ExpectRoundTrip(original, original);
  // With no differences, the patch is only the header followed by "EOF".
  EXPECT_EQ(lunar::IpsCreate(original, original).patch, (Bytes{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'}));

  Bytes longer = modified;
  longer.resize(400000, 0x00);  // zeros past the old end must still be written
  longer.back() = 0;
  ExpectRoundTrip(original, longer);
  Bytes shorter(modified.begin(), modified.begin() + 123456);
  ExpectRoundTrip(original, shorter);
  const Bytes p = lunar::IpsCreate(original, shorter).patch;
  // 123456 is 01E240, written as the 3-byte big-endian truncation length after "EOF".
  EXPECT_EQ(Bytes(p.end() - 6, p.end()), (Bytes{'E', 'O', 'F', 0x01, 0xE2, 0x40}));
  // An empty original makes every byte a record; an empty result needs no records, only a
  // truncation to 0.
  ExpectRoundTrip({}, Random(10, 3));
  ExpectRoundTrip(Random(10, 3), {});
}

TEST(LunarIps, RunsUseRunRecords) {
  const Bytes original(200000, 0x11);
  Bytes modified = original;
  // The change is 149950 equal bytes, which takes three run records of at most 65535 each. That is
  // 5 + 3*8 + 3 = 32 bytes, under the 40-byte bound.
  std::fill(modified.begin() + 50, modified.begin() + 150000, 0x22);
  const Bytes p = lunar::IpsCreate(original, modified).patch;
  EXPECT_LT(p.size(), 40u);
  for (const Record& r : Records(p)) EXPECT_TRUE(r.run);
  ExpectRoundTrip(original, modified);
}

// A difference at $454F46 cannot start a record there: the offset bytes would read as "EOF".
TEST(LunarIps, NoRecordStartsAtTheEofOffset) {
  const size_t e = lunar::kIpsEofOffset;
  // Zeros up to 0x20000 past e leave room for every case, and sizes stay equal, so no truncation
  // is written.
  const Bytes original(e + 0x20000, 0x00);
  struct Case {
    const char* name;
    size_t from, to;
    bool run;
  };
  for (const Case& c : {Case{"single byte", e, e + 1, false}, Case{"literal", e, e + 40, false},
                        Case{"run", e, e + 500, true}, Case{"record split onto it", e - 65535, e + 10, false},
                        Case{"run split onto it", e - 65535, e + 100, true}}) {
    SCOPED_TRACE(c.name);
    Bytes modified = original;
    for (size_t k = c.from; k < c.to; ++k) modified[k] = c.run ? 0x77 : static_cast<uint8_t>(k | 1);
    ExpectRoundTrip(original, modified);
  }
}

TEST(LunarIps, MalformedPatchesChangeNothing) {
  const Bytes original = Random(1000, 5);
  // A single record at 001000 with two bytes AA BB and no "EOF". The cases below build on it.
  Bytes good = {'P', 'A', 'T', 'C', 'H', 0x00, 0x10, 0x00, 0x00, 0x02, 0xAA, 0xBB};
  struct Case {
    const char* name;
    Bytes patch;
    lunar::IpsStatus want;
  };
  auto withEnd = [](Bytes b, Bytes tail) {
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  const std::vector<Case> cases = {
      {"empty", {}, lunar::IpsStatus::BadHeader},
      {"wrong header", withEnd({'P', 'A', 'T', 'C', 'X'}, {'E', 'O', 'F'}), lunar::IpsStatus::BadHeader},
      {"no EOF", good, lunar::IpsStatus::Truncated},
      {"record data cut", {'P', 'A', 'T', 'C', 'H', 0, 0, 0x10, 0, 5, 1, 2}, lunar::IpsStatus::Truncated},
      {"size cut", {'P', 'A', 'T', 'C', 'H', 0, 0, 0x10, 0}, lunar::IpsStatus::Truncated},
      {"run cut", {'P', 'A', 'T', 'C', 'H', 0, 0, 0x10, 0, 0, 0, 4}, lunar::IpsStatus::Truncated},
      {"empty run", withEnd({'P', 'A', 'T', 'C', 'H', 0, 0, 0x10, 0, 0, 0, 0, 9}, {'E', 'O', 'F'}),
       lunar::IpsStatus::BadRecord},
      {"junk after EOF", withEnd(good, {'E', 'O', 'F', 1, 2}), lunar::IpsStatus::Truncated},
      {"past 16 MiB",
       withEnd({'P', 'A', 'T', 'C', 'H', 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 1}, {'E', 'O', 'F'}),
       lunar::IpsStatus::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes image = original;
    EXPECT_EQ(lunar::IpsApply(c.patch, image), c.want);
    // Checking the image after each case shows the whole patch is validated before anything is
    // written.
    EXPECT_TRUE(image == original);  // nothing applied, not even the sound first record
  }
  // The sound form of the same patch applies; a length after EOF cuts, it never grows the file.
  Bytes image = original;
  ASSERT_EQ(lunar::IpsApply(withEnd(good, {'E', 'O', 'F'}), image), lunar::IpsStatus::Ok);
  // The 1000-byte image grows to 1002 bytes because the record at 1000 writes two bytes there.
  EXPECT_EQ(image.size(), 0x1002u);
  EXPECT_EQ(image[0x1000], 0xAA);
  EXPECT_EQ(image[999], original[999]);
  EXPECT_EQ(image[1000], 0);  // the gap up to a record past the end is zero-filled
  ASSERT_EQ(lunar::IpsApply(withEnd(good, {'E', 'O', 'F', 0x00, 0x00, 0x10}), image), lunar::IpsStatus::Ok);
  EXPECT_EQ(image.size(), 0x10u);
  // The record again grows the 16-byte image to 1002. A length of 00FFFF is larger than that, so
  // it is ignored and the size stays 1002.
  ASSERT_EQ(lunar::IpsApply(withEnd(good, {'E', 'O', 'F', 0x00, 0xFF, 0xFF}), image), lunar::IpsStatus::Ok);
  EXPECT_EQ(image.size(), 0x1002u);
}

using lunar_test::TempFolder;

TEST(LunarIps, FileOperationsPatchInPlaceOrLeaveTheImage) {
  TempFolder tmp;
  const Bytes original = Random(5000, 8);
  Bytes modified = original;
  // 30 bytes are zeroed and the file is cut to 4000 bytes, so the patch needs records and a
  // truncation.
  for (size_t k = 100; k < 130; ++k) modified[k] = 0;
  modified.resize(4000);
  const fs::path clean = tmp.Write("clean.sfc", original);
  const fs::path rom = tmp.Write("rom.sfc", modified);
  const fs::path ips = tmp.path() / "rom.ips";
  ASSERT_EQ(lunar::LunarIPSCreate(nullptr, ips, clean, rom, 0x40000000), lunar::IpsStatus::Ok);

  const fs::path target = tmp.Write("target.sfc", original);
  ASSERT_EQ(lunar::LunarIPSApply(nullptr, ips, target, 0x40000000), lunar::IpsStatus::Ok);
  EXPECT_EQ(TempFolder::Read(target), modified);

  // A cut-off patch file is refused and the image file stays as it was; nothing is left behind.
  Bytes patch = TempFolder::Read(ips);
  patch.resize(patch.size() - 4);
  const fs::path bad = tmp.Write("bad.ips", patch);
  const fs::path other = tmp.Write("other.sfc", original);
  EXPECT_EQ(lunar::LunarIPSApply(nullptr, bad, other, 0), lunar::IpsStatus::Truncated);
  EXPECT_EQ(TempFolder::Read(other), original);
  EXPECT_EQ(lunar::LunarIPSApply(nullptr, tmp.path() / "missing.ips", other, 0),
            lunar::IpsStatus::CannotReadPatch);
  EXPECT_EQ(lunar::LunarIPSApply(nullptr, ips, tmp.path() / "missing.sfc", 0),
            lunar::IpsStatus::CannotReadImage);
  EXPECT_EQ(lunar::LunarIPSCreate(nullptr, ips, tmp.path() / "missing.sfc", rom, 0),
            lunar::IpsStatus::CannotReadOriginal);
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.path())) ++files;
  // The six files are clean, rom, rom.ips, target, bad.ips and other.sfc. Failed calls add none.
  EXPECT_EQ(files, 6u);
}

TEST(LunarIps, ApplyRefusesAReadOnlyImagePatchesALinksTargetAndWritesNoFixedTemporaryName) {
  TempFolder tmp;
  const Bytes original = Random(3000, 9);
  Bytes modified = original;
  for (size_t k = 10; k < 40; ++k) modified[k] ^= 0x5A;
  const fs::path clean = tmp.Write("clean.sfc", original);
  const fs::path mod = tmp.Write("mod.sfc", modified);
  const fs::path ips = tmp.path() / "mod.ips";
  ASSERT_EQ(lunar::IpsCreateFile(ips, clean, mod), lunar::IpsStatus::Ok);

  // Marked read-only by its owner: refused with its reason, whoever runs the program.
  const fs::path locked = tmp.Write("locked.sfc", original);
  // owner_write is removed, so the file is reported as ReadOnly from its mode, and the mode must
  // come back unchanged.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(lunar::IpsApplyFile(ips, locked), lunar::IpsStatus::ReadOnly);
  EXPECT_STREQ(lunar::IpsStatusText(lunar::IpsStatus::ReadOnly), "the file is read-only");
  EXPECT_EQ(TempFolder::Read(locked), original);
  EXPECT_EQ(fs::status(locked).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::group_read);

  // Through a link: the file it names is patched, the link stays a link, the mode stays. A link
  // under the name the old code wrote through leads to a file that stays as it was.
  const fs::path real = tmp.Write("real.sfc", original);
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  const fs::path link = tmp.path() / "link.sfc";
  fs::create_symlink(real, link);
  const fs::path bystander = tmp.Write("bystander.bin", Bytes{1, 2, 3});
  // A link under the image name plus ".tmp-ips" must not be written through; its target
  // bystander.bin has to keep its three bytes.
  fs::create_symlink(bystander, tmp.path() / "link.sfc.tmp-ips");
  ASSERT_EQ(lunar::IpsApplyFile(ips, link), lunar::IpsStatus::Ok);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(TempFolder::Read(real), modified);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  EXPECT_EQ(TempFolder::Read(bystander), (Bytes{1, 2, 3}));
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.path())) ++files;
  // The eight entries are clean, mod, mod.ips, locked, real, link, bystander and the ".tmp-ips"
  // link.
  EXPECT_EQ(files, 8u);  // no temporary file left behind
  fs::permissions(locked, fs::perms::owner_all);
}

}  // namespace
