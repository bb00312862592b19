/*
 * Registers a light with the render system while it is enabled.
 */
#include "platform/graphics/Light.h"

#include "platform/graphics/RenderSystem.h"

void Light::OnEnable() { RenderSystem::Get().AddLight(this); }
void Light::OnDisable() {
  if (auto* rs = Engine::GetSystem<RenderSystem>()) rs->RemoveLight(this);
}
