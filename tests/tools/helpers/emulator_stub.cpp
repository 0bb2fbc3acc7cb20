// Stands in for the user's emulator in the test-room tests: writes its arguments, one a line, to the
// file named by VANTO_STUB_RECORD (through a temporary name, so the file appears whole).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* record = std::getenv("VANTO_STUB_RECORD");
  if (!record) return 1;
  const std::string part = std::string(record) + ".part";
  {
    std::ofstream out(part, std::ios::binary);
    for (int i = 1; i < argc; ++i) out << argv[i] << '\n';
  }
  return std::rename(part.c_str(), record) == 0 ? 0 : 1;
}
