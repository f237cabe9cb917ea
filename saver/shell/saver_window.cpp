// The saver window: SCREENSAVERPROC, the spine of the program. It loads the
// settings, the star catalogue and the icons at creation, runs a one-second
// timer that keeps the captions current and decides when a new map is due,
// composes each map off screen (frame, then the sky from DrawChart, then the
// captions) and shows it with one block copy, moves it to a random place
// every ten minutes or so, and releases everything at destruction. On
// several monitors the map always stands wholly on one of them, chosen
// afresh at each move, so that no seam runs through it.
#include <cstdio>
#include <ctime>
#include <iterator>

#include "saver_window.h"

#include "bodies.h"
#include "captions.h"
#include "chart.h"
#include "config_dialog.h"
#include "fine_map.h"
#include "map_colours.h"
#include "overrides.h"
#include "place_names.h"
#include "place_notice.h"
#include "profile.h"
#include "render_test_hooks.h"
#include "resource.h"
#include "settings.h"
#include "shell_test_hooks.h"
#include "time_zone.h"

namespace {

// State private to the window; all clear at program start.
struct SaverWindow {
    int16_t disc_x;  // top-left corner of the map square in the window
    int16_t disc_y;
    int disc_size;           // side of the map square; 0 = not placed yet
    int64_t last_move_time;  // calendar time of the last placement
    bool placed;             // the map has had a place
    uint16_t minutes_since_redraw;
    uint32_t calculation_ms;  // how long the last drawing took
    bool started;             // set by the first tick; nothing is drawn before
    bool timer_busy;
    bool out_of_memory;  // the bitmap could not be made; stays set
    bool tz_tested;
    HWND tz_notice;  // the open time-zone notice, or none
    FARPROC tz_notice_procedure;
    int16_t tz_notice_countdown;  // ticks left before the notice may close
    HBITMAP map_bitmap;
    HPALETTE map_palette;
    int64_t now;  // calendar time read by the last tick
    int maps_shown;
};
SaverWindow g_window;

// Star catalogues by number; the saver uses catalogue 0.
const char *const kCatalogueNames[] = {"Yale"};
constexpr const char *kCatalogueType = "STARMAP";

constexpr UINT kTimerId = 1;
constexpr UINT kTimerPeriodMs = 1000;
constexpr int64_t kPlacementSeconds = 600;  // a new place after this long
constexpr int16_t kNoticeTicks = 120;       // the notice stays at least this long
constexpr int64_t kMemoryMessageSeconds = 10;
// Text lines the frame keeps clear above the top letter and below the
// bottom one when the captions are split: the caption and the letter's own,
// and with timing also the timing line.
constexpr int kSplitLines = 2;
constexpr int kSplitTimingLines = 3;

// The map's palette (map_colours.h).
HPALETTE CreateMapPalette() {
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[std::size(kMapPalette)];
    } table;
    table.version = 0x300;
    table.count = std::size(kMapPalette);
    for (size_t i = 0; i < std::size(kMapPalette); ++i) {
        const COLORREF c = kMapPalette[i];
        table.entries[i] =
            PALETTEENTRY{static_cast<BYTE>(GetRValue(c)), static_cast<BYTE>(GetGValue(c)),
                         static_cast<BYTE>(GetBValue(c)), PC_NOCOLLAPSE};
    }
    return CreatePalette(reinterpret_cast<const LOGPALETTE *>(&table));
}

int SmallerSide(const RECT &r) {
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    return width < height ? width : height;
}

int ClientSize(HWND window, RECT *client) {
    GetClientRect(window, client);
    return SmallerSide(*client);
}

// Side of the map square: as placed, or before the first placement the
// smaller side of the first monitor.
int SquareSize(HWND window) {
    if (g_window.disc_size > 0) return g_window.disc_size;
    RECT monitor;
    GetWindowMonitors(window, &monitor, 1);
    return SmallerSide(monitor);
}

// A new place for the square: a random monitor (when there are several),
// and a random place on it along its longer side; or, for a picture that
// asks for it, the middle of the first monitor.
void PlaceSquare(HWND window) {
    constexpr int kMaxMonitors = 16;
    RECT monitors[kMaxMonitors];
    int count = GetWindowMonitors(window, monitors, kMaxMonitors);
    if (count > kMaxMonitors) count = kMaxMonitors;
    const bool centred = ScreenSaverPlacementInForce() == PLACEMENT_CENTRED;
    const RECT &m = monitors[count > 1 && !centred ? Random15() * count / (RAND_MAX_15 + 1) : 0];
    const int size = SmallerSide(m);
    const int32_t width = m.right - m.left;
    const int32_t height = m.bottom - m.top;
    if (centred) {
        g_window.disc_x = static_cast<int16_t>(m.left + (width - size) / 2);
        g_window.disc_y = static_cast<int16_t>(m.top + (height - size) / 2);
    } else {
        g_window.disc_x = static_cast<int16_t>(m.left + Random15() * (width - size) / RAND_MAX_15);
        g_window.disc_y = static_cast<int16_t>(m.top + Random15() * (height - size) / RAND_MAX_15);
    }
    g_window.disc_size = size;
}

void FreeMapBitmap() {
    if (g_window.map_bitmap != nullptr) {
        DeleteObject(g_window.map_bitmap);
        g_window.map_bitmap = nullptr;
    }
}

void CloseTimeZoneNotice() {
    if (g_window.tz_notice != nullptr) DestroyWindow(g_window.tz_notice);
    g_window.tz_notice = nullptr;
    if (g_window.tz_notice_procedure != nullptr) FreeProcInstance(g_window.tz_notice_procedure);
    g_window.tz_notice_procedure = nullptr;
}

// One compass letter: the first character of a string-table text.
void DrawCompassLetter(HDC dc, UINT align, int x, int y, UINT text_id) {
    const char *text = LoadText(text_id);
    SetTextAlign(dc, align);
    TextOut(dc, x, y, text, text[0] != '\0' ? 1 : 0);
}

// The fine map's ticks and circle: smooth lines in the tint of the
// twilight colour that reads as a line; each tick the outer part of a
// diagonal of the map as designed, from a quarter of the way in to the
// circle.
void DrawFineCircle(HDC dc) {
    const RECT &c = g_saver.circle_rect;
    const COLORREF line = FrameLineColour(g_saver.outline_colour);
    const double width = FineLength(kFineLineWidth);
    const double cx = (c.left + c.right) / 2.0, cy = (c.top + c.bottom) / 2.0;
    const double rx = (c.right - c.left) / 2.0, ry = (c.bottom - c.top) / 2.0;
    const int hw = (c.right - c.left) / 2, hh = (c.bottom - c.top) / 2;
    constexpr double kHalfSqrt2 = 0.7071067811865476;
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2) {
            const double xy[] = {(sx < 0 ? c.left + hw / 4 : c.left + 7 * hw / 4) + 0.5,
                                 (sy < 0 ? c.top + hh / 4 : c.top + 7 * hh / 4) + 0.5,
                                 cx + sx * rx * kHalfSqrt2, cy + sy * ry * kHalfSqrt2};
            SmoothPolyline(dc, xy, 2, width, line, 1.0);
        }
    SmoothEllipse(dc, cx, cy, rx - width / 2.0, ry - width / 2.0, width, line, 1.0);
}

// Compass letters, corner ticks and the horizon circle, in outline_colour
// (on the fine map the letters in its lighter tint, the ticks and circle
// smooth).
void DrawFrame(HDC dc, int size, const TEXTMETRIC &metrics) {
    const RECT &c = g_saver.circle_rect;
    const bool north_up = g_saver.hemisphere > 0;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, FrameTextColour(g_saver.outline_colour));
    const int centre_x = (c.left + c.right) / 2;
    const int side_y = (metrics.tmHeight + c.top + c.bottom) / 2;
    DrawCompassLetter(dc, TA_CENTER | TA_BOTTOM, centre_x, c.top - 1,
                      north_up ? IDS_NORTH : IDS_SOUTH);
    DrawCompassLetter(dc, TA_CENTER | TA_TOP, centre_x, c.bottom + 1,
                      north_up ? IDS_SOUTH : IDS_NORTH);
    DrawCompassLetter(dc, TA_CENTER | TA_BASELINE, c.left / 2, side_y,
                      north_up ? IDS_EAST : IDS_WEST);
    DrawCompassLetter(dc, TA_CENTER | TA_BASELINE, (c.right + size) / 2, side_y,
                      north_up ? IDS_WEST : IDS_EAST);
    if (FineMapOn()) {
        DrawFineCircle(dc);
        return;
    }

    // Two diagonals, then the black disc over their middles: four ticks stay.
    HPEN pen = CreatePen(PS_SOLID, 0, g_saver.outline_colour);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    const int hw = (c.right - c.left) / 2;
    const int hh = (c.bottom - c.top) / 2;
    MoveTo(dc, c.left + hw / 4, c.top + hh / 4);
    LineTo(dc, c.left + 7 * hw / 4, c.top + 7 * hh / 4);
    MoveTo(dc, c.left + hw / 4, c.top + 7 * hh / 4);
    LineTo(dc, c.left + 7 * hw / 4, c.top + hh / 4);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, c.left, c.top, c.right, c.bottom);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
}

void ShowMemoryMessage(HWND window) {
    HDC dc = GetDC(window);
    RECT client;
    GetClientRect(window, &client);
    char text[512];  // a translated character takes up to five bytes
    const int length = LoadString(GetProgramInstance(), IDS_NO_MEMORY, text, sizeof text);
    SIZE extent;
    GetTextExtentPoint(dc, text, length, &extent);
    SetBkMode(dc, TRANSPARENT);
    const int32_t width = client.right - client.left;
    const int32_t height = client.bottom - client.top;
    const int32_t x = Random15() * (width - extent.cx) / RAND_MAX_15;
    const int32_t y = extent.cy + Random15() * (height - 2 * extent.cy) / RAND_MAX_15;
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    g_saver.outline_colour = kMemoryMessageColour;
    SetTextColor(dc, g_saver.outline_colour);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOut(dc, x, y, text, length);
    ReleaseDC(window, dc);
}

void OnCreate(HWND window) {
    SetCursor(nullptr);
    LoadSaverStrings();
    // The settings and the [intl] values each come from one reading of
    // their file.
    BeginProfileBatch();
    LoadSettings();
    g_saver.latitude = SettingsLatitude();
    g_saver.longitude = SettingsLongitude();
    ApplyDrawingOptions();
    // A picture on paper is the fine map.
    if (ScreenSaverPaperInForce()) g_settings.LegibleLabels = 1;
    // The clocks of a place taken by name are its zone's.
    InitTimeZone(DrawingPlaceZone());
    LoadIntlSettings();
    EndProfileBatch();
    SeedRandom(GetTickCount());
    g_saver.star_catalogue_info =
        FindResource(GetProgramInstance(), kCatalogueNames[0], kCatalogueType);
    g_saver.star_catalogue = LoadResource(GetProgramInstance(), g_saver.star_catalogue_info);
    LoadBodyIcons();
    SetTimer(window, kTimerId, kTimerPeriodMs, nullptr);
}

void OnTimer(HWND window) {
    if (!g_window.timer_busy) {
        g_window.timer_busy = true;
        if (!g_window.started) {
            // The first drawing begins about a second after creation.
            g_window.started = true;
            InvalidateRect(window, nullptr, FALSE);
        } else {
            const int64_t now = GetCalendarTime();
            g_window.now = now;
            HDC dc = GetDC(window);
            const int size = SquareSize(window);
            if (!g_window.tz_tested) {
                if (TimeZoneMissing() && g_window.tz_notice == nullptr) {
                    g_window.tz_notice_countdown = kNoticeTicks;
                    g_window.tz_notice_procedure =
                        MakeProcInstance(reinterpret_cast<FARPROC>(NOTZDLG), GetProgramInstance());
                    g_window.tz_notice = CreateDialog(
                        GetProgramInstance(), MAKEINTRESOURCE(IDD_TIME_ZONE_NOTICE), window,
                        reinterpret_cast<DLGPROC>(g_window.tz_notice_procedure));
                }
                g_window.tz_tested = true;
            }
            if (g_window.tz_notice != nullptr && g_window.tz_notice_countdown > 0)
                --g_window.tz_notice_countdown;
            const RECT square{g_window.disc_x, g_window.disc_y, g_window.disc_x + size,
                              g_window.disc_y + size};
            struct tm local, ut;
            BreakDownTime(now, &local, &ut);
            HFONT frame_font = CreateFrameFont();
            HGDIOBJ old_font = frame_font != nullptr ? SelectObject(dc, frame_font) : nullptr;
            DrawCaptions(dc, &local, &ut, &square, FrameTextColour(g_saver.outline_colour));
            if (frame_font != nullptr) {
                SelectObject(dc, old_font);
                DeleteObject(frame_font);
            }
            ReleaseDC(window, dc);
            // At the turn of a minute: a new map when half the last drawing
            // time has passed since the last one.
            if (now % 60 == 0) {
                ++g_window.minutes_since_redraw;
                if (static_cast<uint32_t>(g_window.minutes_since_redraw) * 60000u >=
                    g_window.calculation_ms / 2) {
                    g_window.minutes_since_redraw = 0;
                    InvalidateRect(window, nullptr, FALSE);
                }
            }
        }
        g_window.timer_busy = false;
    }
    if (g_window.out_of_memory && g_window.now % kMemoryMessageSeconds == 0)
        ShowMemoryMessage(window);
}

// Where the map goes: the square's size, and a new place for it on the
// first map and every ten minutes (*moved is then set). The captions
// follow a moved square at once only the first time; later the old square
// stays visible, with its captions, until the new map is copied.
int PlaceMap(HWND window, int64_t now, bool *moved) {
    int size = SquareSize(window);
    g_saver.caption_rect =
        RECT{g_window.disc_x, g_window.disc_y, g_window.disc_x + size, g_window.disc_y + size};
    g_saver.caption_time = now;
    *moved = false;
    if (!g_window.placed || now - g_window.last_move_time > kPlacementSeconds) {
        PlaceSquare(window);
        size = g_window.disc_size;
        if (!g_window.placed)
            g_saver.caption_rect = RECT{g_window.disc_x, g_window.disc_y, g_window.disc_x + size,
                                        g_window.disc_y + size};
        g_window.last_move_time = now;
        g_window.placed = true;
        *moved = true;
    }
    return size;
}

// Draws the map into the bitmap square of dc (size x size): the black
// square, the frame (horizon circle, ticks and letters in the twilight
// colour) and the sky inside the circle. Sets calculation_ms; *metrics
// gets the paint context's text metrics, which set the frame's inset.
void ComposeMap(HDC dc, HDC paint_dc, int size, const struct tm &local, const struct tm &ut,
                TEXTMETRIC *metrics) {
    const RECT square{0, 0, size, size};
    const DWORD start = GetTickCount();
    GetTextMetrics(paint_dc, metrics);
    FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const int a = metrics->tmMaxCharWidth + 1;
    const int b = metrics->tmHeight + 1;
    int16_t inset = static_cast<int16_t>(5 * (a > b ? a : b) / 4);
    // In a small square the captions cannot share the top line: the UT one
    // goes to the bottom line, and the circle leaves room for the letters
    // at its top and bottom between the caption lines (and the timing line).
    g_saver.captions_split = !CaptionsShareTopLine(paint_dc, &local, &ut, size);
    if (g_saver.captions_split) {
        const int lines = g_settings.Timing ? kSplitTimingLines : kSplitLines;
        if (inset < lines * b) inset = static_cast<int16_t>(lines * b);
    }
    g_saver.circle_rect = RECT{inset, inset, size - inset, size - inset};
    g_saver.outline_colour = TwilightColour(g_saver.planet_table[BODY_SUN].altitude);
    DrawFrame(dc, size, *metrics);

    // The sky is drawn inside the disc only.
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(WHITE_PEN));
    HRGN disc = CreateEllipticRgnIndirect(&g_saver.circle_rect);
    if (disc != nullptr) {
        if (SelectClipRgn(dc, disc) == ERROR) SelectClipRgn(dc, nullptr);
        DeleteObject(disc);
    }
    g_saver.caption_dc = paint_dc;
    DrawChart(1, dc, &g_saver.circle_rect, g_settings.StarLimitMag);
    SelectClipRgn(dc, nullptr);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    g_window.calculation_ms = GetTickCount() - start;
}

// Finishes a map that was drawn to its end and shows it: the captions of
// the present second and the timing line into the bitmap, then the
// bitmap onto the window at the square's place (the rest of the window
// blacked out first when the square has moved).
void ShowMap(HWND window, HDC paint_dc, HDC dc, int size, bool moved, const TEXTMETRIC &metrics) {
    const RECT square{0, 0, size, size};
    const int64_t now = GetCalendarTime();
    struct tm local, ut;
    BreakDownTime(now, &local, &ut);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    DrawCaptions(dc, &local, &ut, &square, FrameTextColour(g_saver.outline_colour));
    DrawPlaceNotice(dc, &square, DrawingPlaceNotice(), FrameTextColour(g_saver.outline_colour));
    if (g_settings.Timing) {
        char text[64];
        std::snprintf(text, sizeof text, "Calculation: %ld.%03ld sec.",
                      static_cast<long>(g_window.calculation_ms / 1000),
                      static_cast<long>(g_window.calculation_ms % 1000));
        SetTextColor(dc, FrameTextColour(g_saver.outline_colour));
        RECT bottom = square;
        if (g_saver.captions_split) bottom.bottom -= metrics.tmHeight;  // above the UT caption
        DrawText(dc, text, -1, &bottom, DT_SINGLELINE | DT_BOTTOM | DT_LEFT | DT_NOCLIP);
    }
    if (moved) {
        RECT client;
        ClientSize(window, &client);
        BitBlt(paint_dc, 0, 0, client.right - client.left, client.bottom - client.top, nullptr, 0,
               0, BLACKNESS);
    }
    if (g_window.tz_notice != nullptr && g_window.tz_notice_countdown <= 0) CloseTimeZoneNotice();
    BitBlt(paint_dc, g_window.disc_x, g_window.disc_y, size, size, dc, 0, 0, SRCCOPY);
    ++g_window.maps_shown;
}

// Draws one map of the present moment off screen and copies it to the
// window, unless input came while it was drawn.
void DrawMap(HWND window, HDC paint_dc) {
    const int64_t now = GetCalendarTime();
    struct tm local, ut;
    BreakDownTime(now, &local, &ut);
    g_saver.julian_date = MapJulianDate(&ut);
    // South at the top for a southern observer; the phase icon turns with it.
    g_saver.hemisphere = g_saver.latitude < 0 ? -1 : 1;
    PlaceBodies(g_saver.julian_date);
    UpdateMoonIcon(paint_dc, g_saver.julian_date);

    bool moved = false;
    const int size = PlaceMap(window, now, &moved);
    // On the fine map everything grows with a square larger than 1080
    // pixels, the frame's texts too (their font is the screen's and the
    // map's during the drawing).
    g_saver.map_scale = FineScaleForSquare(size);
    // Monitors of other sizes need a bitmap of another size.
    if (g_window.map_bitmap != nullptr) {
        BITMAP info;
        if (GetObject(g_window.map_bitmap, sizeof info, &info) == 0 || info.bmWidth != size)
            FreeMapBitmap();
    }
    if (g_window.map_bitmap == nullptr) {
        g_window.map_bitmap = CreateCompatibleBitmap(paint_dc, size, size);
        if (g_window.map_bitmap == nullptr) {
            g_window.out_of_memory = true;
            return;
        }
    }
    if (g_window.map_palette == nullptr) g_window.map_palette = CreateMapPalette();
    HPALETTE old_paint_palette = nullptr;
    if (g_window.map_palette != nullptr) {
        old_paint_palette = SelectPalette(paint_dc, g_window.map_palette, FALSE);
        RealizePalette(paint_dc);
    }
    HFONT frame_font = CreateFrameFont();
    HGDIOBJ old_paint_font = frame_font != nullptr ? SelectObject(paint_dc, frame_font) : nullptr;
    HDC dc = CreateCompatibleDC(paint_dc);
    HPALETTE old_memory_palette = nullptr;
    if (g_window.map_palette != nullptr)
        old_memory_palette = SelectPalette(dc, g_window.map_palette, FALSE);
    HGDIOBJ old_bitmap = SelectObject(dc, g_window.map_bitmap);
    HGDIOBJ old_font = frame_font != nullptr ? SelectObject(dc, frame_font) : nullptr;

    TEXTMETRIC metrics;
    ComposeMap(dc, paint_dc, size, local, ut, &metrics);
    if (!g_saver.render_aborted) ShowMap(window, paint_dc, dc, size, moved, metrics);
    g_saver.render_aborted = false;
    if (frame_font != nullptr) {
        SelectObject(dc, old_font);
        SelectObject(paint_dc, old_paint_font);
        DeleteObject(frame_font);
    }

    if (g_window.map_palette != nullptr) {
        SelectPalette(dc, old_memory_palette, FALSE);
        SelectPalette(paint_dc, old_paint_palette, FALSE);
    }
    SelectObject(dc, old_bitmap);
    DeleteDC(dc);
}

void OnPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (g_window.started && !g_window.out_of_memory) DrawMap(window, dc);
    // Validate last, so that closing the notice causes no further drawing.
    ValidateRect(window, nullptr);
    EndPaint(window, &paint);
}

// The window took a new size (a display-mode window that its owner
// resized): a new bitmap of the new size, placed afresh, drawn now.
void OnSize(HWND window) {
    FreeMapBitmap();
    g_window.placed = false;
    g_window.disc_size = 0;
    if (g_window.started) InvalidateRect(window, nullptr, FALSE);
}

void OnDestroy(HWND window) {
    KillTimer(window, kTimerId);
    g_saver.captions_split = false;  // the layout belongs to the window's maps
    FreeMapBitmap();
    if (g_saver.star_catalogue != nullptr) FreeResource(g_saver.star_catalogue);
    g_saver.star_catalogue = nullptr;
    g_saver.star_catalogue_info = nullptr;
    FreeBodyIcons();
    CloseTimeZoneNotice();
    if (g_window.map_palette != nullptr) {
        DeleteObject(g_window.map_palette);
        g_window.map_palette = nullptr;
    }
}

}  // namespace

extern "C" LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE: OnCreate(window); break;
    case WM_DESTROY: OnDestroy(window); break;
    case WM_PAINT: OnPaint(window); break;
    case WM_COMPACTING: FreeMapBitmap(); break;
    case WM_SIZE: OnSize(window); break;
    case WM_TIMER: OnTimer(window); break;
    default: break;
    }
    return DefScreenSaverProc(window, message, wparam, lparam);
}

// Night, astronomical and nautical twilight, civil twilight, day.
COLORREF TwilightColour(double sun_altitude) {
    if (sun_altitude < -18.0) return kNightColour;
    if (sun_altitude <= -6.0) return kDeepTwilightColour;
    if (sun_altitude <= -1.0) return kCivilTwilightColour;
    return kDayColour;
}

int ScreenSaverFramesShown() { return g_window.maps_shown; }

const ScreenSaverHooks kZenaraHooks = {
    .saver_procedure = SCREENSAVERPROC,
    .configure_procedure = SCREENSAVERCONFIGUREDIALOG,
    .register_dialog_classes = RegisterDialogClasses,
    .frames_shown = ScreenSaverFramesShown,
    .name = kScreenSaverName,
    .version = kScreenSaverVersion,
    .command = "zenaview",
    .config_folder = "zenara",
    .text_domain = "zenara",
    .object_check_variable = "ZENARA_GDI_CHECK",
    .test_events_variable = "ZENARA_TEST_EVENTS",
    .options = kDrawingOptions,
    .option_count = kDrawingOptionCount,
    .set_option = SetDrawingOption,
    .find_place = FindPlaceOption,
    .leave_out_option = LeaveOutDrawingOption,
    .commands = kPlaceCommands,
    .command_count = kPlaceCommandCount,
};

void ForgetTimeZoneNotice() { g_window.tz_notice = nullptr; }

void ResetSaverWindowState() {
    ForgetMoonIcon();
    g_window = SaverWindow{};
    g_saver = SaverState{};
}

POINT SaverDiscOrigin() { return POINT{g_window.disc_x, g_window.disc_y}; }

int SaverDiscSize() { return g_window.disc_size; }

void SetSaverCalculationMs(uint32_t milliseconds) { g_window.calculation_ms = milliseconds; }
