#include "tools/RomFileTools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/PathText.h"
#include "platform/WholeFile.h"
#include "shell/CutSaveUndo.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/ImageLayout.h"
#include "shell/ImageLock.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "shell/RomFile.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Images are held whole in memory; anything beyond this is not a ROM image of this game.
constexpr std::uintmax_t kMaxImageBytes = 64u * 1024u * 1024u;

std::string Short(const fs::path& p) {
  return shell::ShortenText(platform::PathText(p), 50, 21, 25).toStdString();
}

thread_local std::function<void()> beforeLockedRead;

std::string Replaced(const std::string& command) {
  return "the image was replaced by another file since " + command + " began; nothing was written";
}

// Under the lock, just before a write: empty when the image's path still leads to the locked file;
// otherwise why not. Another program's rename landing after the read would have this copy write a
// result made from the file it replaced.
std::string NoLongerLocked(const shell::ShellState& s, const shell::ImageLock& lock, const std::string& command) {
  return platform::IdentityOf(s.RomPath) == lock.File() ? std::string() : Replaced(command);
}

// Replaces the open image whole. Empty when the bytes reached the very file the image's path leads
// to; otherwise why not, to follow the command's refusal.
std::string WriteImage(const shell::ShellState& s, const shell::ImageLock& lock, const std::string& command,
                       std::span<const uint8_t> bytes) {
  if (std::string why = NoLongerLocked(s, lock, command); !why.empty()) return why;
  platform::FileIdentity wrote;
  const platform::WholeFileStatus status = platform::WriteWholeFile(s.RomPath, bytes, false, &wrote);
  if (status != platform::WholeFileStatus::Ok) return Short(s.RomPath) + " " + platform::WholeFileProblem(status);
  if (platform::IdentityOf(s.RomPath) != wrote) return Short(s.RomPath) + " could not be written";
  return {};
}

// Empty when the image can be replaced whole; otherwise why not.
std::string Unwritable(const shell::ShellState& s) {
  const shell::ImageRewrite how = shell::ImageRewritable(s.RomPath);
  return how == shell::ImageRewrite::Whole ? std::string() : UnwritableImageText(s.RomPath, how, true);
}

// Why the image's lock could not be had, to follow the command's " - ".
std::string NotLocked(const shell::ImageLock& lock) { return lock.Refusal() + "; nothing was written"; }

// Under the lock: why the image's positions no longer hold, to follow the command's " - "; empty when
// they do.
std::string LayoutChanged(const shell::ShellState& s) {
  const std::string why = shell::ImageLayoutChanged(s.RomPath);
  return why.empty() ? why : why + shell::AfterLayoutRefusal();
}

std::optional<Bytes> ReadWhole(const fs::path& p) {
  shell::FileBytes f = shell::ReadFileBounded(p, kMaxImageBytes);
  if (!f.ok()) return std::nullopt;
  return Bytes(f.bytes.begin(), f.bytes.end());
}

// The image read whole through an open of the very file the lock holds, then its size and header
// checked against this copy's: empty when `out` holds it, otherwise why not, to follow " - ". A file
// another program put at the path, or wrote into while it was read, is never taken for the image.
std::string ReadLocked(const shell::ShellState& s, const shell::ImageLock& lock, const std::string& command,
                       Bytes& out) {
  if (beforeLockedRead) std::exchange(beforeLockedRead, {})();
  const std::string unreadable = Short(s.RomPath) + " could not be read";
  const std::string changed = "the image changed while " + command + " read it; nothing was written";
  const int fd = ::open(s.RomPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return unreadable;
  struct stat st {};
  std::string why;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || std::uintmax_t(st.st_size) > kMaxImageBytes) {
    why = unreadable;
  } else if (platform::FileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino)} != lock.File()) {
    why = Replaced(command);
  } else {
    out.assign(size_t(st.st_size), 0);
    uint8_t past = 0;
    struct stat after {};
    if (!shell::PReadWhole(fd, 0, out))
      why = ::fstat(fd, &after) == 0 && after.st_size < st.st_size ? changed : unreadable;
    else if (::pread(fd, &past, 1, st.st_size) != 0 || ::fstat(fd, &after) != 0 || after.st_size != st.st_size)
      why = changed;
  }
  ::close(fd);
  if (why.empty()) why = LayoutChanged(s);
  if (!why.empty()) out.clear();
  return why;
}

bool IsPowerOfTwo(int64_t v) { return v > 0 && (v & (v - 1)) == 0; }

void Fill(std::vector<int>& times, int64_t s, int64_t m, int64_t t) {
  if (m <= 0 || t <= 0) return;
  if (m >= t) {
    for (int64_t b = s; b < s + m; ++b) times[static_cast<size_t>(b)] += 1;
  } else if (IsPowerOfTwo(m)) {
    for (int64_t b = s; b < s + m; ++b) times[static_cast<size_t>(b)] += static_cast<int>(t / m);
  } else {
    int64_t p = 1;
    while (p * 2 < m) p *= 2;
    for (int64_t b = s; b < s + p; ++b) times[static_cast<size_t>(b)] += static_cast<int>(t / (2 * p));
    Fill(times, s + p, m - p, t / 2);
  }
}

void PutWord(Bytes& file, size_t at, uint16_t v) {
  file[at] = static_cast<uint8_t>(v & 0xFF);
  file[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

std::string UnwritableImageText(const fs::path& image, shell::ImageRewrite how, bool shorten) {
  auto name = [shorten](const fs::path& p) {
    return shorten ? Short(p) : platform::PathText(p).toStdString();
  };
  if (how == shell::ImageRewrite::No) return "the image " + name(image) + " is read-only";
  if (how == shell::ImageRewrite::InPlaceOnly)
    return "the folder " + name(shell::ImageFolder(image)) + " holding the image is read-only";
  return {};
}

bool WriteChangedBytes(const fs::path& image, std::span<const uint8_t> before, std::span<const uint8_t> after,
                       std::string* why) {
  if (before.size() != after.size()) {
    if (why) *why = "the image " + image.string() + " could not be written: the result is not of its size";
    return false;
  }
  // Changes closer than this go in one write: fewer writes for the batch to keep.
  constexpr size_t kJoinGap = 16;
  shell::ImageWriteBatch batch(image);
  auto rom = shell::RomFile::Open(image, 1, shell::RomFile::Mode::ReadWrite);
  bool ok = rom && rom->Length() == static_cast<int64_t>(before.size());
  for (size_t i = 0; ok && i < after.size();) {
    if (before[i] == after[i]) {
      ++i;
      continue;
    }
    size_t end = i + 1, same = 0;
    for (size_t j = end; j < after.size() && same < kJoinGap; ++j) {
      if (before[j] != after[j]) {
        end = j + 1;
        same = 0;
      } else {
        ++same;
      }
    }
    ok = rom->WriteAt(static_cast<int64_t>(i), after.subspan(i, end - i));
    i = end;
  }
  ok = ok && rom->Flush();
  rom.reset();
  if (!ok) batch.Fail();
  if (batch.Finish() && ok) return true;
  if (why) *why = shell::SaveRefusal(batch, image);
  return false;
}

std::vector<int> ChecksumBankTimes(int64_t banks) {
  std::vector<int> times(static_cast<size_t>(std::max<int64_t>(banks, 0)), 0);
  for (int64_t first = 0; first < banks; first += 128) Fill(times, first, std::min<int64_t>(128, banks - first), 128);
  return times;
}

uint16_t RomChecksum(std::span<const uint8_t> image) {
  const int64_t banks = static_cast<int64_t>(image.size()) / kBankBytes;
  const std::vector<int> times = ChecksumBankTimes(banks);
  uint32_t sum = 0;
  for (int64_t b = 0; b < banks; ++b) {
    uint32_t bank = 0;
    for (int64_t i = b * kBankBytes; i < (b + 1) * kBankBytes; ++i) bank += image[static_cast<size_t>(i)];
    sum += bank * static_cast<uint32_t>(times[static_cast<size_t>(b)]);
  }
  return static_cast<uint16_t>(sum & 0xFFFF);
}

bool ConvertToExLoRom(Bytes& file, int romBase) {
  const size_t head = static_cast<size_t>(romBase - 1);
  if (file.size() < head || file.size() - head != static_cast<size_t>(128 * kBankBytes)) return false;
  auto at = [&](int64_t pc) -> uint8_t& { return file[head + static_cast<size_t>(pc)]; };
  if (at(0x1D8D) == 0xB7)
    for (int64_t pc : {0x1D8D, 0x1DAD, 0x1DB8}) at(pc) = 0xB1;
  at(0x7FD7) = 0x0D;
  Bytes bank(static_cast<size_t>(kBankBytes), 0xFF);
  // The internal header only: the old vectors at $7FE0-$7FFF stay as they were.
  for (int i = 0; i < 0x20; ++i) bank[0x7FC0 + static_cast<size_t>(i)] = at(0x7FC0 + i);
  for (int i = 0; i < 16; ++i) {
    const size_t jump = 0x7F80 + 4 * static_cast<size_t>(i);
    bank[jump] = 0x5C;
    bank[jump + 1] = at(0x7FE0 + 2 * i);
    bank[jump + 2] = at(0x7FE0 + 2 * i + 1);
    bank[jump + 3] = 0x80;
    PutWord(bank, 0x7FE0 + 2 * static_cast<size_t>(i), static_cast<uint16_t>(0xFF80 + 4 * i));
  }
  file.insert(file.end(), bank.begin(), bank.end());
  return true;
}

std::string CompareReport(std::span<const uint8_t> mine, std::span<const uint8_t> other,
                          const std::function<void(int)>& progress) {
  std::string out = "Offset : #1 #2\r\n";
  const size_t longer = std::max(mine.size(), other.size());
  // Files under 100 bytes would give a step of 0; every offset then counts as a step.
  const size_t step = std::max<size_t>(1, longer == 0 ? 1 : (longer - 1) / 100);
  auto hex = [](std::span<const uint8_t> f, size_t i) { return i < f.size() ? shell::HexPad(f[i], 2) : std::string("--"); };
  for (size_t i = 0; i < longer; ++i) {
    if (progress && i % step == 0) progress(static_cast<int>(std::min<size_t>(i / step, 100)));
    const bool differ = i >= mine.size() || i >= other.size() || mine[i] != other[i];
    if (!differ) continue;
    out.append("$").append(shell::HexPad(static_cast<uint32_t>(i), 6)).append(": ");
    out.append(hex(mine, i)).append(" ").append(hex(other, i)).append("\r\n");
  }
  return out;
}

void TakeOwnRewrite(shell::ShellState& s, int16_t romBase, std::span<const uint8_t> before,
                    std::span<const uint8_t> after, shell::KeptRead::RewriteBy by) {
  s.RomBase = romBase;
  shell::RememberImageLayout(s.RomPath);
  shell::RewriteKeptReads(s.RomPath, s.RomBase, before, after, by);
}

namespace {

// Whether the game's bytes of `before` (at RomBase `from`) lie in `after` at RomBase `to` rather than
// where they were: the alignment under which more of them read the same.
bool GameBytesMoved(std::span<const uint8_t> before, std::span<const uint8_t> after, int16_t from, int16_t to) {
  auto same = [&](size_t shift) {
    const size_t head = static_cast<size_t>(from - 1);
    size_t n = 0;
    for (size_t p = 0; head + p < before.size() && shift + p < after.size(); ++p)
      n += before[head + p] == after[shift + p];
    return n;
  };
  return same(static_cast<size_t>(to - 1)) > same(static_cast<size_t>(from - 1));
}

}  // namespace

PatchedLayout TakePatchedImage(shell::ShellState& s, const fs::path& unpatched) {
  PatchedLayout l{s.RomBase, s.RomBase, std::nullopt};
  const shell::FileBytes now = shell::ReadFileBounded(s.RomPath, kMaxImageBytes);
  if (now.ok()) l.byLength = shell::RomBaseOfLength(static_cast<int64_t>(now.bytes.size()));
  const shell::FileBytes was = shell::ReadFileBounded(unpatched, kMaxImageBytes);
  auto bytes = [](const shell::FileBytes& f) {
    return f.ok() ? std::span(reinterpret_cast<const uint8_t*>(f.bytes.data()), f.bytes.size())
                  : std::span<const uint8_t>();
  };
  int16_t taken = l.before;
  if (l.byLength != l.before) {
    // Unknown where the bytes went: the open's way of counting is taken.
    taken = l.byLength;
    if (was.ok() && !GameBytesMoved(bytes(was), bytes(now), l.before, l.byLength)) taken = l.before;
  }
  if (was.ok() && now.ok()) {
    const std::span<const uint8_t> a = bytes(was), b = bytes(now);
    const size_t common = std::min(a.size(), b.size());
    std::uintmax_t n = std::max(a.size(), b.size()) - common;
    for (size_t i = 0; i < common; ++i) n += a[i] != b[i];
    l.changedBytes = n;
  }
  TakeOwnRewrite(s, taken, bytes(was), bytes(now), shell::KeptRead::RewriteBy::Patch);
  return l;
}

std::string PatchHeaderChangeText(const shell::ShellState& s, const PatchedLayout& l) {
  if (l.byLength == l.before) return {};
  if (s.RomBase == l.before) {
    const std::string counted = l.byLength == 1 ? std::string("no copier header")
                                                : std::to_string(l.byLength - 1) + " bytes at its start as a copier header";
    return "The patch changed the image's length without moving its game data: its positions stay as they were, "
           "but opening the image again will count " + counted + ".";
  }
  if (l.before == 1 && s.RomBase == kCopierHeaderBytes + 1)
    return "The patch gave the image a copier header: its positions now count it, as after Add Header.";
  if (l.before == kCopierHeaderBytes + 1 && s.RomBase == 1)
    return "The patch took the image's copier header away: its positions no longer count it, as after Remove "
           "Header.";
  return "The patch moved the image's game data to " + std::to_string(s.RomBase - 1) +
         " bytes from the file's start: its positions now count from there, as opening the image does.";
}

std::function<void()>& BeforeLockedReadForTests() { return beforeLockedRead; }

std::string AddHeader(shell::ShellState& s) {
  if (s.RomBase == kCopierHeaderBytes + 1) return "No Header added - ROM already has a header";
  if (const std::string why = Unwritable(s); !why.empty()) return "No Header added - " + why;
  const std::string command = "Add Header";
  const shell::ImageLock lock(s.RomPath, platform::IdentityOf(s.RomPath), command + " began");
  if (!lock.Held()) return "No Header added - " + NotLocked(lock);
  shell::UndoCutSave(s, s.RomPath);  // under the lock, which the undo joins, before the image is read
  Bytes file;
  if (const std::string why = ReadLocked(s, lock, command, file); !why.empty()) return "No Header added - " + why;
  Bytes out(kCopierHeaderBytes, 0xFF);
  out.insert(out.end(), file.begin(), file.end());
  if (const std::string why = WriteImage(s, lock, command, out); !why.empty()) return "No Header added - " + why;
  TakeOwnRewrite(s, kCopierHeaderBytes + 1, file, out);  // this copy's own header: its positions now count it
  return "Added Header to " + Short(s.RomPath);
}

std::string RemoveHeader(shell::ShellState& s) {
  if (s.RomBase == 1) return "No Header removed - ROM doesn't have a header";
  if (const std::string why = Unwritable(s); !why.empty()) return "No Header removed - " + why;
  const std::string command = "Remove Header";
  const shell::ImageLock lock(s.RomPath, platform::IdentityOf(s.RomPath), command + " began");
  if (!lock.Held()) return "No Header removed - " + NotLocked(lock);
  shell::UndoCutSave(s, s.RomPath);  // under the lock, which the undo joins, before the image is read
  Bytes file;
  if (const std::string why = ReadLocked(s, lock, command, file); !why.empty()) return "No Header removed - " + why;
  if (file.size() < static_cast<size_t>(kCopierHeaderBytes)) return "No Header removed - the file is shorter than a header";
  const std::span<const uint8_t> rest(file.data() + kCopierHeaderBytes, file.size() - kCopierHeaderBytes);
  if (const std::string why = WriteImage(s, lock, command, rest); !why.empty()) return "No Header removed - " + why;
  TakeOwnRewrite(s, 1, file, rest);
  return "Removed Header from " + Short(s.RomPath);
}

std::string ResetChecksum(shell::ShellState& s) {
  const shell::ImageRewrite how = shell::ImageRewritable(s.RomPath);
  if (how == shell::ImageRewrite::No)
    return "CheckSum not reset - " + UnwritableImageText(s.RomPath, how, true);
  const std::string command = "Reset Checksum";
  // Held through the write in place too, whose batch joins it.
  const shell::ImageLock lock(s.RomPath, platform::IdentityOf(s.RomPath), command + " began");
  if (!lock.Held()) return "CheckSum not reset - " + NotLocked(lock);
  shell::UndoCutSave(s, s.RomPath);  // under the lock, which the undo joins, before the image is read
  Bytes f;
  if (const std::string why = ReadLocked(s, lock, command, f); !why.empty()) return "CheckSum not reset - " + why;
  const size_t head = static_cast<size_t>(s.RomBase - 1);
  if (f.size() < head + static_cast<size_t>(kBankBytes)) return "CheckSum not reset - the ROM is smaller than one bank";
  const Bytes before = f;
  const std::span<const uint8_t> image(f.data() + head, f.size() - head);
  const uint16_t sum = RomChecksum(image);
  const uint16_t old = static_cast<uint16_t>(f[head + 0x7FDE] | (f[head + 0x7FDF] << 8));
  PutWord(f, head + 0x7FDC, static_cast<uint16_t>(sum ^ 0xFFFF));
  PutWord(f, head + 0x7FDE, sum);
  if (image.size() > 0x400000 && image.size() >= 0x407FE0) {
    PutWord(f, head + 0x407FDC, static_cast<uint16_t>(sum ^ 0xFFFF));
    PutWord(f, head + 0x407FDE, sum);
  }
  if (how == shell::ImageRewrite::InPlaceOnly) {
    // No new file can be made beside it, but the image keeps its size: its words are written in place.
    std::string why = NoLongerLocked(s, lock, command);
    if (why.empty()) WriteChangedBytes(s.RomPath, before, f, &why);
    if (!why.empty()) return "CheckSum not reset - " + why;
  } else if (const std::string why = WriteImage(s, lock, command, f); !why.empty()) {
    return "CheckSum not reset - " + why;
  }
  TakeOwnRewrite(s, s.RomBase, before, f);  // a new file at the path, of the same size and header
  return "Reset CheckSum from $" + shell::HexPad(old, 4) + " to $" + shell::HexPad(sum, 4);
}

std::string ExpandRom(shell::ShellState& s, const std::function<bool()>& askConvert) {
  shell::UndoCutSave(s, s.RomPath);  // a save cut short is undone before the image is read
  constexpr const char* kRefused = "ROM Size limit already reached - No banks added";
  // Before the conversion's question: no answer could make the bank fit.
  if (const std::string why = Unwritable(s); !why.empty()) return "No banks added - " + why;
  const std::optional<platform::FileIdentity> began = platform::IdentityOf(s.RomPath);
  const size_t head = static_cast<size_t>(s.RomBase - 1);
  // The image's banks, or why it has none to add to.
  std::string problem;
  auto banks = [&](const std::optional<Bytes>& file) -> int64_t {
    if (!file) problem = "No banks added - " + Short(s.RomPath) + " could not be read";
    else if (file->size() < head || (file->size() - head) % static_cast<size_t>(kBankBytes) != 0)
      problem = "No banks added - the ROM is not a whole number of banks";
    return problem.empty() ? static_cast<int64_t>(file->size() - head) / kBankBytes : 0;
  };
  // Its banks are counted from this copy's header: on a file another program changed they mean nothing.
  if (const std::string why = LayoutChanged(s); !why.empty()) return "No banks added - " + why;
  const int64_t asked = banks(ReadWhole(s.RomPath));
  if (!problem.empty()) return problem;
  if (asked >= kMaxExpandBanks) return kRefused;
  if (asked == 128 && (!askConvert || !askConvert())) return kRefused;
  // Answered: the image is read again under its lock, as the question may have let another copy write it.
  const std::string command = "Expand ROM";
  const shell::ImageLock lock(s.RomPath, began, command + " began");
  if (!lock.Held()) return "No banks added - " + NotLocked(lock);
  std::optional<Bytes> file(std::in_place);
  if (const std::string why = ReadLocked(s, lock, command, *file); !why.empty()) return "No banks added - " + why;
  const int64_t n = banks(file);
  if (!problem.empty()) return problem;
  if (n != asked) return "No banks added - the image changed its size since Expand ROM began; nothing was written";
  const Bytes before = *file;
  if (n == 128) {
    if (!ConvertToExLoRom(*file, s.RomBase)) return kRefused;
  } else {
    file->insert(file->end(), static_cast<size_t>(kBankBytes), 0xFF);
  }
  if (const std::string why = WriteImage(s, lock, command, *file); !why.empty()) return "No banks added - " + why;
  TakeOwnRewrite(s, s.RomBase, before, *file);
  return "Added Bank $" + shell::HexPad(static_cast<uint8_t>((0x80 + n) & 0xFF), 2) + " to " + Short(s.RomPath);
}

fs::path CompareReportPath(const shell::ShellState& s) { return shell::RomPathWithExtension(s, "_Changes.txt"); }

std::string FileCompare(const shell::ShellState& s, const fs::path& other, const std::function<void(int)>& progress) {
  auto mine = ReadWhole(s.RomPath);
  auto theirs = ReadWhole(other);
  if (!mine || !theirs)
    return "ROM not compared - " + Short(!mine ? s.RomPath : other) + " could not be read";
  const fs::path report = CompareReportPath(s);
  if (report.empty() || report == s.RomPath || report == other) return "ROM not compared - no place for the report";
  if (!shell::WriteFileWhole(report, CompareReport(*mine, *theirs, progress)))
    return "ROM not compared - " + Short(report) + " could not be written";
  return "ROM Compared with " + Short(other);
}

}  // namespace tools
