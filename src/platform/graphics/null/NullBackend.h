// The headless backend: draws nothing, reads back nothing. Everything above it (cameras, culling,
// visibility flags, render targets, OnWillRenderObject, UI layout) runs exactly as with a window.
#pragma once

#include <memory>

#include "platform/graphics/RenderBackend.h"

std::unique_ptr<RenderBackend> CreateNullBackend();
