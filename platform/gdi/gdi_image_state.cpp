// What the GDI knows of an image it made, beyond its pixels: whether it is
// still the black it was made with, and a copy into it that has not been
// made yet.
//
// A new image's memory is zero, which is black. While nothing has been
// drawn on it, filling it with black changes nothing, so such fills leave
// the memory alone: a fresh screen-sized image is never written only to be
// written again, and pages nothing draws on are never touched. An image
// may also let copies into it wait (the picture of the headless renderer,
// which is only read through GdiImageLayoutOf): a whole-rectangle copy onto
// it while it is still black is kept as a note (the source and where it
// lands), and is made only if anything else reads or changes either image.
// The picture is then written from its source straight away, without a
// second screen-sized image.
#include <cairo.h>

#include <cstdint>
#include <new>

#include "gdi_internal.h"
#include "gdi_private.h"

namespace {

struct ImageState {
    bool black = true;                   // every pixel is still the zero it was made with
    bool defer_copies = false;           // a copy into it may wait
    cairo_surface_t *source = nullptr;   // the copy that waits: from this image (referenced)
    int from_x = 0, from_y = 0;          // its first pixel there, physical pixels
    cairo_rectangle_int_t to{};          // where it lands here, physical pixels
    cairo_surface_t *read_by = nullptr;  // the image whose waiting copy reads this one
};

cairo_user_data_key_t g_state_key;

ImageState *StateOf(cairo_surface_t *image) {
    return image != nullptr
               ? static_cast<ImageState *>(cairo_surface_get_user_data(image, &g_state_key))
               : nullptr;
}

// Forgets the copy that waits on image, without making it.
void DropWaitingCopy(ImageState *state) {
    if (state->source == nullptr) return;
    if (ImageState *source = StateOf(state->source)) source->read_by = nullptr;
    cairo_surface_destroy(state->source);
    state->source = nullptr;
}

void FreeState(void *data) {
    ImageState *state = static_cast<ImageState *>(data);
    DropWaitingCopy(state);
    delete state;
}

// Makes the copy that waits on image, as BitBlt would have made it.
void MakeWaitingCopy(cairo_surface_t *image) {
    ImageState *state = StateOf(image);
    if (state == nullptr || state->source == nullptr) return;
    cairo_surface_flush(image);
    cairo_surface_flush(state->source);
    uint32_t *to = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(image));
    const uint32_t *from =
        reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(state->source));
    const size_t to_stride = static_cast<size_t>(cairo_image_surface_get_stride(image)) / 4;
    const size_t from_stride =
        static_cast<size_t>(cairo_image_surface_get_stride(state->source)) / 4;
    const cairo_rectangle_int_t &r = state->to;
    for (int j = 0; j < r.height; ++j) {
        const uint32_t *in = from + (static_cast<size_t>(state->from_y) + j) * from_stride +
                             static_cast<size_t>(state->from_x);
        uint32_t *out = to + (static_cast<size_t>(r.y) + j) * to_stride + static_cast<size_t>(r.x);
        for (int i = 0; i < r.width; ++i) out[i] = 0xFF000000u | in[i];
    }
    cairo_surface_mark_dirty(image);
    state->black = false;
    DropWaitingCopy(state);
}

}  // namespace

void GdiImageStartsBlack(cairo_surface_t *image) {
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS || StateOf(image) != nullptr) return;
    ImageState *state = new (std::nothrow) ImageState;
    if (state == nullptr) return;  // untracked: every fill is then made
    if (cairo_surface_set_user_data(image, &g_state_key, state, FreeState) != CAIRO_STATUS_SUCCESS)
        delete state;
}

bool GdiImageIsBlack(cairo_surface_t *image) {
    const ImageState *state = StateOf(image);
    return state != nullptr && state->black && state->source == nullptr;
}

void GdiImageWillBeRead(cairo_surface_t *image) { MakeWaitingCopy(image); }

void GdiImageWillChange(cairo_surface_t *image) {
    ImageState *state = StateOf(image);
    if (state == nullptr) return;
    MakeWaitingCopy(image);
    // A copy that waits on another image and reads this one is made while
    // this one still holds what it copies.
    if (state->read_by != nullptr) MakeWaitingCopy(state->read_by);
    state->black = false;
}

bool GdiImageDeferCopy(cairo_surface_t *image, cairo_surface_t *source, int from_x, int from_y,
                       const cairo_rectangle_int_t &to) {
    ImageState *state = StateOf(image);
    ImageState *from = StateOf(source);
    if (state == nullptr || from == nullptr || source == image || !state->defer_copies ||
        !state->black || state->source != nullptr || from->source != nullptr ||
        from->read_by != nullptr)
        return false;
    state->source = cairo_surface_reference(source);
    state->from_x = from_x;
    state->from_y = from_y;
    state->to = to;
    from->read_by = image;
    return true;
}

void GdiDeferCopiesInto(cairo_surface_t *image) {
    if (ImageState *state = StateOf(image)) state->defer_copies = true;
}

bool GdiImageLayoutOf(cairo_surface_t *image, GdiImageLayout *layout) {
    const ImageState *state = StateOf(image);
    *layout = GdiImageLayout{};
    if (state == nullptr) return false;
    layout->black = state->black;
    if (state->source != nullptr) {
        cairo_surface_flush(state->source);
        const int stride = cairo_image_surface_get_stride(state->source) / 4;
        layout->copy =
            reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(state->source)) +
            static_cast<size_t>(state->from_y) * stride + state->from_x;
        layout->copy_stride = stride;
        layout->copy_to = state->to;
    }
    return true;
}
