// Text streams on files the KERNEL hands out (AccessResource): read-only
// stdio streams that read CR LF as one end of line, as a text-mode stream
// does; a CR not followed by LF is kept.
#include <cstdio>
#include <new>

#include "kernel.h"

namespace {

constexpr size_t kReadChunk = 16384;  // bytes read from the file at a time

struct TextFile {
    int file;
    bool pending_cr;  // a CR was read and what follows is not yet known
    size_t length;
    size_t position;
    unsigned char chunk[kReadChunk];
};

ssize_t ReadText(void *cookie, char *out, size_t size) {
    TextFile *t = static_cast<TextFile *>(cookie);
    size_t n = 0;
    while (n < size) {
        if (t->position == t->length) {
            if (n > 0) break;  // hand over what there is before reading on
            const int got = _lread(t->file, t->chunk, sizeof t->chunk);
            if (got < 0) return -1;
            if (got == 0) {
                if (t->pending_cr) {  // a CR at the very end
                    t->pending_cr = false;
                    out[n++] = '\r';
                }
                break;
            }
            t->length = static_cast<size_t>(got);
            t->position = 0;
        }
        const unsigned char c = t->chunk[t->position++];
        if (t->pending_cr) {
            t->pending_cr = false;
            if (c == '\n') {
                out[n++] = '\n';
                continue;
            }
            out[n++] = '\r';
            if (n == size) {  // no room for c: read it again next time
                --t->position;
                break;
            }
        }
        if (c == '\r') {
            t->pending_cr = true;
            continue;
        }
        out[n++] = static_cast<char>(c);
    }
    return static_cast<ssize_t>(n);
}

int CloseText(void *cookie) {
    TextFile *t = static_cast<TextFile *>(cookie);
    const int result = _lclose(t->file);
    delete t;
    return result;
}

}  // namespace

FILE *OpenTextStream(int file) {
    if (file < 0) return nullptr;
    TextFile *t = new (std::nothrow) TextFile{file, false, 0, 0, {}};
    if (t == nullptr) {
        _lclose(file);
        return nullptr;
    }
    cookie_io_functions_t io = {ReadText, nullptr, nullptr, CloseText};
    FILE *stream = fopencookie(t, "r", io);
    if (stream == nullptr) {
        _lclose(file);
        delete t;
    }
    return stream;
}

FILE *OpenResourceTextStream(HINSTANCE instance, HRSRC resource) {
    if (resource == nullptr) return nullptr;
    return OpenTextStream(AccessResource(instance, resource));
}
