// The map's colours: the nine of its palette, and what each part of the
// map and its frame is drawn in. Every colour the saver draws with is
// named here once; the layers, the captions, the saver window and its
// palette take them from here.
#ifndef ZENARA_SAVER_RENDER_MAP_COLOURS_H
#define ZENARA_SAVER_RENDER_MAP_COLOURS_H

#include "wintypes.h"

// ---- The palette of the map's bitmap, in its order -------------------------
constexpr COLORREF kMapBlack = RGB(0, 0, 0);
constexpr COLORREF kMapGrey = RGB(128, 128, 128);
constexpr COLORREF kMapYellow = RGB(255, 255, 0);
constexpr COLORREF kMapPink = RGB(255, 128, 128);
constexpr COLORREF kMapTeal = RGB(0, 128, 128);
constexpr COLORREF kMapMaroon = RGB(128, 0, 0);
constexpr COLORREF kMapGreen = RGB(0, 128, 0);
constexpr COLORREF kMapBlue = RGB(0, 0, 255);
constexpr COLORREF kMapNavy = RGB(0, 0, 128);
inline constexpr COLORREF kMapPalette[] = {
    kMapBlack, kMapGrey, kMapYellow, kMapPink, kMapTeal, kMapMaroon, kMapGreen, kMapBlue, kMapNavy,
};

// The same colour as the nearest entry of the selected palette.
constexpr COLORREF PaletteMatched(COLORREF colour) {
    return PALETTERGB(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// ---- The layers --------------------------------------------------------------
constexpr COLORREF kSkyColour = kMapBlack;  // behind everything, and the Moon's dark side
constexpr COLORREF kStarLabelColour = PaletteMatched(kMapPink);     // star names and codes
constexpr COLORREF kDeepSkyLabelColour = PaletteMatched(kMapPink);  // deep-sky names
constexpr COLORREF kConstellationNameColour = kMapYellow;
constexpr COLORREF kFigureColour = kMapGrey;      // constellation figures
constexpr COLORREF kBoundaryColour = kMapGreen;   // constellation boundaries
constexpr COLORREF kEquatorColour = kMapTeal;     // poles, equator, hour labels
constexpr COLORREF kEclipticColour = kMapMaroon;  // ecliptic, degree labels

// ---- The horizon circle, its ticks and letters, and the captions ------------
// The outline follows the Sun's altitude (TwilightColour).
constexpr COLORREF kNightColour = kMapGrey;            // Sun below -18 degrees
constexpr COLORREF kDeepTwilightColour = kMapNavy;     // Sun from -18 to -6 degrees
constexpr COLORREF kCivilTwilightColour = kMapMaroon;  // Sun from -6 to -1 degrees
constexpr COLORREF kDayColour = kMapBlue;              // Sun above -1 degree
constexpr COLORREF kCaptionBackground = kMapBlack;     // behind the caption texts
// With legible labels the frame's texts (compass letters, captions, the
// timing line) take the lighter tint of the twilight colour (mixed with
// white) that reads at 4.5:1 or more on black; the night's grey already
// does (5.3:1), and the circle and its ticks keep the twilight colour.
constexpr COLORREF kDeepTwilightTextColour = RGB(111, 111, 183);  // 4.6:1
constexpr COLORREF kCivilTwilightTextColour = RGB(175, 95, 95);   // 4.6:1
constexpr COLORREF kDayTextColour = RGB(96, 96, 255);             // 4.6:1
constexpr COLORREF kMemoryMessageColour = RGB(255, 255, 255);     // "Insufficient memory ..."

#endif
