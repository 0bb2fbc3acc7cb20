// The settings writer from the command line, as scripts prepare a first start with it.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "app/SettingsCommand.h"
#include "shell/Settings.h"

namespace fs = std::filesystem;

namespace shell {
namespace {

// Puts "vanto" in front as argv[0], so the options start at index 1 as on a real command line. The
// c_str pointers stay valid because args outlives the call. A nullopt result means the arguments
// were no settings command and the program would start as usual. The error text is copied out only
// when a pointer is given.
std::optional<int> RunCommand(std::vector<std::string> args, std::string* errors = nullptr) {
  args.insert(args.begin(), "vanto");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  std::ostringstream err;
  auto code = RunSettingsCommand(static_cast<int>(argv.size()), argv.data(), err);
  if (errors) *errors = err.str();
  return code;
}

TEST(SettingsCommand, WritesTheLastImageAndRoom) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path root = dir.path().toStdString();
  const fs::path file = root / "Files" / "VANTO.ini";
  // The path goes through "demo/..", and the check below expects root/demo.sfc, so the command
  // stores the image path with those parts resolved.
  const fs::path image = root / "demo" / ".." / "demo.sfc";

  EXPECT_EQ(
      RunCommand({"--write-settings", file.string(), "--last-rom", image.string(), "--last-room", "791F8"}),
      0);
  SettingsData d = ReadSettingsFile(file);
  EXPECT_EQ(d.RomPath, (root / "demo.sfc").string());
  EXPECT_EQ(d.LastMdbText, "791F8");

  // An existing file keeps its other values.
  d.DoSnap = true;
  d.EmulatorPath = "/emu";
  ASSERT_TRUE(WriteSettingsFile(file, BuildSettingsBytes(d)));
  // The options come in the other order, and the image is a relative name that the next check
  // expects joined to the current working directory. No --last-room is given, yet 791F8 stays,
  // along with DoSnap and EmulatorPath. So the command reads the existing file and changes only
  // the values it is given.
  EXPECT_EQ(RunCommand({"--last-rom", "other.sfc", "--write-settings", file.string()}), 0);
  const SettingsData again = ReadSettingsFile(file);
  EXPECT_EQ(again.RomPath, (fs::current_path() / "other.sfc").string());
  EXPECT_EQ(again.LastMdbText, "791F8");
  EXPECT_TRUE(again.DoSnap);
  EXPECT_EQ(again.EmulatorPath, "/emu");
}

// The results are nullopt when there is no --write-settings, 2 for bad usage and 1 when writing
// fails. The refused calls before the exists check leave no file behind.
TEST(SettingsCommand, OtherArgumentsStartTheProgramAndBadOnesAreRefused) {
  EXPECT_EQ(RunCommand({}), std::nullopt);
  EXPECT_EQ(RunCommand({"--no-reopen"}), std::nullopt);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string file = dir.filePath("VANTO.ini").toStdString();
  std::string errors;
  EXPECT_EQ(RunCommand({"--write-settings", file}, &errors), 2);  // no image named
  EXPECT_FALSE(errors.empty());
  EXPECT_EQ(RunCommand({"--write-settings"}), 2);
  // The room text here is six characters; the next call gives an empty one. Both are refused with
  // 2.
  EXPECT_EQ(RunCommand({"--write-settings", file, "--last-rom", "a.sfc", "--last-room", "12345X"}), 2);
  EXPECT_EQ(RunCommand({"--write-settings", file, "--last-rom", "a.sfc", "--last-room", ""}), 2);
  EXPECT_FALSE(fs::exists(file));
  // A folder where the file should be cannot be written.
  EXPECT_EQ(RunCommand({"--write-settings", dir.path().toStdString(), "--last-rom", "a.sfc"}), 1);
}

// With --if-no-image, the image already in the file stays only if it exists on disk. A named image
// that is missing is replaced by the one given.
TEST(SettingsCommand, IfNoImageKeepsAFileThatNamesAnImageThatExists) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path root = dir.path().toStdString();
  const std::string file = (root / "VANTO.ini").string();
  const fs::path mine = root / "mine.sfc", demo = root / "demo.sfc";
  std::ofstream(mine) << "image";
  // Named but gone: the demo takes its place.
  ASSERT_EQ(RunCommand({"--write-settings", file, "--last-rom", (root / "gone.sfc").string()}), 0);
  // The file from the previous call names gone.sfc, which was never created, so the demo path is
  // written.
  EXPECT_EQ(RunCommand({"--write-settings", file, "--last-rom", demo.string(), "--if-no-image"}), 0);
  EXPECT_EQ(ReadSettingsFile(file).RomPath, demo.string());
  // The user's own image, there: kept.
  ASSERT_EQ(RunCommand({"--write-settings", file, "--last-rom", mine.string()}), 0);
  EXPECT_EQ(RunCommand({"--write-settings", file, "--last-rom", demo.string(), "--if-no-image"}), 0);
  EXPECT_EQ(ReadSettingsFile(file).RomPath, mine.string());
}

// Works like RunCommand, except that errors is always dereferenced, so the caller must pass a
// string.
std::optional<int> Check(std::vector<std::string> args, std::string* errors) {
  args.insert(args.begin(), "vanto");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  std::ostringstream err;
  auto code = CheckArguments(static_cast<int>(argv.size()), argv.data(), err);
  *errors = err.str();
  return code;
}

// CheckArguments accepts the known options and the -platform, --style and -reverse options with
// their values. It refuses a bare file name, unknown options, options used without
// --write-settings and options missing their value. Each refusal returns 2 and names the help
// command.
TEST(CheckArguments, RefusesWhatItDoesNotUnderstandAndPointsAtHelp) {
  struct Case {
    std::vector<std::string> args;
    bool refused;
  } cases[] = {
      {{}, false},
      {{"--no-reopen"}, false},
      {{"--write-settings", "f.ini", "--last-rom", "a.sfc", "--last-room", "791F8", "--level-editor", "--if-no-image"},
       false},
      {{"-platform", "offscreen", "--style", "Fusion", "-reverse"}, false},
      {{"demo.sfc"}, true},  // a file name: images open from the ROM menu
      {{"--no-reopen", "--bogus"}, true},
      {{"-x"}, true},
      {{"--last-rom", "a.sfc"}, true},  // only with --write-settings
      {{"--level-editor"}, true},
      {{"--write-settings"}, true},  // no value
      {{"-platform"}, true},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    // Labels any failure with the case's arguments, joined by spaces.
    SCOPED_TRACE(joined);
    std::string errors;
    const auto code = Check(c.args, &errors);
    if (!c.refused) {
      EXPECT_EQ(code, std::nullopt) << errors;
      continue;
    }
    EXPECT_EQ(code, 2);
    EXPECT_NE(errors.find("vanto --help lists the options"), std::string::npos) << errors;
  }
}

TEST(VersionCommand, AnswersOnlyWhenAsked) {
  const char* asked[] = {"vanto", "--version"};
  std::ostringstream out;
  // RunVersionCommand writes "vanto ", the given version text and a newline, then returns 0.
  EXPECT_EQ(RunVersionCommand(2, asked, out, "1.2.3"), 0);
  EXPECT_EQ(out.str(), "vanto 1.2.3\n");
  const char* other[] = {"vanto", "--no-reopen"};
  EXPECT_EQ(RunVersionCommand(2, other, out, "1.2.3"), std::nullopt);
}

// Both -h and --help work even after another option: the call returns 0 and lists every option.
// Without them it returns nullopt and writes nothing.
TEST(HelpCommand, ListsTheOptionsAndEndsWithZero) {
  for (const char* asked : {"--help", "-h"}) {
    const char* argv[] = {"vanto", "--no-reopen", asked};
    std::ostringstream out;
    EXPECT_EQ(RunHelpCommand(3, argv, out), 0) << asked;
    for (const char* option : {"--no-reopen", "--write-settings", "--last-rom", "--last-room", "--level-editor"})
      EXPECT_NE(out.str().find(option), std::string::npos) << option;
  }
  const char* argv[] = {"vanto", "--no-reopen"};
  std::ostringstream out;
  EXPECT_EQ(RunHelpCommand(2, argv, out), std::nullopt);
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace shell
