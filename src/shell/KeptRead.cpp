/*
 * Keeps copies of the image bytes a save read, so that a later save can compare them with the file
 * before writing over them. Reads reach every open KeepReads scope whose file matches by device
 * and inode through NoteKeptRead. Each KeptRead holds merged byte ranges at file offsets, plus
 * extents tagged with a record serial and stored relative to romBase. This program's own writes
 * renew the kept bytes (RenewKeptReads), whole-image rewrites shift them (RewriteKeptReads), and
 * Cover and Follow add bytes a save wrote or followed. When a save is refused as changed
 * elsewhere, SaveOverKeptRead asks the user, takes the other save's bytes and saves again.
 */
#include "shell/KeptRead.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "shell/Alerts.h"
#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"

namespace shell {

namespace {

// The program has one thread; each test thread keeps its own, as the write batches do.
thread_local std::vector<std::weak_ptr<KeptRead>> liveKeptReads;
// Only these reads receive new notes; a KeptRead whose KeepReads scope has ended leaves this list
// but stays in liveKeptReads while something still owns it, so it is still renewed.
thread_local std::vector<KeptRead*> keepingScopes;
// Both counters nest: each pause object adds one and removes it when it ends, and only at zero do
// notes or renewals go through.
thread_local int pauses = 0;
thread_local int renewalsPaused = 0;
thread_local std::vector<uint64_t> openRecords;  // KeepRecord scopes, innermost last
thread_local uint64_t recordSerials = 0;

// Inside a KeepRecord scope every read shares the innermost scope's serial; outside one, each read
// gets a fresh serial. Cover also draws from recordSerials, so serials do not repeat on a thread.
uint64_t RecordOfThisRead() { return openRecords.empty() ? ++recordSerials : openRecords.back(); }

template <class F>
void ForEachLive(const F& f) {
  // Expired entries are pruned only here, so the list shrinks only when something iterates over
  // the live reads.
  std::erase_if(liveKeptReads, [](const std::weak_ptr<KeptRead>& k) { return k.expired(); });
  // A copy: renewing never registers, but a caller's callback must not see the list move under it.
  const std::vector<std::weak_ptr<KeptRead>> live = liveKeptReads;
  for (const auto& weak : live)
    if (const auto kept = weak.lock()) f(*kept);
}

}  // namespace

KeptRead::KeptRead(std::filesystem::path image, int romBase, std::string label)
    : image_(std::move(image)), romBase_(romBase), label_(std::move(label)) {
  TakeFileAtPath();
}

void KeptRead::TakeFileAtPath() {
  struct stat st {};
  // When stat fails, the identity taken before stays as it was.
  if (::stat(image_.c_str(), &st) == 0) {
    device_ = uint64_t(st.st_dev);
    inode_ = uint64_t(st.st_ino);
  }
}

bool KeptRead::Of(uint64_t device, uint64_t inode, const std::filesystem::path& path) const {
  // With an empty path only the file identity can match (NoteKeptRead); with device and inode both
  // 0 only an equal path can match (RewriteKeptReads), and that is a lexical comparison.
  return (inode_ != 0 && device == device_ && inode == inode_) || (!path.empty() && path == image_);
}

void KeptRead::Note(int64_t offset, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  // Example: with romBase 512, two bytes read at file offset 0x8200 give the extent [0x8000,
  // 0x8002).
  const Extent e{offset - romBase_, offset + int64_t(bytes.size()) - romBase_, RecordOfThisRead()};
  // Two words of one record read at 0x100 and 0x102 become the single extent [0x100, 0x104);
  // contiguous reads from different records stay separate.
  if (!extents_.empty() && extents_.back().record == e.record && extents_.back().to == e.from)
    extents_.back().to = e.to;  // a record read word by word is one extent
  else
    extents_.push_back(e);
  if (!ranges_.empty()) {
    Range& last = ranges_.back();
    // Ranges merge only when the new bytes continue the last range, whatever their record, so
    // reading the same bytes again adds an overlapping range.
    if (last.offset + int64_t(last.bytes.size()) == offset) {
      last.bytes.insert(last.bytes.end(), bytes.begin(), bytes.end());
      return;
    }
  }
  ranges_.push_back({offset, {bytes.begin(), bytes.end()}});
}

// Only kept bytes still equal to the value before the write take the new value: with before 0x05
// and after 0x07, a kept 0x05 becomes 0x07, but a kept 0x09 stays 0x09 so the later comparison
// still sees it. The shorter span bounds the length.
void KeptRead::RenewWhereHeld(int64_t offset, std::span<const uint8_t> before, std::span<const uint8_t> after) {
  const int64_t end = offset + int64_t(std::min(before.size(), after.size()));
  for (Range& r : ranges_) {
    const int64_t from = std::max(offset, r.offset), to = std::min(end, r.offset + int64_t(r.bytes.size()));
    for (int64_t at = from; at < to; ++at) {
      uint8_t& kept = r.bytes[size_t(at - r.offset)];
      if (kept == before[size_t(at - offset)]) kept = after[size_t(at - offset)];
    }
  }
}

void KeptRead::Rewrite(int romBase, std::span<const uint8_t> before, std::span<const uint8_t> after, RewriteBy by) {
  // Example: romBase going from 0 to 512 moves a range at 0x100 to 0x300, and its byte is compared
  // against before[0x100] and after[0x300]. The extents need no shift because they are stored
  // relative to romBase.
  const int64_t shift = int64_t{romBase} - romBase_;
  romBase_ = romBase;
  TakeFileAtPath();  // a rewrite puts a new file in its place
  for (Range& r : ranges_) {
    r.offset += shift;
    for (size_t i = 0; i < r.bytes.size(); ++i) {
      const int64_t now = r.offset + int64_t(i), was = now - shift;
      // A byte the rewrite has no old or new value for stays as read: the next save over it asks.
      if (was < 0 || now < 0 || was >= int64_t(before.size()) || now >= int64_t(after.size())) {
        // A patch never changes kept bytes; it only marks the read as patched when a held byte
        // falls outside either image or takes a different value.
        if (by == RewriteBy::Patch) patched_ = true;
        continue;
      }
      const uint8_t old = before[size_t(was)], next = after[size_t(now)];
      if (by == RewriteBy::Patch) patched_ = patched_ || old != next;
      else if (r.bytes[i] == old) r.bytes[i] = next;
    }
  }
}

void KeptRead::Cover(int64_t offset, std::span<const uint8_t> bytes) {
  // Held bytes take what was written. The unheld parts become new ranges and extents under one
  // fresh serial, so RecordsOver treats them as one record.
  Lay(offset, bytes);
  std::vector<std::pair<int64_t, int64_t>> held;
  for (const Range& r : ranges_) held.emplace_back(r.offset, r.offset + int64_t(r.bytes.size()));
  const uint64_t record = ++recordSerials;  // what one write put where nothing was read
  ForEachUnheld(std::move(held), offset, offset + int64_t(bytes.size()), [&](int64_t from, int64_t to) {
    ranges_.push_back({from, {bytes.begin() + (from - offset), bytes.begin() + (to - offset)}});
    extents_.push_back({from - romBase_, to - romBase_, record});
  });
}

void KeptRead::Follow(int64_t offset, int64_t count) {
  // Stored relative to romBase so that a rewrite moving romBase moves the spans with it; Followed
  // adds romBase back. A count of zero or less is dropped.
  if (count > 0) followed_.emplace_back(offset - romBase_, offset - romBase_ + count);
}

void KeptRead::Follow(int64_t offset, std::span<const uint8_t> bytes) {
  std::vector<std::pair<int64_t, int64_t>> held;
  for (const Range& r : ranges_) held.emplace_back(r.offset, r.offset + int64_t(r.bytes.size()));
  // Only the parts no range holds are copied, so held bytes keep the values that were read.
  ForEachUnheld(std::move(held), offset, offset + int64_t(bytes.size()), [&](int64_t from, int64_t to) {
    ranges_.push_back({from, {bytes.begin() + (from - offset), bytes.begin() + (to - offset)}});
  });
  Follow(offset, int64_t(bytes.size()));
}

std::vector<std::pair<int64_t, int64_t>> KeptRead::Followed() const {
  std::vector<std::pair<int64_t, int64_t>> spans;
  for (const auto& [from, to] : followed_) spans.emplace_back(from + romBase_, to + romBase_);
  return spans;
}

// Every range overlapping the span is updated, overlapping ones included. The result is true when
// any held byte differed from the new bytes.
bool KeptRead::Lay(int64_t offset, std::span<const uint8_t> bytes) {
  const int64_t end = offset + int64_t(bytes.size());
  bool changed = false;
  for (Range& r : ranges_) {
    const int64_t from = std::max(offset, r.offset), to = std::min(end, r.offset + int64_t(r.bytes.size()));
    if (from >= to) continue;
    const auto in = bytes.begin() + (from - offset);
    const auto kept = r.bytes.begin() + (from - r.offset);
    changed = changed || !std::equal(in, in + (to - from), kept);
    std::copy(in, in + (to - from), kept);
  }
  return changed;
}

// Any record that touches a written span is taken whole. Example with romBase 0: record A has
// extents [0,4) and [10,12), and a write covers [2,3). The spans become [2,3), [0,4) and [10,12);
// clipped to a held range [0,12), sorted and joined, they give [0,4) and [10,12).
std::vector<std::pair<int64_t, int64_t>> KeptRead::RecordsOver(
    std::span<const std::pair<int64_t, int64_t>> written) const {
  const auto overlaps = [](int64_t from, int64_t to, const std::pair<int64_t, int64_t>& w) {
    return from < w.second && w.first < to;
  };
  std::vector<uint64_t> records;
  for (const Extent& e : extents_)
    for (const auto& w : written)
      if (overlaps(e.from + romBase_, e.to + romBase_, w)) {
        records.push_back(e.record);
        break;
      }
  std::vector<std::pair<int64_t, int64_t>> take(written.begin(), written.end());
  for (const Extent& e : extents_)
    if (std::find(records.begin(), records.end(), e.record) != records.end())
      take.emplace_back(e.from + romBase_, e.to + romBase_);
  // Only where something was read, each byte once.
  std::vector<std::pair<int64_t, int64_t>> kept;
  for (const Range& r : ranges_)
    for (const auto& [start, end] : take) {
      const int64_t from = std::max(start, r.offset), to = std::min(end, r.offset + int64_t(r.bytes.size()));
      if (from < to) kept.emplace_back(from, to);
    }
  std::sort(kept.begin(), kept.end());
  std::vector<std::pair<int64_t, int64_t>> joined;
  for (const auto& k : kept) {
    // Touching spans join as well: [0,4) and [4,6) become [0,6).
    if (!joined.empty() && k.first <= joined.back().second)
      joined.back().second = std::max(joined.back().second, k.second);
    else
      joined.push_back(k);
  }
  return joined;
}

bool KeptRead::Take(std::span<const Range> fileBytes) {
  bool changed = false;
  for (const Range& r : fileBytes) {
    // Lay runs before the `||`, so every range is laid even after a change has been found. Changes
    // to the whole reads this one is part of do not count toward the result.
    changed = Lay(r.offset, r.bytes) || changed;
    for (const std::weak_ptr<KeptRead>& weak : partOf_)
      if (const auto whole = weak.lock()) whole->Lay(r.offset, r.bytes);
  }
  return changed;
}

KeepReads::KeepReads(const std::filesystem::path& image, int romBase, std::string label)
    : kept_(std::make_shared<KeptRead>(image, romBase, std::move(label))) {
  // Registered in both lists; the destructor removes it only from the keeping scopes.
  liveKeptReads.push_back(kept_);
  keepingScopes.push_back(kept_.get());
}

KeepReads::~KeepReads() { std::erase(keepingScopes, kept_.get()); }

WritesRenewNothing::WritesRenewNothing() { ++renewalsPaused; }
WritesRenewNothing::~WritesRenewNothing() { --renewalsPaused; }
KeepRecord::KeepRecord() { openRecords.push_back(++recordSerials); }
KeepRecord::~KeepRecord() { openRecords.pop_back(); }

PauseKeptReads::PauseKeptReads() { ++pauses; }
PauseKeptReads::~PauseKeptReads() { --pauses; }

void NoteKeptRead(uint64_t device, uint64_t inode, int64_t offset, std::span<const uint8_t> bytes) {
  if (pauses > 0) return;
  // Every matching open scope gets its own copy of the bytes, nested scopes included.
  for (KeptRead* kept : keepingScopes)
    if (kept->Of(device, inode, {})) kept->Note(offset, bytes);
}

void RenewKeptReads(uint64_t device, uint64_t inode, const std::filesystem::path& path, int64_t offset,
                    std::span<const uint8_t> before, std::span<const uint8_t> after) {
  if (renewalsPaused > 0) return;
  ForEachLive([&](KeptRead& kept) {
    if (kept.Of(device, inode, path)) kept.RenewWhereHeld(offset, before, after);
  });
}

void RewriteKeptReads(const std::filesystem::path& image, int romBase, std::span<const uint8_t> before,
                      std::span<const uint8_t> after, KeptRead::RewriteBy by) {
  ForEachLive([&](KeptRead& kept) {
    if (kept.Of(0, 0, image)) kept.Rewrite(romBase, before, after, by);
  });
}

// Example: held (2,4) and (6,8) with from 0 and to 10 calls f(0,2), f(4,6) and f(8,10). Taking the
// max keeps `at` right when held spans overlap.
void ForEachUnheld(std::vector<std::pair<int64_t, int64_t>> held, int64_t from, int64_t to,
                   const std::function<void(int64_t, int64_t)>& f) {
  std::sort(held.begin(), held.end());
  int64_t at = from;
  for (const auto& [start, end] : held) {
    if (end <= at) continue;
    if (start >= to) break;
    if (at < start) f(at, start);
    at = std::max(at, end);
  }
  if (at < to) f(at, to);
}

void KeepPart(const KeptRead& from, int64_t fileOffset, int64_t count, KeptRead& into) {
  // An Overwrite of the part is one of the whole read too.
  for (const std::weak_ptr<KeptRead>& weak : liveKeptReads)
    if (const auto whole = weak.lock(); whole.get() == &from && &from != &into) into.partOf_.push_back(weak);
  for (const KeptRead::Range& r : from.Ranges()) {
    const int64_t begin = std::max(fileOffset, r.offset);
    const int64_t end = std::min(fileOffset + count, r.offset + static_cast<int64_t>(r.bytes.size()));
    if (begin < end)
      into.Note(begin, std::span<const uint8_t>(r.bytes).subspan(static_cast<size_t>(begin - r.offset),
                                                                 static_cast<size_t>(end - begin)));
  }
}

void CoverKeptRead(const KeptRead& kept, int64_t offset, std::span<const uint8_t> bytes) {
  // Acts only when `kept` is still live, and this way the reference it gets is not const.
  ForEachLive([&](KeptRead& live) {
    if (&live == &kept) live.Cover(offset, bytes);
  });
}

namespace {
// The record the last refused save found changed, and whether a patch applied here had changed it: the
// question that follows names its cause only as far as this copy can know it.
thread_local std::string lastChangedLabel;
thread_local bool lastChangedByPatch = false;
}  // namespace

void NoteChangedSinceRead(const KeptRead& kept, const std::string& label) {
  lastChangedLabel = label;
  lastChangedByPatch = kept.PatchedSinceRead();
}

bool AskOverwriteChangedElsewhere(Alerts& alerts, const std::filesystem::path& image, const std::string& label) {
  // The noted cause counts only for the same label. It is cleared either way, so a later question
  // does not reuse it.
  const bool patched = lastChangedByPatch && lastChangedLabel == label;
  lastChangedLabel.clear();
  lastChangedByPatch = false;
  const std::string text =
      patched ? "The image " + image.string() + " changed since " + label +
                    " was read here (a patch applied since changed it): saving now writes over that change."
              : "Another program saved " + label + " of the image " + image.string() +
                    " since it was read here: saving now writes over that save.";
  if (alerts.ShowQuestion(" Changed Elsewhere", text,
                          "OK overwrites it with this copy's version; Cancel keeps your edits unsaved.") == kAlertOK)
    return true;
  alerts.ShowNotice(" Not Saved", "Nothing was written: your edits of " + label + " stay unsaved. Opening it again shows " +
                                      (patched ? "what the patch wrote." : "the other program's save."));
  return false;
}

std::string ChangedSinceReadReason(const KeptRead* kept, const std::string& what, bool plural) {
  const std::string read = plural ? " since they were read" : " since it was read";
  if (kept && kept->PatchedSinceRead()) return "a patch applied here changed " + what + read;
  return "another program saved " + what + read + " here";
}

bool TakeOtherSave(const OtherSave& other) {
  // Every kept read is made as a KeptRead (KeepReads, or a part a window makes for its save, which the
  // save goes again with): the batch holds them const only so that no save changes them.
  bool changed = false;
  // The call comes before `|| changed`, so every read takes its bytes.
  for (const OtherSave::Taken& t : other.reads) changed = const_cast<KeptRead&>(*t.read).Take(t.bytes) || changed;
  return changed;
}

bool SaveOverKeptRead(Alerts& alerts, const std::filesystem::path& image, std::shared_ptr<const KeptRead> kept,
                      const KeptSave& save) {
  for (;;) {
    // Made fresh on each pass, so Last holds the refusal of this pass's save.
    const ImageWriteBatch::WatchOtherSaves watch;
    const std::string changed = save(kept);
    if (changed.empty()) return true;
    if (!AskOverwriteChangedElsewhere(alerts, image, changed)) return false;
    // Overwrite: the other program's bytes of that record are what this copy goes by now, and no
    // others; the save goes again over them. Where that changes nothing it would be refused again, so
    // it goes once without the kept read.
    if (!TakeOtherSave(watch.Last())) {
      save(nullptr);
      return true;
    }
  }
}

bool SaveRecordOverKeptRead(Alerts& alerts, const std::filesystem::path& image, int romBase,
                            std::shared_ptr<const KeptRead> kept, const std::function<bool(RomFile&)>& write,
                            std::string& why) {
  const auto save = [&](const std::shared_ptr<const KeptRead>& expect) {
    why.clear();
    ImageWriteBatch batch(image);
    batch.Expect(expect);
    // The first pass expects the kept read; an Overwrite pass that saves again without it passes
    // null.
    auto rom = RomFile::Open(image, romBase, RomFile::Mode::ReadWrite);
    const bool written = rom && write(*rom);
    // The RomFile is closed before Finish, so its writes into the batch have ended when the batch
    // ends.
    rom.reset();
    // `why` is set when the batch fails or the write itself fails. The returned ChangedElsewhere
    // label is what SaveOverKeptRead acts on.
    if (!batch.Finish() || !written) why = SaveRefusal(batch, image);
    return batch.ChangedElsewhere();
  };
  return SaveOverKeptRead(alerts, image, std::move(kept), save);
}

}  // namespace shell
