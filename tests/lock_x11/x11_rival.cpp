// Another X client, as a rival of a locked screen would be: it holds grabs,
// asks a window to close, unmaps, destroys, reparents, moves, resizes or
// lowers it, covers the screen with a window of its own, takes the grabs
// the moment a window loses them, and keeps a window of its own with the
// keyboard focus beneath, to see whether any key reaches it. It obeys one
// command a line on standard input and answers each in one line:
//   grab                 keyboard and pointer grabbed  -> "ok" or "failed"
//   ungrab               both let go                   -> "ok"
//   probe                whether another client holds them: grabbed
//                        and let go at once            -> "free" or "held"
//   delete ID            WM_DELETE_WINDOW sent to ID   -> "ok"
//   unmap ID             ID unmapped                   -> "ok"
//   destroy ID           ID destroyed                  -> "ok"
//   cover                a screen-sized override-redirect window of its
//                        own, mapped on top            -> its id (0x...)
//   top                  the topmost window mapped on the screen -> its id
//   mapped ID            whether ID is mapped          -> "yes" or "no"
//   witness              a window of its own with the keyboard focus, to
//                        be stacked under the saver    -> its id
//   focus                the focus to the witness again -> "ok"
//   keys                 key presses any window of its own received
//                        since the last "keys"          -> their number
//   reparent ID          ID put into an unmapped window of its own (kept
//                        in its save-set)              -> "ok"
//   resize ID W H        ID made W x H                 -> "ok"
//   move ID X Y          ID moved to X, Y               -> "ok"
//   lower ID             ID put at the bottom of its stack -> "ok"
//   restack              a screen-sized input-only window of its own
//                        raised over everything        -> its id
//   steal ID             under a server grab, ID unmapped and the
//                        keyboard and the pointer grabbed at once
//                        -> "stolen" (kept) or "refused"
//   geometry ID          "X Y W H PARENT STATE": the place and size in
//                        its parent, "root" or "other", and "viewable",
//                        "unviewable" or "unmapped"
//   storm ID N           N changes, one every 50 ms, going round a
//                        reparent, a resize and a move; after each, how
//                        long until ID is whole-screen on the root and
//                        viewable again -> "WORST_MS RESTORED" (restored
//                        of N within a second)
//   quit                 (or end of input) the program ends
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Errors (a window already gone) are answers, not the end of the program.
int g_last_error = 0;
int OnError(Display *, XErrorEvent *event) {
    g_last_error = event->error_code;
    return 0;
}

void Answer(const char *text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void AnswerWindow(Window window) {
    std::printf("0x%lx\n", window);
    std::fflush(stdout);
}

bool Grab(Display *display) {
    const Window root = DefaultRootWindow(display);
    const int keyboard =
        XGrabKeyboard(display, root, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    const int pointer = XGrabPointer(display, root, True, ButtonPressMask | PointerMotionMask,
                                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    return keyboard == GrabSuccess && pointer == GrabSuccess;
}

void SendDelete(Display *display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
}

Window Cover(Display *display) {
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, screen);
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0,
                      static_cast<unsigned>(DisplayWidth(display, screen)),
                      static_cast<unsigned>(DisplayHeight(display, screen)), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, window);
    return window;
}

// The last child of the root in stacking order that is mapped.
Window Top(Display *display) {
    Window root_return = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window top = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
                top = children[i];
        }
        if (children != nullptr) XFree(children);
    }
    return top;
}

Window g_witness = 0;  // the window with the keyboard focus beneath
Window g_holder = 0;   // the unmapped window a reparented window goes into
int g_keys = 0;        // key presses its windows received

// Counts the key presses that arrived.
void TakeEvents(Display *display) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress) ++g_keys;
    }
}

Window Witness(Display *display) {
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, screen);
    attributes.event_mask = KeyPressMask;
    g_witness = XCreateWindow(display, RootWindow(display, screen), 100, 100, 300, 200, 0,
                              CopyFromParent, InputOutput, CopyFromParent,
                              CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(display, g_witness);
    XSync(display, False);
    XSetInputFocus(display, g_witness, RevertToPointerRoot, CurrentTime);
    return g_witness;
}

void Reparent(Display *display, Window window) {
    if (g_holder == 0) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        g_holder =
            XCreateWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    }
    XAddToSaveSet(display, window);
    XReparentWindow(display, window, g_holder, 0, 0);
}

Window Restack(Display *display) {
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0,
                                        static_cast<unsigned>(DisplayWidth(display, screen)),
                                        static_cast<unsigned>(DisplayHeight(display, screen)), 0, 0,
                                        InputOnly, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(display, window);
    return window;
}

// The grabs taken the moment the window is unmapped, with no other client
// served in between.
bool Steal(Display *display, Window window) {
    XGrabServer(display);
    XUnmapWindow(display, window);
    XSync(display, False);
    const bool stolen = Grab(display);
    if (!stolen) {
        XUngrabKeyboard(display, CurrentTime);
        XUngrabPointer(display, CurrentTime);
    }
    XUngrabServer(display);
    XSync(display, False);
    return stolen;
}

std::string Geometry(Display *display, Window window) {
    XWindowAttributes a;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XGetWindowAttributes(display, window, &a) ||
        !XQueryTree(display, window, &root, &parent, &children, &count))
        return "gone";
    if (children != nullptr) XFree(children);
    const char *state = a.map_state == IsViewable     ? "viewable"
                        : a.map_state == IsUnviewable ? "unviewable"
                                                      : "unmapped";
    char text[128];
    std::snprintf(text, sizeof text, "%d %d %d %d %s %s", a.x, a.y, a.width, a.height,
                  parent == root ? "root" : "other", state);
    return text;
}

std::string WholeScreen(Display *display) {
    const int screen = DefaultScreen(display);
    char text[64];
    std::snprintf(text, sizeof text, "0 0 %d %d root viewable", DisplayWidth(display, screen),
                  DisplayHeight(display, screen));
    return text;
}

double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// N changes of the window, each undone (or not) within a second.
std::string Storm(Display *display, Window window, int changes) {
    const std::string whole = WholeScreen(display);
    double worst = 0.0;
    int restored = 0;
    for (int i = 0; i < changes; ++i) {
        const double start = NowMs();
        switch (i % 3) {
        case 0: Reparent(display, window); break;
        case 1: XResizeWindow(display, window, 10, 10); break;
        default: XMoveWindow(display, window, 500, 500); break;
        }
        XSync(display, False);
        bool back = false;
        while (NowMs() - start < 1000.0) {
            if (Geometry(display, window) == whole) {
                back = true;
                break;
            }
            usleep(1000);
        }
        const double took = NowMs() - start;
        if (back) ++restored;
        if (took > worst) worst = took;
        const double rest = 50.0 - took;
        if (rest > 0) usleep(static_cast<useconds_t>(rest * 1000.0));
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %d", worst, restored);
    return text;
}

}  // namespace

int main() {
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11_rival: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(OnError);
    char line[256];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        char command[32] = "";
        unsigned long id = 0;
        const int fields = std::sscanf(line, "%31s %li", command, reinterpret_cast<long *>(&id));
        if (fields < 1) continue;
        const Window window = static_cast<Window>(id);
        g_last_error = 0;
        TakeEvents(display);
        // The numbers after the id, for the commands that take them.
        long first = 0, second = 0;
        const bool two = std::sscanf(line, "%*s %*i %li %li", &first, &second) == 2;
        if (std::strcmp(command, "witness") == 0) {
            AnswerWindow(Witness(display));
        } else if (std::strcmp(command, "focus") == 0) {
            XSetInputFocus(display, g_witness, RevertToPointerRoot, CurrentTime);
            XSync(display, False);
            Answer("ok");
        } else if (std::strcmp(command, "keys") == 0) {
            XSync(display, False);
            TakeEvents(display);
            Answer(std::to_string(g_keys).c_str());
            g_keys = 0;
        } else if (std::strcmp(command, "reparent") == 0 && fields == 2) {
            Reparent(display, window);
            XSync(display, False);
            Answer(g_last_error == 0 ? "ok" : "failed");
        } else if (std::strcmp(command, "resize") == 0 && fields == 2 && two) {
            XResizeWindow(display, window, static_cast<unsigned>(first),
                          static_cast<unsigned>(second));
            XSync(display, False);
            Answer(g_last_error == 0 ? "ok" : "failed");
        } else if (std::strcmp(command, "move") == 0 && fields == 2 && two) {
            XMoveWindow(display, window, static_cast<int>(first), static_cast<int>(second));
            XSync(display, False);
            Answer(g_last_error == 0 ? "ok" : "failed");
        } else if (std::strcmp(command, "lower") == 0 && fields == 2) {
            XLowerWindow(display, window);
            XSync(display, False);
            Answer(g_last_error == 0 ? "ok" : "failed");
        } else if (std::strcmp(command, "restack") == 0) {
            const Window over = Restack(display);
            XSync(display, False);
            AnswerWindow(over);
        } else if (std::strcmp(command, "steal") == 0 && fields == 2) {
            Answer(Steal(display, window) ? "stolen" : "refused");
        } else if (std::strcmp(command, "geometry") == 0 && fields == 2) {
            Answer(Geometry(display, window).c_str());
        } else if (std::strcmp(command, "storm") == 0 && fields == 2) {
            long changes = 0;
            std::sscanf(line, "%*s %*i %li", &changes);
            Answer(Storm(display, window, static_cast<int>(changes)).c_str());
        } else if (std::strcmp(command, "grab") == 0) {
            Answer(Grab(display) ? "ok" : "failed");
        } else if (std::strcmp(command, "ungrab") == 0) {
            XUngrabKeyboard(display, CurrentTime);
            XUngrabPointer(display, CurrentTime);
            XSync(display, False);
            Answer("ok");
        } else if (std::strcmp(command, "probe") == 0) {
            const bool free = Grab(display);
            XUngrabKeyboard(display, CurrentTime);
            XUngrabPointer(display, CurrentTime);
            XSync(display, False);
            Answer(free ? "free" : "held");
        } else if (std::strcmp(command, "delete") == 0 && fields == 2) {
            SendDelete(display, window);
            XSync(display, False);
            Answer(g_last_error == 0 ? "ok" : "failed");
        } else if (std::strcmp(command, "unmap") == 0 && fields == 2) {
            XUnmapWindow(display, window);
            XSync(display, False);
            Answer(g_last_error == 0 ? "ok" : "failed");
        } else if (std::strcmp(command, "destroy") == 0 && fields == 2) {
            XDestroyWindow(display, window);
            XSync(display, False);
            Answer(g_last_error == 0 ? "ok" : "failed");
        } else if (std::strcmp(command, "cover") == 0) {
            const Window cover = Cover(display);
            XSync(display, False);
            AnswerWindow(cover);
        } else if (std::strcmp(command, "top") == 0) {
            AnswerWindow(Top(display));
        } else if (std::strcmp(command, "mapped") == 0 && fields == 2) {
            XWindowAttributes a;
            const bool mapped =
                XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable;
            Answer(mapped ? "yes" : "no");
        } else if (std::strcmp(command, "quit") == 0) {
            break;
        } else {
            Answer("unknown command");
        }
    }
    XCloseDisplay(display);
    return 0;
}
