/*
 * Finds a slot by comparing the name with each entry of slotNames and returning the member at the
 * same index, so both lists must keep one order.
 */
#include "data/CarProfile.h"

CarUpgrade* CarProfile::Slot(std::string_view name) {
  return const_cast<CarUpgrade*>(static_cast<const CarProfile*>(this)->Slot(name));
}

const CarUpgrade* CarProfile::Slot(std::string_view name) const {
  const CarUpgrade* slots[] = {&speedForward,   &driveForce, &health,   &bumperFrontPart, &bumperRearPart,
                               &spoilerPart,    &roofPart,   &hoodPart, &tirePart,        &bodyPart};
  for (std::size_t i = 0; i < slotNames.size(); ++i)
    if (slotNames[i] == name) return slots[i];
  return nullptr;
}
