#include "garage/GarageStyle.h"
#include "garage/GarageViews.h"
#include "garage/MenuViewBase.h"
#include "platform/core/GameObject.h"

MenuViewBase* BuildVehicleUpgradeView(Transform& viewsRoot) {
  return garage::CreateView("Vehicle Upgrade View", viewsRoot, "")->AddComponent<MenuViewBase>();
}
