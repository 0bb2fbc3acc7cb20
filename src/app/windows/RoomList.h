#pragma once
// The room list: RomOpenInfo::RoomList is the list every ROM-wide pass walks, and MDBCombo shows it.
// Every change goes through here so that both always hold the same entries in the same order.
#include <string>
#include <vector>

namespace shell {

class MainWindow;

// The room list becomes `entries`, shown with none chosen; filling it is a change by code, so no room
// is loaded.
void SetRoomList(MainWindow& w, std::vector<std::string> entries);
// Adds `entry` at the end of the room list without choosing it; its index in the list.
int AddRoomListEntry(MainWindow& w, const std::string& entry);

}  // namespace shell
