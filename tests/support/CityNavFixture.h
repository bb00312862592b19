#pragma once
// The game's city and its navigation mesh, generated once per test program and shared by the suites that
// only read them (both are immutable after the build; the mesh's query state is used from one thread).

#include <memory>

#include "city/CityLayout.h"
#include "platform/nav/NavMesh.h"

class CityNavFixture {
 public:
  static const CityLayout& City();
  static const NavMesh& Mesh();
  /// A fresh mesh of the city, for tests that hand it over to the engine.
  static std::shared_ptr<NavMesh> BuildMesh();
};
