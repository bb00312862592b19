// Turns SDL's events into input state: keys, gamepad sticks and triggers, mouse and touch pointers.
// Used by the window; SDL itself stays out of every header.
#pragma once

union SDL_Event;

/// `width` and `height` are the window's drawable size (touch positions arrive normalised).
void FeedSdlEvent(const SDL_Event& event, int width, int height);
