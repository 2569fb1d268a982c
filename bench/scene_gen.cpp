// The capture bench's scene: a full-screen window that scrolls a textured picture
// by 8 px at 60 Hz, so every pixel changes every frame, and stamps the scene's
// frame number into its top-left corner as 16 black or white 32 x 32 blocks
// (bit 15 first), so a recording's repeated and skipped frames can be counted.
//   build: g++ -O2 -o scene_gen bench/scene_gen.cpp -lX11
//   usage: scene_gen [RATE]   (on $DISPLAY; runs until killed; prints "window 0x…" once mapped)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int kPeriod = 512;  // the texture repeats after this many columns
constexpr int kStep = 8;      // columns scrolled per frame
constexpr int kBlock = 32;
constexpr int kBits = 16;

// Smooth colour bands with sharp-edged shapes and a little noise: something an
// encoder has to work at, not a noise field no screen shows.
std::uint32_t texture_pixel(int x, int y) {
  const int u = x % kPeriod;
  std::uint32_t r = std::uint32_t(u * 255 / kPeriod);
  std::uint32_t g = std::uint32_t((y * 3) & 255);
  std::uint32_t b = std::uint32_t(((u / 64 + y / 64) & 1) ? 200 : 40);
  if (((u / 16) ^ (y / 16)) % 7 == 0) r = g = b = 240;  // text-like specks
  const std::uint32_t n = std::uint32_t(u * 2654435761u ^ y * 40503u) >> 29;  // 0..7
  return ((r ^ n) << 16) | ((g ^ n) << 8) | (b ^ n);
}

}  // namespace

int main(int argc, char** argv) {
  const double rate = argc > 1 ? std::atof(argv[1]) : 60.0;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "scene_gen: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(d);
  const int w = DisplayWidth(d, screen), h = DisplayHeight(d, screen);
  const Window root = RootWindow(d, screen);
  // An ordinary titled window, so the recorder can also take it as a window target;
  // the bench's X server runs no window manager, so it stays where it is put.
  XSetWindowAttributes a{};
  a.background_pixel = 0;
  const Window win = XCreateWindow(d, root, 0, 0, unsigned(w), unsigned(h), 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWBackPixel, &a);
  XStoreName(d, win, "Bench scene");
  XMapRaised(d, win);

  // The texture, one period wider than the screen, built once on the server.
  const int tw = w + kPeriod;
  const Pixmap texture = XCreatePixmap(d, win, unsigned(tw), unsigned(h), unsigned(DefaultDepth(d, screen)));
  const GC gc = XCreateGC(d, win, 0, nullptr);
  std::vector<std::uint32_t> rows(std::size_t(tw) * 64);
  for (int y0 = 0; y0 < h; y0 += 64) {
    const int n = std::min(64, h - y0);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < tw; ++x) rows[std::size_t(y) * tw + x] = texture_pixel(x, y0 + y);
    XImage* img = XCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)), ZPixmap, 0,
                               reinterpret_cast<char*>(rows.data()), unsigned(tw), unsigned(n), 32, tw * 4);
    XPutImage(d, texture, gc, img, 0, 0, 0, y0, unsigned(tw), unsigned(n));
    img->data = nullptr;
    XDestroyImage(img);
  }
  XSync(d, False);
  // The bench records this window by its id for the window target.
  std::printf("window 0x%lx\n", static_cast<unsigned long>(win));
  std::fflush(stdout);

  const auto interval = std::chrono::duration<double>(1.0 / rate);
  const auto start = std::chrono::steady_clock::now();
  for (std::uint32_t frame = 0;; ++frame) {
    const int offset = int((frame * kStep) % kPeriod);
    XCopyArea(d, texture, win, gc, offset, 0, unsigned(w), unsigned(h), 0, 0);
    for (int bit = 0; bit < kBits; ++bit) {
      XSetForeground(d, gc, (frame >> (kBits - 1 - bit)) & 1 ? 0xffffff : 0x000000);
      XFillRectangle(d, win, gc, bit * kBlock, 0, kBlock, kBlock);
    }
    XSync(d, False);  // drawn before the next deadline, not queued up behind it
    std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              interval * double(frame + 1)));
  }
}
