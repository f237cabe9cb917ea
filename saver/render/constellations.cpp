// The layers drawn from the text databases: constellation names, figures
// and boundaries, and the deep-sky objects. (Land with the map.)
#include "layers.h"

void DrawConstellationNames() {}
void DrawConstellationFigures() {}
void DrawConstellationBoundaries() {}
void DrawDeepSkyObjects() {}
