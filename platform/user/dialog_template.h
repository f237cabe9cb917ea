// Dialog templates: resources of type "DIALOG", named by number, in a
// readable text form. Not for the saver's code.
//
//     # comment
//     DIALOG x y width height           position and size, dialog units
//     STYLE POPUP MODALFRAME            also CAPTION, SYSMENU, CENTER, CHILD
//     FONT 8 "MS Sans Serif"            points and face
//     CAPTION "Title"
//     LTEXT 7201 13 6 236 26 "Text"     KIND id x y width height ["text"] [FLAG ...]
//
// Kinds: LTEXT, CTEXT, RTEXT (static texts), GROUPBOX, PUSHBUTTON,
// DEFPUSHBUTTON, AUTOCHECKBOX, AUTORADIOBUTTON, EDITTEXT, LISTBOX (a list
// of texts, one of which may be selected). Flags: GROUP,
// TABSTOP, BORDER, AUTOHSCROLL, DISABLED, PASSWORD. An id of -1 means none. Texts are
// in double quotes ("" stands for one quote) and in UTF-8; controls keep
// the order of the file (the tab order). A '&' in a text marks the next
// letter as the control's mnemonic ("&&" is a plain '&'). A dialog unit across is a quarter
// of the font's average character width, one down an eighth of its height.
#ifndef ZENARA_PLATFORM_DIALOG_TEMPLATE_H
#define ZENARA_PLATFORM_DIALOG_TEMPLATE_H

#include <string>
#include <string_view>
#include <vector>

enum DialogControlKind {
    DIALOG_LTEXT,
    DIALOG_CTEXT,
    DIALOG_RTEXT,
    DIALOG_GROUPBOX,
    DIALOG_PUSHBUTTON,
    DIALOG_DEFPUSHBUTTON,
    DIALOG_AUTOCHECKBOX,
    DIALOG_AUTORADIOBUTTON,
    DIALOG_EDITTEXT,
    DIALOG_LISTBOX,
};

enum : unsigned {
    DIALOG_FLAG_GROUP = 1u << 0,
    DIALOG_FLAG_TABSTOP = 1u << 1,
    DIALOG_FLAG_BORDER = 1u << 2,
    DIALOG_FLAG_AUTOHSCROLL = 1u << 3,
    DIALOG_FLAG_DISABLED = 1u << 4,
    DIALOG_FLAG_PASSWORD = 1u << 5,  // an edit that shows no text
};

enum : unsigned {
    DIALOG_STYLE_POPUP = 1u << 0,
    DIALOG_STYLE_CAPTION = 1u << 1,
    DIALOG_STYLE_SYSMENU = 1u << 2,
    DIALOG_STYLE_MODALFRAME = 1u << 3,
    DIALOG_STYLE_CENTER = 1u << 4,  // in the middle of the owner (or screen)
    // Drawn inside its owner's own image, never a window of the toolkit's:
    // a dialog over a full-screen saver, which no other program may
    // restack, unmap or close (the presenter shows it on every monitor).
    DIALOG_STYLE_CHILD = 1u << 5,
};

struct DialogControlTemplate {
    DialogControlKind kind = DIALOG_LTEXT;
    int id = -1;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    std::string text;                         // UTF-8 as in the file
    unsigned flags = 0;
};

struct DialogTemplate {
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    unsigned style = 0;
    int font_points = 8;
    std::string font_face = "MS Sans Serif";
    std::string caption;  // UTF-8
    std::vector<DialogControlTemplate> controls;
};

// Reads a template. On failure returns false and sets *error to
// "line N: what is wrong"; any bytes at all are accepted as input.
bool ParseDialogTemplate(std::string_view bytes, DialogTemplate *dialog, std::string *error);

// Whether a control kind shows a text only (LTEXT, CTEXT, RTEXT).
inline bool IsStaticText(DialogControlKind kind) {
    return kind == DIALOG_LTEXT || kind == DIALOG_CTEXT || kind == DIALOG_RTEXT;
}

// UTF-8 as Windows-1252 bytes (windows1252.h): a character without a byte,
// and each byte of a malformed sequence, becomes '?'.
std::string DialogTextToWindows1252(std::string_view utf8);

#endif
