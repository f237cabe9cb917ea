// LoadIcon and LoadBitmap: icons and bitmaps of the program's resources,
// kept as text pixel maps (the decoder: resource_images.h).
#include <vector>

#include "gdi.h"
#include "gdi_internal.h"
#include "kernel.h"
#include "resource_images.h"
#include "user.h"

namespace {

// The pixel map of a resource of the given type; false when it is missing
// or is no pixel map.
bool ResourcePixelMap(HINSTANCE instance, const char *name, const char *type, PixelMap *map) {
    HRSRC info = FindResource(instance, name, type);
    if (info == nullptr) return false;
    HGLOBAL data = LoadResource(instance, info);
    const char *text = static_cast<const char *>(LockResource(data));
    const bool ok =
        text != nullptr && DecodePixelMap(text, SizeofResource(instance, info), map, nullptr);
    if (text != nullptr) GlobalUnlock(data);
    FreeResource(data);
    return ok;
}

constexpr int kColourBits = 4;  // the standard 16-colour palette

}  // namespace

HICON LoadIcon(HINSTANCE instance, const char *name) {
    return GdiWithoutThrow(static_cast<HICON>(nullptr), [=]() -> HICON {
        PixelMap map;
        if (!ResourcePixelMap(instance, name, RT_ICON_NAME, &map)) return nullptr;
        std::vector<uint8_t> mask(static_cast<size_t>(PixelMapRowBytes(map.width, 1)) * map.height);
        std::vector<uint8_t> colour(static_cast<size_t>(PixelMapRowBytes(map.width, kColourBits)) *
                                    map.height);
        PixelMapIconBits(&map, mask.data(), colour.data());
        return CreateIcon(instance, map.width, map.height, 1, kColourBits, mask.data(),
                          colour.data());
    });
}

HBITMAP LoadBitmap(HINSTANCE instance, const char *name) {
    return GdiWithoutThrow(static_cast<HBITMAP>(nullptr), [=]() -> HBITMAP {
        PixelMap map;
        if (!ResourcePixelMap(instance, name, RT_BITMAP_NAME, &map)) return nullptr;
        std::vector<uint8_t> mask(static_cast<size_t>(PixelMapRowBytes(map.width, 1)) * map.height);
        std::vector<uint8_t> colour(static_cast<size_t>(PixelMapRowBytes(map.width, kColourBits)) *
                                    map.height);
        // Transparent pixels come out black.
        PixelMapIconBits(&map, mask.data(), colour.data());
        return CreateBitmap(map.width, map.height, 1, kColourBits, colour.data());
    });
}
