#include "platform/win/KeyState.h"

namespace platform::win {

void KeyStateTracker::KeyDown(int vk) {
  if (!Valid(vk)) return;
  down_[vk] = true;
  pressed_[vk] = true;
}

void KeyStateTracker::KeyUp(int vk) {
  if (Valid(vk)) down_[vk] = false;
}

void KeyStateTracker::ReleaseAll() {
  down_.fill(false);
  pressed_.fill(false);
}

bool KeyStateTracker::IsDown(int vk) const {
  return Valid(vk) && down_[vk];
}

bool KeyStateTracker::AsyncKeyDown(int vk) {
  if (!Valid(vk)) return false;
  const bool result = down_[vk] || pressed_[vk];
  pressed_[vk] = false;
  return result;
}

void KeyStateTracker::ForgetPress(int vk) {
  if (Valid(vk)) pressed_[vk] = false;
}

}  // namespace platform::win
