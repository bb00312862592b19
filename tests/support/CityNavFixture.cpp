/*
 * Generates the city layout on first use and builds navigation meshes from its drivable surface,
 * so asking for a mesh first also generates the city.
 */
#include "CityNavFixture.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "city/CityGenerator.h"
#include "city/CityNavSettings.h"

const CityLayout& CityNavFixture::City() {
  static const CityLayout city = [] {
    // Reported problems are only printed; the layout is still returned and used.
    std::vector<std::string> problems;
    CityLayout c = CityGenerator::GenerateFromAssets(problems);
    for (const std::string& p : problems) std::cerr << "city.json: " << p << "\n";
    return c;
  }();
  return city;
}

std::shared_ptr<NavMesh> CityNavFixture::BuildMesh() {
  const CityLayout& city = City();
  std::string error;
  std::shared_ptr<NavMesh> mesh = NavMesh::Build(city.drivableSurface.vertices, city.drivableSurface.indices, CityNavSettings(), &error);
  // Aborting ends the whole test program, so callers, Mesh() included, never receive null.
  if (!mesh) {
    std::cerr << "city navigation mesh failed: " << error << "\n";
    std::abort();
  }
  return mesh;
}

const NavMesh& CityNavFixture::Mesh() {
  // This static owner keeps the returned reference valid between tests.
  static const std::shared_ptr<NavMesh> mesh = BuildMesh();
  return *mesh;
}
