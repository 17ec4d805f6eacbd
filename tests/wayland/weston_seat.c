/* A weston module that gives the compositor one seat with a keyboard and
 * no device behind it.  Weston's headless back-end has no input at all,
 * and SDL's Wayland driver expects every desktop to have a seat; with this
 * one the SDL display starts there as on any desktop.  No pointer unless
 * WESTON_SEAT_POINTER names a FIFO: its cursor would show in the
 * screenshots, wherever the compositor puts the windows.  With one, the
 * seat has a pointer, and the keys of its keyboard, driven by the lines
 * written to the FIFO:
 *   move X Y     the pointer to (X, Y) on the output
 *   press        the left button down
 *   release      the left button up
 *   down K       the key of Linux input code K down (56 Alt, 57 Space, 1 Escape)
 *   up K         that key up
 * Load it with weston --modules=/path/to/libweston_seat.so. */
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <libweston/libweston.h>

/* Exported by libweston for its input back-ends; not in its public
 * headers. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *compositor, const char *name);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
int weston_seat_init_pointer(struct weston_seat *seat);
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time, double x, double y);
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat *seat);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key, enum wl_keyboard_key_state state,
                enum weston_key_state_update update_state);

struct pointer_feed {
    struct weston_seat *seat;
    char line[256];
    size_t used;
};

static void pointer_do(struct pointer_feed *feed, const char *line)
{
    struct timespec now;
    double x, y;
    unsigned key;

    clock_gettime(CLOCK_MONOTONIC, &now);
    if (sscanf(line, "down %u", &key) == 1) {
        notify_key(feed->seat, &now, key, WL_KEYBOARD_KEY_STATE_PRESSED, STATE_UPDATE_AUTOMATIC);
        return;
    }
    if (sscanf(line, "up %u", &key) == 1) {
        notify_key(feed->seat, &now, key, WL_KEYBOARD_KEY_STATE_RELEASED, STATE_UPDATE_AUTOMATIC);
        return;
    }
    if (sscanf(line, "move %lf %lf", &x, &y) == 2)
        notify_motion_absolute(feed->seat, &now, x, y);
    else if (strcmp(line, "press") == 0)
        notify_button(feed->seat, &now, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    else if (strcmp(line, "release") == 0)
        notify_button(feed->seat, &now, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    else
        return;
    notify_pointer_frame(feed->seat);
}

static int pointer_readable(int fd, uint32_t mask, void *data)
{
    struct pointer_feed *feed = data;
    char c;

    (void)mask;
    while (read(fd, &c, 1) == 1) {
        if (c != '\n') {
            if (feed->used + 1 < sizeof feed->line) feed->line[feed->used++] = c;
            continue;
        }
        feed->line[feed->used] = '\0';
        feed->used = 0;
        pointer_do(feed, feed->line);
    }
    return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
    struct weston_seat *seat = calloc(1, sizeof *seat);
    const char *fifo = getenv("WESTON_SEAT_POINTER");

    (void)argc;
    (void)argv;
    if (seat == NULL) return -1;
    weston_seat_init(seat, compositor, "default");
    if (weston_seat_init_keyboard(seat, NULL) < 0) return -1;
    if (fifo != NULL && *fifo != '\0') {
        struct pointer_feed *feed = calloc(1, sizeof *feed);
        /* Read without waiting; the module's own writer keeps the FIFO
         * from reading as ended between the test's writes. */
        int fd = open(fifo, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (feed == NULL || fd < 0 || open(fifo, O_WRONLY | O_CLOEXEC) < 0) return -1;
        if (weston_seat_init_pointer(seat) < 0) return -1;
        feed->seat = seat;
        wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), fd, WL_EVENT_READABLE,
                             pointer_readable, feed);
    }
    return 0;
}
