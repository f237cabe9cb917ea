// The dialog manager's headless painter: a dialog without a toolkit form
// (on the headless presenter, or drawn inside its owner) is drawn into its
// backing image: the face, group boxes, texts, edits, list boxes, buttons,
// check boxes and radio buttons.
#include <algorithm>
#include <string>

#include "dialog_private.h"

namespace {

// The dialog's face colour and its texts' colour.
constexpr COLORREF kFaceColour = RGB(192, 192, 192);
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr COLORREF kFrameColour = RGB(128, 128, 128);
constexpr COLORREF kFieldColour = RGB(255, 255, 255);
constexpr COLORREF kDisabledColour = RGB(128, 128, 128);
constexpr COLORREF kSelectionColour = RGB(0, 0, 128);
constexpr COLORREF kSelectedTextColour = RGB(255, 255, 255);

// Rectangle and Ellipse outline with the selected pen and fill with the selected brush, so one
// call draws both. As usual in GDI, the right and bottom of r lie just outside the shape.
void Frame(HDC dc, const RECT &r, COLORREF colour, COLORREF fill, bool round) {
    HPEN pen = CreatePen(PS_SOLID, 0, colour);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    if (round)
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
    else
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
    // A pen or brush must not be deleted while it is selected into a DC, so the old ones go back
    // first.
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
}

}  // namespace

// Controls are drawn in the order of d.controls, so a later one covers an earlier one where they
// overlap. The window must be live, since BeginPaint gives no DC otherwise.
void PaintDialog(HWND window, const DialogData &d) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH face = CreateSolidBrush(kFaceColour);
    // The backing image still holds the last painting, so the whole client area is covered before
    // anything is drawn.
    FillRect(dc, &client, face);
    DeleteObject(face);
    HFONT font = CreateDialogFont(d, d.text_height);
    HGDIOBJ old_font = SelectObject(dc, font);
    // The metrics are those of the font selected just above. Title, line, row and mark sizes below
    // all derive from them.
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SetBkColor(dc, kFaceColour);
    for (const DialogControl &c : d.controls) {
        // Set anew for each control, because the list box branch leaves the colour of its last row
        // behind.
        SetTextColor(dc, c.enabled ? kTextColour : kDisabledColour);
        // Only captions lose their '&' marks. Edits and list boxes draw their own strings, where
        // '&' is an ordinary character.
        const std::string label = DialogTextWithoutMnemonic(c.text);
        const int height = c.rect.bottom - c.rect.top;
        if (c.kind == DIALOG_GROUPBOX) {
            HPEN pen = CreatePen(PS_SOLID, 0, kFrameColour);
            HGDIOBJ old_pen = SelectObject(dc, pen);
            HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            // The top edge is lowered by half a text line so that it runs through the middle of
            // the title: with a top of 10 and text 16 high it lies at 18, and the title covers 10
            // to 26. The hollow brush spares controls already drawn inside the box.
            Rectangle(dc, c.rect.left, c.rect.top + metrics.tmHeight / 2, c.rect.right,
                      c.rect.bottom);
            SelectObject(dc, old_brush);
            SelectObject(dc, old_pen);
            DeleteObject(pen);
            // The title's opaque background, in the face colour set before the loop, blots out the
            // frame line behind the letters.
            SetBkMode(dc, OPAQUE);
            RECT title{c.rect.left + metrics.tmAveCharWidth, c.rect.top, c.rect.right,
                       c.rect.top + metrics.tmHeight};
            DrawText(dc, label.c_str(), -1, &title, DT_LEFT | DT_TOP | DT_SINGLELINE);
        } else if (IsStaticText(c.kind)) {
            SetBkMode(dc, TRANSPARENT);
            const UINT across = c.kind == DIALOG_CTEXT   ? DT_CENTER
                                : c.kind == DIALOG_RTEXT ? DT_RIGHT
                                                         : DT_LEFT;
            int y = c.rect.top;
            // Each wrapped line gets its own row, and drawing stops at the first row that starts
            // at or below the control's bottom. With text 16 high in a control 30 high, rows at 0
            // and 16 are drawn and one at 32 is not.
            for (const std::string &line : DialogWrapText(dc, label, c.rect.right - c.rect.left)) {
                if (y >= c.rect.bottom) break;  // the control clips its text
                RECT r{c.rect.left, y, c.rect.right, y + metrics.tmHeight};
                DrawText(dc, line.c_str(), -1, &r, across | DT_TOP | DT_SINGLELINE);
                y += metrics.tmHeight;
            }
        } else if (c.kind == DIALOG_EDITTEXT) {
            Frame(dc, c.rect, kFrameColour, c.enabled ? kFieldColour : kFaceColour, false);
            SetBkMode(dc, TRANSPARENT);
            // A password shows one star for each character (its text is UTF-8).
            size_t characters = 0;
            for (char byte : c.text)
                characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
            const std::string shown =
                (c.flags & DIALOG_FLAG_PASSWORD) ? std::string(characters, '*') : c.text;
            RECT r{c.rect.left + 2, c.rect.top, c.rect.right - 2, c.rect.bottom};
            DrawText(dc, shown.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            // The pointer difference gives the control's index, which works only because c is a
            // reference into the vector and not a copy. A focus of -1 matches no control.
            if (d.inside && &c - d.controls.data() == d.focus) {
                // Where typing goes: a bar after the text.
                SIZE size{0, 0};
                GetTextExtentPoint(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
                // The bar stands one pixel after the text but never leaves the field. For a field
                // from 10 to 110, r runs from 12 to 108: text 40 wide puts the bar at 53, text 200
                // wide at 107.
                const int x = std::min(r.left + static_cast<int>(size.cx) + 1, r.right - 1);
                RECT bar{x, c.rect.top + 2, x + 1, c.rect.bottom - 2};
                FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            }
        } else if (c.kind == DIALOG_LISTBOX) {
            Frame(dc, c.rect, kFrameColour, c.enabled ? kFieldColour : kFaceColour, false);
            SetBkMode(dc, TRANSPARENT);
            // As many rows as fit, scrolled so that the selected one shows.
            const int row_height = std::max(1, static_cast<int>(metrics.tmHeight));
            // The 2 pixels are the frame's top and bottom lines. A box 50 high with text 16 high
            // has 48 / 16 = 3 rows. With item 5 selected, first is 5 - 3 + 1 = 3, so items 3 to 5
            // show and the selected one is last. Without a selection (-1) the list starts at item
            // 0.
            const int rows = std::max(1, (height - 2) / row_height);
            const int first = std::max(0, c.selection - rows + 1);
            for (int i = first; i < static_cast<int>(c.items.size()) && i < first + rows; ++i) {
                RECT r{c.rect.left + 1, c.rect.top + 1 + (i - first) * row_height, c.rect.right - 1,
                       c.rect.top + 1 + (i - first + 1) * row_height};
                if (i == c.selection) {
                    HBRUSH brush = CreateSolidBrush(kSelectionColour);
                    FillRect(dc, &r, brush);
                    DeleteObject(brush);
                }
                SetTextColor(dc, i == c.selection ? kSelectedTextColour
                                 : c.enabled      ? kTextColour
                                                  : kDisabledColour);
                // Indented only after the fill, so the selection bar spans the full row.
                r.left += 2;
                DrawText(dc, c.items[static_cast<size_t>(i)].c_str(), -1, &r,
                         DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            }
        } else if (IsButtonKind(c.kind)) {
            Frame(dc, c.rect, c.kind == DIALOG_DEFPUSHBUTTON ? kTextColour : kFrameColour,
                  kFaceColour, false);
            SetBkMode(dc, TRANSPARENT);
            RECT r = c.rect;
            DrawText(dc, label.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else if (IsMarkKind(c.kind)) {
            // The mark is a square a little smaller than the text line, centred vertically. In a
            // control 20 high with text 16 high, side is 14, the mark starts 3 below the top, and
            // the label starts 14 + 7 = 21 from the left.
            const int side = std::min(height, metrics.tmHeight) - 2;
            const int top = c.rect.top + (height - side) / 2;
            const RECT mark{c.rect.left, top, c.rect.left + side, top + side};
            const bool round = c.kind == DIALOG_AUTORADIOBUTTON;
            Frame(dc, mark, kTextColour, kFieldColour, round);
            if (c.checked) {
                // The filled inner shape is 3 pixels in on each side, so a mark of 14 holds a dot
                // of 8: round for a radio button, square for a check box.
                const RECT dot{mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3};
                Frame(dc, dot, kTextColour, kTextColour, round);
            }
            SetBkMode(dc, TRANSPARENT);
            RECT r{mark.right + side / 2, c.rect.top, c.rect.right, c.rect.bottom};
            DrawText(dc, label.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
    }
    // The font stays selected through the whole loop and must leave the DC before it is deleted.
    SelectObject(dc, old_font);
    DeleteObject(font);
    if (d.inside) {
        // Its frame, as the image it is shown over has none to give it.
        HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        // Drawn after the controls so that none covers the frame, and with a hollow brush so that
        // the frame covers none of them.
        HGDIOBJ old_pen = SelectObject(dc, GetStockObject(WHITE_PEN));
        Rectangle(dc, client.left, client.top, client.right, client.bottom);
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
    }
    // This deletes the DC and then hands the finished image to the presenter, so all drawing has
    // to come before it.
    EndPaint(window, &paint);
}
