// The key-state tracker, the Qt key to virtual-key mapping and the event filter that feeds them.
#include "platform/win/KeyState.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include "platform/win/KeyStateFilter.h"

namespace platform::win {
namespace {

TEST(KeyStateTracker, AsyncReadingCountsAPressOnceAfterRelease) {
  KeyStateTracker keys;
  EXPECT_FALSE(keys.IsDown(VK_F1));
  EXPECT_FALSE(keys.AsyncKeyDown(VK_F1));

  keys.KeyDown(VK_F1);
  EXPECT_TRUE(keys.IsDown(VK_F1));
  EXPECT_TRUE(keys.AsyncKeyDown(VK_F1));
  EXPECT_TRUE(keys.AsyncKeyDown(VK_F1));  // still held

  // Pressed and released between two queries: seen once.
  keys.KeyUp(VK_F1);
  keys.KeyDown(VK_TAB);
  keys.KeyUp(VK_TAB);
  EXPECT_FALSE(keys.IsDown(VK_TAB));
  EXPECT_TRUE(keys.AsyncKeyDown(VK_TAB));
  EXPECT_FALSE(keys.AsyncKeyDown(VK_TAB));
  EXPECT_FALSE(keys.AsyncKeyDown(VK_F1));

  keys.KeyDown(VK_ESCAPE);
  keys.KeyUp(VK_ESCAPE);
  keys.ForgetPress(VK_ESCAPE);
  EXPECT_FALSE(keys.AsyncKeyDown(VK_ESCAPE));

  keys.KeyDown(VK_SHIFT);
  keys.KeyDown('A');
  keys.ReleaseAll();
  EXPECT_FALSE(keys.IsDown(VK_SHIFT));
  EXPECT_FALSE(keys.AsyncKeyDown('A'));

  // Codes out of range are ignored.
  for (int vk : {-1, 0, 256, 100000}) {
    keys.KeyDown(vk);
    EXPECT_FALSE(keys.IsDown(vk));
    EXPECT_FALSE(keys.AsyncKeyDown(vk));
  }
}

TEST(VirtualKeys, FromQtKeys) {
  struct Case {
    int qt;
    Qt::KeyboardModifiers mods;
    int vk;
  };
  const std::vector<Case> cases = {
      {Qt::Key_A, Qt::NoModifier, 'A'},
      {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
      {Qt::Key_0, Qt::NoModifier, '0'},
      {Qt::Key_9, Qt::NoModifier, '9'},
      {Qt::Key_F1, Qt::NoModifier, 0x70},
      {Qt::Key_F9, Qt::NoModifier, 0x78},
      {Qt::Key_F12, Qt::NoModifier, 0x7B},
      {Qt::Key_Tab, Qt::NoModifier, VK_TAB},
      {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
      {Qt::Key_Escape, Qt::NoModifier, 27},
      {Qt::Key_Shift, Qt::NoModifier, VK_SHIFT},
      {Qt::Key_Control, Qt::NoModifier, VK_CONTROL},
      {Qt::Key_Alt, Qt::NoModifier, VK_MENU},
      {Qt::Key_Left, Qt::NoModifier, 37},
      {Qt::Key_Up, Qt::NoModifier, 38},
      {Qt::Key_Right, Qt::NoModifier, 39},
      {Qt::Key_Down, Qt::NoModifier, 40},
      {Qt::Key_Delete, Qt::NoModifier, 46},
      {Qt::Key_Equal, Qt::NoModifier, 187},  // "=" of the room keys
      {Qt::Key_Plus, Qt::ShiftModifier, 187},
      {Qt::Key_QuoteLeft, Qt::NoModifier, 192},  // backquote
      {Qt::Key_AsciiTilde, Qt::ShiftModifier, 192},
      {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
      {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
      {Qt::Key_5, Qt::KeypadModifier, VK_NUMPAD0 + 5},
      {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
      {Qt::Key_Left, Qt::KeypadModifier, 37},
      {Qt::Key_unknown, Qt::NoModifier, 0},
      {Qt::Key_MediaPlay, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromQt(c.qt, c.mods), c.vk) << std::hex << c.qt;
}

class Filter : public KeyStateFilter {
 public:
  using KeyStateFilter::eventFilter;
  using KeyStateFilter::KeyStateFilter;
};

TEST(KeyStateFilter, FollowsKeyEventsAndPassesThemOn) {
  KeyStateTracker keys;
  Filter filter(keys);
  QObject target;
  auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers mods, bool autoRepeat = false) {
    QKeyEvent e(type, key, mods, QString(), autoRepeat);
    EXPECT_FALSE(filter.eventFilter(&target, &e));
  };

  send(QEvent::KeyPress, Qt::Key_F3, Qt::ControlModifier);
  EXPECT_TRUE(keys.IsDown(VK_F3));
  EXPECT_TRUE(keys.IsDown(VK_CONTROL));  // taken from the flags: Ctrl went down elsewhere
  send(QEvent::KeyRelease, Qt::Key_F3, Qt::ControlModifier, true);  // auto-repeat: still held
  EXPECT_TRUE(keys.IsDown(VK_F3));
  send(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier);
  EXPECT_FALSE(keys.IsDown(VK_F3));
  EXPECT_FALSE(keys.IsDown(VK_CONTROL));
  // The press keeps the modifiers it came with after both keys are up; the next press its own.
  EXPECT_TRUE(keys.HeldAtPress(VK_F3, VK_CONTROL));
  EXPECT_FALSE(keys.HeldAtPress(VK_F3, VK_SHIFT));
  send(QEvent::KeyPress, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_FALSE(keys.HeldAtPress(VK_F3, VK_CONTROL));
  EXPECT_TRUE(keys.HeldAtPress(VK_F3, VK_SHIFT));
  send(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier);

  // A symbol pressed plain and released shifted is the same key.
  send(QEvent::KeyPress, Qt::Key_Equal, Qt::NoModifier);
  send(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  EXPECT_TRUE(keys.IsDown(VK_SHIFT));
  send(QEvent::KeyRelease, Qt::Key_Plus, Qt::ShiftModifier);
  EXPECT_FALSE(keys.IsDown(VK_OEM_PLUS));
  EXPECT_TRUE(keys.IsDown(VK_SHIFT));

  // Losing the keyboard to another program releases everything.
  QEvent deactivate(QEvent::ApplicationDeactivate);
  EXPECT_FALSE(filter.eventFilter(&target, &deactivate));
  EXPECT_FALSE(keys.IsDown(VK_SHIFT));
}

}  // namespace
}  // namespace platform::win
