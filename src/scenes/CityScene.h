// The "City" scene: the whole city alone with a slow camera flight, first along a row of every car, then
// at chase height down a street, then high over the rooftops.
#pragma once

void BuildCityScene();
