#pragma once
// Values the main window keeps in list Tags and hidden boxes, held here so the room road runs headless.
#include <array>
#include <cstdint>
#include <string>

namespace shell {

struct MainFormState {
  // Tag of the room list MDBCombo: 0 normally, 1 while code changes its selection (clicks are ignored).
  int MDBComboTag = 0;
  // Tag of the state list TestCodeList1: 1 a new room was picked, 2 another state of the same room;
  // the room loader counts it down and resets it to 0 at the end of a full load.
  int TestCodeList1Tag = 0;
  // Hidden box NewMDBText1: the room list text of the room shown; NewStateText1 the text of its state.
  // Set by every full room load (and by a save that renames the state), never from what a list shows:
  // a question about unsaved work runs while the lists show the room or state being picked.
  std::string NewMDBText1;
  bool NewMDBText1Visible = false;
  std::string NewStateText1;
  // Tags of the section toggle frames ShowHideFrame(0)-(13): 1 collapsed, 0 expanded (or never toggled).
  std::array<uint8_t, 14> ShowHideFrameTag{};
};

}  // namespace shell
