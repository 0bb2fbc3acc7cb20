#pragma once
// Marker pictures of the Enemies and PLM folders: <id>.gif by the id's four upper-case hex digits,
// found whatever the case of the name on disk, with unknown.gif in their place when a picture is
// missing, empty, larger than kPictureFileMaxBytes or unreadable. Pictures read once are kept until their
// file changes.
#include <QImage>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace room {

class MarkerPictures {
 public:
  static constexpr const char* kUnknownName = "unknown.gif";

  // The picture of `id` in `folder`; when neither it nor the folder's unknown.gif can be read, a plain
  // 16 x 16 box, so a marker never vanishes for want of a file. Picture files are never changed.
  QImage Picture(const std::filesystem::path& folder, uint16_t id);
  // The same, telling whether the picture of the id itself was used.
  QImage Picture(const std::filesystem::path& folder, uint16_t id, bool& own);

  void Clear() { cache_.clear(); }

 private:
  struct Cached {
    std::filesystem::file_time_type time;
    uintmax_t size = 0;
    QImage image;  // null when the file did not decode
  };
  // The decoded file, or a null image when it is missing, empty or unreadable.
  QImage Load(const std::filesystem::path& folder, const std::string& name);

  std::unordered_map<std::string, Cached> cache_;
};

// "B6D3.gif" for $B6D3.
std::string MarkerPictureName(uint16_t id);
// The picture used when a folder has neither the picture nor unknown.gif.
QImage FallbackMarkerPicture();

}  // namespace room
