// SPDX-License-Identifier: MIT
// Watches an X screen (Xvfb) and notes on the monotonic clock every moment its picture changes,
// so that the pictures a program shows can be matched with the sound it played.
//   usage: snv_sync_screen_watch OUT.txt SECONDS   (the screen of $DISPLAY)
// OUT.txt: "NS HASH GAP" for each new picture (NS halfway between the look that still saw the old
// one and the look that saw the new one, GAP nanoseconds apart), then "looks N longest-gap-ns G".
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long monotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// FNV-1a over every second pixel of every second row: any change of picture or palette shows.
std::uint64_t pictureHash(XImage* image) {
    std::uint64_t h = 1469598103934665603ULL;
    for (int y = 0; y < image->height; y += 2)
        for (int x = 0; x < image->width; x += 2) {
            h ^= XGetPixel(image, x, y);
            h *= 1099511628211ULL;
        }
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: snv_sync_screen_watch OUT.txt SECONDS\n");
        return 64;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "snv_sync_screen_watch: cannot open the display\n");
        return 69;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "snv_sync_screen_watch: cannot write %s\n", argv[1]);
        return 73;
    }
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    long long end = monotonicNs() + (long long)(std::atof(argv[2]) * 1e9);
    std::uint64_t last = 0;
    long long lastLookNs = 0, longestGap = 0, looks = 0;
    for (long long now = monotonicNs(); now < end; now = monotonicNs()) {
        // A band across the middle: every picture of the counting has its own palette and words,
        // and a small look leaves the processor to the demo and the server.
        XImage* image =
            XGetImage(display, root, 0, attributes.height / 2 - 8, attributes.width, 16, AllPlanes, ZPixmap);
        long long seen = (now + monotonicNs()) / 2;  // the server took the picture between the two
        if (!image) break;
        std::uint64_t h = pictureHash(image);
        XDestroyImage(image);
        if (looks > 0 && seen - lastLookNs > longestGap) longestGap = seen - lastLookNs;
        if (looks == 0 || h != last)
            std::fprintf(out, "%lld %016llx %lld\n", looks ? (seen + lastLookNs) / 2 : seen, (unsigned long long)h,
                         looks ? seen - lastLookNs : 0);
        last = h;
        lastLookNs = seen;
        ++looks;
        timespec rest{0, 500000};
        nanosleep(&rest, nullptr);
    }
    std::fprintf(out, "looks %lld longest-gap-ns %lld\n", looks, longestGap);
    std::fclose(out);
    XCloseDisplay(display);
    return 0;
}
