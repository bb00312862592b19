// Scenes that are still shells: each builds its fixed objects and little else until the game fills it.
#pragma once

#include "scenes/CityScene.h"

void BuildPreloaderScene();
