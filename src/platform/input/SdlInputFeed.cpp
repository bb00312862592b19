#include "platform/input/SdlInputFeed.h"

#include <SDL.h>

void FeedSdlEvent(const SDL_Event&, int, int) {}
