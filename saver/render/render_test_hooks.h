// The test hooks of the renderer, in one place.
#ifndef ZENARA_SAVER_RENDER_RENDER_TEST_HOOKS_H
#define ZENARA_SAVER_RENDER_RENDER_TEST_HOOKS_H

#include <cstddef>
#include <cstdint>

// DrawStars walks these bytes (not copied; they must outlive the drawings)
// instead of the loaded catalogue resource; nullptr returns to the resource.
void UseStarCatalogueBytes(const void *bytes, size_t size);
// The colour codes of those stars (one byte a record, as the colour
// resource holds them), until the next UseStarCatalogueBytes.
void UseStarColourBytes(const uint8_t *colours, size_t count);

// Destroys the phase icon and forgets the last rebuilding, so that the
// next UpdateMoonIcon builds it again (a saver started afresh).
void ForgetMoonIcon();

#endif
