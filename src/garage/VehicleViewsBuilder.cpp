#include "garage/GarageStyle.h"
#include "garage/GarageViews.h"
#include "garage/MenuViewBase.h"
#include "platform/core/GameObject.h"

MenuViewBase* BuildVehicleSelectionView(Transform& viewsRoot) {
  return garage::CreateView("Vehicle Selection View", viewsRoot, "")->AddComponent<MenuViewBase>();
}

MenuViewBase* BuildVehicleManageView(Transform& viewsRoot) {
  return garage::CreateView("Vehicle Manage View", viewsRoot, "")->AddComponent<MenuViewBase>();
}
