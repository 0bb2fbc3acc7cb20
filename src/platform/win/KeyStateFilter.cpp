/*
 * Turns the application's key events into tracker calls. Non-modifier key events and mouse presses
 * resynchronise Shift, Ctrl and Alt from the event's modifier flags. Deactivation releases every
 * key. Every event is passed on through the base filter.
 */
#include "platform/win/KeyStateFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <array>
#include <utility>

namespace platform::win {

KeyStateFilter::KeyStateFilter(KeyStateTracker& keys, QObject* parent) : QObject(parent), keys_(keys) {}

namespace {

bool IsModifierKey(int vk) {
  return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU;
}

// Modifier presses made while another program had the keyboard reach us only as modifier flags.
void FollowModifiers(KeyStateTracker& keys, Qt::KeyboardModifiers m) {
  const std::array<std::pair<int, Qt::KeyboardModifier>, 3> mods = {
      {{VK_SHIFT, Qt::ShiftModifier}, {VK_CONTROL, Qt::ControlModifier}, {VK_MENU, Qt::AltModifier}}};
  for (const auto& [vk, flag] : mods) {
    const bool held = m.testFlag(flag);
    // For example, Shift pressed while another program had the keyboard arrives with the first key
    // event here carrying ShiftModifier, which marks VK_SHIFT down.
    if (held && !keys.IsDown(vk)) keys.KeyDown(vk);
    if (!held && keys.IsDown(vk)) keys.KeyUp(vk);
  }
}

}  // namespace

bool KeyStateFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      const int vk = VirtualKeyFromEvent(*key);
      // A modifier's own event is not checked against the flags. The KeyDown or KeyUp below sets
      // that modifier directly.
      if (!IsModifierKey(vk)) FollowModifiers(keys_, key->modifiers());
      if (event->type() == QEvent::KeyPress) {
        keys_.KeyDown(vk);
      } else if (!key->isAutoRepeat()) {
        keys_.KeyUp(vk);
      }
      break;
    }
    case QEvent::MouseButtonPress:
      FollowModifiers(keys_, static_cast<QMouseEvent*>(event)->modifiers());
      break;
    case QEvent::ApplicationDeactivate:
      // No releases arrive after the program loses the keyboard, so every key is cleared here.
      keys_.ReleaseAll();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace platform::win
