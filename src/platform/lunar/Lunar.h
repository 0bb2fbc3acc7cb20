#pragma once
// Our own compression-library layer: the game's compression format ("format 4"), IPS patches,
// SNES colour conversion and 8x8 tile drawing. No Qt; plain C++20.
//
// Two levels:
//  - pure functions on byte spans (Decompress, Compress, IpsCreate, IpsApply, ...), usable without a file;
//  - the Lunar* operations the rest of the program calls, in the library's argument order.
//
// The open file: LunarOpenFile/LunarCloseFile keep the library's open/close shape. The image they open
// lives in one handle owned by this layer (SharedSession()), read by LunarDecompress and LunarReadFile.
// Code that wants its own handle (tests, tools) uses a Session object directly; the Session methods
// behave exactly like the Lunar* calls. Single-threaded use only (the program's UI thread).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace lunar {

// ---------------------------------------------------------------------------------------------------
// The game's compression format.

inline constexpr uint32_t kFormatGame = 4;           // the only format this layer speaks
inline constexpr size_t kMaxChunkLength = 1024;      // longest chunk a long header can describe
inline constexpr size_t kMaxDecompressed = 0x10000;  // what the game's buffers and callers allow

struct DecompressResult {
  size_t fullSize = 0;   // bytes the stream produces (also those beyond the destination)
  size_t endOffset = 0;  // offset just past the compressed data (past the $FF) in src
  bool ok = false;       // false: corrupt stream (bad copy, no $FF before the end); fullSize/endOffset
                         // then tell how far it got
};

// Decodes the stream at src[offset]. Writes at most dst.size() bytes into dst and never reads outside
// src. The result (size, end, ok) does not depend on dst.size(): asking with a 2-byte dst gives the full
// size. A copy from before the start or from bytes not yet produced, or a stream without $FF, is corrupt.
DecompressResult Decompress(std::span<const uint8_t> src, size_t offset, std::span<uint8_t> dst);

// Convenience: decode into a new vector of exactly the decompressed size (empty when corrupt or when
// the size exceeds `limit`).
std::vector<uint8_t> DecompressToVector(std::span<const uint8_t> src, size_t offset,
                                        size_t limit = kMaxDecompressed);

// Smallest encoding of `in` (cheapest parse over all commands and header lengths), ending with $FF.
// Never writes $FF as a header byte. An empty input gives the single byte $FF.
std::vector<uint8_t> Compress(std::span<const uint8_t> in);

// Compresses into dst. Returns the compressed length, or 0 (dst untouched) when the result does not fit.
size_t CompressInto(std::span<const uint8_t> in, std::span<uint8_t> dst);

// ---------------------------------------------------------------------------------------------------
// IPS patches.

enum class IpsStatus {
  Ok,
  CannotReadPatch,
  CannotReadOriginal,
  CannotReadImage,
  BadHeader,  // does not start with "PATCH"
  Truncated,  // a record or the "EOF" marker is cut off, or bytes follow "EOF" that are no length
  BadRecord,  // a run record of count 0
  TooLarge,   // the result (or a file to diff) would exceed kIpsMaxFileSize
  CannotWrite,
  ReadOnly,  // the file to write is marked read-only: it is left as it was
};

inline constexpr size_t kIpsMaxFileSize = 16u * 1024u * 1024u;  // 16 MiB: the 3-byte offset range
inline constexpr uint32_t kIpsEofOffset = 0x454F46;             // "EOF": never a record offset
inline constexpr size_t kIpsMaxRecord = 0xFFFF;

const char* IpsStatusText(IpsStatus status);

struct IpsCreateResult {
  IpsStatus status = IpsStatus::Ok;
  std::vector<uint8_t> patch;  // "PATCH" ... "EOF" [+ 3-byte length when `modified` is shorter]
};

// Patch turning `original` into `modified`. Both must be at most kIpsMaxFileSize bytes.
IpsCreateResult IpsCreate(std::span<const uint8_t> original, std::span<const uint8_t> modified);

// Checks the whole patch first; on any fault `image` is left exactly as it was.
IpsStatus IpsApply(std::span<const uint8_t> patch, std::vector<uint8_t>& image);

// File forms. Create writes the patch file; Apply rewrites the image file only when the patch is sound
// (through a new file renamed over it, so a failed write leaves the old image; a link's target is
// patched and the link kept; a read-only image is refused).
IpsStatus IpsCreateFile(const std::filesystem::path& ipsPath, const std::filesystem::path& originalPath,
                        const std::filesystem::path& modifiedPath);
IpsStatus IpsApplyFile(const std::filesystem::path& ipsPath, const std::filesystem::path& imagePath);

// ---------------------------------------------------------------------------------------------------
// The open image.

class Session {
 public:
  // Reads the whole file (file offsets count from 0, copier header included). Mode 1 is read-only,
  // the only mode the program uses; the layer never writes through a Session whatever the mode.
  // Returns false (and stays closed) when the file cannot be read or is larger than kMaxOpenFileSize.
  bool Open(const std::filesystem::path& path, int mode = 1);
  void Close();
  bool IsOpen() const { return open_; }
  std::span<const uint8_t> Bytes() const { return bytes_; }

  // As LunarDecompress / LunarReadFile below.
  uint32_t Decompress(std::span<uint8_t> destination, uint32_t offset, uint32_t maxSize, uint32_t format,
                      uint32_t format2, uint32_t* lastPosition) const;
  uint32_t ReadFile(std::span<uint8_t> destination, uint32_t size, uint32_t offset, uint32_t flags) const;

  static constexpr size_t kMaxOpenFileSize = 64u * 1024u * 1024u;

 private:
  std::vector<uint8_t> bytes_;
  bool open_ = false;
};

// Called on the bytes of every file an open reads, so that a save's bytes not yet in the file are seen
// (the image write batch lays its kept writes over them). None by default.
using OpenOverlay = void (*)(const std::filesystem::path& path, std::span<uint8_t> bytes);
void SetOpenOverlay(OpenOverlay overlay);

// The layer's one open-file handle, used by LunarOpenFile/LunarCloseFile/LunarDecompress/LunarReadFile.
Session& SharedSession();

// ---------------------------------------------------------------------------------------------------
// The library's operations, in its argument order.

// Opens the image in the shared handle (closing any image opened before). True when open.
bool LunarOpenFile(const std::filesystem::path& romPath, int mode = 1);
void LunarCloseFile();

// Decompresses the stream at file offset `offset` of the open image into `destination`, writing at most
// min(maxSize, destination.size()) bytes. Returns the full decompressed size (also when that is more
// than maxSize: a maxSize of 2 asks for the size only); *lastPosition (when given) receives the offset
// just past the compressed data. Returns 0 and sets *lastPosition = offset when no image is open, the
// format is not 4, the stream is corrupt, or it would produce more than kMaxDecompressed (64 KB) bytes.
uint32_t LunarDecompress(std::span<uint8_t> destination, uint32_t offset, uint32_t maxSize,
                         uint32_t format = kFormatGame, uint32_t format2 = 0,
                         uint32_t* lastPosition = nullptr);

// Compresses source[0..sourceLength) into destination. Returns the compressed length, or 0 (destination
// untouched) when sourceLength exceeds source.size(), the format is not 4, or the result would not fit
// min(maxSize, destination.size()) bytes. Needs no open image.
uint32_t LunarRecompress(std::span<const uint8_t> source, std::span<uint8_t> destination,
                         uint32_t sourceLength, uint32_t maxSize, uint32_t format = kFormatGame,
                         uint32_t format2 = 0);

// Copies `size` bytes at file offset `offset` of the open image into destination (at most
// destination.size()). Bytes past the end of the file read as 0. Returns the bytes that came from the
// file (0 when no image is open). `flags` is accepted for the call's shape (the program passes 1).
uint32_t LunarReadFile(std::span<uint8_t> destination, uint32_t size, uint32_t offset, uint32_t flags = 1);

// Converts `numTiles` planar tiles (bpp 2, 4 or 8) into one byte per pixel, 64 per tile, row by row.
// Missing source bytes count as 0; writes at most destination.size() bytes. Returns the tiles written
// completely (0 for an unsupported bpp).
uint32_t LunarCreatePixelMap(std::span<const uint8_t> source, std::span<uint8_t> destination,
                             uint32_t numTiles, uint32_t bpp = 4);

// Draws one 8x8 tile at pixel (x, y) of a 32-bit surface (`bits`, width x height, row-major, 0x00RRGGBB)
// from a pixel map (64 bytes a tile). The tile word gives the tile (bits 0-9), palette row (bits 10-12:
// colours[row * 16 + pixel]), H flip (bit 14) and V flip (bit 15). Pixel value 0 is left untouched;
// pixels outside the surface, tiles outside the map and colours outside the list are skipped.
// `flags` is accepted for the call's shape (the program passes $F000).
void LunarRender8x8(uint32_t* bits, int width, int height, int x, int y, std::span<const uint8_t> pixelMap,
                    std::span<const uint32_t> colours, uint16_t tileWord, uint32_t flags = 0xF000);

// 15-bit SNES colour (bits 0-4 red, 5-9 green, 10-14 blue; bit 15 ignored) to 0x00RRGGBB, component x 8.
uint32_t LunarSNEStoPCRGB(uint16_t snesColor);
// 0x00RRGGBB to the SNES colour, channel / 8.
uint16_t LunarPCtoSNESRGB(uint32_t rgb);

// IPS file operations. `owner` stands for the library's window argument (the program passes 0) and is
// unused; `flags` likewise ($40000000). Create diffs unchangedImagePath -> romPath into ipsPath; Apply
// patches romPath in place.
IpsStatus LunarIPSCreate(const void* owner, const std::filesystem::path& ipsPath,
                         const std::filesystem::path& unchangedImagePath,
                         const std::filesystem::path& romPath, uint32_t flags = 0x40000000);
IpsStatus LunarIPSApply(const void* owner, const std::filesystem::path& ipsPath,
                        const std::filesystem::path& romPath, uint32_t flags = 0x40000000);

}  // namespace lunar
