#include "garage/GarageViews.h"

#include "platform/core/GameObject.h"

GameObject* BuildShowroom() { return GameObject::Create("Showroom"); }
