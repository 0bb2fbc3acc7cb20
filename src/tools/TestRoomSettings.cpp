/*
 * Converts test-room settings between bytes and their struct, and reads and writes the file. The
 * layout is 21 little-endian words at offsets 0-41, a separator word at 42-43, then one word per
 * event. TestRoomSettingsBytes always writes the separator as 0, and ParseTestRoomSettings skips
 * it unread. A parse of TestRoomSettingsBytes' output therefore gives back equal settings.
 */
#include "tools/TestRoomSettings.h"

#include "shell/FileHelpers.h"

namespace tools {

namespace {

// Signed little-endian: FF 7F reads 32767, 00 80 reads -32768.
int16_t WordAt(std::span<const uint8_t> b, size_t at) {
  return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}

void PutWord(std::vector<uint8_t>& out, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  out.push_back(static_cast<uint8_t>(u & 0xFF));
  out.push_back(static_cast<uint8_t>(u >> 8));
}

// 2 * 21 + 2 = 44, just past the separator word.
constexpr size_t kEventsStart = 2 * kTestRoomFieldCount + 2;

}  // namespace

TestRoomSettings ParseTestRoomSettings(std::span<const uint8_t> bytes) {
  TestRoomSettings s;
  // A 5-byte input fills fields 0 and 1, and its fifth byte is dropped.
  for (size_t i = 0; i < kTestRoomFieldCount && 2 * i + 1 < bytes.size(); ++i) s.Fields[i] = WordAt(bytes, 2 * i);
  for (size_t at = kEventsStart; at + 1 < bytes.size(); at += 2) s.Events.push_back(WordAt(bytes, at));
  return s;
}

std::vector<uint8_t> TestRoomSettingsBytes(const TestRoomSettings& settings) {
  std::vector<uint8_t> out;
  out.reserve(kEventsStart + 2 * settings.Events.size());
  for (int16_t f : settings.Fields) PutWord(out, f);
  PutWord(out, 0);
  for (int16_t e : settings.Events) PutWord(out, e);
  return out;
}

TestRoomSettings ReadTestRoomSettings(const std::filesystem::path& file) {
  const shell::FileBytes read = shell::ReadFileBounded(file, kTestRoomSettingsMaxBytes);
  // Any read failure, including a file over 64 KiB, gives default settings.
  if (!read.ok()) return {};
  const auto* data = reinterpret_cast<const uint8_t*>(read.bytes.data());
  return ParseTestRoomSettings(std::span<const uint8_t>(data, read.bytes.size()));
}

bool WriteTestRoomSettings(const std::filesystem::path& file, const TestRoomSettings& settings) {
  return shell::WriteFileWhole(file, TestRoomSettingsBytes(settings), true);
}

}  // namespace tools
