// An image whose name is not UTF-8, reopened from the settings file as main() starts: it opens, its
// room saves, an IPS patch and Add Header reach that very file, and nothing lands beside it under
// another name. A settings file that is something else is neither taken nor written over.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "fixtures/DataFiles.h"
#include "fixtures/DemoProgram.h"
#include "fixtures/ScriptedMessageBoxes.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// An IPS patch putting `data` at file offset `at`.
Bytes IpsPatch(uint32_t at, const Bytes& data) {
  Bytes ips = {'P', 'A', 'T', 'C', 'H'};
  ips.insert(ips.end(), {static_cast<uint8_t>(at >> 16), static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at)});
  ips.insert(ips.end(), {static_cast<uint8_t>(data.size() >> 8), static_cast<uint8_t>(data.size())});
  ips.insert(ips.end(), data.begin(), data.end());
  ips.insert(ips.end(), {'E', 'O', 'F'});
  return ips;
}

TEST(FileNames, AnImageNamedByBytesThatAreNotUtf8IsOpenedSavedPatchedAndHeadered) {
  fixtures::DemoProgram p;
  fixtures::ScriptedMessageBoxes boxes;  // the patch's outcome
  // "demo_" keeps the demo's data folder; \xE9 is Latin-1 e-acute, no UTF-8 at all.
  const fs::path image = p.image.parent_path() / "demo_caf\xE9.sfc";
  fs::rename(p.image, image);
  p.image = image;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  ASSERT_EQ(p.program.shell.RomPath, image);
  ASSERT_FALSE(p.program.room.Layer1.empty());
  const size_t headerPc = static_cast<size_t>(p.demo.Rooms[0].HeaderPc);

  m.XText1->setText("33");
  m.mnuSaveRoom->trigger();
  Bytes expected = fixtures::ReadFileBytes(image);
  ASSERT_GT(expected.size(), headerPc + 2);
  EXPECT_EQ(expected[headerPc + 2], 0x33);

  const uint32_t at = static_cast<uint32_t>(expected.size() - 8);
  const fs::path patch = p.dir.Path() / "fix.ips";
  fixtures::WriteFileBytes(patch, IpsPatch(at, {1, 2, 3, 4}));
  p.dialogs->answers.push_back(QString::fromStdString(patch.string()));
  m.mnuIPSPatcher[1]->trigger();
  std::copy_n(Bytes{1, 2, 3, 4}.begin(), 4, expected.begin() + at);
  EXPECT_EQ(fixtures::ReadFileBytes(image), expected);
  EXPECT_EQ(p.program.shell.log.Lines.back().rfind("Patched ROM with ", 0), 0u);

  m.mnuAddRemoveHeader[0]->trigger();
  EXPECT_EQ(p.program.shell.log.Lines.back().rfind("Added Header to ", 0), 0u);
  EXPECT_EQ(p.program.shell.RomBase, 513);
  expected.insert(expected.begin(), 512, 0xFF);
  EXPECT_EQ(fixtures::ReadFileBytes(image), expected);

  // A save after the header lands on its record, 512 bytes on.
  m.XText1->setText("44");
  m.mnuSaveRoom->trigger();
  const Bytes after = fixtures::ReadFileBytes(image);
  ASSERT_EQ(after.size(), expected.size());
  EXPECT_EQ(after[512 + headerPc + 2], 0x44);
  for (size_t i = 0; i < 512; ++i) ASSERT_EQ(after[i], 0xFF) << i;

  // Beside the image only files named after it: none under a changed name.
  const std::string name = image.filename().native();
  for (const auto& e : fs::directory_iterator(image.parent_path())) {
    const std::string entry = e.path().filename().native();
    EXPECT_EQ(entry.rfind(name, 0), 0u) << entry;
    EXPECT_EQ(entry.find("\xEF\xBF\xBD"), std::string::npos) << entry;
  }
}

TEST(FileNames, ARandomSettingsFileIsNeitherTakenNorWrittenOver) {
  for (size_t size : {size_t{1000}, size_t{32166}}) {
    SCOPED_TRACE(size);
    fixtures::DemoProgram p;
    Bytes random(size);
    std::mt19937 rng(static_cast<uint32_t>(size));
    for (auto& b : random) b = static_cast<uint8_t>(rng());
    fs::create_directories(p.SettingsPath().parent_path());
    fixtures::WriteFileBytes(p.SettingsPath(), random);
    shell::MainWindow& m = p.Start();
    EXPECT_TRUE(p.program.shell.RomPath.empty());  // no last image taken from it
    bool said = false;
    for (const auto& line : p.program.shell.log.Lines) said |= line.find("is not a settings file") != std::string::npos;
    EXPECT_TRUE(said);
    // The heartbeat's "Auto Save Settings" and the exit write the settings through this seam.
    m.mnuSaveSettings->setChecked(true);
    m.seams().SaveSettings();
    EXPECT_EQ(fixtures::ReadFileBytes(p.SettingsPath()), random);
  }
}

}  // namespace
