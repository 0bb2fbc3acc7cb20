#pragma once
// "Save Bitmap": the room, an area assembled from its rooms, and the area map, as .bmp files beside
// the image. Pictures are combined by OR on a black ground (black is the identity of OR, so a room
// keeps its own colours where nothing overlaps it).
#include <QImage>
#include <filesystem>
#include <string>

namespace tools {

// <image path without its extension>_<room list text>_Room.bmp.
std::filesystem::path RoomBitmapPath(const std::filesystem::path& romPath, const std::string& roomText);
// <image path without its extension>_<area list text from its second character>_Area_Small.bmp,
// _Area_Large.bmp or _Map.bmp. A character a file name cannot hold becomes "_".
std::filesystem::path AreaBitmapPath(const std::filesystem::path& romPath, const std::string& areaText,
                                     const char* suffix);

// The room picture: the canvas with one more column and row of ground colour.
QImage RoomBitmap(const QImage& canvas);
// The area picture, black: 8192 x 4096 pixels (scale 1, 8 pixels a block) or 16384 x 8192 (scale 2).
QImage AreaBitmap(int scale);
// Every other pixel of every other row (the even ones): a picture at half the size, colours kept.
QImage Halve(const QImage& image);
// ORs `src` into `dest` with its top-left corner at (x, y); what falls outside `dest` is cut off.
void OrInto(QImage& dest, const QImage& src, int x, int y);
// Writes a 24-bit .bmp row by row through the safe whole-file write (no FIFO, device or read-only file
// replaced). False when it could not be written.
bool WriteBmp(const std::filesystem::path& path, const QImage& image);

}  // namespace tools
