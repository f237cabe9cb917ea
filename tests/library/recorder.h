// A recorder standing in for the program's MoveTo/LineTo: every call the
// library makes is logged with its device context and point.
#ifndef ZENARA_TESTS_RECORDER_H
#define ZENARA_TESTS_RECORDER_H

#include <vector>

struct DrawCall {
    bool is_move;  // MoveTo (true) or LineTo (false)
    void *dc;
    int x;
    int y;
    bool operator==(const DrawCall &) const = default;
};

// The calls since the last ClearDrawCalls.
const std::vector<DrawCall> &DrawCalls();
void ClearDrawCalls();

#endif
