#include "app/StateSelection.h"

#include "app/Startup.h"
#include "shell/Addresses.h"

namespace room {

std::optional<StateItem> ParseStateItem(std::string_view text) {
  if (text.size() < 4) return std::nullopt;
  const auto code = shell::ParseHex(text.substr(0, 4));
  if (!code) return std::nullopt;
  const size_t blank = text.find_last_of(' ');
  const std::string_view tail =
      blank == std::string_view::npos ? text.substr(text.size() - 1) : text.substr(blank + 1);
  if (tail.empty() || tail.size() > 5) return std::nullopt;
  uint32_t occurrence = 0;
  for (char c : tail) {
    if (c < '0' || c > '9') return std::nullopt;
    occurrence = occurrence * 10 + static_cast<uint32_t>(c - '0');
  }
  if (occurrence == 0 || occurrence > 0xFFFF) return std::nullopt;
  return StateItem{static_cast<uint16_t>(*code), static_cast<uint16_t>(occurrence)};
}

StateFrameSettings RoomStatesCombo_Click(std::string_view comboText) {
  StateFrameSettings f;
  const std::string_view code = comboText.size() >= 4 ? comboText.substr(comboText.size() - 4) : comboText;
  auto memoryTest = [&f](bool d820, bool x078d, const char* value, const char* op) {
    f.Frame = 4;
    f.ShowD820 = d820;
    f.Show078D = x078d;
    f.StateDesc1_1 = value;
    f.StateDesc1_2 = op;
  };
  if (code == "E5E6" || code == "FFB0") {
    f.Frame = 0;
  } else if (code == "E5EB") {
    f.Frame = 3;
  } else if (code == "E5FF" || code == "E640" || code == "E652" || code == "E669" || code == "E678") {
    f.Frame = 1;
  } else if (code == "E612") {
    f.Frame = 2;
    f.StateLabel2 = "Event State ";
    f.StateDesc1_3 = "Event";
  } else if (code == "E629") {
    f.Frame = 2;
    f.StateLabel2 = "Boss State ";
    f.StateDesc1_3 = "Boss";
  } else if (code == "FF77") {
    memoryTest(false, true, "Door", "=");
  } else if (code == "FF85") {
    memoryTest(true, false, "Event", "BIT");
  } else if (code == "FF94") {
    memoryTest(false, false, "Value", "BIT");
  } else if (code == "FFA2") {
    memoryTest(false, false, "Value", ">=");
  }
  return f;
}

StatePick TestCodeList1_Click(app::Program& program, shell::Seams& seams, const StateListHost& host) {
  shell::MainFormState& form = program.mainForm;
  shell::ShellState& s = program.shell;
  auto putBack = [&] {
    form.TestCodeList1Tag = 1;
    if (host.SetStateListText) host.SetStateListText(form.NewStateText1);
    form.TestCodeList1Tag = 0;
  };
  if (form.TestCodeList1Tag != 0) return StatePick::Ignored;
  // The pick is the entry's place, taken before the question: a save in between rebuilds the list
  // (the saved state's code may change its text) and may load the state on screen again.
  const int picked = host.StateListIndex ? host.StateListIndex() : -1;
  if (program.room.RoomChanged && host.SaveWarningTicked && host.SaveWarningTicked() &&
      shell::AskRoomChanges(program, seams) == shell::UnsavedAnswer::Cancel) {
    putBack();
    return StatePick::Kept;
  }
  // The view stays where the user looks, once the state is loaded.
  std::optional<std::array<int32_t, 2>> view;
  if (!s.FollowingDoor && host.LevelScroll) {
    const auto [x, y] = host.LevelScroll();
    view = std::array<int32_t, 2>{x, y};
  }
  std::string item;
  if (host.StateListItem && picked >= 0) {
    item = host.StateListItem(picked);
  } else if (host.StateListText) {
    item = host.StateListText();
  }
  const auto state = ParseStateItem(item);
  // Another state of the room on screen, whatever the room list shows.
  std::string roomText = form.NewMDBText1;
  if (roomText.empty() && host.RoomListText) roomText = host.RoomListText();
  const auto pc = shell::ParseHex(roomText);
  if (!state || !pc || *pc > 0xFFFFFF) {
    putBack();
    return StatePick::NotLoaded;
  }
  form.TestCodeList1Tag = 2;
  s.NextLoadView = view;
  const bool loaded =
      seams.LoadRoom(static_cast<int32_t>(*pc), item.substr(0, 4), static_cast<int16_t>(state->Occurrence));
  // A load that ended early counted nothing down.
  form.TestCodeList1Tag = 0;
  if (!loaded) {
    // The list goes back to the state on screen.
    putBack();
    return StatePick::NotLoaded;
  }
  // The load named the state now on screen (NewStateText1).
  return StatePick::Loaded;
}

// The room and state on screen, loaded again: after a save that wrote the room at a new size.
bool ReloadStateOnScreen(app::Program& program, shell::Seams& seams,
                         const std::optional<std::array<int32_t, 2>>& view) {
  shell::MainFormState& form = program.mainForm;
  const auto pc = shell::ParseHex(form.NewMDBText1);
  const auto state = ParseStateItem(form.NewStateText1);
  if (!pc || *pc > 0xFFFFFF || !state || form.NewStateText1.size() < 4) return false;
  form.TestCodeList1Tag = 2;
  program.shell.NextLoadView = view;
  const bool loaded = seams.LoadRoom(static_cast<int32_t>(*pc), form.NewStateText1.substr(0, 4),
                                     static_cast<int16_t>(state->Occurrence));
  form.TestCodeList1Tag = 0;
  return loaded;
}

bool ReloadRoomOnScreen(app::Program& program, shell::Seams& seams,
                        const std::optional<std::array<int32_t, 2>>& view) {
  // A followed door says where the view goes.
  return ReloadStateOnScreen(program, seams, program.shell.FollowingDoor ? std::nullopt : view);
}

}  // namespace room
