// The narrow contract between the renderer and a drawing backend. The render system culls, sorts and
// batches; a backend only turns these lists into pixels (OpenGL) or into nothing (null).
//
// Conventions: view matrices are the cameras' world-to-camera matrices in the GL convention (camera
// space right-handed, looking down -z), projections map to GL clip space (-w..w on every axis).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/graphics/Color.h"
#include "platform/graphics/Mesh.h"

class Mesh;
class Material;
class Texture;
class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

/// One mesh drawn with one material at one place. Runs of items with the same mesh and material are
/// drawn as one instanced call.
struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  glm::mat4 model{1.0f};
  int subMesh = 0;
  float depth = 0.0f;  // distance along the view, for sorting blended items
  Bounds bounds;       // world box of the renderer, for culling against the sun's shadow box
};

/// Geometry rebuilt every frame (particles): camera-facing quads with vertex colours.
struct DynamicVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};
struct DynamicDraw {
  const Material* material = nullptr;
  std::vector<DynamicVertex> vertices;  // quads: four vertices each, drawn as two triangles
  float depth = 0.0f;
};

struct LightData {
  bool directional = true;
  glm::vec3 direction{0, -1, 0};  // directional: the way the light travels
  glm::vec3 position{0.0f};       // point
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;
};

/// Sky, ambient light and fog of the scene.
struct Environment {
  Color skyZenith = Color::Hex(0x3a78c9);
  Color skyHorizon = Color::Hex(0xbcd6ee);
  Color skyGround = Color::Hex(0x6b7078);
  Color ambientSky = Color(0.55f, 0.62f, 0.75f);
  Color ambientGround = Color(0.32f, 0.30f, 0.28f);
  bool fog = true;
  Color fogColor = Color::Hex(0xbcd6ee);
  float fogStart = 60.0f;
  float fogEnd = 420.0f;
};

/// UI geometry, built by the canvases: textured, vertex-coloured triangles in canvas units.
struct UiVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
  glm::vec4 mask;  // canvas units: round (centre, radius, 1) or rectangular (centre, half width, -half height)
  float kind;      // 0 sprite texture, 1 font distance field, 2 plain colour
};
/// One binding of textures: sprites of one texture, text of one font and plain quads mix freely in it, so a
/// panel full of labels needs no texture switch. The GL backend draws it in runs of one kind and mask.
struct UiCommand {
  const Texture* texture = nullptr;  // the sprite texture, null until a sprite needs one
  const Texture* font = nullptr;     // the font atlas, null until text needs one
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};
struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiCommand> commands;
  /// Canvas units to clip space for screen canvases (an orthographic matrix); world-space canvases are
  /// given theirs per camera (WorldUiDraw).
  glm::mat4 matrix{1.0f};
  bool empty() const { return commands.empty(); }
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

/// A world-space canvas in one camera's pass: depth-tested against the scene, not writing depth.
struct WorldUiDraw {
  const UiDrawList* list = nullptr;
  glm::mat4 matrix{1.0f};  // canvas units to this camera's clip space
};

/// One camera's pass.
struct RenderPass {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color background = Color::Black();
  RenderTexture* target = nullptr;    // null: the screen
  glm::vec4 viewport{0, 0, 1, 1};     // normalised x, y, width, height
  bool invertCulling = false;
  bool pixelLights = true;            // point lights drawn per pixel
  float shadowDistance = 0.0f;        // sun shadows this far from the camera; 0 none
  bool fromAbove = false;             // orthographic, looking straight down (a map): upright walls show no pixels
  const Environment* environment = nullptr;
  std::vector<LightData> lights;      // the first directional one is the sun
  std::vector<DrawItem> opaque;       // grouped by material, then mesh
  std::vector<DrawItem> blended;      // far to near
  std::vector<DynamicDraw> dynamic;   // far to near, after blended meshes
  std::vector<WorldUiDraw> worldUi;
};

struct RenderStats {
  int drawCalls = 0;
  int passes = 0;
  int instances = 0;
  int triangles = 0;
  int stateChanges = 0;  // program, texture and blend-state switches
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* name() const = 0;
  virtual bool drawsPixels() const = 0;
  /// The backend reads the passes' draw lists. When it does not (headless), the renderer builds none:
  /// it neither culls, sorts nor batches, and answers visibility when asked (Renderer::isVisible).
  virtual bool readsDrawLists() const { return true; }
  /// The device draws on the CPU (a software GL): every pixel and triangle is dear, so the game starts at
  /// its lowest detail there.
  virtual bool softwareRasterizer() const { return false; }
  /// Starts a frame of a screen of this size in pixels.
  virtual void BeginFrame(int width, int height) = 0;
  virtual void DrawPass(const RenderPass& pass) = 0;
  /// Screen-space UI, drawn over everything in the order given.
  virtual void DrawScreenUi(const UiDrawList& list) = 0;
  virtual void EndFrame() = 0;
  /// The coming frame is read back (a screenshot): its window shows its own picture, even where the world
  /// is otherwise shown a frame behind (RenderSettings::worldFrameBehind).
  virtual void ShowNextFrameInStep() {}
  /// The pixels of the screen (target null) or of a render texture, RGBA8, top row first.
  virtual bool ReadPixels(const RenderTexture* target, int& width, int& height, std::vector<uint8_t>& rgba) = 0;
  /// Counts of the last finished frame.
  const RenderStats& lastFrameStats() const { return lastStats_; }

 protected:
  RenderStats stats_;
  RenderStats lastStats_;
};

/// The headless backend (graphics/null/): draws nothing. With `countDraws` it is handed every pass's
/// draw lists and counts them as the GL backend would batch them (for benchmarks of that work); without
/// it, the renderer skips building them.
std::unique_ptr<RenderBackend> CreateNullBackend(bool countDraws = false);
