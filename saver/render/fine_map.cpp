// The fine map's switch, its scale, the frame's font and colours, and its
// lines.
#include "fine_map.h"

#include <algorithm>
#include <cmath>

#include "layers.h"
#include "map_colours.h"

namespace {

// The system font's cell height (pixels) and weight, which the frame's
// texts keep at the scale of 1.
constexpr int kSystemFontHeight = 16;

}  // namespace

bool FineMapOn() { return g_settings.LegibleLabels != 0; }

double FineScaleForSquare(int side) {
    return std::max(kFineSmallestScale, static_cast<double>(side) / kFineScaleFrom);
}

double FineScale() { return g_saver.map_scale > 0.0 ? g_saver.map_scale : 1.0; }

int FineTextHeight(int limit) {
    const int part = LabelHeight(limit);
    const double scale = FineScale();
    if (scale <= 1.0) return part;
    return std::max(part, static_cast<int>(std::lround(limit * scale)));
}

double FineLength(double pixels) { return pixels * FineScale(); }

HFONT CreateFrameFont() {
    if (!FineMapOn()) return nullptr;
    const int height =
        static_cast<int>(std::lround(kSystemFontHeight * std::max(1.0, FineScale())));
    return CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, nullptr);
}

COLORREF FrameTextColour(COLORREF outline) {
    if (!FineMapOn()) return outline;
    switch (outline) {
    case kDeepTwilightColour: return kDeepTwilightTextColour;
    case kCivilTwilightColour: return kCivilTwilightTextColour;
    case kDayColour: return kDayTextColour;
    default: return outline;  // the night's grey reads at 5.3:1 already
    }
}

COLORREF FrameLineColour(COLORREF outline) {
    if (!FineMapOn()) return outline;
    switch (outline) {
    case kDeepTwilightColour: return kDeepTwilightLineColour;
    case kCivilTwilightColour: return kCivilTwilightLineColour;
    case kDayColour: return kDayLineColour;
    default: return outline;
    }
}

void BeginFineLines(HDC dc, double width) { SetSmoothLines(dc, FineLength(width)); }

void EndFineLines(HDC dc) { SetSmoothLines(dc, 0.0); }
