// Compresses every IN_DIR/*.raw with our encoder into OUT_DIR/<name>.lz, decodes it again and checks
// the result. Prints "<name> <raw bytes> <compressed bytes>" per file, "FAIL <name>" for a file that does
// not come back exactly, and last "TOTAL <files> <raw bytes> <compressed bytes> <seconds>" (seconds spent
// compressing). Exits 1 when a file failed, 2 on bad arguments or unreadable folders.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/lunar/Lunar.h"

namespace fs = std::filesystem;

static bool ReadFile(const fs::path& p, std::vector<uint8_t>& out) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), {});
  return !f.bad();
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN_DIR OUT_DIR\n", argv[0]);
    return 2;
  }
  const fs::path inDir = argv[1], outDir = argv[2];
  std::error_code ec;
  fs::create_directories(outDir, ec);
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(inDir, ec))
    if (e.is_regular_file() && e.path().extension() == ".raw") files.push_back(e.path());
  if (ec) {
    std::fprintf(stderr, "cannot read %s\n", inDir.c_str());
    return 2;
  }
  std::sort(files.begin(), files.end());

  size_t rawTotal = 0, packedTotal = 0;
  double seconds = 0;
  bool failed = false;
  for (const fs::path& p : files) {
    const std::string name = p.stem().string();
    std::vector<uint8_t> raw;
    if (!ReadFile(p, raw)) {
      std::printf("FAIL %s\n", name.c_str());
      failed = true;
      continue;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<uint8_t> packed = lunar::Compress(raw);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::ofstream(outDir / (name + ".lz"), std::ios::binary)
        .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));

    std::vector<uint8_t> back(raw.size() + 1);
    const lunar::DecompressResult r = lunar::Decompress(packed, 0, back);
    back.resize(std::min(back.size(), r.fullSize));
    if (!r.ok || r.fullSize != raw.size() || r.endOffset != packed.size() || back != raw) {
      std::printf("FAIL %s\n", name.c_str());
      failed = true;
    }
    std::printf("%s %zu %zu\n", name.c_str(), raw.size(), packed.size());
    rawTotal += raw.size();
    packedTotal += packed.size();
  }
  std::printf("TOTAL %zu %zu %zu %.3f\n", files.size(), rawTotal, packedTotal, seconds);
  return failed ? 1 : 0;
}
