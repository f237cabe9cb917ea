/*
 * Logs MoveTo and LineTo calls in one shared list in call order and tracks the current point,
 * which MoveTo returns packed before overwriting it; clearing the list leaves that point
 * unchanged.
 */
#include "recorder.h"

#include <cstdint>

#include "drawing_calls.h"

namespace {
std::vector<DrawCall> g_calls;
int g_x = 0, g_y = 0;
}  // namespace

const std::vector<DrawCall> &DrawCalls() { return g_calls; }
void ClearDrawCalls() { g_calls.clear(); }

extern "C" uint32_t MoveTo(void *dc, int x, int y) {
    const uint32_t previous =
        (static_cast<uint32_t>(g_x) & 0xffff) | (static_cast<uint32_t>(g_y) << 16);
    g_calls.push_back({true, dc, x, y});
    g_x = x;
    g_y = y;
    return previous;
}

extern "C" int LineTo(void *dc, int x, int y) {
    g_calls.push_back({false, dc, x, y});
    g_x = x;
    g_y = y;
    return 1;
}
