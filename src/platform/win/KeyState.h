#pragma once
// Key state by virtual-key code. A Linux program cannot poll the keyboard, so the state is what the
// program's own windows have been told: KeyStateFilter, an application-wide event filter, feeds the
// tracker, and when the program loses the keyboard every key counts as released.
#include <array>
#include <cstdint>

#include "platform/win/VirtualKeys.h"

namespace platform::win {

class KeyStateTracker {
 public:
  void KeyDown(int vk);
  void KeyUp(int vk);
  // Every key up and every press forgotten (the program lost the keyboard).
  void ReleaseAll();

  // The key is held now (GetKeyState's down bit).
  bool IsDown(int vk) const;
  // GetAsyncKeyState's reading: held now, or pressed since the last asynchronous query of this key. The
  // query forgets the press, so a tap shorter than a polling interval still counts once.
  bool AsyncKeyDown(int vk);
  // Drops a press that was not yet queried.
  void ForgetPress(int vk);
  // The modifier (VK_SHIFT, VK_CONTROL, VK_MENU) was held as `vk` last went down. A poll reads a
  // combination by this: both keys may be up again by the time it looks.
  bool HeldAtPress(int vk, int modifier) const;

 private:
  static bool Valid(int vk) { return vk > 0 && vk < kVirtualKeyCount; }
  std::array<bool, kVirtualKeyCount> down_{};
  std::array<bool, kVirtualKeyCount> pressed_{};
  std::array<uint8_t, kVirtualKeyCount> modifiersAtPress_{};  // bit 0 Shift, 1 Ctrl, 2 Alt
};

}  // namespace platform::win
