// Starts a program on the X display and prints, in milliseconds, how long it took from the start
// until the display mapped its first top-level window, as the X server reports it (MapNotify on
// the root window). Then asks that window to close, as a window manager's close button does, and
// waits for the program to end, so the next start finds no copy running.
//   kevo_map_timer PROGRAM [ARGUMENTS...]
// Exits 1 when the program ends, or shows nothing within ten seconds, without mapping a window.
// Without a window manager on the display a top-level window is a child of the root window, whose
// substructure events name each one the moment it is mapped.
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kMapDeadline = std::chrono::seconds(10);
constexpr auto kCloseDeadline = std::chrono::seconds(5);

pid_t start(char* argv[]) {
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    return child;
}

bool ended(pid_t child) {
    int status = 0;
    return waitpid(child, &status, WNOHANG) == child;
}

// The first window mapped on the root after the start, or none when the program ended or the
// deadline passed first.
std::optional<Window> awaitMap(Display* display, pid_t child, Clock::time_point deadline) {
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display)) {
                return event.xmap.window;
            }
        }
        if (ended(child)) {
            return std::nullopt;
        }
        poll(&connection, 1, 5);
    }
    return std::nullopt;
}

void askToClose(Display* display, Window window) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &message);
    XFlush(display);
}

void awaitEnd(pid_t child) {
    const Clock::time_point deadline = Clock::now() + kCloseDeadline;
    while (Clock::now() < deadline) {
        if (ended(child)) {
            return;
        }
        usleep(2000);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kevo_map_timer PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kevo_map_timer: cannot open the X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point started = Clock::now();
    const pid_t child = start(argv + 1);
    const std::optional<Window> window = awaitMap(display, child, started + kMapDeadline);
    const Clock::time_point mapped = Clock::now();
    if (!window) {
        std::fprintf(stderr, "kevo_map_timer: %s mapped no window\n", argv[1]);
        awaitEnd(child);
        return 1;
    }
    std::printf("%.2f\n", std::chrono::duration<double, std::milli>(mapped - started).count());
    std::fflush(stdout);
    askToClose(display, *window);
    awaitEnd(child);
    XCloseDisplay(display);
    return 0;
}
