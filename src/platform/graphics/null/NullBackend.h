// The headless backend: draws nothing, reads back nothing. Cameras, render targets, OnWillRenderObject,
// UI layout and visibility behave as with a window; the draw lists nobody reads are not built, unless
// the backend is made to count them.
#pragma once

#include "platform/graphics/RenderBackend.h"

// CreateNullBackend(), declared beside the backend contract, makes it.
