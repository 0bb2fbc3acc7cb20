#pragma once
// The main window on the save tests' room, as opening the image and loading the room leave it.
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

#include "../roomsaver_fixture.h"
#include "app/RoomLoader.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RoomLoadWindows.h"

namespace savetest {

inline void ShowRoomInWindow(SavedRoomFixture& f, shell::MainWindow& w) {
  f.program.mainForm.MDBComboTag = 1;
  w.MDBCombo->addItem(QString::fromStdString(f.program.mainForm.NewMDBText1));
  w.MDBCombo->setCurrentIndex(0);
  f.program.mainForm.MDBComboTag = 0;
  w.TestCodeList1->addItems({"E612 Event Set 1", "E5E6 Default 1"});
  w.TestCodeList1->setCurrentIndex(1);
  const room::RoomHeader& h = f.program.room.CurrentRoomHeader;
  w.WidthText1->setText(QString::number(h.Width, 16).toUpper());
  w.HeightText1->setText(QString::number(h.Height, 16).toUpper());
  w.XText1->setText("20");
  w.YText1->setText("0B");
  w.UpScrollerText1->setText("70");
  w.DownScrollerText1->setText("A0");
  w.RoomIndexText1->setText("12");
  w.Unknown4Text1->setText("00");
  w.EnableRoomControls(true, false);
  // The music, layer-2 and count controls for the state in the working set.
  const room::RoomWorkingSet& ws = f.program.room;
  auto& hooks = w.RoomLoad().Hooks();
  hooks.ShowMusic(ws.CurrentStateData.MusicData, ws.CurrentStateData.MusicTrack);
  hooks.ShowLayer2(room::Layer2SettingsFor(ws.CurrentStateData.Layer2Scroll));
  w.EnemyPLMScroll1[0]->setValue(ws.EnemyPLMScroll1[0]);
  w.EnemyPLMScroll1[1]->setValue(ws.EnemyPLMScroll1[1]);
}

}  // namespace savetest
