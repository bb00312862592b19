// The OpenGL 3.3 core / GLES 3.0 drawing backend. Needs a current GL context (made by the window).
// Implemented: instanced batches by material and mesh, sun + ambient + four point lights, linear fog,
// sky gradient, car paint clear coat, mirror sampling, particles, distance-field text, render targets,
// inverted culling, pixel read-back.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/RenderBackend.h"

/// Null (logged) when the context lacks what the backend needs or a shader fails to build. Into a window
/// without a depth buffer every screen pass draws offscreen and is copied to it.
/// `beforeFrame`, when given, runs as each frame begins, before anything is drawn (the window shows a
/// frame still waiting to be shown).
std::unique_ptr<RenderBackend> CreateGlBackend(bool gles, bool windowDepth = true,
                                               std::function<void()> beforeFrame = {});

/// A GL that draws on the CPU (llvmpipe, softpipe, SwiftShader), told by its renderer string.
bool IsCpuRenderer(const std::string& glRenderer);
