// Desktop keys as Win32 virtual-key codes.  Letters, digits and
// punctuation follow the character the key types in the current layout;
// keys that type no ASCII character of their own have no code, and their
// text arrives as characters instead.
#include "display/sdl/sdl_display.h"

namespace w32::sdl {
namespace {

struct KeyCode {
    SDL_Keycode key;
    UINT vk;
};

const KeyCode kKeys[] = {
    {SDLK_RETURN, VK_RETURN},       {SDLK_KP_ENTER, VK_RETURN},     {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_BACKSPACE, VK_BACK},      {SDLK_TAB, VK_TAB},             {SDLK_SPACE, VK_SPACE},
    {SDLK_MINUS, VK_OEM_MINUS},     {SDLK_EQUALS, VK_OEM_PLUS},     {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_RIGHTBRACKET, VK_OEM_6},  {SDLK_BACKSLASH, VK_OEM_5},     {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_QUOTE, VK_OEM_7},         {SDLK_BACKQUOTE, VK_OEM_3},     {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_PERIOD, VK_OEM_PERIOD},   {SDLK_SLASH, VK_OEM_2},         {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},       {SDLK_HOME, VK_HOME},           {SDLK_END, VK_END},
    {SDLK_PAGEUP, VK_PRIOR},        {SDLK_PAGEDOWN, VK_NEXT},       {SDLK_LEFT, VK_LEFT},
    {SDLK_RIGHT, VK_RIGHT},         {SDLK_UP, VK_UP},               {SDLK_DOWN, VK_DOWN},
    {SDLK_LSHIFT, VK_SHIFT},        {SDLK_RSHIFT, VK_SHIFT},        {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},       {SDLK_LALT, VK_MENU},           {SDLK_RALT, VK_MENU},
    {SDLK_CAPSLOCK, VK_CAPITAL},    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_PAUSE, VK_PAUSE},         {SDLK_PRINTSCREEN, VK_SNAPSHOT}, {SDLK_APPLICATION, VK_APPS},
    {SDLK_LGUI, VK_LWIN},           {SDLK_RGUI, VK_RWIN},           {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_MINUS, VK_SUBTRACT},  {SDLK_KP_PLUS, VK_ADD},
    {SDLK_HELP, VK_HELP},
};

// The keypad with Num Lock off: the navigation keys printed on it.
const KeyCode kKeypadNavigation[] = {
    {SDLK_KP_0, VK_INSERT}, {SDLK_KP_1, VK_END},   {SDLK_KP_2, VK_DOWN},  {SDLK_KP_3, VK_NEXT},
    {SDLK_KP_4, VK_LEFT},   {SDLK_KP_5, VK_CLEAR}, {SDLK_KP_6, VK_RIGHT}, {SDLK_KP_7, VK_HOME},
    {SDLK_KP_8, VK_UP},     {SDLK_KP_9, VK_PRIOR}, {SDLK_KP_PERIOD, VK_DELETE},
};

}  // namespace

UINT VirtualKeyOf(const SDL_Keysym &key) {
    SDL_Keycode k = key.sym;
    if (k >= SDLK_a && k <= SDLK_z) return UINT('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return UINT('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return UINT(VK_F1 + (k - SDLK_F1));
    if ((key.mod & KMOD_NUM) == 0) {
        for (const KeyCode &c : kKeypadNavigation)
            if (c.key == k) return c.vk;
    }
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return UINT(VK_NUMPAD0 + 1 + (k - SDLK_KP_1));
    if (k == SDLK_KP_0) return VK_NUMPAD0;
    if (k == SDLK_KP_PERIOD) return VK_DECIMAL;
    for (const KeyCode &c : kKeys)
        if (c.key == k) return c.vk;
    return 0;
}

}  // namespace w32::sdl
