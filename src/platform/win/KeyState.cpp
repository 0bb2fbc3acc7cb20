/*
 * Keeps, per virtual key, a held flag, a press flag that stays set until an asynchronous query or
 * ForgetPress clears it, and the modifiers held when the key last went down.
 */
#include "platform/win/KeyState.h"

namespace platform::win {

namespace {

// Codes other than the three modifiers give 0, so HeldAtPress is false for them.
int ModifierBit(int modifier) {
  switch (modifier) {
    case VK_SHIFT:
      return 1;
    case VK_CONTROL:
      return 2;
    case VK_MENU:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

void KeyStateTracker::KeyDown(int vk) {
  // Valid rejects 0, the code given to keys without a virtual key.
  if (!Valid(vk)) return;
  // Modifiers are read before down_[vk] is set, so a fresh Shift press does not record Shift
  // itself.
  uint8_t held = 0;
  for (int m : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
    if (down_[m]) held = static_cast<uint8_t>(held | ModifierBit(m));
  }
  modifiersAtPress_[vk] = held;
  down_[vk] = true;
  pressed_[vk] = true;
}

void KeyStateTracker::KeyUp(int vk) {
  if (Valid(vk)) down_[vk] = false;
}

void KeyStateTracker::ReleaseAll() {
  down_.fill(false);
  pressed_.fill(false);
  modifiersAtPress_.fill(0);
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

bool KeyStateTracker::HeldAtPress(int vk, int modifier) const {
  return Valid(vk) && (modifiersAtPress_[vk] & ModifierBit(modifier)) != 0;
}

void KeyStateTracker::ForgetPress(int vk) {
  if (Valid(vk)) pressed_[vk] = false;
}

}  // namespace platform::win
