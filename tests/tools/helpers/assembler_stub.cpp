// Stands in for the user's assembler in the patch tests. Called as `assembler_stub <asm file> <image>`,
// it writes its arguments, one a line, to the file named by VANTO_STUB_RECORD, then follows the .asm
// file's lines:
//   org <hex>            where the next bytes go (a file offset)
//   db <hex> <hex> ...   bytes written into the image in place, as an assembler does
//   say <text>           the text on the error output
//   exit <n>             stop with exit code n
//   wait                 sleep a minute (until the program stops it)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  const char* record = std::getenv("VANTO_STUB_RECORD");
  if (!record || argc != 3) return 64;
  {
    const std::string part = std::string(record) + ".part";
    {
      std::ofstream out(part, std::ios::binary);
      for (int i = 1; i < argc; ++i) out << argv[i] << '\n';
    }
    if (std::rename(part.c_str(), record) != 0) return 65;
  }
  std::ifstream source(argv[1]);
  std::fstream image(argv[2], std::ios::binary | std::ios::in | std::ios::out);
  if (!source || !image) return 66;
  long at = 0;
  for (std::string line; std::getline(source, line);) {
    std::istringstream words(line);
    std::string op;
    words >> op;
    if (op == "org") {
      words >> std::hex >> at;
    } else if (op == "db") {
      for (unsigned v; words >> std::hex >> v;) {
        image.seekp(at++);
        image.put(static_cast<char>(v));
      }
      image.flush();
    } else if (op == "say") {
      std::string text;
      std::getline(words >> std::ws, text);
      std::fprintf(stderr, "%s\n", text.c_str());
    } else if (op == "exit") {
      int code = 0;
      words >> code;
      return code;
    } else if (op == "wait") {
      std::this_thread::sleep_for(std::chrono::seconds(60));
    }
  }
  return image ? 0 : 67;
}
