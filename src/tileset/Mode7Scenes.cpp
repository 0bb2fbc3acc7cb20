#include "tileset/Mode7Scenes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/lunar/Lunar.h"
#include "render/SnesTile.h"
#include "shell/CompressionBridge.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/KeptRead.h"

namespace tileset {

CompressedData ReadCompressed(shell::RomFile& rom, int32_t pc) {
  CompressedData d;
  const int64_t offset = int64_t{rom.RomBase()} - 1 + pc;
  if (pc < 0 || offset >= rom.Length()) return d;
  // A stream of 64 KB of output, end byte included, lies within this much of its start.
  constexpr int64_t kMaxStream = 4 * int64_t{shell::kMaxDecompressedSize} + 1;
  // Read in growing chunks: a scene's stream is a few KB, and reading the whole window for each of them
  // was most of the time a scene took to open. The decoder stops at the end byte, so a stream that ends
  // inside a chunk decodes as it would in the whole window.
  const int64_t limit = std::min<int64_t>(kMaxStream, rom.Length() - offset);
  std::vector<uint8_t> stream;
  lunar::DecompressResult r;
  uint8_t sizeOnly[1];
  {
    // A record's read keeps the stream as stored, not the chunk around it.
    const shell::PauseKeptReads pause;
    for (int64_t chunk = std::min<int64_t>(4096, limit);; chunk = std::min<int64_t>(2 * chunk, limit)) {
      stream.resize(static_cast<size_t>(chunk));
      if (!rom.ReadAt(offset, stream)) return d;
      r = lunar::Decompress(stream, 0, sizeOnly);
      if (r.ok || chunk == limit || r.fullSize > static_cast<size_t>(shell::kMaxDecompressedSize)) break;
    }
  }
  if (!r.ok || r.fullSize == 0 || r.fullSize > static_cast<size_t>(shell::kMaxDecompressedSize)) return d;
  if (r.endOffset <= stream.size()) rom.KeepRead(offset, std::span<const uint8_t>(stream).first(r.endOffset));
  std::vector<uint8_t> out(r.fullSize);
  r = lunar::Decompress(stream, 0, out);
  out.resize(r.fullSize);
  d.Bytes = std::move(out);
  d.CompressedLength = static_cast<int32_t>(r.endOffset);
  return d;
}

int32_t SceneDataSpace(shell::RomFile& rom, int32_t pc) {
  // The scenes' data of one kind lie one after the other; what follows the last is not known.
  using Field = int32_t Mode7Scene::*;
  for (Field field : {&Mode7Scene::GraphicsPc, &Mode7Scene::TilemapPc}) {
    bool ours = false;
    int32_t next = 0;
    for (const Mode7Scene& s : kMode7Scenes) {
      const int32_t at = s.*field;
      if (at == pc) ours = true;
      if (at > pc && (next == 0 || at < next)) next = at;
    }
    if (ours && next > 0) return next - pc;
  }
  return ReadCompressed(rom, pc).CompressedLength;
}

render::PixelBuffer DrawSceneGraphics(std::span<const uint8_t> graphics, const render::Mode7Palette& palette) {
  render::PixelBuffer sheet(128, 128);
  for (int i = 0; i < 256; ++i) {
    std::array<uint8_t, 64> bytes{};
    const size_t at = static_cast<size_t>(i) * 64;
    if (at < graphics.size()) {
      const size_t n = std::min<size_t>(64, graphics.size() - at);
      std::copy_n(graphics.begin() + static_cast<std::ptrdiff_t>(at), n, bytes.begin());
    }
    render::PaintMode7Tile(sheet, 8 * (i % 16), 8 * (i / 16), render::DecodeMode7Tile(bytes), palette);
  }
  return sheet;
}

render::PixelBuffer DrawSceneTilemap(std::span<const uint8_t> tilemap, const render::PixelBuffer& graphics) {
  render::PixelBuffer picture(kSceneRowCells * kSceneCellPixels, kSceneVisibleSide * kSceneCellPixels);
  const int cells = static_cast<int>(std::min<size_t>(tilemap.size(), kSceneRowCells * kSceneVisibleSide));
  for (int k = 0; k < cells; ++k) {
    const int t = tilemap[static_cast<size_t>(k)];
    graphics.Render(picture, (k % kSceneRowCells) * 8, (k / kSceneRowCells) * 8, 8, 8, (t % 16) * 8, (t / 16) * 8);
  }
  return picture;
}

int SceneCellAt(double x, double y) {
  auto clamp = [](double v) {
    const int hi = kSceneVisibleSide * kSceneCellPixels - 1;
    if (!(v >= 0)) return 0;
    if (v >= hi) return hi;
    return static_cast<int>(std::floor(v));
  };
  return (clamp(y) / kSceneCellPixels) * kSceneRowCells + clamp(x) / kSceneCellPixels;
}

bool PaintSceneCell(std::vector<uint8_t>& tilemap, int cell, uint8_t tile) {
  if (cell < 0 || static_cast<size_t>(cell) >= tilemap.size()) return false;
  tilemap[static_cast<size_t>(cell)] = tile;
  return true;
}

std::optional<uint8_t> SceneCellTile(std::span<const uint8_t> tilemap, int cell) {
  if (cell < 0 || static_cast<size_t>(cell) >= tilemap.size()) return std::nullopt;
  return tilemap[static_cast<size_t>(cell)];
}

SceneWrite WriteSceneData(shell::RomFile& rom, int32_t pc, std::span<const uint8_t> raw,
                          const std::function<bool(const SceneWrite&)>& saveAnyway) {
  SceneWrite w;
  w.Space = SceneDataSpace(rom, pc);
  std::vector<uint8_t> packed(static_cast<size_t>(shell::kMaxDecompressedSize));
  w.NewSize = shell::CompressData(raw, packed);
  if (w.NewSize <= 0) {
    w.Status = SceneWriteStatus::CannotCompress;
    return w;
  }
  if (w.NewSize > w.Space) {
    w.OverSpace = true;
    if (!saveAnyway || !saveAnyway(w)) {
      w.Status = SceneWriteStatus::TooLarge;
      return w;
    }
  }
  w.Status = rom.Write(pc, packed) && rom.Flush() ? SceneWriteStatus::Written : SceneWriteStatus::WriteFailed;
  return w;
}

std::filesystem::path SceneExportPath(const shell::ShellState& s, int scene) {
  if (scene < 0 || scene >= static_cast<int>(kMode7Scenes.size())) return {};
  const Mode7Scene& m = kMode7Scenes[static_cast<size_t>(scene)];
  return shell::RomPathWithExtension(s, std::string("_") + m.Name + " ($" + shell::HexPad(m.GraphicsPc, 5) + ").GFX");
}

}  // namespace tileset
