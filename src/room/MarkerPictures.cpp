#include "room/MarkerPictures.h"

#include <QPainter>
#include <system_error>

#include "shell/DataLocator.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"

namespace room {

namespace fs = std::filesystem;

std::string MarkerPictureName(uint16_t id) {
  return shell::HexPad(id, 4) + ".gif";
}

QImage FallbackMarkerPicture() {
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setPen(QColor(255, 0, 255));
  p.drawRect(0, 0, 15, 15);
  p.drawLine(0, 0, 15, 15);
  p.drawLine(15, 0, 0, 15);
  return img;
}

QImage MarkerPictures::Load(const fs::path& folder, const std::string& name) {
  if (folder.empty()) return {};  // no folder located: never look in the working directory
  const fs::path file = shell::FindCaseInsensitive(folder, name);
  // A regular file only (a FIFO would block the decoder), not empty and of a picture's size; the file
  // itself is left as it is.
  if (!shell::FileExists(file)) return {};
  std::error_code ec;
  const auto time = fs::last_write_time(file, ec);
  if (ec) return {};
  const auto size = fs::file_size(file, ec);
  if (ec || size > shell::kPictureFileMaxBytes) return {};
  const std::string key = file.string();
  if (auto it = cache_.find(key); it != cache_.end() && it->second.time == time && it->second.size == size)
    return it->second.image;
  // Decoded from the bytes of one bounded read, so the file is never opened unchecked.
  const shell::FileBytes bytes = shell::ReadFileBounded(file, shell::kPictureFileMaxBytes);
  QImage image;
  if (bytes.ok())
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.bytes.data()),
                       static_cast<int>(bytes.bytes.size()));
  cache_[key] = Cached{time, size, image};
  return image;
}

QImage MarkerPictures::Picture(const fs::path& folder, uint16_t id, bool& own) {
  own = false;
  if (QImage img = Load(folder, MarkerPictureName(id)); !img.isNull()) {
    own = true;
    return img;
  }
  if (QImage img = Load(folder, kUnknownName); !img.isNull()) return img;
  static const QImage fallback = FallbackMarkerPicture();
  return fallback;
}

QImage MarkerPictures::Picture(const fs::path& folder, uint16_t id) {
  bool own = false;
  return Picture(folder, id, own);
}

}  // namespace room
