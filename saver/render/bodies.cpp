// Sun, Moon and planets on the map: placement, the Moon's phase icon, and
// the icon sets. (Placeholders until the bodies land.)
#include "zenara.h"

void PlaceBodies(double) {}

void UpdateMoonIcon(HDC, double) {}

void LoadBodyIcons() {}

void FreeBodyIcons() {}
