/*
 * Copies raw bytes between the image and .bin files at a hex address. Both directions turn the
 * address box into a PC offset and measure the image without its copier header as Length -
 * (RomBase - 1). Any range running past that end is refused. An import writes inside an
 * ImageWriteBatch and closes the ROM before finishing the batch.
 */
#include "tools/RawChunks.h"

#include <QString>

#include "platform/PathText.h"
#include "shell/Addresses.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

std::string Short(const fs::path& p) {
  return shell::ShortenText(platform::PathText(p), 43, 17, 22).toStdString();
}

ChunkResult Refused(std::string why) { return {false, std::move(why)}; }

}  // namespace

fs::path RawChunkFile(const shell::ShellState& s, const std::string& addressText, const std::string& sizeText) {
  // Built from the boxes' texts as typed, not from the parsed values.
  const std::string name = s.RomBaseName + " Data $" + addressText + " (Size $" + sizeText + ").bin";
  return s.RomFolder / name;
}

ChunkResult ExportChunk(shell::ShellState& s, const std::string& addressText, const std::string& sizeText) {
  const auto size = shell::ParseHex(sizeText);
  const auto pc = shell::AddressTextToPc(s, addressText);
  if (!size || !pc || *pc < 0) return Refused("Nothing exported - the address or size is not hex");
  // A size of 0 exports one byte.
  const int64_t n = *size == 0 ? 1 : *size;
  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase);
  if (!rom) return Refused("Nothing exported - the ROM could not be opened");
  // With RomBase 513, a 0x300200-byte file holds 0x300000 image bytes. Then pc 0x2FFFFF with size
  // 2 reaches 0x300001 and is refused.
  const int64_t imageBytes = rom->Length() - (s.RomBase - 1);
  if (*pc + n > imageBytes)
    return Refused("Nothing exported - $" + shell::HexPad(static_cast<uint32_t>(*pc), 6) + " (Size $" +
                   shell::HexPad(static_cast<uint32_t>(n), 4) + ") runs past the end of the ROM");
  const std::vector<uint8_t> bytes = rom->Read(*pc, static_cast<size_t>(n));
  // The ROM is closed before the file is written.
  rom.reset();
  const fs::path file = RawChunkFile(s, addressText, sizeText);
  if (!shell::WriteFileWhole(file, bytes)) return Refused("Nothing exported - " + file.string() + " could not be written");
  return {true, "Exported $" + shell::HexPad(static_cast<uint32_t>(*pc), 6) + " (Size $" +
                    shell::HexPad(static_cast<uint32_t>(n), 4) + ") to " + Short(file)};
}

ChunkResult ImportChunk(shell::ShellState& s, const std::string& addressText, const fs::path& file) {
  const auto pc = shell::AddressTextToPc(s, addressText);
  if (!pc || *pc < 0) return Refused("Nothing imported - the address is not hex");
  shell::ImageWriteBatch batch(s.RomPath);  // a chunk half written is put back
  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase, shell::RomFile::Mode::ReadWrite);
  if (!rom) return Refused("Nothing imported - " + shell::SaveRefusal(batch, s.RomPath));
  const int64_t imageBytes = rom->Length() - (s.RomBase - 1);
  // Never more than the image holds after the address: a longer file would grow it.
  const int64_t room = std::max<int64_t>(imageBytes - *pc, 0);
  shell::FileBytes in = shell::ReadFileBounded(file, static_cast<std::uintmax_t>(room));
  // With no room, even an empty file is reported as not fitting.
  if (in.status == shell::FileReadStatus::TooLarge || room == 0)
    return Refused("Nothing imported - " + file.string() + " does not fit between $" +
                   shell::HexPad(static_cast<uint32_t>(*pc), 6) + " and the end of the ROM");
  if (!in.ok()) return Refused("Nothing imported - " + file.string() + " " + shell::FileReadProblem(in.status, room));
  if (in.bytes.empty()) return Refused("Nothing imported - " + file.string() + " is empty");
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(in.bytes.data()), in.bytes.size());
  // Flush is only tried once the write has succeeded.
  const bool written = rom->Write(*pc, bytes) && rom->Flush();
  // Closed before the batch finishes, so the batch sees the written file.
  rom.reset();
  if (!batch.Finish() || !written)
    return Refused("Nothing imported - " + shell::SaveRefusal(batch, s.RomPath));
  // The logged size is the file's own byte count.
  return {true, "Imported " + Short(file) + " to $" + shell::HexPad(static_cast<uint32_t>(*pc), 6) + " (Size $" +
                    shell::HexPad(static_cast<uint32_t>(bytes.size()), 4) + ")"};
}

}  // namespace tools
