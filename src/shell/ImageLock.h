#pragma once
// The image's write lock. Every write of the image holds it, a save's batch as it writes and a tool
// that replaces the file whole from its read to its rename, so that two copies of the program never
// write one image at once. It is an flock on an open of its own, made with O_CLOEXEC so that a program
// started meanwhile (an assembler and whatever it starts) never keeps it. The program holds one lock a
// file: a write begun while the program already holds the image's lock (a save inside a tool's
// rewrite) joins it and never waits.
//
// A rename over the path makes a new file that no lock on the old one covers: once the lock is held,
// the holder checks that the path still leads to the locked file (and to the file its work began on),
// else it refuses and writes nothing.
//
//   shell::ImageLock lock(s.RomPath, began, "Add Header began");
//   if (!lock.Held()) return "No Header added - " + lock.Refusal() + "; nothing was written";
//   ... read the image again, write the new file, rename it over the image ...
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/WholeFile.h"

namespace shell {

class ImageLock {
 public:
  // Locks the file `image` leads to, waiting a second at most for another copy of the program.
  // `began`, when given, is the file the work began on; `since` names that moment in the refusal
  // ("the save began").
  ImageLock(const std::filesystem::path& image, std::optional<platform::FileIdentity> began, std::string_view since);
  ~ImageLock();
  ImageLock(const ImageLock&) = delete;
  ImageLock& operator=(const ImageLock&) = delete;

  bool Held() const { return held_ != nullptr; }
  // Why it is not held: another copy of the program writing the image, the image replaced by another
  // file, or gone. Written to follow "<command> refused: " or " - ".
  const std::string& Refusal() const { return refusal_; }
  // The file held (nothing when not held): what a read under the lock must be of.
  std::optional<platform::FileIdentity> File() const;

  // Test seams, for this process and those it forks: every lock the program takes of its own (not one
  // it joins) waits this long once it holds the lock, so that another copy meets it held ...
  static void PauseWhileHeldForTests(int milliseconds);
  // ... and the next one renames `replacement` over the image after opening it and before locking it,
  // as another copy of the program rewriting the image would.
  static void ReplaceBeforeLockForTests(const std::filesystem::path& replacement);
  // ... and the next flock of this thread fails with `err`, as on a file system that cannot lock.
  static void FlockFailsForTests(int err);

  struct Entry;

 private:
  Entry* held_ = nullptr;
  std::string refusal_;
};

}  // namespace shell
