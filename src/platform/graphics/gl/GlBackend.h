// The OpenGL 3.3 core / GLES 3.0 drawing backend. Needs a current GL context (made by the window).
// Implemented: instanced batches by material and mesh, sun + ambient + four point lights, linear fog,
// sky gradient, car paint clear coat, mirror sampling, particles, distance-field text, render targets,
// inverted culling, pixel read-back.
#pragma once

#include <memory>

#include "platform/graphics/RenderBackend.h"

/// Null (logged) when the context lacks what the backend needs or a shader fails to build.
std::unique_ptr<RenderBackend> CreateGlBackend(bool gles);
