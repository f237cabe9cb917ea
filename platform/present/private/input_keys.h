// Keys and typed text as the window procedures see them, shared by the
// presenters that read a keyboard (the Xlib saver and the GTK module):
// the virtual key of a key symbol (X11 key symbols and GDK's key values
// are the same numbers) and a typed character as WM_CHAR units.
#ifndef ZENARA_PLATFORM_INPUT_KEYS_H
#define ZENARA_PLATFORM_INPUT_KEYS_H

#include <cstdint>

#include "user.h"

// The virtual key of a key that has none of its own.
constexpr UINT kNoVirtualKey = 0xFF;

// The virtual key of a key symbol (user_internal.h): the keys the dialogs
// and the saver know by name, letters and digits as their upper-case
// characters; upper is the symbol's upper-case form.
inline UINT VirtualKeyOfSymbol(unsigned long symbol, unsigned long upper) {
    switch (symbol) {
    case 0xFF08: return VK_BACK;    // BackSpace
    case 0xFF09:                    // Tab
    case 0xFE20: return VK_TAB;     // ISO_Left_Tab
    case 0xFF0D:                    // Return
    case 0xFF8D:                    // KP_Enter
    case 0xFE34: return VK_RETURN;  // ISO_Enter
    case 0xFFE1:                    // Shift_L
    case 0xFFE2: return VK_SHIFT;   // Shift_R
    case 0xFFE9:                    // Alt_L
    case 0xFFEA: return VK_MENU;    // Alt_R
    case 0xFF1B: return VK_ESCAPE;
    case 0x0020: return VK_SPACE;
    case 0xFF51: return VK_LEFT;
    case 0xFF52: return VK_UP;
    case 0xFF53: return VK_RIGHT;
    case 0xFF54: return VK_DOWN;
    case 0xFFBE: return VK_F1;
    default: break;
    }
    if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9'))
        return static_cast<UINT>(upper);
    return kNoVirtualKey;
}

// Whether a typed character is text for WM_CHAR: not a control
// character, and not typed with Control or Alt held.
inline bool TypedIsText(uint32_t character, bool control_or_alt) {
    return character >= 0x20 && character != 0x7F && !control_or_alt && character <= 0x10FFFF;
}

// A character as the UTF-16 units of its WM_CHAR messages (one, or two
// beyond the first 65536); returns how many.
inline int TypedUnits(uint32_t character, WPARAM units[2]) {
    constexpr uint32_t kBeyondUnits = 0x10000;
    if (character < kBeyondUnits) {
        units[0] = static_cast<WPARAM>(character);
        return 1;
    }
    const uint32_t rest = character - kBeyondUnits;
    units[0] = static_cast<WPARAM>(0xD800 + (rest >> 10));
    units[1] = static_cast<WPARAM>(0xDC00 + (rest & 0x3FF));
    return 2;
}

// The message of X11's pointer buttons 1 to 3 going down or up; 0 for
// the others (4 to 7 are the wheel, WheelTurn; more are not ours).
inline UINT ButtonMessage(unsigned button, bool down) {
    switch (button) {
    case 1: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case 2: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    case 3: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default: return 0;
    }
}

inline bool IsWheelButton(unsigned button) { return button >= 4 && button <= 7; }

// One notch of the wheel as WM_MOUSEWHEEL or WM_MOUSEHWHEEL (*message)
// and its wparam: up and left are buttons 4 and 6 of X11, down and right
// 5 and 7.
inline WPARAM WheelTurn(bool sideways, bool up_or_left, UINT *message) {
    const int turn = sideways ? (up_or_left ? -WHEEL_DELTA : WHEEL_DELTA)
                              : (up_or_left ? WHEEL_DELTA : -WHEEL_DELTA);
    *message = sideways ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
    return static_cast<WPARAM>(MAKELPARAM(0, static_cast<uint16_t>(turn)));
}

#endif
