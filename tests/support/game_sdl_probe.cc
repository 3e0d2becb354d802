// Built only by the GameCode.CannotIncludeSdl test, which expects this to
// fail: game code sees the engine's headers, never SDL's.
#include <SDL.h>

int game_sdl_probe() {
    return SDL_GetTicks() > 0 ? 1 : 0;
}
