// USER: windows and their procedures, the message queue, timers, painting
// and window device contexts, on the current presenter.
#include "user.h"

#include <algorithm>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "gdi_internal.h"
#include "kernel.h"
#include "platform_test_hooks.h"
#include "stop_signals.h"
#include "user_internal.h"

namespace {

struct Timer {
    HWND window;
    UINT id;
    UINT period_ms;
    DWORD due;     // tick count when the next WM_TIMER is due
    bool pending;  // a WM_TIMER is waiting to be dispatched
};

struct UserState {
    std::vector<HWND> windows;
    std::deque<MSG> queue;
    std::vector<Timer> timers;
    const PresenterOps *presenter = nullptr;
    HCURSOR cursor = nullptr;
    // A quit message that found no memory in the queue waits here.
    bool quit_waiting = false;
    int quit_code = 0;
};
UserState g_user;

bool Live(HWND window) {
    return window != nullptr &&
           std::find(g_user.windows.begin(), g_user.windows.end(), window) != g_user.windows.end();
}

const PresenterOps *Presenter() {
    if (g_user.presenter == nullptr) g_user.presenter = HeadlessPresenter();
    return g_user.presenter;
}

bool InRange(UINT message, UINT first, UINT last) {
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

bool Matches(const MSG &msg, HWND window, UINT first, UINT last) {
    return (window == nullptr || msg.hwnd == window) && InRange(msg.message, first, last);
}

MSG MakeMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wparam;
    msg.lParam = lparam;
    msg.time = GetTickCount();
    return msg;
}

// Signed distance in ms from now to a tick count, allowing for wrap.
int32_t MsUntil(DWORD due) { return static_cast<int32_t>(due - GetTickCount()); }

// The next message that is ready, in Windows order: posted and input
// messages, then WM_PAINT for an invalid window, then WM_TIMER for a due
// timer. Removes it (timers: marks it pending) when remove is set.
bool NextReady(MSG *msg, HWND window, UINT first, UINT last, bool remove) {
    for (auto it = g_user.queue.begin(); it != g_user.queue.end(); ++it) {
        if (Matches(*it, window, first, last) || it->message == WM_QUIT) {
            *msg = *it;
            if (remove) g_user.queue.erase(it);
            return true;
        }
    }
    if (g_user.quit_waiting) {
        *msg = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(g_user.quit_code), 0);
        if (remove) g_user.quit_waiting = false;
        return true;
    }
    for (HWND w : g_user.windows) {
        if (w->invalid && (window == nullptr || window == w) && InRange(WM_PAINT, first, last)) {
            *msg = MakeMessage(w, WM_PAINT, 0, 0);
            return true;  // stays until validated, as on Windows
        }
    }
    for (Timer &t : g_user.timers) {
        if (!t.pending && MsUntil(t.due) <= 0 && (window == nullptr || window == t.window) &&
            InRange(WM_TIMER, first, last)) {
            *msg = MakeMessage(t.window, WM_TIMER, static_cast<WPARAM>(t.id), 0);
            if (remove) {
                t.pending = true;
                t.due = GetTickCount() + t.period_ms;
            }
            return true;
        }
    }
    return false;
}

// Milliseconds until the next timer is due (negative: none).
int NextTimerWait() {
    int best = -1;
    for (const Timer &t : g_user.timers) {
        if (t.pending) continue;
        const int32_t wait = std::max<int32_t>(0, MsUntil(t.due));
        if (best < 0 || wait < best) best = wait;
    }
    return best;
}

// What new windows draw on (SetWindowPictures).
struct WindowPictures {
    bool vectors = false;
    bool paper = false;
};
WindowPictures g_pictures;

// A window's backing image of width x height logical pixels: scale x
// scale physical pixels for each pixel the window's code sees, its device
// scale making drawing on it logical. nullptr when it cannot be made.
cairo_surface_t *NewBackingImage(int width, int height) {
    if (g_pictures.vectors) {
        // A page: the window's logical pixels, scaled when it is written.
        cairo_surface_t *page = GdiCreateVectorImage(width, height);
        if (cairo_surface_status(page) != CAIRO_STATUS_SUCCESS) {
            GdiNoteOutOfMemory();
            cairo_surface_destroy(page);
            return nullptr;
        }
        GdiSetPaper(page, g_pictures.paper);
        return page;
    }
    const int scale = PresenterScale();
    constexpr int kMaxImageSide = 32767;  // Cairo's limit
    if (width > kMaxImageSide / scale || height > kMaxImageSide / scale) return nullptr;
    cairo_surface_t *surface = GdiCreateImage(width * scale, height * scale);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        if (cairo_surface_status(surface) == CAIRO_STATUS_NO_MEMORY) GdiNoteOutOfMemory();
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_set_device_scale(surface, scale, scale);
    GdiSetPaper(surface, g_pictures.paper);
    return surface;
}

// Windows whose on-screen form changed size take it now: a new black
// backing image of the new size, then WM_SIZE, then a whole repaint. Only
// between messages, so a drawing never loses its image halfway.
void ApplyResizes() {
    for (size_t i = 0; i < g_user.windows.size(); ++i) {
        HWND w = g_user.windows[i];
        if (w->resize_width <= 0) continue;
        const int width = w->resize_width, height = w->resize_height;
        w->resize_width = w->resize_height = 0;
        if (width == w->width && height == w->height) continue;
        cairo_surface_t *surface = NewBackingImage(width, height);
        if (surface == nullptr) continue;  // keep the old size
        cairo_surface_destroy(w->surface);
        w->surface = surface;
        w->width = width;
        w->height = height;
        w->invalid = true;
        w->erase = true;
        SendMessage(w, WM_SIZE, 0, MAKELPARAM(width, height));
    }
}

void FinishTimerDispatch(const MSG &msg) {
    if (msg.message != WM_TIMER) return;
    for (Timer &t : g_user.timers)
        if (t.window == msg.hwnd && t.id == msg.wParam) t.pending = false;
}

}  // namespace

// ---- Presenters -------------------------------------------------------------

void SetPresenter(const PresenterOps *presenter) { g_user.presenter = presenter; }

void SetWindowPictures(bool vectors, bool paper) {
    g_pictures.vectors = vectors;
    g_pictures.paper = paper;
}
const PresenterOps *CurrentPresenter() { return Presenter(); }

int PresenterScale() {
    const int scale = Presenter()->screen_scale != nullptr ? Presenter()->screen_scale() : 1;
    return std::clamp(scale, 1, kMaxScreenScale);
}

// ---- Windows ----------------------------------------------------------------

HWND CreateWindow(const char *class_name, const char *title, DWORD style, int x, int y, int width,
                  int height, HWND owner, WNDPROC procedure) {
    if (width <= 0 || height <= 0 || procedure == nullptr) return nullptr;
    cairo_surface_t *surface = NewBackingImage(width, height);
    if (surface == nullptr) return nullptr;
    HWND window = new (std::nothrow) WindowObject;
    if (window == nullptr) {
        GdiNoteOutOfMemory();
        cairo_surface_destroy(surface);
        return nullptr;
    }
    const bool listed = GdiWithoutThrow(false, [&] {
        window->class_name = class_name ? class_name : "";
        window->title = title ? title : "";
        g_user.windows.push_back(window);
        return true;
    });
    if (!listed) {
        cairo_surface_destroy(surface);
        delete window;
        return nullptr;
    }
    window->style = style;
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    window->owner = owner;
    window->procedure = procedure;
    window->surface = surface;
    window->painted = cairo_region_create();
    window->invalid = true;
    window->erase = true;
    Presenter()->create(window);
    if (SendMessage(window, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    return window;
}

BOOL DestroyWindow(HWND window) {
    if (!Live(window)) return FALSE;
    // Owned windows go first, as on Windows.
    for (int i = static_cast<int>(g_user.windows.size()) - 1; i >= 0; --i) {
        if (i < static_cast<int>(g_user.windows.size()) && g_user.windows[i]->owner == window)
            DestroyWindow(g_user.windows[i]);
    }
    SendMessage(window, WM_DESTROY, 0, 0);
    g_user.timers.erase(std::remove_if(g_user.timers.begin(), g_user.timers.end(),
                                       [window](const Timer &t) { return t.window == window; }),
                        g_user.timers.end());
    g_user.queue.erase(std::remove_if(g_user.queue.begin(), g_user.queue.end(),
                                      [window](const MSG &m) { return m.hwnd == window; }),
                       g_user.queue.end());
    Presenter()->destroy(window);
    g_user.windows.erase(std::find(g_user.windows.begin(), g_user.windows.end(), window));
    cairo_surface_destroy(window->surface);
    cairo_region_destroy(window->painted);
    delete window;
    return TRUE;
}

BOOL IsWindow(HWND window) { return Live(window); }

BOOL GetClientRect(HWND window, RECT *rect) {
    if (!Live(window) || rect == nullptr) return FALSE;
    *rect = RECT{0, 0, window->width, window->height};
    return TRUE;
}

int GetWindowMonitors(HWND window, RECT *rects, int capacity) {
    if (!Live(window)) return 0;
    constexpr int kMaxMonitors = 16;
    RECT screen[kMaxMonitors];
    int found = Presenter()->monitors != nullptr ? Presenter()->monitors(screen, kMaxMonitors) : 0;
    found = std::clamp(found, 0, kMaxMonitors);
    int count = 0;
    for (int i = 0; i < found; ++i) {
        const RECT r{std::max(screen[i].left - window->x, 0),
                     std::max(screen[i].top - window->y, 0),
                     std::min(screen[i].right - window->x, window->width),
                     std::min(screen[i].bottom - window->y, window->height)};
        if (r.right <= r.left || r.bottom <= r.top) continue;
        if (count < capacity) rects[count] = r;
        ++count;
    }
    if (count == 0) {
        if (capacity > 0) rects[0] = RECT{0, 0, window->width, window->height};
        count = 1;
    }
    return count;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_PAINT: {
        // A window that does not paint is validated, so WM_PAINT stops.
        PAINTSTRUCT paint{};
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    default: return 0;
    }
}

int WindowCount() { return static_cast<int>(g_user.windows.size()); }
HWND WindowAt(int index) {
    return index >= 0 && index < WindowCount() ? g_user.windows[static_cast<size_t>(index)]
                                               : nullptr;
}

// ---- Painting ---------------------------------------------------------------

BOOL InvalidateRect(HWND window, const RECT *, BOOL erase) {
    if (!Live(window)) return FALSE;
    window->invalid = true;
    if (erase) window->erase = true;
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT *) {
    if (!Live(window)) return FALSE;
    window->invalid = false;
    return TRUE;
}

namespace {

// A DC on the window's backing image that keeps the bounds of its drawing.
HDC WindowDC(HWND window) {
    HDC dc = GdiCreateSurfaceDC(window->surface);
    GdiKeepBounds(dc);
    return dc;
}

// What the DC drew goes to the window's painted region, and the presenter
// shows it.
void ShowDrawn(HWND window, HDC dc) {
    if (!Live(window)) return;
    GdiTakeBounds(dc, window->painted);
    Presenter()->update(window);
    cairo_region_destroy(window->painted);
    window->painted = cairo_region_create();
}

}  // namespace

HDC BeginPaint(HWND window, PAINTSTRUCT *paint) {
    if (!Live(window) || paint == nullptr) return nullptr;
    HDC dc = WindowDC(window);
    paint->hdc = dc;
    paint->rcPaint = RECT{0, 0, window->width, window->height};
    paint->fErase = FALSE;
    window->invalid = false;  // BeginPaint validates the update region
    if (window->erase) {
        window->erase = false;
        paint->fErase = SendMessage(window, WM_ERASEBKGND, 0, 0) == 0;
    }
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT *paint) {
    HDC dc = paint != nullptr ? paint->hdc : nullptr;
    ShowDrawn(window, dc);
    if (dc != nullptr) DeleteDC(dc);
    return TRUE;
}

HDC GetDC(HWND window) {
    if (!Live(window)) return nullptr;
    return WindowDC(window);
}

int ReleaseDC(HWND window, HDC dc) {
    if (dc == nullptr) return 0;
    ShowDrawn(window, dc);
    DeleteDC(dc);
    return 1;
}

// ---- Messages ---------------------------------------------------------------

namespace {

// Puts a message at the end of the queue; false when there is no memory
// for it (noted as the GDI notes it).
bool Enqueue(const MSG &msg) {
    return GdiWithoutThrow(false, [&msg] {
        g_user.queue.push_back(msg);
        return true;
    });
}

}  // namespace

void QueueInputMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!Live(window)) return;
    Enqueue(MakeMessage(window, message, wparam, lparam));
}

BOOL PeekMessage(MSG *msg, HWND window, UINT first, UINT last, UINT flags) {
    Presenter()->pump(false, 0);
    // Only queued messages: a peek during a drawing must never start
    // another paint or timer.
    for (auto it = g_user.queue.begin(); it != g_user.queue.end(); ++it) {
        if (Matches(*it, window, first, last) || it->message == WM_QUIT) {
            *msg = *it;
            if (flags & PM_REMOVE) g_user.queue.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

void QueueWindowResize(HWND window, int width, int height) {
    if (!Live(window) || width <= 0 || height <= 0) return;
    window->resize_width = width;
    window->resize_height = height;
}

BOOL GetMessage(MSG *msg, HWND window, UINT first, UINT last) {
    for (;;) {
        // A stop signal ends every loop: the quit message goes to the
        // innermost, which hands it on outwards.
        if (TakeStopSignal() != 0) PostQuitMessage(0);
        Presenter()->pump(false, 0);
        ApplyResizes();
        if (NextReady(msg, window, first, last, true)) {
            if (msg->message == WM_QUIT) return FALSE;
            return TRUE;
        }
        const int wait = NextTimerWait();
        if (FakeClockAutoAdvance()) {
            if (wait < 0) return FALSE;  // nothing will ever happen
            AdvanceFakeClock(static_cast<uint32_t>(wait));
            continue;
        }
        Presenter()->pump(true, wait);
    }
}

LRESULT DispatchMessage(const MSG *msg) {
    if (msg == nullptr || !Live(msg->hwnd)) return 0;
    // Memory that runs out in a call the procedure makes is that call's
    // failure; should it still reach here, the message counts as handled.
    const LRESULT result = GdiWithoutThrow(static_cast<LRESULT>(0), [msg] {
        return msg->hwnd->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    });
    FinishTimerDispatch(*msg);
    return result;
}

int PumpMessages() {
    int count = 0;
    MSG msg;
    Presenter()->pump(false, 0);
    while (NextReady(&msg, nullptr, 0, 0, false)) {
        if (msg.message == WM_QUIT) break;
        NextReady(&msg, nullptr, 0, 0, true);
        DispatchMessage(&msg);
        ++count;
        Presenter()->pump(false, 0);
    }
    return count;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (window != nullptr && !Live(window)) return FALSE;
    return Enqueue(MakeMessage(window, message, wparam, lparam)) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!Live(window)) return 0;
    return window->procedure(window, message, wparam, lparam);
}

void PostQuitMessage(int exit_code) {
    if (Enqueue(MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exit_code), 0))) return;
    // The loop must end all the same.
    g_user.quit_waiting = true;
    g_user.quit_code = exit_code;
}

bool QuitPosted(int *exit_code) {
    if (g_user.quit_waiting) {
        if (exit_code) *exit_code = g_user.quit_code;
        return true;
    }
    for (const MSG &m : g_user.queue) {
        if (m.message == WM_QUIT) {
            if (exit_code) *exit_code = m.wParam;
            return true;
        }
    }
    return false;
}

// ---- Timers -----------------------------------------------------------------

UINT SetTimer(HWND window, UINT id, UINT period_ms, FARPROC) {
    if (!Live(window)) return 0;
    for (Timer &t : g_user.timers) {
        if (t.window == window && t.id == id) {
            t.period_ms = period_ms;
            t.due = GetTickCount() + period_ms;
            return id;
        }
    }
    return GdiWithoutThrow(0u, [=] {
        g_user.timers.push_back(Timer{window, id, period_ms, GetTickCount() + period_ms, false});
        return id;
    });
}

BOOL KillTimer(HWND window, UINT id) {
    const auto before = g_user.timers.size();
    g_user.timers.erase(
        std::remove_if(g_user.timers.begin(), g_user.timers.end(),
                       [&](const Timer &t) { return t.window == window && t.id == id; }),
        g_user.timers.end());
    return g_user.timers.size() != before;
}

// ---- Cursor -----------------------------------------------------------------

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = g_user.cursor;
    g_user.cursor = cursor;
    Presenter()->set_cursor_hidden(cursor == nullptr);
    return previous;
}

// ---- Reset --------------------------------------------------------------------

void ResetUser() {
    while (!g_user.windows.empty()) DestroyWindow(g_user.windows.back());
    g_user.queue.clear();
    g_user.timers.clear();
    g_user.cursor = nullptr;
    g_user.quit_waiting = false;
}

// ---- Registered messages --------------------------------------------------------

UINT RegisterWindowMessage(const char *name) {
    static std::vector<std::string> names;
    constexpr UINT kFirstRegistered = 0xC000;
    constexpr size_t kMostRegistered = 0x4000;
    if (name == nullptr || name[0] == '\0') return 0;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return kFirstRegistered + static_cast<UINT>(i);
    if (names.size() >= kMostRegistered) return 0;
    names.emplace_back(name);
    return kFirstRegistered + static_cast<UINT>(names.size() - 1);
}
