#include "city/CityNavSettings.h"

NavMeshBuildSettings CityNavSettings() {
  NavMeshBuildSettings s;
  // Layer regions follow the strips instead of growing round each intersection; the watershed split gave
  // about half again as many polygons here.
  s.partition = NavMeshPartition::Layers;
  // A street between two intersections stays one polygon however long it is.
  s.maxEdgeLength = 0.0f;
  // Below the erosion (1.5 m): the rounded inner corners of the intersections lose their many short
  // edges, and the mesh still never reaches past a kerb.
  s.maxSimplificationError = 1.0f;
  // Sixteen tiles of the city's size: fewer seams cutting the streets, still enough tiles for the build
  // threads.
  s.tileSize = 256.0f;
  return s;
}
