// host_sdl.cpp -- the SDL2 host: window and picture at 4:3, set-1 keyboard, INT 33h mouse,
// game-port sticks, the DSP's audio device, and the window-close request.
#include "platform/host/sdl/host_sdl.h"
#include "platform/dos/mousedrv.h"
#include "platform/host/host.h"
#include "platform/pc/gameport.h"
#include "platform/pc/kbc.h"
#include "platform/pc/pc.h"
#include "platform/pc/vga.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A set-1 code; bit 8 marks the grey keys that arrive behind an 0xE0 prefix.
static const int SDLHOST_GREY = 0x100;

struct sdlhost_key {
    SDL_Scancode sdl;
    int set1;
};

static const sdlhost_key sdlhost_keys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_ENTER, SDLHOST_GREY | 0x1C}, {SDL_SCANCODE_RCTRL, SDLHOST_GREY | 0x1D},
    {SDL_SCANCODE_KP_DIVIDE, SDLHOST_GREY | 0x35}, {SDL_SCANCODE_PRINTSCREEN, SDLHOST_GREY | 0x37},
    {SDL_SCANCODE_RALT, SDLHOST_GREY | 0x38}, {SDL_SCANCODE_HOME, SDLHOST_GREY | 0x47},
    {SDL_SCANCODE_UP, SDLHOST_GREY | 0x48}, {SDL_SCANCODE_PAGEUP, SDLHOST_GREY | 0x49},
    {SDL_SCANCODE_LEFT, SDLHOST_GREY | 0x4B}, {SDL_SCANCODE_RIGHT, SDLHOST_GREY | 0x4D},
    {SDL_SCANCODE_END, SDLHOST_GREY | 0x4F}, {SDL_SCANCODE_DOWN, SDLHOST_GREY | 0x50},
    {SDL_SCANCODE_PAGEDOWN, SDLHOST_GREY | 0x51}, {SDL_SCANCODE_INSERT, SDLHOST_GREY | 0x52},
    {SDL_SCANCODE_DELETE, SDLHOST_GREY | 0x53}, {SDL_SCANCODE_LGUI, SDLHOST_GREY | 0x5B},
    {SDL_SCANCODE_RGUI, SDLHOST_GREY | 0x5C}, {SDL_SCANCODE_APPLICATION, SDLHOST_GREY | 0x5D},
};

struct sdlhost_stick {
    SDL_GameController* controller;
    SDL_Joystick* joystick;         // the controller's own, or a plain joystick
    SDL_JoystickID id;
};

static SDL_Window* sdlhost_window;
static SDL_Renderer* sdlhost_renderer;
static SDL_Texture* sdlhost_texture;
static SDL_AudioDeviceID sdlhost_audio;
static int sdlhost_audio_silence;   // the sample byte of silence in the opened format
static int sdlhost_audio_frame = 1; // bytes of one sample in every channel
static int sdlhost_audio_warned;
static int sdlhost_exit_hooked;     // sdlhost_shutdown registered with atexit
static uint8_t sdlhost_down[SDL_NUM_SCANCODES]; // keys whose make was sent
static sdlhost_stick sdlhost_sticks[2];
static float sdlhost_mouse_rest_x, sdlhost_mouse_rest_y; // motion below one pixel
static int sdlhost_mouse_taps;      // buttons pressed since the last poll: shown down once
static int sdlhost_picture_lines = 240; // lines of the last picture shown (200 in Mode 13h)
static int sdlhost_have_picture;    // the texture holds a picture
static int sdlhost_redraw = 1;      // the window needs drawing even if the picture is the same
// Where each 8-bit component goes in a texture pixel of the renderer's own format.
static int sdlhost_r_shift = 16, sdlhost_g_shift = 8, sdlhost_b_shift = 0;
static uint32_t sdlhost_alpha = 0xFF000000u;
// Fullscreen made by hand: the window's place and size before it, to go back to.
static int sdlhost_full;
static SDL_Rect sdlhost_windowed = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720};

static int sdlhost_set1_of(SDL_Scancode sc)
{
    for (const sdlhost_key& k : sdlhost_keys)
        if (k.sdl == sc)
            return k.set1;
    return 0;
}

static void sdlhost_send(SDL_Scancode sc, int down)
{
    int code = sdlhost_set1_of(sc);
    if (!code)
        return;
    if (code & SDLHOST_GREY)
        kbc_feed(0xE0);
    kbc_feed((uint8_t)((code & 0x7F) | (down ? 0 : 0x80)));
    sdlhost_down[sc] = down ? 1 : 0;
}

static void sdlhost_release_all()
{
    for (int sc = 0; sc < SDL_NUM_SCANCODES; sc++)
        if (sdlhost_down[sc])
            sdlhost_send((SDL_Scancode)sc, 0);
}

// Where the picture goes in the window: 4:3 at the largest whole multiple of 320x240 that
// fits, or shrunk to fit a window smaller than that.
static SDL_Rect sdlhost_picture_rect()
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlhost_renderer, &w, &h);
    int scale = w / 320 < h / 240 ? w / 320 : h / 240;
    SDL_Rect r;
    if (scale >= 1) {
        r.w = 320 * scale;
        r.h = 240 * scale;
    } else if (w * 3 < h * 4) {
        r.w = w;
        r.h = w * 3 / 4;
    } else {
        r.h = h;
        r.w = h * 4 / 3;
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

static void sdlhost_present()
{
    if (!sdlhost_renderer)
        return;
    // An unchanged picture in an unchanged window is left on the screen as it is: an idle
    // menu costs a comparison, not a redraw.
    int changed = pcvga_picture_changed() || !sdlhost_have_picture;
    if (changed) {
        void* pixels = nullptr;
        int pitch = 0, w = 0, h = 0;
        sdlhost_have_picture = 0;
        if (SDL_LockTexture(sdlhost_texture, nullptr, &pixels, &pitch) == 0) {
            sdlhost_have_picture = pcvga_decode_xrgb((uint32_t*)pixels, pitch, sdlhost_r_shift, sdlhost_g_shift,
                                                     sdlhost_b_shift, sdlhost_alpha, &w, &h);
            SDL_UnlockTexture(sdlhost_texture);
        }
        if (sdlhost_have_picture)
            sdlhost_picture_lines = h;
    }
    if (changed || sdlhost_redraw) {
        sdlhost_redraw = 0;
        SDL_SetRenderDrawColor(sdlhost_renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdlhost_renderer);
        if (sdlhost_have_picture) {
            // Mode 13h's 200 lines fill the same 4:3 picture, as on a monitor.
            SDL_Rect src = {0, 0, 320, sdlhost_picture_lines};
            SDL_Rect dst = sdlhost_picture_rect();
            SDL_RenderCopy(sdlhost_renderer, sdlhost_texture, &src, &dst);
        }
        SDL_RenderPresent(sdlhost_renderer);
    }
    // Screens drawn outside the frame loop (the boot screen) are shown without an input poll;
    // pumping here keeps the desktop from calling the window hung. The events wait for the poll.
    SDL_PumpEvents();
}

static void sdlhost_close_stick(int i)
{
    sdlhost_stick* s = &sdlhost_sticks[i];
    if (s->controller)
        SDL_GameControllerClose(s->controller);
    else if (s->joystick)
        SDL_JoystickClose(s->joystick);
    memset(s, 0, sizeof *s);
    gameport_set_stick(i, nullptr);
}

static void sdlhost_open_stick(int device)
{
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
    int slot = -1;
    for (int i = 0; i < 2; i++) {
        if ((sdlhost_sticks[i].joystick && sdlhost_sticks[i].id == id))
            return;
        if (!sdlhost_sticks[i].joystick && slot < 0)
            slot = i;
    }
    if (slot < 0)
        return;
    sdlhost_stick* s = &sdlhost_sticks[slot];
    if (SDL_IsGameController(device)) {
        s->controller = SDL_GameControllerOpen(device);
        s->joystick = s->controller ? SDL_GameControllerGetJoystick(s->controller) : nullptr;
    }
    // A pad whose mapping will not open still works as a plain stick.
    if (!s->joystick)
        s->joystick = SDL_JoystickOpen(device);
    if (!s->joystick) {
        memset(s, 0, sizeof *s);
        return;
    }
    s->id = SDL_JoystickInstanceID(s->joystick);
}

static int sdlhost_axis_count(int value)
{
    float v = value / 32767.0f;
    if (v < -1.0f)
        v = -1.0f;
    if (v > 1.0f)
        v = 1.0f;
    float count = GAMEPORT_CENTRE + v * GAMEPORT_SWING;
    return (int)(count + (count >= 0 ? 0.5f : -0.5f));
}

static void sdlhost_update_sticks()
{
    for (int i = 0; i < 2; i++) {
        sdlhost_stick* s = &sdlhost_sticks[i];
        if (!s->joystick)
            continue;
        int x, y, buttons = 0;
        if (s->controller) {
            SDL_GameController* c = s->controller;
            x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
            y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
            // The d-pad pushes the stick all the way.
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT))
                x = -32767;
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
                x = 32767;
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP))
                y = -32767;
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN))
                y = 32767;
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A))
                buttons |= 1;
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_B))
                buttons |= 2;
        } else {
            x = SDL_JoystickNumAxes(s->joystick) > 0 ? SDL_JoystickGetAxis(s->joystick, 0) : 0;
            y = SDL_JoystickNumAxes(s->joystick) > 1 ? SDL_JoystickGetAxis(s->joystick, 1) : 0;
            // Pads without a mapping often report their d-pad as a hat.
            Uint8 hat = SDL_JoystickNumHats(s->joystick) > 0 ? SDL_JoystickGetHat(s->joystick, 0)
                                                             : SDL_HAT_CENTERED;
            if (hat & SDL_HAT_LEFT)
                x = -32767;
            if (hat & SDL_HAT_RIGHT)
                x = 32767;
            if (hat & SDL_HAT_UP)
                y = -32767;
            if (hat & SDL_HAT_DOWN)
                y = 32767;
            if (SDL_JoystickGetButton(s->joystick, 0))
                buttons |= 1;
            if (SDL_JoystickGetButton(s->joystick, 1))
                buttons |= 2;
        }
        gameport_stick stick = {1, sdlhost_axis_count(x), sdlhost_axis_count(y), buttons};
        gameport_set_stick(i, &stick);
    }
}

static void sdlhost_mouse_motion(int xrel, int yrel)
{
    // Window pixels to screen pixels of the 320-wide picture.
    SDL_Rect r = sdlhost_picture_rect();
    if (r.w <= 0 || r.h <= 0)
        return;
    sdlhost_mouse_rest_x += xrel * 320.0f / r.w;
    sdlhost_mouse_rest_y += yrel * (float)sdlhost_picture_lines / r.h;
    int dx = (int)sdlhost_mouse_rest_x;
    int dy = (int)sdlhost_mouse_rest_y;
    sdlhost_mouse_rest_x -= dx;
    sdlhost_mouse_rest_y -= dy;
    if (dx || dy)
        mousedrv_host_motion(dx, dy);
}

// Alt+Enter. Fullscreen is a borderless window over the whole display, made and undone by
// hand: with or without a window manager the window really takes that size, and the picture
// is fitted to the size the window reports, so it is always whole.
static void sdlhost_toggle_fullscreen()
{
    if (!sdlhost_full) {
        SDL_Rect bounds;
        int display = SDL_GetWindowDisplayIndex(sdlhost_window);
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0)
            return;
        SDL_GetWindowPosition(sdlhost_window, &sdlhost_windowed.x, &sdlhost_windowed.y);
        SDL_GetWindowSize(sdlhost_window, &sdlhost_windowed.w, &sdlhost_windowed.h);
        SDL_SetWindowBordered(sdlhost_window, SDL_FALSE);
        SDL_SetWindowResizable(sdlhost_window, SDL_FALSE);
        SDL_SetWindowPosition(sdlhost_window, bounds.x, bounds.y);
        SDL_SetWindowSize(sdlhost_window, bounds.w, bounds.h);
        SDL_RaiseWindow(sdlhost_window);
        sdlhost_full = 1;
    } else {
        SDL_SetWindowBordered(sdlhost_window, SDL_TRUE);
        SDL_SetWindowResizable(sdlhost_window, SDL_TRUE);
        SDL_SetWindowSize(sdlhost_window, sdlhost_windowed.w, sdlhost_windowed.h);
        SDL_SetWindowPosition(sdlhost_window, sdlhost_windowed.x, sdlhost_windowed.y);
        sdlhost_full = 0;
    }
    sdlhost_redraw = 1;
}

static void sdlhost_poll()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            pc_request_quit();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Scancode sc = e.key.keysym.scancode;
            int alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            // A key the game saw go down always gets its break, whatever is held now: Enter
            // released while Alt is down would otherwise stay held in the game.
            if (e.type == SDL_KEYUP) {
                if (sdlhost_down[sc])
                    sdlhost_send(sc, 0);
                break;
            }
            if (sc == SDL_SCANCODE_RETURN && alt) {
                // Alt+Enter belongs to the host.
                if (!e.key.repeat)
                    sdlhost_toggle_fullscreen();
                break;
            }
            // Held keys repeat their make code, as a keyboard's typematic does.
            sdlhost_send(sc, 1);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                sdlhost_release_all();
            // Anything that may have spoilt or resized the window's picture draws it again.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESIZED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                sdlhost_redraw = 1;
            break;
        case SDL_MOUSEMOTION:
            sdlhost_mouse_motion(e.motion.xrel, e.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button >= SDL_BUTTON_LEFT && e.button.button <= SDL_BUTTON_RIGHT)
                sdlhost_mouse_taps |= SDL_BUTTON(e.button.button);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_JOYDEVICEADDED:
            sdlhost_open_stick(e.jdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            for (int i = 0; i < 2; i++)
                if (sdlhost_sticks[i].joystick && sdlhost_sticks[i].id == e.jdevice.which)
                    sdlhost_close_stick(i);
            // A third stick plugged in while both ports were taken gets the free port.
            for (int d = 0; d < SDL_NumJoysticks(); d++)
                sdlhost_open_stick(d);
            break;
        default:
            break;
        }
    }
    // The driver only reports what is down when asked, so a click (a touchpad tap) that
    // begins and ends between two polls is shown down for one poll rather than lost.
    uint32_t mouse = SDL_GetMouseState(nullptr, nullptr) | (uint32_t)sdlhost_mouse_taps;
    sdlhost_mouse_taps = 0;
    int buttons = 0;
    if (mouse & SDL_BUTTON_LMASK)
        buttons |= 1;
    if (mouse & SDL_BUTTON_RMASK)
        buttons |= 2;
    if (mouse & SDL_BUTTON_MMASK)
        buttons |= 4;
    mousedrv_host_buttons(buttons);
    sdlhost_update_sticks();
    // Without an audio device the card keeps playing into nothing.
    if (!sdlhost_audio)
        host_audio_pop(nullptr, host_audio_queued());
}

static void sdlhost_audio_callback(void* user, Uint8* stream, int len)
{
    (void)user;
    uint32_t got = host_audio_pop(stream, (uint32_t)len);
    if (got < (uint32_t)len)
        memset(stream + got, sdlhost_audio_silence, (size_t)len - got);
    // The card is paced by the system clock and the device by its own, and a device may stall:
    // what piles up beyond four callbacks is dropped, whole frames at a time, so the sound
    // never drifts behind the game.
    uint32_t queued = host_audio_queued();
    if (queued > 4 * (uint32_t)len) {
        uint32_t drop = queued - 2 * (uint32_t)len;
        host_audio_pop(nullptr, drop - drop % (uint32_t)sdlhost_audio_frame);
    }
}

static void sdlhost_audio_close()
{
    if (sdlhost_audio) {
        SDL_CloseAudioDevice(sdlhost_audio);
        sdlhost_audio = 0;
    }
}

static int sdlhost_audio_open(int rate, int bits, int channels)
{
    sdlhost_audio_close();
    if (rate > 0 && (bits == 8 || bits == 16) && (channels == 1 || channels == 2) &&
        (SDL_WasInit(SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)) {
        SDL_AudioSpec want, have;
        SDL_zero(want);
        want.freq = rate;
        want.format = bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        want.channels = (Uint8)channels;
        // About 25 ms a callback: well inside the lead the card keeps queued, so a device
        // that asks for two buffers at once when it starts still finds them.
        int samples = 64;
        while (samples < 4096 && samples * 2 <= rate / 40)
            samples *= 2;
        want.samples = (Uint16)samples;
        want.callback = sdlhost_audio_callback;
        sdlhost_audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (sdlhost_audio) {
            sdlhost_audio_silence = bits == 8 ? 0x80 : 0;
            sdlhost_audio_frame = bits / 8 * channels;
            SDL_PauseAudioDevice(sdlhost_audio, 0);
            return 1;
        }
    }
    if (!sdlhost_audio_warned) {
        fprintf(stderr, "No audio device: the sound card runs with its output discarded (%s)\n",
                SDL_GetError());
        sdlhost_audio_warned = 1;
    }
    return 0;
}

static void sdlhost_shutdown()
{
    sdlhost_audio_close();
    for (int i = 0; i < 2; i++)
        sdlhost_close_stick(i);
    if (sdlhost_texture)
        SDL_DestroyTexture(sdlhost_texture);
    if (sdlhost_renderer)
        SDL_DestroyRenderer(sdlhost_renderer);
    if (sdlhost_window)
        SDL_DestroyWindow(sdlhost_window);
    sdlhost_texture = nullptr;
    sdlhost_renderer = nullptr;
    sdlhost_window = nullptr;
    mousedrv_set_present(0);
    host_set(nullptr);
    SDL_Quit();
}

static int sdlhost_shift_of(uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        shift++;
    }
    return shift;
}

// The renderer's own 32-bit format, so the picture is uploaded as it is, never converted
// again; the component places are set to match. XRGB when the renderer offers none.
static uint32_t sdlhost_native_format()
{
    uint32_t chosen = SDL_PIXELFORMAT_RGB888;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlhost_renderer, &info) == 0) {
        for (uint32_t i = 0; i < info.num_texture_formats; i++) {
            uint32_t f = info.texture_formats[i];
            int bpp;
            uint32_t r, g, b, a;
            if (SDL_ISPIXELFORMAT_PACKED(f) && SDL_BYTESPERPIXEL(f) == 4 &&
                SDL_PixelFormatEnumToMasks(f, &bpp, &r, &g, &b, &a) && bpp == 32 &&
                (r == 0xFFu << sdlhost_shift_of(r)) && (g == 0xFFu << sdlhost_shift_of(g)) &&
                (b == 0xFFu << sdlhost_shift_of(b))) {
                chosen = f;
                break;
            }
        }
    }
    int bpp;
    uint32_t r, g, b, a;
    SDL_PixelFormatEnumToMasks(chosen, &bpp, &r, &g, &b, &a);
    sdlhost_r_shift = sdlhost_shift_of(r);
    sdlhost_g_shift = sdlhost_shift_of(g);
    sdlhost_b_shift = sdlhost_shift_of(b);
    sdlhost_alpha = a;
    return chosen;
}

static const host_ops sdlhost_ops = {
    "sdl", sdlhost_poll, sdlhost_present, sdlhost_audio_open, sdlhost_audio_close,
    sdlhost_shutdown,
};

int host_sdl_start(const char* title)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 0;
    // SDL falls back to drivers that draw into memory; without a real screen we stay headless,
    // unless such a driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    int memory_only = driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
    if (!driver || (memory_only && !(asked && strcmp(asked, driver) == 0))) {
        SDL_Quit();
        return 0;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    sdlhost_window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, 960, 720,
                                      SDL_WINDOW_RESIZABLE);
    if (sdlhost_window)
        sdlhost_renderer = SDL_CreateRenderer(sdlhost_window, -1, 0);
    if (sdlhost_renderer)
        sdlhost_texture = SDL_CreateTexture(sdlhost_renderer, sdlhost_native_format(),
                                            SDL_TEXTUREACCESS_STREAMING, 320, 240);
    if (!sdlhost_texture) {
        sdlhost_shutdown();
        return 0;
    }
    SDL_SetWindowMinimumSize(sdlhost_window, 320, 240);
    // Sticks are optional: without the subsystem the game port stays empty.
    SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        sdlhost_open_stick(i);
    memset(sdlhost_down, 0, sizeof sdlhost_down);
    sdlhost_have_picture = 0;
    sdlhost_redraw = 1;
    sdlhost_full = 0;
    // The game draws its own pointer, moved by relative motion; the desktop's would drift
    // away from it.
    SDL_ShowCursor(SDL_DISABLE);
    mousedrv_set_present(1);
    host_set(&sdlhost_ops);
    // The audio thread and the window are closed even when the program ends without
    // calling the host's shutdown.
    if (!sdlhost_exit_hooked) {
        atexit(sdlhost_shutdown);
        sdlhost_exit_hooked = 1;
    }
    return 1;
}
