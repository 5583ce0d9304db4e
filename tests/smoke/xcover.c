/* Covers part of the screen with a window of its own for a while, then takes it away: what it
 * covered must be drawn anew by its owner (there is no compositor that keeps it).
 * usage: xcover X Y WIDTH HEIGHT MILLISECONDS */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "gebruik: xcover X Y BREEDTE HOOGTE MILLISECONDEN\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "xcover: geen X-display\n");
    return 1;
  }
  const int x = atoi(argv[1]), y = atoi(argv[2]);
  const unsigned width = (unsigned)atoi(argv[3]), height = (unsigned)atoi(argv[4]);
  const long ms = atol(argv[5]);
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes;
  attributes.override_redirect = True; /* placed where asked, whatever manages the windows */
  attributes.background_pixel = WhitePixel(display, screen);
  Window cover = XCreateWindow(display, RootWindow(display, screen), x, y, width, height, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XSelectInput(display, cover, ExposureMask);
  XMapRaised(display, cover);
  /* Shown once the server says so. */
  XEvent event;
  do XNextEvent(display, &event);
  while (event.type != Expose);
  XFlush(display);
  struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&pause, NULL);
  XDestroyWindow(display, cover);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
