// The crazy taxi mode has no rules of its own yet: its manager can be found like the others and does
// nothing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

class CrazyTaxiModeManager : public Component, public Singleton<CrazyTaxiModeManager> {};
