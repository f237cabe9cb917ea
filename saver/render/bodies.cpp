// Sun, Moon and planets on the map: placement, the Moon's phase icon, and
// the icon sets. (Placeholders until the bodies land.)
#include "bodies.h"
#include "layers.h"

void PlaceBodies(double) {}

void UpdateMoonIcon(HDC, double) {}

void LoadBodyIcons() {}

void FreeBodyIcons() {}

void DrawSolarSystem(int16_t) {}
