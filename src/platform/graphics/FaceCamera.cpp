#include "platform/graphics/FaceCamera.h"

#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"

void FaceCamera::LateUpdate() {
  // Parallel to the screen: a world canvas is read from behind its +z, as the camera looks.
  if (const Camera* camera = Camera::main()) transform().SetRotation(camera->transform().rotation());
}
