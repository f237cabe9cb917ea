// Basic types, handles and records of Zenara's Windows-style platform layer.
// The saver is written against these names; only platform/ knows that they
// stand on Cairo, GTK and X11.
#ifndef ZENARA_PLATFORM_WINTYPES_H
#define ZENARA_PLATFORM_WINTYPES_H

#include <cstdint>

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef uint16_t WPARAM;  // 16-bit message parameter
typedef int32_t LPARAM;   // 32-bit message parameter
typedef int32_t LRESULT;
typedef uint32_t COLORREF;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Handles. Every GDI object is one kind of handle, as on Windows, so that
// SelectObject can hand back whatever was selected before.
typedef struct GdiObject *HGDIOBJ;
typedef HGDIOBJ HPEN;
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HBITMAP;
typedef HGDIOBJ HRGN;
typedef HGDIOBJ HPALETTE;
typedef struct DeviceContext *HDC;
typedef struct IconObject *HICON;
typedef struct WindowObject *HWND;
typedef struct CursorObject *HCURSOR;
typedef struct ResourceInfo *HRSRC;
typedef struct ResourceData *HGLOBAL;
typedef struct InstanceObject *HINSTANCE;
// A procedure handed to the platform (timer callbacks, dialog procedures made
// into instances); cast to and from the real signature.
typedef void (*FARPROC)(void);

struct POINT {
    int x;
    int y;
};

struct SIZE {
    int cx;
    int cy;
};

struct RECT {
    int left;
    int top;
    int right;
    int bottom;
};

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}
// A colour that names the nearest entry of the selected palette.
constexpr COLORREF PALETTERGB(int r, int g, int b) { return 0x02000000u | RGB(r, g, b); }
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xff); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xff); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xff); }

constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xffff); }
constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>((v >> 16) & 0xffff); }
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return static_cast<LPARAM>((static_cast<DWORD>(lo) & 0xffff) |
                               ((static_cast<DWORD>(hi) & 0xffff) << 16));
}

// The one instance of the program (resources are looked up in it).
HINSTANCE GetProgramInstance();

#endif
