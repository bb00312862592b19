/*
 * Supplies the colour views as a pair of null pointers.
 */
#include "garage/GarageViews.h"

ColorViews BuildVehicleColorViews(Transform&) { return {}; }
