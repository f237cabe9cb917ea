// What the dialog manager needs from its GTK part. Not for the saver's code.
#ifndef ZENARA_PLATFORM_DIALOG_INTERNAL_H
#define ZENARA_PLATFORM_DIALOG_INTERNAL_H

#include <string>
#include <vector>

#include "dialog_template.h"
#include "gdi.h"
#include "user.h"

// A dialog laid out in pixels, its texts in UTF-8.
struct DialogLayoutControl {
    DialogControlKind kind;
    int x, y, width, height;  // pixels inside the dialog
    std::string text;
};
struct DialogLayout {
    int x, y, width, height;  // screen pixels of the client area
    bool caption;             // a title bar (else a bare frame above everything)
    std::string title;
    int font_pixels;  // character height of the dialog font
    std::vector<DialogLayoutControl> controls;
};

// The lines of text that fit width pixels in the DC's font: words are kept
// whole where they can be, and the blanks between them; a word wider than
// the line is cut (at worst one letter a line).
std::vector<std::string> DialogWrapText(HDC dc, const std::string &text, int width);

// Shows a dialog as GTK widgets: static texts and group boxes. Keyboard and
// pointer input on it is queued for input_target, the dialog's window
// (screen coordinates, as the presenter queues them). Returns the widgets'
// record for DialogGtkClose.
void *DialogGtkOpen(const DialogLayout &layout, HWND input_target);
void DialogGtkClose(void *shown);

#endif
