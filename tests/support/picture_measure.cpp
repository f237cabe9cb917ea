// Measures the map's frame on a picture (a PNG, or an X window dump from
// xwd) for the end-to-end tests, in physical pixels:
//
//   picture_measure FILE          the map square fills the picture's top-left
//                                 square (a square screen)
//   picture_measure FILE --where [L,T,R,B]
//                                 where the ink lies (in the whole picture,
//                                 or in the rectangle given): its bounding
//                                 box, and its share of the area in percent
//
// The frame measures are printed as key=value lines:
//   letter  height of the top compass letter's ink
//   top bottom left right
//           thickness of the horizon circle where it crosses the square's
//           middle lines (the thinnest of a few neighbouring lines, so a
//           star touching the circle cannot thicken it)
//   tick    horizontal run of the top-left corner tick
// Anything that is not black counts as ink.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    bool Ink(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        return (pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF) != 0;
    }
};

bool LoadPng(const char *path, Picture *out) {
    cairo_surface_t *s = cairo_image_surface_create_from_png(path);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    out->width = cairo_image_surface_get_width(s);
    out->height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s) / 4;
    const auto *data = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(s));
    out->pixels.resize(static_cast<size_t>(out->width) * out->height);
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x)
            out->pixels[static_cast<size_t>(y) * out->width + x] =
                data[static_cast<size_t>(y) * stride + x] & 0xFFFFFF;
    cairo_surface_destroy(s);
    return true;
}

uint32_t Big32(const std::vector<unsigned char> &b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// An X window dump of 24 or 32 bits a pixel (ZPixmap), as xwd writes it.
bool LoadXwd(const char *path, Picture *out) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    if (b.size() < 100) return false;
    const uint32_t header = Big32(b, 0), width = Big32(b, 16), height = Big32(b, 20);
    const uint32_t byte_order = Big32(b, 28), bpp = Big32(b, 44), line = Big32(b, 48);
    const uint32_t colours = Big32(b, 76);
    if (bpp != 32 && bpp != 24) return false;
    const size_t start = header + static_cast<size_t>(colours) * 12;
    if (b.size() < start + static_cast<size_t>(line) * height) return false;
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->pixels.resize(static_cast<size_t>(width) * height);
    const size_t step = bpp / 8;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char *p = &b[start + static_cast<size_t>(y) * line + x * step];
            const uint32_t v = byte_order == 0
                                   ? p[0] | (p[1] << 8) | (p[2] << 16)
                                   : (p[step - 3] << 16) | (p[step - 2] << 8) | p[step - 1];
            out->pixels[static_cast<size_t>(y) * width + x] = v & 0xFFFFFF;
        }
    return true;
}

// Groups of consecutive lines (rows, or columns) holding ink within a band
// across the picture, in order from `from` towards `to`.
struct Group {
    int first, last;  // in scanning order; first is nearer `from`
};
std::vector<Group> Groups(const Picture &p, bool rows, int from, int to, int band_lo, int band_hi) {
    std::vector<Group> groups;
    const int dir = to > from ? 1 : -1;
    bool open = false;
    for (int i = from; i != to; i += dir) {
        bool ink = false;
        for (int j = band_lo; j <= band_hi && !ink; ++j) ink = rows ? p.Ink(j, i) : p.Ink(i, j);
        if (ink && !open) groups.push_back(Group{i, i});
        if (ink) groups.back().last = i;
        open = ink;
    }
    return groups;
}

// Run of ink along line `line` (a column when down, else a row), starting at
// the first ink at or after `start` going in direction dir.
int RunFrom(const Picture &p, bool down, int line, int start, int dir, int limit) {
    int i = start;
    auto ink = [&](int at) { return down ? p.Ink(line, at) : p.Ink(at, line); };
    for (int n = 0; n < limit && !ink(i); ++n) i += dir;
    int run = 0;
    while (ink(i) && run < limit) {
        ++run;
        i += dir;
    }
    return run;
}

int Frame(const Picture &p) {
    const int side = std::min(p.width, p.height);
    const int centre = side / 2;
    const int band = side / 100;  // the same share of the map at any scale
    const int near = std::max(1, side / 512);

    // From the top: the letter, then the circle.
    const auto top = Groups(p, true, 0, centre, centre - band, centre + band);
    const auto bottom = Groups(p, true, side - 1, centre, centre - band, centre + band);
    const auto left = Groups(p, false, 0, centre, centre - band, centre + band);
    const auto right = Groups(p, false, side - 1, centre, centre - band, centre + band);
    if (top.size() < 2 || bottom.size() < 2 || left.size() < 2 || right.size() < 2) {
        std::fprintf(stderr, "picture_measure: no frame found (%zu %zu %zu %zu groups)\n",
                     top.size(), bottom.size(), left.size(), right.size());
        return 1;
    }
    auto thinnest = [&](bool down, int start, int dir) {
        int best = side;
        for (int line = centre - near; line <= centre + near; ++line)
            best = std::min(best, RunFrom(p, down, line, start, dir, side / 4));
        return best;
    };
    const int circle_top = top[1].first, circle_bottom = bottom[1].first;
    const int circle_left = left[1].first, circle_right = right[1].first;
    std::printf("letter=%d\n", top[0].last - top[0].first + 1);
    std::printf("top=%d\n", thinnest(true, circle_top, 1));
    std::printf("bottom=%d\n", thinnest(true, circle_bottom, -1));
    std::printf("left=%d\n", thinnest(false, circle_left, 1));
    std::printf("right=%d\n", thinnest(false, circle_right, -1));
    // The top-left tick starts an eighth of the way along the box's
    // diagonal; a little further on it lies left of the circle.
    const int half = (circle_bottom - circle_top) / 2;
    const int row = circle_top + half / 4 + half / 16;
    std::printf("tick=%d\n", RunFrom(p, false, row, circle_left, 1, half));
    return 0;
}

int Where(const Picture &p, const char *area) {
    int left = 0, top = 0, right = p.width, bottom = p.height;
    if (area != nullptr && std::sscanf(area, "%d,%d,%d,%d", &left, &top, &right, &bottom) != 4) {
        std::fprintf(stderr, "picture_measure: bad rectangle '%s'\n", area);
        return 2;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, p.width);
    bottom = std::min(bottom, p.height);
    if (right <= left || bottom <= top) {
        std::fprintf(stderr, "picture_measure: the rectangle is outside the picture\n");
        return 2;
    }
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    long count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (!p.Ink(x, y)) continue;
            ++count;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    std::printf("size=%dx%d\n", p.width, p.height);
    if (x1 < 0) {
        std::printf("ink=none\nink_share=0\n");
        return 0;
    }
    std::printf("ink=%d,%d,%d,%d\n", x0, y0, x1 + 1, y1 + 1);
    std::printf("ink_share=%ld\n",
                count * 100 / (static_cast<long>(right - left) * (bottom - top)));
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: picture_measure FILE.png|FILE.xwd [--where [L,T,R,B]]\n");
        return 2;
    }
    Picture p;
    const std::string path = argv[1];
    const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    if (!(png ? LoadPng(argv[1], &p) : LoadXwd(argv[1], &p))) {
        std::fprintf(stderr, "picture_measure: cannot read %s\n", argv[1]);
        return 1;
    }
    if (argc > 2 && std::strcmp(argv[2], "--where") == 0)
        return Where(p, argc > 3 ? argv[3] : nullptr);
    return Frame(p);
}
