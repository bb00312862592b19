#include "garage/GarageViews.h"

CustomizeViews BuildVehicleCustomizeViews(Transform&) { return {}; }
