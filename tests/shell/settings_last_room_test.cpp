// The first room after opening an image: the stored last room at start-up, else the first that loads.
#include <gtest/gtest.h>

#include <set>

#include "shell/LastRoom.h"

namespace shell {
namespace {

class RecordingAlerts : public AlertPresenter {
 public:
  std::vector<int32_t> asked;
  int Present(const AlertSpec& spec, bool& dontShowAgain) override {
    asked.push_back(spec.alertId);
    dontShowAgain = false;
    return kAlertOK;
  }
};

struct FakeList : RoomListHost {
  std::vector<std::string> entries;
  std::set<int> loadable;
  std::vector<int> tried;
  int RoomListCount() override { return static_cast<int>(entries.size()); }
  std::string RoomListEntry(int index) override { return entries.at(index); }
  RoomPick SelectRoomListEntry(int index) override {
    tried.push_back(index);
    return loadable.count(index) ? RoomPick::Loaded : RoomPick::NotLoaded;
  }
};

struct Fixture {
  Program program;
  RecordingAlerts alerts;
  FakeList list;
  Fixture() {
    program.shell.alerts.Presenter = &alerts;
    list.entries = {"791F8", "7A2A3", "7A5ED", "7A2  "};
  }
};

TEST(SelectLastRoom, AfterOpeningTheFirstRoomThatLoads) {
  Fixture f;
  f.list.loadable = {2};
  EXPECT_TRUE(SelectLastRoom(f.program, f.list, 0));
  EXPECT_EQ(f.list.tried, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(f.program.shell.RoomLoadFailed);
  EXPECT_TRUE(f.alerts.asked.empty());
}

TEST(SelectLastRoom, NoRoomLoadsShowsAlertSevenOnce) {
  for (bool empty : {false, true}) {
    Fixture f;
    if (empty) f.list.entries.clear();
    EXPECT_FALSE(SelectLastRoom(f.program, f.list, 0));
    EXPECT_EQ(f.alerts.asked, (std::vector<int32_t>{7}));
    EXPECT_EQ(f.list.tried.size(), f.list.entries.size());
  }
}

TEST(SelectLastRoom, AtStartUp) {
  struct Case {
    std::string last;
    std::set<int> loadable;
    std::vector<int> tried;
    bool loaded;
  };
  const Case cases[] = {
      {"", {0}, {}, false},                   // no room stored: nothing selected
      {"00000", {0}, {}, false},              // a stored 0 is none
      {"7A5ED", {0, 2}, {2}, true},           // the stored room alone
      {"7A5ED", {1}, {2, 0, 1}, true},        // it fails: from the first entry on
      {"7A2  ", {3}, {3}, true},              // a shorter address, left-aligned
      {"7B000", {1}, {0, 1}, true},           // not listed: from the first on
      {"7A5ED", {}, {2, 0, 1, 2, 3}, false},  // nothing loads
  };
  for (const Case& c : cases) {
    Fixture f;
    f.program.shell.LastMdbText = c.last;
    f.list.loadable = c.loadable;
    EXPECT_EQ(SelectLastRoom(f.program, f.list, -1), c.loaded) << c.last;
    EXPECT_EQ(f.list.tried, c.tried) << c.last;
    EXPECT_EQ(f.program.shell.RoomLoadFailed, !c.loaded && !c.tried.empty()) << c.last;
    EXPECT_EQ(f.alerts.asked.size(), !c.loaded && !c.tried.empty() ? 1u : 0u) << c.last;
  }
}

}  // namespace
}  // namespace shell
