// The builders of the garage's views and showroom, one per view family. The menu scene calls each once,
// links the views into the menu's chain and puts them in the main menu manager's list. Every builder
// makes its view's full-screen object under `viewsRoot` (see GarageStyle) and returns the view.
#pragma once

class GameObject;
class MenuViewBase;
class Transform;

/// The showroom at the world's origin: the floor (ready for a mirror), the garage's lights, the turntable's
/// spawn point and the Spawner that puts the chosen vehicle on it. Returns the showroom's root.
GameObject* BuildShowroom();

/// Browsing, buying and test-driving the active mode's vehicles.
MenuViewBase* BuildVehicleSelectionView(Transform& viewsRoot);
/// The hub of an owned vehicle: upgrades, tuning parts and colours; its next button starts the game.
MenuViewBase* BuildVehicleManageView(Transform& viewsRoot);
/// The three upgrade bars of the chosen vehicle (with the scene's UpgradeManager).
MenuViewBase* BuildVehicleUpgradeView(Transform& viewsRoot);
/// The shop: rewarded cash (with the scene's ShopManager). The menu adds its shop buttons to
/// ShopManager::Instance()->shopButtons.
MenuViewBase* BuildShopView(Transform& viewsRoot);

/// The customise view (one button per tuning slot and the wheels) and its part-select menu, with the
/// scene's CustomizingManager. Both null while the garage has no parts to offer.
struct CustomizeViews {
  MenuViewBase* customizeView = nullptr;
  MenuViewBase* partSelectMenu = nullptr;
};
CustomizeViews BuildVehicleCustomizeViews(Transform& viewsRoot);

/// The colour views: the slot to paint, then the swatches. Both null while the garage has no paint.
struct ColorViews {
  MenuViewBase* colorMenu = nullptr;
  MenuViewBase* coloringMenu = nullptr;
};
ColorViews BuildVehicleColorViews(Transform& viewsRoot);
