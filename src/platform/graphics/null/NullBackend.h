// The headless backend: draws nothing, reads back nothing. Everything above it (cameras, culling,
// visibility flags, render targets, OnWillRenderObject, UI layout) runs exactly as with a window.
#pragma once

#include "platform/graphics/RenderBackend.h"

// CreateNullBackend(), declared beside the backend contract, makes it.
