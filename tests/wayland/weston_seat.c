/* A weston module that gives the compositor one seat with a keyboard and
 * no device behind it.  Weston's headless back-end has no input at all,
 * and SDL's Wayland driver expects every desktop to have a seat; with this
 * one the SDL display starts there as on any desktop.  No pointer: its
 * cursor would show in the screenshots, wherever the compositor puts the
 * windows.  Load it with weston --modules=/path/to/libweston_seat.so. */
#include <stdlib.h>

#include <libweston/libweston.h>

/* Exported by libweston for its input back-ends; not in its public
 * headers. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *compositor, const char *name);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
    struct weston_seat *seat = calloc(1, sizeof *seat);

    (void)argc;
    (void)argv;
    if (seat == NULL) return -1;
    weston_seat_init(seat, compositor, "default");
    if (weston_seat_init_keyboard(seat, NULL) < 0) return -1;
    return 0;
}
