// The modes of the screen-saver library, which ScreenSaverMain starts as
// the command line asks (command_line.h), and the hooks they run with.
#ifndef ZENARA_PLATFORM_SAVER_MODES_H
#define ZENARA_PLATFORM_SAVER_MODES_H

#include <cstdint>

#include "scrnsave.h"
#include "vector_file.h"

// scrnsave.cpp
const ScreenSaverHooks *ScreenSaverHooksInForce();
int SaveScreen();
int Configure();
int Render(const char *path, int width, int height, int scale, int64_t moment,
           ScreenSaverPlacement placement, PictureFormat format = PICTURE_PNG,
           const PicturePage &page = PicturePage{});
int ShowInForeignWindow(bool window_given, unsigned long window_id);
// wallpaper.cpp
int ShowAsWallpaper(bool once);

#endif
