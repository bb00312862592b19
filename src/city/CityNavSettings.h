#pragma once
// How the city's drivable surface becomes its navigation mesh. The streets are long straight strips
// meeting at right angles: a few large polygons per street cover them, and every polygon fewer is one
// node fewer for each path search the traffic and the police run.

#include "platform/nav/NavMesh.h"

NavMeshBuildSettings CityNavSettings();
