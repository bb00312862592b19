#include "scenes/GalleryScene.h"

#include "platform/core/GameObject.h"

void BuildGalleryScene() { GameObject::Create("Gallery"); }
