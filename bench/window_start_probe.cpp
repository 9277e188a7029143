// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and reports, once its first top-level window is mapped,
// the time from start to map and, after a settling time, its resident memory.
//
//   window_start_probe SETTLE_MS PROGRAM [ARGUMENTS...]
//
// Prints "MAP_MS RSS_KB ANONYMOUS_KB FILE_KB" (the resident memory, then its
// anonymous and file-backed parts) and ends the program. Needs an X display without a
// window manager (Xvfb): top-level windows are then the root window's children.
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/select.h>
#include <sys/wait.h>
#include <ctime>
#include <unistd.h>

static double now_ms()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/// A "Name:   N kB" line of /proc/PID/status, in kB; -1 when missing.
static long status_kb(pid_t pid, const char* name)
{
    char path[64], line[256];
    const size_t length = strlen(name);
    long kb = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* status = fopen(path, "r");
    if (!status)
        return -1;
    while (fgets(line, sizeof line, status))
        if (strncmp(line, name, length) == 0 && line[length] == ':')
            kb = strtol(line + length + 1, NULL, 10);
    fclose(status);
    return kb;
}

int main(int argc, char* argv[])
{
    if (argc < 3) {
        fputs("usage: window_start_probe SETTLE_MS PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    const long settle_ms = strtol(argv[1], NULL, 10);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fputs("window_start_probe: no X display\n", stderr);
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double started = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    double mapped = -1;
    const int connection = ConnectionNumber(display);
    while (mapped < 0 && now_ms() - started < 20000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) {
                mapped = now_ms();
                break;
            }
        }
        if (mapped >= 0)
            break;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(connection, &readable);
        struct timeval wait = {0, 100000};
        select(connection + 1, &readable, NULL, NULL, &wait);
        if (waitpid(child, NULL, WNOHANG) == child) {
            fputs("window_start_probe: the program ended before mapping a window\n", stderr);
            return 1;
        }
    }
    if (mapped < 0) {
        fputs("window_start_probe: no window mapped within 20 s\n", stderr);
        kill(child, SIGKILL);
        return 1;
    }
    struct timespec pause = {settle_ms / 1000, (settle_ms % 1000) * 1000000L};
    nanosleep(&pause, NULL);
    const long rss = status_kb(child, "VmRSS");
    const long anonymous = status_kb(child, "RssAnon");
    const long files = status_kb(child, "RssFile");
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    XCloseDisplay(display);
    printf("%.1f %ld %ld %ld\n", mapped - started, rss, anonymous, files);
    return 0;
}
