#pragma once
// Windows virtual-key codes: the key numbers the room commands, the hotkeys and the key filters are
// written in. Letters and digits are their upper-case ASCII codes ('A' = 65, '0' = 48).
#include <QtCore/qnamespace.h>

class QKeyEvent;

#include <cstdint>

namespace platform::win {

inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;  // Alt
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;  // Page Up
inline constexpr int VK_NEXT = 0x22;   // Page Down
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_NUMPAD0 = 0x60;  // to VK_NUMPAD9 = 0x69
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
inline constexpr int VK_F1 = 0x70;  // F13 to F24 follow, to 0x87
inline constexpr int VK_F2 = 0x71;
inline constexpr int VK_F3 = 0x72;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F5 = 0x74;
inline constexpr int VK_F6 = 0x75;
inline constexpr int VK_F7 = 0x76;
inline constexpr int VK_F8 = 0x77;
inline constexpr int VK_F9 = 0x78;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F11 = 0x7A;
inline constexpr int VK_F12 = 0x7B;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
inline constexpr int VK_OEM_1 = 0xBA;       // ; :
inline constexpr int VK_OEM_PLUS = 0xBB;    // = +
inline constexpr int VK_OEM_COMMA = 0xBC;   // , <
inline constexpr int VK_OEM_MINUS = 0xBD;   // - _
inline constexpr int VK_OEM_PERIOD = 0xBE;  // . >
inline constexpr int VK_OEM_2 = 0xBF;       // / ?
inline constexpr int VK_OEM_3 = 0xC0;       // ` ~
inline constexpr int VK_OEM_4 = 0xDB;       // [ {
inline constexpr int VK_OEM_5 = 0xDC;       // \ |
inline constexpr int VK_OEM_6 = 0xDD;       // ] }
inline constexpr int VK_OEM_7 = 0xDE;       // ' "

// Codes run from 1 to 254.
inline constexpr int kVirtualKeyCount = 256;

// The virtual key of a Qt key. A shifted symbol maps to the key that carries it on a US layout ('+' is
// VK_OEM_PLUS), so a press and its release agree whatever Shift did in between; keypad keys
// (Qt::KeypadModifier) map to the keypad codes. Returns 0 for keys without a code.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The virtual key of a key event, by the physical key where the platform reports it: the digit row
// and the symbol keys give their own codes whatever Shift or the layout made of them (Shift+= is
// VK_OEM_PLUS, Shift+4 is '4'). Other keys, and platforms without scan codes, go by the Qt key.
int VirtualKeyFromEvent(const QKeyEvent& event);
// X11 and Wayland key codes (evdev + 8) of the digit row and the symbol keys; 0 for others.
int VirtualKeyFromXkbCode(quint32 code);

// Modifiers as the key and mouse handlers take them: bit 0 Shift, bit 1 Ctrl, bit 2 Alt.
int ShiftBits(Qt::KeyboardModifiers modifiers);

}  // namespace platform::win
