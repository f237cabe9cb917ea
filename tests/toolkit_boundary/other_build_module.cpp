// A display module of another build: its entry's name carries another
// digest of the shared headers than the program's.
extern "C" __attribute__((visibility("default"))) const void *ToolkitOpen_0000000000000000(
    const void *) {
    return nullptr;
}
