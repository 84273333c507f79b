/* Preloaded into the sdl host by scripts/bench-system: notes when the window
   surface first shows the clock (a pixel of its pure red hour marks), in
   milliseconds after UHR_T0 (nanoseconds of the real-time clock, taken just
   before exec) and after the screen's window was made, into the file
   UHR_FIRST_FRAME: "FROM_EXEC FROM_WINDOW LOADED VIDEO WINDOW", the last
   three the phases before it, each in milliseconds after exec: the
   libraries loaded (this library's constructor), SDL's video subsystem
   started, and SDL_CreateWindow returned. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int noted;
static long long windowMade, loaded, videoStarted;

static long long Nanoseconds(const struct timespec* t) { return (long long)t->tv_sec * 1000000000LL + t->tv_nsec; }

static long long Now(void) {
    struct timespec when;
    clock_gettime(CLOCK_REALTIME, &when);
    return Nanoseconds(&when);
}

__attribute__((constructor)) static void Loaded(void) { loaded = Now(); }

int SDL_InitSubSystem(Uint32 flags) {
    static int (*real)(Uint32);
    if (!real) real = (int (*)(Uint32))dlsym(RTLD_NEXT, "SDL_InitSubSystem");
    int result = real(flags);
    if (flags & SDL_INIT_VIDEO) videoStarted = Now();
    return result;
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    static SDL_Window* (*real)(const char*, int, int, int, int, Uint32);
    if (!real) real = (SDL_Window * (*)(const char*, int, int, int, int, Uint32)) dlsym(RTLD_NEXT, "SDL_CreateWindow");
    SDL_Window* window = real(title, x, y, w, h, flags);
    struct timespec when;
    clock_gettime(CLOCK_REALTIME, &when);
    windowMade = Nanoseconds(&when);
    return window;
}

static void Note(SDL_Window* window, const struct timespec* when) {
    if (noted) return;
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || s->format->BytesPerPixel != 4) return;
    Uint32 red = SDL_MapRGB(s->format, 255, 0, 0) & 0xFFFFFF;
    int found = 0;
    for (int y = 0; y < s->h && !found; ++y) {
        const Uint32* row = (const Uint32*)((const Uint8*)s->pixels + (size_t)y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] & 0xFFFFFF) == red) {
                found = 1;
                break;
            }
        }
    }
    if (!found) return;
    noted = 1;
    const char* t0 = getenv("UHR_T0");
    const char* path = getenv("UHR_FIRST_FRAME");
    if (!t0 || !path) return;
    long long now = Nanoseconds(when);
    FILE* f = fopen(path, "w");
    if (!f) return;
    long long exec = atoll(t0);
    fprintf(f, "%.1f %.1f %.1f %.1f %.1f\n", (now - exec) / 1e6, (now - windowMade) / 1e6, (loaded - exec) / 1e6,
            (videoStarted - exec) / 1e6, (windowMade - exec) / 1e6);
    fclose(f);
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static int (*real)(SDL_Window*, const SDL_Rect*, int);
    if (!real) real = (int (*)(SDL_Window*, const SDL_Rect*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    int result = real(window, rects, count);
    struct timespec when;
    clock_gettime(CLOCK_REALTIME, &when);
    /* A refused update leaves the surface to the program, which asks for
       the new one itself once it has kept the pixels of the old. */
    if (result == 0) Note(window, &when);
    return result;
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static int (*real)(SDL_Window*);
    if (!real) real = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    int result = real(window);
    struct timespec when;
    clock_gettime(CLOCK_REALTIME, &when);
    /* A refused update leaves the surface to the program, which asks for
       the new one itself once it has kept the pixels of the old. */
    if (result == 0) Note(window, &when);
    return result;
}
