// Another X client, as a rival of a locked screen would be: it holds grabs,
// asks a window to close, unmaps or destroys it, and covers the screen with
// a window of its own. It obeys one command a line on standard input and
// answers each in one line:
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
//   quit                 (or end of input) the program ends
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
        if (std::strcmp(command, "grab") == 0) {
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
