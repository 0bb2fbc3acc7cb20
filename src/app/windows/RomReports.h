#pragma once
// The ROM-wide reports of the ROM Stuff page and the Tools menu: "Export Room Details" and "Search MDB
// Entries" (section "MDB Tools"), "Find Index" and "Show All Indexes" (section "PLM Index Tools"), and
// Tools > "Save Bitmap" (room, small and large area, map).
#include <QObject>
#include <array>

class QAction;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace shell {
class MainWindow;
}

namespace app {

class RomReports : public QObject {
 public:
  explicit RomReports(shell::MainWindow& window);

  void cmdScanRooms_Click();
  void MakeMDB_Click();
  void FindIndex_Click(int index);
  void mnuLevelToBitmap_Click(int index);

  QPushButton* cmdScanRooms = nullptr;
  QPushButton* MakeMDB = nullptr;
  std::array<QCheckBox*, 2> FindMDBOption{};
  std::array<QPushButton*, 2> FindIndex{};
  QLineEdit* IndexSearch = nullptr;
  std::array<QCheckBox*, 2> FindIndexOption{};
  std::array<QAction*, 4> mnuLevelToBitmap{};

 private:
  void BuildMdbTools();
  void BuildPlmIndexTools();
  void BuildBitmapMenu();
  void SaveAreaBitmap(int scale);

  // While a pass lets queued events run, a close of the main window waits: it is taken up again once
  // the guard goes.
  class PassCloseGuard : public QObject {
   public:
    explicit PassCloseGuard(QWidget& window);
    ~PassCloseGuard() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    QWidget& window_;
    bool closeAsked_ = false;
  };

  shell::MainWindow& w_;
};

// Creates the commands (owned by the main window) with their controls and menu entries.
void WireRomReports(shell::MainWindow& window);

}  // namespace app
