/*
 * Keeps, per image path in a thread-local map, the size, header base and file identity that
 * positions were built on. The Remember functions record an entry (a copy inherits the image's
 * remembered size), ForgetImageLayout drops it, and ImageLayoutChanged compares the file with it,
 * refusing a size or header change and taking a same-shaped replacement as current, reported
 * through the notice slot.
 */
#include "shell/ImageLayout.h"

#include <sys/stat.h>

#include <map>
#include <utility>

namespace shell {

namespace {

struct Layout {
  int64_t size = 0;
  int16_t romBase = 1;
  uint64_t device = 0, inode = 0;
};

// The program has one thread; each test thread keeps its own, as a copy of the program would.
thread_local std::map<std::filesystem::path, Layout> remembered;

// A function-local static, shared by all threads unlike the map; it stays empty until
// SetImageReplacedNotice is called.
LayoutNotice& NoticeSlot() {
  static LayoutNotice notice;
  return notice;
}

bool LayoutOf(const std::filesystem::path& image, Layout& out) {
  struct stat st {};
  // Fails for an empty path, an unreadable one or anything not a regular file; stat follows links,
  // so the identity is the target's.
  if (image.empty() || ::stat(image.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out.size = static_cast<int64_t>(st.st_size);
  out.romBase = RomBaseOfLength(out.size);
  out.device = static_cast<uint64_t>(st.st_dev);
  out.inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

std::string HeaderWords(int16_t romBase) { return romBase == 1 ? "no header" : "a header"; }

}  // namespace

bool RememberImageLayout(const std::filesystem::path& image) {
  Layout now;
  if (!LayoutOf(image, now)) return false;
  remembered[image] = now;
  return true;
}

bool RememberImageLayout(const std::filesystem::path& image, int64_t size) {
  Layout now;
  if (!LayoutOf(image, now)) return false;
  now.size = size;
  // The given size wins over the file's: read at 0x100000 bytes but now 0x100200, the entry says
  // base 1 and the first write is refused.
  now.romBase = RomBaseOfLength(size);
  remembered[image] = now;
  return true;
}

bool RememberCopyLayout(const std::filesystem::path& copy, const std::filesystem::path& image) {
  const auto it = remembered.find(image);
  if (it == remembered.end()) return RememberImageLayout(copy);
  return RememberImageLayout(copy, it->second.size);
}

void ForgetImageLayout(const std::filesystem::path& image) { remembered.erase(image); }

std::string ImageLayoutChanged(const std::filesystem::path& image) {
  const auto it = remembered.find(image);
  if (it == remembered.end()) return {};
  Layout now;
  if (!LayoutOf(image, now)) return "the image " + image.string() + " cannot be read";
  Layout& then = it->second;
  if (now.size != then.size || now.romBase != then.romBase) {
    return "another program changed the size or header of the image " + image.string() +
           " since it was opened here (" + std::to_string(then.size) + " bytes with " + HeaderWords(then.romBase) +
           " then, " + std::to_string(now.size) + " bytes with " + HeaderWords(now.romBase) + " now)";
  }
  if (now.device != then.device || now.inode != then.inode) {
    // Saved by rename elsewhere, at the same size and header: the positions still hold.
    then = now;
    if (NoticeSlot())
      NoticeSlot()("The image " + image.string() +
                   " was replaced by another file of the same size and header since it was opened here; "
                   "writing into the file now at its path");
  }
  return {};
}

std::string AfterLayoutRefusal() {
  return "; nothing was written. The unsaved edits stay on screen; opening the image again reads it as it is "
         "now and drops them.";
}

void SetImageReplacedNotice(LayoutNotice notice) { NoticeSlot() = std::move(notice); }

}  // namespace shell
