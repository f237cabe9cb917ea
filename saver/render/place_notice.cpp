// The place notice, under the local caption at the top left of the map
// square, where the disc leaves the corner free.
#include "place_notice.h"

#include <string>

#include "map_colours.h"
#include "windows1252.h"

void DrawPlaceNotice(HDC dc, const RECT *rect, const char *text, COLORREF colour) {
    if (text == nullptr || text[0] == '\0') return;
    const std::string shown = Utf8ToWindows1252Lossy(text);
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    const UINT old_align = SetTextAlign(dc, TA_LEFT | TA_TOP);
    const int old_mode = SetBkMode(dc, OPAQUE);
    const COLORREF old_background = SetBkColor(dc, kCaptionBackground);
    const COLORREF old_text = SetTextColor(dc, colour);
    // Clear of the compass letter in the middle of the top: a notice wider
    // than the left half goes on two lines, split after its colon.
    std::string lines[2] = {shown, ""};
    SIZE extent;
    GetTextExtentPoint(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
    const size_t colon = shown.find(": ");
    if (extent.cx > (rect->right - rect->left) / 2 - metrics.tmMaxCharWidth &&
        colon != std::string::npos) {
        lines[0] = shown.substr(0, colon + 1);
        lines[1] = shown.substr(colon + 2);
    }
    RECT line = *rect;
    for (const std::string &l : lines) {
        if (l.empty()) break;
        line.top += metrics.tmHeight;
        // A text, not a label: an '&' in a place's name is shown as it is.
        DrawText(dc, l.c_str(), -1, &line,
                 DT_SINGLELINE | DT_TOP | DT_LEFT | DT_NOCLIP | DT_NOPREFIX);
    }
    SetTextAlign(dc, old_align);
    SetBkMode(dc, old_mode);
    SetBkColor(dc, old_background);
    SetTextColor(dc, old_text);
}
