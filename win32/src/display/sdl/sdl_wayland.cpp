// What a Wayland compositor offers, asked before SDL starts on it: SDL
// 2.26 ends in a crash on a compositor without a seat, and it cannot say
// whether the compositor draws window frames itself.
#include <stdlib.h>
#include <string.h>

#include <wayland-client.h>

#include "display/sdl/sdl_display.h"

namespace w32::sdl {
namespace {

void Announced(void *data, wl_registry *, uint32_t, const char *interface, uint32_t) {
    auto *offer = static_cast<WaylandOffer *>(data);
    if (strcmp(interface, "wl_seat") == 0) offer->seat = true;
    if (strcmp(interface, "zxdg_decoration_manager_v1") == 0) offer->serverFrames = true;
}

void Withdrawn(void *, wl_registry *, uint32_t) {}

const wl_registry_listener kListener{Announced, Withdrawn};

}  // namespace

WaylandOffer AskWayland() {
    WaylandOffer offer;
    wl_display *display = wl_display_connect(nullptr);
    if (display == nullptr) return offer;
    offer.reached = true;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, &offer);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offer;
}

}  // namespace w32::sdl
