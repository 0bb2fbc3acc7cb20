// IPS patches: create from two images, apply after checking the whole patch.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/WholeFile.h"
#include "platform/lunar/Lunar.h"

namespace lunar {

namespace {

constexpr uint8_t kHeader[5] = {'P', 'A', 'T', 'C', 'H'};
constexpr uint8_t kEof[3] = {'E', 'O', 'F'};

// Builds the patch bytes: the constructor writes the header, Literal and Run append records, and
// Finish appends "EOF" and moves the buffer out, so a writer yields one patch; target_ must
// outlive it.
class PatchWriter {
 public:
  explicit PatchWriter(std::span<const uint8_t> target) : target_(target) {
    out_.insert(out_.end(), std::begin(kHeader), std::end(kHeader));
  }

  // Literal record(s) for target[start, start + len).
  void Literal(size_t start, size_t len) {
    while (len > 0) {
      // Starting one byte earlier and re-sending target[start - 1] keeps the record's offset from
      // reading as "EOF"; the loop checks again after each chunk.
      if (start == kIpsEofOffset) {  // that offset reads as "EOF": take the byte before along
        --start;
        ++len;
      }
      // The size field is two bytes, so a longer literal becomes several records.
      const size_t chunk = std::min(len, kIpsMaxRecord);
      Offset(start);
      Be16(chunk);
      out_.insert(out_.end(), target_.begin() + start, target_.begin() + start + chunk);
      start += chunk;
      len -= chunk;
    }
  }

  // Run record(s): target[start, start + count) all equal `value`.
  void Run(size_t start, size_t count, uint8_t value) {
    while (count > 0) {
      // The 2-byte literal at start - 1 carries the unchanged byte before and the first run byte,
      // then the run goes on from start + 1.
      if (start == kIpsEofOffset) {
        // A run cannot start one byte early (it would overwrite that byte), so write the byte before
        // and the first run byte as a 2-byte literal.
        Offset(start - 1);
        Be16(2);
        out_.push_back(target_[start - 1]);
        out_.push_back(value);
        ++start;
        --count;
        continue;
      }
      const size_t chunk = std::min(count, kIpsMaxRecord);
      Offset(start);
      // A size of 0 marks a run record: a 2-byte count and the fill byte follow.
      Be16(0);
      Be16(chunk);
      out_.push_back(value);
      start += chunk;
      count -= chunk;
    }
  }

  std::vector<uint8_t> Finish(bool truncate, size_t length) {
    out_.insert(out_.end(), std::begin(kEof), std::end(kEof));
    // A 3-byte length after "EOF" tells the applier to cut the file to `length`.
    if (truncate) Offset(length);
    return std::move(out_);
  }

 private:
  void Offset(size_t v) {
    out_.push_back(static_cast<uint8_t>(v >> 16));
    out_.push_back(static_cast<uint8_t>(v >> 8));
    out_.push_back(static_cast<uint8_t>(v));
  }
  void Be16(size_t v) {
    out_.push_back(static_cast<uint8_t>(v >> 8));
    out_.push_back(static_cast<uint8_t>(v));
  }

  std::span<const uint8_t> target_;
  std::vector<uint8_t> out_;
};

// Writes [start, end) of the target, using run records where they are shorter.
void EmitSegment(PatchWriter& w, std::span<const uint8_t> mod, size_t start, size_t end) {
  // `lit` is where the bytes not yet written begin; they form one literal until a run is worth
  // splitting out.
  size_t lit = start;
  size_t pos = start;
  while (pos < end) {
    size_t run = 1;
    while (pos + run < end && mod[pos + run] == mod[pos]) ++run;
    const bool pending = lit < pos;
    const bool atEnd = pos + run == end;
    // A run record costs 8 bytes, a literal record 5 + its bytes; splitting a literal costs another 5.
    const size_t threshold = !pending ? (atEnd ? 4 : 9) : (atEnd ? 9 : 14);
    if (run >= threshold) {
      if (pending) w.Literal(lit, pos - lit);
      w.Run(pos, run, mod[pos]);
      pos += run;
      lit = pos;
    } else {
      // A short run stays in the pending literal.
      pos += run;
    }
  }
  if (lit < end) w.Literal(lit, end - lit);
}

struct Record {
  size_t offset;
  size_t size;
  const uint8_t* data;  // null for a run
  uint8_t value;
};

// The size check happens before reading, so a file over `limit` is never loaded; an empty file
// gives an empty vector and true.
bool ReadWholeFile(const std::filesystem::path& path, size_t limit, std::vector<uint8_t>& out) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > limit) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(static_cast<size_t>(size), 0);
  if (size > 0 && !f.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size)))
    return false;
  return true;
}

// The patch or the patched image, whole, through the one safe whole-file write.
IpsStatus WriteWhole(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  // Any other write status is reported as CannotWrite.
  switch (platform::WriteWholeFile(path, bytes)) {
    case platform::WholeFileStatus::Ok:
      return IpsStatus::Ok;
    case platform::WholeFileStatus::ReadOnly:
      return IpsStatus::ReadOnly;
    default:
      return IpsStatus::CannotWrite;
  }
}

}  // namespace

const char* IpsStatusText(IpsStatus status) {
  switch (status) {
    case IpsStatus::Ok:
      return "ok";
    case IpsStatus::CannotReadPatch:
      return "cannot read the patch file";
    case IpsStatus::CannotReadOriginal:
      return "cannot read the unchanged image";
    case IpsStatus::CannotReadImage:
      return "cannot read the image";
    case IpsStatus::BadHeader:
      return "not an IPS patch";
    case IpsStatus::Truncated:
      return "the patch is cut off or malformed";
    case IpsStatus::BadRecord:
      return "the patch holds an empty run record";
    case IpsStatus::TooLarge:
      return "the image would be larger than 16 MiB";
    case IpsStatus::CannotWrite:
      return "cannot write the file";
    case IpsStatus::ReadOnly:
      return "the file is read-only";
  }
  return "unknown";
}

IpsCreateResult IpsCreate(std::span<const uint8_t> original, std::span<const uint8_t> modified) {
  IpsCreateResult result;
  if (original.size() > kIpsMaxFileSize || modified.size() > kIpsMaxFileSize) {
    result.status = IpsStatus::TooLarge;
    return result;
  }
  const size_t n = modified.size();
  // Bytes past the original's end always go into the patch, so the patched file reaches its full length.
  auto differs = [&](size_t i) { return i >= original.size() || original[i] != modified[i]; };
  PatchWriter w(modified);
  size_t i = 0;
  while (i < n) {
    if (!differs(i)) {
      ++i;
      continue;
    }
    const size_t start = i;
    size_t end = i + 1;
    while (end < n) {
      if (differs(end)) {
        ++end;
        continue;
      }
      // Fewer than 5 equal bytes are cheaper to carry along than a new record header.
      size_t g = end;
      while (g < n && !differs(g) && g - end < 5) ++g;
      // A gap of at most four equal bytes followed by a differing byte is absorbed: differing at
      // 10, equal at 11-13, differing at 14 moves end to 14; a gap of five, or one reaching the
      // end, ends the segment.
      if (g < n && g - end < 5 && differs(g))
        end = g;
      else
        break;
    }
    EmitSegment(w, modified, start, end);
    i = end;
  }
  // A modified image shorter than the original needs the truncation length n.
  result.patch = w.Finish(n < original.size(), n);
  return result;
}

IpsStatus IpsApply(std::span<const uint8_t> patch, std::vector<uint8_t>& image) {
  if (patch.size() < 5 || !std::equal(std::begin(kHeader), std::end(kHeader), patch.begin()))
    return IpsStatus::BadHeader;
  std::vector<Record> records;
  size_t p = 5;
  size_t resultSize = image.size();
  bool truncate = false;
  size_t truncateTo = 0;
  while (true) {
    // p never passes patch.size(), so this subtraction cannot wrap.
    if (patch.size() - p < 3) return IpsStatus::Truncated;
    if (std::equal(std::begin(kEof), std::end(kEof), patch.begin() + p)) {
      p += 3;
      const size_t rest = patch.size() - p;
      // Exactly three bytes after "EOF" are a truncation length; any other non-zero remainder is
      // refused.
      if (rest == 3) {
        truncate = true;
        truncateTo = (size_t{patch[p]} << 16) | (size_t{patch[p + 1]} << 8) | patch[p + 2];
      } else if (rest != 0) {
        return IpsStatus::Truncated;
      }
      break;
    }
    const size_t offset = (size_t{patch[p]} << 16) | (size_t{patch[p + 1]} << 8) | patch[p + 2];
    p += 3;
    if (patch.size() - p < 2) return IpsStatus::Truncated;
    size_t size = (size_t{patch[p]} << 8) | patch[p + 1];
    p += 2;
    Record r{offset, size, nullptr, 0};
    if (size == 0) {
      if (patch.size() - p < 3) return IpsStatus::Truncated;
      r.size = (size_t{patch[p]} << 8) | patch[p + 1];
      r.value = patch[p + 2];
      p += 3;
      if (r.size == 0) return IpsStatus::BadRecord;
    } else {
      if (patch.size() - p < size) return IpsStatus::Truncated;
      r.data = patch.data() + p;
      p += size;
    }
    // Every record is parsed and checked before any byte of `image` changes; resultSize grows to
    // cover each record's end.
    resultSize = std::max(resultSize, r.offset + r.size);
    records.push_back(r);
  }
  // Only growth beyond 16 MiB is refused: an image already larger passes when no record reaches
  // past its end.
  if (resultSize > kIpsMaxFileSize && resultSize > image.size()) return IpsStatus::TooLarge;

  // Bytes between the old end and a record beyond it become 0.
  if (resultSize > image.size()) image.resize(resultSize, 0);
  // Records apply in patch order, so a later record overwrites an earlier one where they overlap.
  for (const Record& r : records) {
    if (r.data)
      std::memcpy(image.data() + r.offset, r.data, r.size);
    else
      std::memset(image.data() + r.offset, r.value, r.size);
  }
  // The length after "EOF" only ever cuts the file.
  if (truncate && truncateTo < image.size()) image.resize(truncateTo);
  return IpsStatus::Ok;
}

IpsStatus IpsCreateFile(const std::filesystem::path& ipsPath, const std::filesystem::path& originalPath,
                        const std::filesystem::path& modifiedPath) {
  std::vector<uint8_t> original, modified;
  // Both reads are capped at kIpsMaxFileSize, so IpsCreate's size check cannot fail for files read
  // here.
  if (!ReadWholeFile(originalPath, kIpsMaxFileSize, original)) return IpsStatus::CannotReadOriginal;
  if (!ReadWholeFile(modifiedPath, kIpsMaxFileSize, modified)) return IpsStatus::CannotReadImage;
  IpsCreateResult r = IpsCreate(original, modified);
  if (r.status != IpsStatus::Ok) return r.status;
  return WriteWhole(ipsPath, r.patch);
}

IpsStatus IpsApplyFile(const std::filesystem::path& ipsPath, const std::filesystem::path& imagePath) {
  std::vector<uint8_t> patch, image;
  // A patch can hold at most 16 MiB of records plus their headers; anything far larger is not one.
  if (!ReadWholeFile(ipsPath, 2 * kIpsMaxFileSize, patch)) return IpsStatus::CannotReadPatch;
  // The image may be up to 64 MiB, the open-file limit, rather than the 16 MiB patch range.
  if (!ReadWholeFile(imagePath, Session::kMaxOpenFileSize, image)) return IpsStatus::CannotReadImage;
  const IpsStatus s = IpsApply(patch, image);
  if (s != IpsStatus::Ok) return s;
  return WriteWhole(imagePath, image);
}

IpsStatus LunarIPSCreate(const void* owner, const std::filesystem::path& ipsPath,
                         const std::filesystem::path& unchangedImagePath,
                         const std::filesystem::path& romPath, uint32_t flags) {
  // `owner` and `flags` are ignored.
  return IpsCreateFile(ipsPath, unchangedImagePath, romPath);
}

IpsStatus LunarIPSApply(const void* owner, const std::filesystem::path& ipsPath,
                        const std::filesystem::path& romPath, uint32_t flags) {
  return IpsApplyFile(ipsPath, romPath);
}

}  // namespace lunar
