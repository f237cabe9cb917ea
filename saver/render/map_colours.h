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
// On the fine map the frame's texts (compass letters, captions, the
// timing line) take the lighter tint of the twilight colour (mixed with
// white) that reads at 4.5:1 or more on black, and the circle and its
// ticks one that reads at 3:1 or more as a line; the night's grey already
// does both (5.3:1).
constexpr COLORREF kDeepTwilightTextColour = RGB(111, 111, 183);  // 4.6:1
constexpr COLORREF kCivilTwilightTextColour = RGB(175, 95, 95);   // 4.6:1
constexpr COLORREF kDayTextColour = RGB(96, 96, 255);             // 4.6:1
constexpr COLORREF kDeepTwilightLineColour = RGB(90, 90, 200);    // 3.7:1
constexpr COLORREF kCivilTwilightLineColour = RGB(170, 70, 70);   // 3.7:1
constexpr COLORREF kDayLineColour = RGB(80, 80, 255);             // 3.9:1
constexpr COLORREF kMemoryMessageColour = RGB(255, 255, 255);     // "Insufficient memory ..."

// ---- The fine map ------------------------------------------------------------
// Each layer keeps its hue; every text reads at 4.5:1 or more on black
// (WCAG's contrast, given after each), the lines are restrained tints.
constexpr COLORREF kFineStarLabelColour = RGB(255, 128, 128);          // 8.6:1
constexpr COLORREF kFineDeepSkyLabelColour = RGB(230, 150, 200);       // 9.6:1
constexpr COLORREF kFineConstellationNameColour = RGB(230, 210, 100);  // 13.8:1
constexpr COLORREF kFineEquatorTextColour = RGB(70, 185, 185);         // 8.9:1, hour labels
constexpr COLORREF kFineEclipticTextColour = RGB(225, 105, 95);        // 6.4:1, degree labels
constexpr COLORREF kFineBodyLabelColour = RGB(210, 215, 235);          // 14.7:1
constexpr COLORREF kFineEquatorColour = RGB(45, 130, 130);             // poles and equator
constexpr COLORREF kFineEclipticColour = RGB(175, 75, 70);
constexpr COLORREF kFineFigureColour = RGB(100, 112, 135);
constexpr COLORREF kFineBoundaryColour = RGB(45, 100, 65);
constexpr COLORREF kFineDeepSkyColour = RGB(200, 160, 190);  // the symbols
constexpr COLORREF kMilkyWayColour = RGB(175, 175, 175);     // each of its levels, faintly
// The bodies' discs.
constexpr COLORREF kSunColour = RGB(255, 220, 90);
constexpr COLORREF kMoonLitColour = RGB(225, 222, 210);
constexpr COLORREF kMoonDarkColour = RGB(45, 45, 52);
inline constexpr COLORREF kPlanetColours[] = {
    kSunColour,          // (the Sun)
    RGB(175, 170, 160),  // Mercury
    RGB(250, 240, 200),  // Venus
    kMoonLitColour,      // (the Moon)
    RGB(235, 110, 70),   // Mars
    RGB(225, 195, 150),  // Jupiter
    RGB(225, 200, 120),  // Saturn
    RGB(150, 215, 225),  // Uranus
    RGB(110, 140, 240),  // Neptune
    RGB(190, 160, 140),  // Pluto
};

#endif
