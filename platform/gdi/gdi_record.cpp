// The recording of drawing calls (see gdi_record.h).
#include <cstdio>

#include "gdi_private.h"

namespace {

// Keeps drawing calls as records in one list shared by all DCs, in the order they were added. A
// drawing function asks GdiRecordingOn, fills in a record and passes it to GdiRecordAdd;
// GdiRecordFillState can copy the DC's colours and font into it. Switching recording off keeps
// what is already listed; only GdiClearRecords empties it.
bool g_record_all = false;
std::vector<GdiRecord> g_records;

const char *OpName(GdiOp op) {
    switch (op) {
    case GdiOp::MoveTo: return "MoveTo";
    case GdiOp::LineTo: return "LineTo";
    case GdiOp::Ellipse: return "Ellipse";
    case GdiOp::Rectangle: return "Rectangle";
    case GdiOp::FillRect: return "FillRect";
    case GdiOp::SetPixel: return "SetPixel";
    case GdiOp::TextOut: return "TextOut";
    case GdiOp::DrawText: return "DrawText";
    case GdiOp::DrawIcon: return "DrawIcon";
    case GdiOp::BitBlt: return "BitBlt";
    case GdiOp::SelectClipRgn: return "SelectClipRgn";
    case GdiOp::SmoothEllipse: return "SmoothEllipse";
    case GdiOp::SmoothGlow: return "SmoothGlow";
    case GdiOp::SmoothPolygon: return "SmoothPolygon";
    case GdiOp::SmoothPolyline: return "SmoothPolyline";
    }
    return "?";
}

}  // namespace

void GdiRecordAllDCs(bool on) { g_record_all = on; }

void GdiRecordDC(HDC dc, bool on) {
    if (GdiIsDC(dc)) dc->recording = on;
}

// The live list, not a copy: a later add or clear can invalidate references and iterators into it.
const std::vector<GdiRecord> &GdiRecords() { return g_records; }

void GdiClearRecords() { g_records.clear(); }

std::vector<GdiRecord> GdiRecordsOf(GdiOp op) {
    std::vector<GdiRecord> out;
    for (const GdiRecord &r : g_records)
        if (r.op == op) out.push_back(r);
    return out;
}

// Either switch is enough. The DC is dereferenced unchecked, so callers validate the handle first.
bool GdiRecordingOn(HDC dc) { return g_record_all || dc->recording; }

void GdiRecordAdd(HDC dc, GdiRecord record) {
    // These three fields are set here, over whatever the caller put in them.
    record.dc = dc;
    record.surface = dc->surface;
    record.bitmap = dc->kind == GdiDCKind::Memory ? dc->bitmap : nullptr;
    g_records.push_back(std::move(record));
}

void GdiRecordFillState(HDC dc, GdiRecord *r) {
    r->colour = dc->text_colour;
    r->fill = dc->bk_colour;
    r->bk_mode = dc->bk_mode;
    const GdiFont &f = dc->font->font;
    r->font.height = f.height;
    r->font.escapement = f.escapement;
    r->font.weight = f.weight;
    r->font.char_set = f.char_set;
    // A stock font is recorded with an empty face, though its other values are kept.
    r->font.face = dc->font->stock ? std::string() : f.face_name;
}

std::string GdiRecordText(const GdiRecord &r) {
    char buffer[320];
    std::snprintf(buffer, sizeof buffer,
                  "%s x=%d y=%d rect=(%d,%d,%d,%d) flags=0x%x colour=0x%08x fill=0x%08x%s bk=%d "
                  "font=(%d,%d,%d,%d,'%s') icon=%p src=%p(%d,%d) text='",
                  OpName(r.op), r.x, r.y, r.rect.left, r.rect.top, r.rect.right, r.rect.bottom,
                  r.flags, r.colour, r.fill, r.fill_null ? " null" : "", r.bk_mode, r.font.height,
                  r.font.escapement, r.font.weight, r.font.char_set, r.font.face.c_str(),
                  static_cast<const void *>(r.icon), static_cast<const void *>(r.source), r.src_x,
                  r.src_y);
    // Appended outside the buffer, so the text's length is not bound by the 320 bytes.
    return std::string(buffer) + r.text + "'";
}
