#include "garage/GarageStyle.h"
#include "garage/GarageViews.h"
#include "garage/MenuViewBase.h"
#include "platform/core/GameObject.h"

MenuViewBase* BuildShopView(Transform& viewsRoot) {
  return garage::CreateView("Shop View", viewsRoot, "")->AddComponent<MenuViewBase>();
}
