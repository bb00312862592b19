/*
 * Turns the street grid into city blocks and appends what stands on them to the shared layout.
 * Build first makes the list of blocks, then settles the special kinds, and only then walks the
 * blocks again to add raised ground, buildings or other contents, and sidewalk props. The outer
 * ring and the merge of the drivable surface into the ground come last, because workshops still
 * add forecourts to that surface during the walk. The helpers draw from one random stream, so
 * adding, removing or reordering a draw changes everything generated after it.
 */
#include "city/CityBlocks.h"

#include <algorithm>
#include <cmath>

#include "city/CityGeometry.h"

namespace {

constexpr float kGroundPiece = 20.0f;
constexpr float kForecourtWidth = 26.0f;   // along the road
constexpr float kForecourtDepth = 20.0f;   // from the kerb line into the block
constexpr float kGarageDepth = 14.0f;
constexpr float kGarageHeight = 7.5f;
// The car's diagonal is about 4.9 m (the root of 4.5² + 2²), which is why 9 m leaves room at any
// heading.
constexpr float kZoneSide = 9.0f;          // a car of 4.5 x 2 m fits inside at any heading
constexpr float kZoneHeight = 4.0f;
constexpr float kSignHeight = 6.5f;
constexpr float kWallThickness = 1.0f;

// Holds references only, so the helpers write to the caller's layout and advance the caller's
// random stream; it must not outlive the Build call.
struct BlockContext {
  const CityConfig& config;
  CityLayout& city;
  CityRandom& random;
};

// Outward normals of a block's sides: 0 faces -z, 1 faces +x, 2 faces +z, 3 faces -x.
glm::vec2 SideNormal(int side) {
  // The second component of these 2D vectors is world z. Sides 0 and 2 therefore run along x, and
  // the side % 2 tests further down rely on this numbering.
  switch (side) {
    case 0: return {0.0f, -1.0f};
    case 1: return {1.0f, 0.0f};
    case 2: return {0.0f, 1.0f};
    default: return {-1.0f, 0.0f};
  }
}

// A strip of depth `depth` along side `side` of `r`, `width` long and centred on the side.
CityRect SideStrip(const CityRect& r, int side, float width, float depth) {
  // The strip touches the side and reaches inwards. For a block from 0 to 60 on both axes, side 0,
  // width 26 and depth 20 give x 17 to 43 and z 0 to 20. The width is not limited here, so the
  // caller must keep it within the side.
  const glm::vec2 c = r.Centre();
  const float hw = width * 0.5f;
  switch (side) {
    case 0: return {{c.x - hw, r.min.y}, {c.x + hw, r.min.y + depth}};
    case 1: return {{r.max.x - depth, c.y - hw}, {r.max.x, c.y + hw}};
    case 2: return {{c.x - hw, r.max.y - depth}, {c.x + hw, r.max.y}};
    default: return {{r.min.x, c.y - hw}, {r.min.x + depth, c.y + hw}};
  }
}

// The list must not be empty: the last valid index is size - 1, which would be -1.
glm::vec3 Pick(const std::vector<glm::vec3>& colours, CityRandom& random) {
  return colours[static_cast<std::size_t>(random.Int(0, static_cast<int>(colours.size()) - 1))];
}

// Halves a rectangle recursively across its longer side until the pieces are short enough,
// appending the finished lots to the list. It needs a positive lotMinSize: each cut then takes at
// least that much off, which ends the recursion.
void SplitLots(const CityConfig& config, CityRandom& random, const CityRect& r, std::vector<CityRect>& lots) {
  const glm::vec2 size = r.Size();
  const bool splitX = size.x >= size.y;
  const float length = splitX ? size.x : size.y;
  // A piece longer than lotMaxSize still stays whole if it cannot give two parts of lotMinSize.
  // This test also keeps the clamp below valid, with its lower limit never above its upper one.
  if (length <= config.lotMaxSize || length < 2.0f * config.lotMinSize) {
    // Slivers thinner than half the minimum, such as narrow leftovers beside a garage, are dropped
    // and stay open ground.
    if (size.x >= config.lotMinSize * 0.5f && size.y >= config.lotMinSize * 0.5f) lots.push_back(r);
    return;
  }
  float cut = length * random.Range(0.38f, 0.62f);
  // With a minimum of 12, a length of 31 cut at 0.38 would give 11.78, so the cut moves to 12 and
  // the other part keeps 19.
  cut = std::clamp(cut, config.lotMinSize, length - config.lotMinSize);
  CityRect a = r, b = r;
  if (splitX) {
    a.max.x = b.min.x = r.min.x + cut;
  } else {
    a.max.y = b.min.y = r.min.y + cut;
  }
  SplitLots(config, random, a, lots);
  SplitLots(config, random, b, lots);
}

// Distance is measured from the world origin, so the tall centre matches the middle of the city
// when the layout is centred there. With limits 8 and 48, a building halfway out has a band of
// 0.5^1.5, about 0.35, and a height of roughly 13 to 22 before the tower chance.
float BuildingHeight(const BlockContext& ctx, glm::vec2 centre) {
  const CityConfig& c = ctx.config;
  const glm::vec2 half = ctx.city.drivableBounds.Size() * 0.5f;
  // The cap at 1 keeps the base of the power below from going negative, which would give NaN.
  const float d = std::min(1.0f, glm::length(centre) / glm::length(half));
  // Downtown stands tall and the outskirts low, with plenty of variety inside each band.
  const float band = std::pow(1.0f - d, 1.5f);
  float h = c.minBuildingHeight + (c.maxBuildingHeight - c.minBuildingHeight) * band * ctx.random.Range(0.35f, 1.0f);
  if (ctx.random.Chance(0.07f)) h *= 1.5f;  // the odd tower
  h = std::clamp(h, c.minBuildingHeight, c.maxBuildingHeight);
  // Rounding to whole floors comes after the clamp, so the result can end slightly outside the
  // configured limits. With 3 m floors, 22.1 becomes 7 floors and a height of 22.
  const int floors = std::max(1, static_cast<int>(std::round((h - 1.0f) / c.floorHeight)));
  return static_cast<float>(floors) * c.floorHeight + 1.0f;  // a parapet above the top floor
}

// All areas are split before the first building is made, so the draws for the lots come before
// those for heights and colours.
void AddBuildings(BlockContext& ctx, const std::vector<CityRect>& areas, int blockIndex) {
  std::vector<CityRect> lots;
  for (const CityRect& area : areas) SplitLots(ctx.config, ctx.random, area, lots);
  for (const CityRect& lot : lots) {
    CityBuilding b;
    // The setback applies to each side of the lot, so neighbouring lots, which share their cut
    // edge, end up with twice the setback between their buildings.
    b.footprint = CityGeometry::Grow(lot, -ctx.config.buildingSetback);
    // Also rejects footprints that the setback has turned inside out, since their size is
    // negative.
    if (b.footprint.Size().x < 4.0f || b.footprint.Size().y < 4.0f) continue;
    b.baseHeight = ctx.config.kerbHeight;
    b.height = BuildingHeight(ctx, b.footprint.Centre());
    // Recovers the floor count from the height by undoing the parapet and floor arithmetic. Adding
    // 0.5 before truncating stops a quotient like 6.9999 from losing a floor.
    b.floors = std::max(1, static_cast<int>((b.height - 1.0f) / ctx.config.floorHeight + 0.5f));
    b.colour = Pick(ctx.config.wallColours, ctx.random);
    b.windowColour = Pick(ctx.config.windowColours, ctx.random);
    b.roofColour = Pick(ctx.config.roofColours, ctx.random);
    b.block = blockIndex;
    ctx.city.buildings.push_back(b);
  }
}

void AddPark(BlockContext& ctx, const CityBlock& block) {
  // Trees on a loose grid, kept off the two paths that cross the park; benches along the paths.
  const CityRect area = CityGeometry::Grow(block.inner, -3.0f);
  const glm::vec2 c = area.Centre();
  const float step = 9.0f;
  for (float x = area.min.x; x <= area.max.x; x += step) {
    for (float z = area.min.y; z <= area.max.y; z += step) {
      // The jitter of 2.5 on a 9 m grid leaves grid neighbours at least 4 m apart. Braces evaluate
      // left to right, so the x offset is drawn before the z offset.
      glm::vec2 p{x + ctx.random.Range(-2.5f, 2.5f), z + ctx.random.Range(-2.5f, 2.5f)};
      p = glm::clamp(p, area.min, area.max);
      // Keeps an 8 m wide cross clear along both centre lines. The position is already drawn by
      // now, so a skipped point still uses up two draws.
      if (std::abs(p.x - c.x) < 4.0f || std::abs(p.y - c.y) < 4.0f) continue;
      if (ctx.random.Chance(0.2f)) continue;
      const bool bush = ctx.random.Chance(0.25f);
      ctx.city.props.push_back({bush ? CityPropKind::Bush : CityPropKind::Tree, {p.x, ctx.config.kerbHeight, p.y},
                                ctx.random.Range(0.0f, 360.0f), ctx.random.Range(0.8f, 1.3f)});
    }
  }
  // Places one bench per arm of the cross, 3 m beside the centre line and turned back towards it.
  // That is inside the 4 m kept free of plants, so no tree lands on a bench.
  for (int side = 0; side < 4; ++side) {
    const glm::vec2 n = SideNormal(side);
    const glm::vec2 tangent{n.y, -n.x};
    const glm::vec2 p = c + n * (area.Size().x * 0.25f) + tangent * 3.0f;
    ctx.city.props.push_back({CityPropKind::Bench, {p.x, ctx.config.kerbHeight, p.y}, CityGeometry::YawOf({-tangent.x, 0, -tangent.y}), 1.0f});
  }
}

void AddPlaza(BlockContext& ctx, const CityBlock& block) {
  const glm::vec2 c = block.inner.Centre();
  const float y = ctx.config.kerbHeight;
  ctx.city.props.push_back({CityPropKind::Fountain, {c.x, y, c.y}, 0.0f, 1.0f});
  // The benches stand 10 m from the centre and face inwards, towards the fountain.
  for (int side = 0; side < 4; ++side) {
    const glm::vec2 n = SideNormal(side);
    const glm::vec2 p = c + n * 10.0f;
    ctx.city.props.push_back({CityPropKind::Bench, {p.x, y, p.y}, CityGeometry::YawOf({-n.x, 0.0f, -n.y}), 1.0f});
  }
  const CityRect corners = CityGeometry::Grow(block.inner, -6.0f);
  for (glm::vec2 p : {corners.min, corners.max, glm::vec2{corners.min.x, corners.max.y}, glm::vec2{corners.max.x, corners.min.y}}) {
    ctx.city.props.push_back({CityPropKind::Tree, {p.x, y, p.y}, ctx.random.Range(0.0f, 360.0f), 1.2f});
  }
}

// Adds the forecourt, garage, zone, sign and mark of one workshop, and hands back through
// buildingAreas the parts of the inner block left for ordinary buildings. The caller must pass the
// same forecourt and side it used for the raised ground.
void AddWorkshop(BlockContext& ctx, int blockIndex, const CityRect& forecourt, int side, std::vector<CityRect>& buildingAreas) {
  CityLayout& city = ctx.city;
  const CityBlock& block = city.blocks[static_cast<std::size_t>(blockIndex)];
  const glm::vec2 n = SideNormal(side);
  // The forecourt lies at road height and joins the drivable surfaces; AddRaisedGround leaves the
  // matching hole in the sidewalk and inner area.
  CityGeometry::AddFlatRect(city.drivableSurface, forecourt, 0.0f, 10.0f);
  CityGeometry::AddFlatRect(city.drivableLook, forecourt, 0.0f, 1e6f);

  // The garage behind the forecourt; the zone in front of its door.
  const float width = (side % 2 == 0) ? forecourt.Size().x : forecourt.Size().y;
  const CityRect garageArea = SideStrip(block.rect, side, width, kForecourtDepth + kGarageDepth);
  // The strip and the forecourt share their width and road edge, so the remainder is the rectangle
  // behind the forecourt. It runs from 20 to 34 m behind the kerb line, and shrinking it by 0.5 m
  // puts the garage's front wall at 20.5 m.
  const std::vector<CityRect> garageOnly = CityGeometry::Subtract(garageArea, forecourt);
  if (!garageOnly.empty()) {
    CityBuilding garage;
    garage.footprint = CityGeometry::Grow(garageOnly.front(), -0.5f);
    garage.baseHeight = ctx.config.kerbHeight;
    garage.height = kGarageHeight;
    garage.floors = 2;
    garage.colour = {0.78f, 0.80f, 0.84f};
    garage.windowColour = {0.25f, 0.30f, 0.35f};
    garage.roofColour = {0.30f, 0.30f, 0.32f};
    garage.block = blockIndex;
    garage.isWorkshop = true;
    city.buildings.push_back(garage);
  }
  // Removing the whole strip, forecourt included, keeps ordinary buildings off both the garage and
  // the way in.
  for (const CityRect& r : CityGeometry::Subtract(block.inner, garageArea)) buildingAreas.push_back(r);

  CityWorkshop w;
  const glm::vec2 fc = forecourt.Centre();
  // Toward the back of the forecourt, clear of the garage wall by more than the navigation erosion.
  const glm::vec2 zone = fc - n * (kForecourtDepth * 0.5f - kZoneSide * 0.5f - 2.5f);
  // The zone's centre lies 10 - 4.5 - 2.5 = 3 m behind the forecourt's, so the zone spans 8.5 to
  // 17.5 m from the kerb line and stops 3 m short of the garage wall. Half the height as y makes
  // the box stand on the road surface.
  w.zoneCentre = {zone.x, kZoneHeight * 0.5f, zone.y};
  w.zoneSize = {kZoneSide, kZoneHeight, kZoneSide};
  w.signPosition = {zone.x, kSignHeight, zone.y};
  w.signYawDegrees = CityGeometry::YawOf({n.x, 0.0f, n.y});
  // Raised 2 cm so that the mark does not share a plane with the forecourt and flicker.
  w.markCentre = {zone.x, 0.02f, zone.y};
  w.markSize = {kZoneSide, kZoneSide};
  w.block = blockIndex;
  city.workshops.push_back(w);
  city.markings.push_back({w.markCentre, w.markSize, 0.0f, CityMarkingKind::WorkshopMark});
}

// Raised ground of a block: four sidewalk strips and the inner area, less a workshop forecourt.
void AddRaisedGround(BlockContext& ctx, const CityBlock& block, const CityRect* forecourt) {
  CityLayout& city = ctx.city;
  const float h = ctx.config.kerbHeight;
  const CityRect& o = block.rect;
  const CityRect& in = block.inner;
  // The first two strips take the full length with the corners and the other two fit between them,
  // so no ground is laid twice.
  const CityRect strips[4] = {{{o.min.x, o.min.y}, {o.max.x, in.min.y}},
                              {{o.min.x, in.max.y}, {o.max.x, o.max.y}},
                              {{o.min.x, in.min.y}, {in.min.x, in.max.y}},
                              {{in.max.x, in.min.y}, {o.max.x, in.max.y}}};
  // Each part goes both to the raised areas and to the ground mesh, so the two describe the same
  // shape with the same forecourt hole.
  auto add = [&](const CityRect& r, CityBlockKind surface) {
    const std::vector<CityRect> parts = forecourt ? CityGeometry::Subtract(r, *forecourt) : std::vector<CityRect>{r};
    for (const CityRect& p : parts) {
      city.raisedAreas.push_back({p, h, surface});
      CityGeometry::AddFlatRect(city.groundSurface, p, h, kGroundPiece);
    }
  };
  for (const CityRect& s : strips) add(s, CityBlockKind::Buildings);
  // A workshop's inner area is recorded as Buildings, like the sidewalks, so the Workshop kind
  // does not reach raisedAreas from here.
  add(in, block.kind == CityBlockKind::Workshop ? CityBlockKind::Buildings : block.kind);
  // The forecourt is cut from the outline first; otherwise a kerb would run across its entrance
  // from the road.
  const std::vector<CityRect> outline = forecourt ? CityGeometry::Subtract(o, *forecourt) : std::vector<CityRect>{o};
  for (const CityRect& r : outline) CityGeometry::AddKerbSides(city.groundSurface, r, h);
}

// Lines each side with lamps and may add one hydrant, both 0.6 m in from the kerb. Lamp spacing
// must be positive, or the loop would not end.
void AddSidewalkProps(BlockContext& ctx, const CityBlock& block, const CityRect* forecourt) {
  const float spacing = ctx.config.lampSpacing;
  const float inset = 0.6f;
  for (int side = 0; side < 4; ++side) {
    const glm::vec2 n = SideNormal(side);
    const glm::vec2 t{n.y, -n.x};
    const float length = (side % 2 == 0) ? block.rect.Size().x : block.rect.Size().y;
    const glm::vec2 sideCentre = block.rect.Centre() + n * (((side % 2 == 0) ? block.rect.Size().y : block.rect.Size().x) * 0.5f - inset);
    // Starts half a spacing from one end. A 60 m side with a spacing of 25 gets lamps at -17.5 and
    // 7.5, since the next, 32.5, is past the end at 30.
    for (float s = -length * 0.5f + spacing * 0.5f; s < length * 0.5f; s += spacing) {
      const glm::vec2 p = sideCentre + t * s;
      // The 2 m margin keeps lamps clear of the edges of the entrance as well as the forecourt
      // itself.
      if (forecourt && CityGeometry::Grow(*forecourt, 2.0f).Contains(p)) continue;
      ctx.city.props.push_back({CityPropKind::StreetLamp, {p.x, ctx.config.kerbHeight, p.y}, CityGeometry::YawOf({n.x, 0.0f, n.y}), 1.0f});
    }
    if (ctx.random.Chance(0.5f)) {
      const glm::vec2 p = sideCentre + t * ctx.random.Range(-length * 0.35f, length * 0.35f);
      // The position is drawn before this test, so a hydrant dropped for the forecourt still uses
      // its draw.
      if (!(forecourt && CityGeometry::Grow(*forecourt, 2.0f).Contains(p))) {
        ctx.city.props.push_back({CityPropKind::Hydrant, {p.x, ctx.config.kerbHeight, p.y}, 0.0f, 1.0f});
      }
    }
  }
}

// Lays a sidewalk around the drivable area, encloses it with four walls and sets the city's
// overall bounds.
void AddOuterRing(BlockContext& ctx) {
  CityLayout& city = ctx.city;
  const CityRect d = city.drivableBounds;
  const float w = ctx.config.sidewalkWidth;
  const float h = ctx.config.kerbHeight;
  const CityRect o = CityGeometry::Grow(d, w);
  const CityRect strips[4] = {{{o.min.x, o.min.y}, {o.max.x, d.min.y}},
                              {{o.min.x, d.max.y}, {o.max.x, o.max.y}},
                              {{o.min.x, d.min.y}, {d.min.x, d.max.y}},
                              {{d.max.x, d.min.y}, {o.max.x, d.max.y}}};
  for (const CityRect& s : strips) {
    city.raisedAreas.push_back({s, h, CityBlockKind::Buildings});
    CityGeometry::AddFlatRect(city.groundSurface, s, h, kGroundPiece);
    CityGeometry::AddKerbSides(city.groundSurface, s, h);
  }
  // Walls just outside the outer sidewalk keep every car inside the city.
  const float wh = ctx.config.wallHeight;
  const float t = kWallThickness;
  const glm::vec2 c = o.Centre();
  // Adding the thickness at both ends makes the walls meet over the corners without a gap. The
  // half thickness in the positions below puts their inner faces exactly on the sidewalk's outer
  // edge.
  const glm::vec2 size = o.Size() + glm::vec2(2.0f * t);
  city.walls.push_back({{c.x, wh * 0.5f, o.min.y - t * 0.5f}, {size.x, wh, t}});
  city.walls.push_back({{c.x, wh * 0.5f, o.max.y + t * 0.5f}, {size.x, wh, t}});
  city.walls.push_back({{o.min.x - t * 0.5f, wh * 0.5f, c.y}, {t, wh, size.y}});
  city.walls.push_back({{o.max.x + t * 0.5f, wh * 0.5f, c.y}, {t, wh, size.y}});
  city.bounds = CityGeometry::Grow(o, t + ctx.config.margin);
}

}  // namespace

void CityBlocks::Build(const CityConfig& config, CityLayout& city, CityRandom& random) {
  BlockContext ctx{config, city, random};
  const float rw = config.roadWidth;
  const std::vector<float>& xs = city.gridLinesX;
  const std::vector<float>& zs = city.gridLinesZ;
  // Needs one more grid line than blocks on each axis. Blocks are appended row by row along x, and
  // their index in this list is what buildings and workshops store.
  for (int bz = 0; bz < config.blocksZ; ++bz) {
    for (int bx = 0; bx < config.blocksX; ++bx) {
      CityBlock b;
      // Grid lines are road centre lines, so half a road comes off each side: lines at 0 and 70
      // with a 12 m road give a block from 6 to 64.
      b.rect = {{xs[static_cast<std::size_t>(bx)] + rw * 0.5f, zs[static_cast<std::size_t>(bz)] + rw * 0.5f},
                {xs[static_cast<std::size_t>(bx) + 1] - rw * 0.5f, zs[static_cast<std::size_t>(bz) + 1] - rw * 0.5f}};
      b.inner = CityGeometry::Grow(b.rect, -config.sidewalkWidth);
      b.gridX = bx;
      b.gridZ = bz;
      city.blocks.push_back(b);
    }
  }

  // Special blocks spread over the city: workshops first, so that each part of town has one.
  std::vector<glm::vec2> centres;
  for (const CityBlock& b : city.blocks) centres.push_back(b.rect.Centre());
  // Carried through all three picks so that no block receives two special kinds.
  std::vector<char> taken(city.blocks.size(), 0);
  for (int i : CityGeometry::PickSpread(centres, config.workshops, random, taken)) {
    city.blocks[static_cast<std::size_t>(i)].kind = CityBlockKind::Workshop;
  }
  std::vector<glm::vec2> placed;
  // Relies on PickSpread having marked the workshops in taken. Their centres are passed on so that
  // parks, and then plazas, are also spread away from the blocks already chosen.
  for (std::size_t i = 0; i < taken.size(); ++i) if (taken[i]) placed.push_back(centres[i]);
  for (int i : CityGeometry::PickSpread(centres, config.parks, random, taken, placed)) {
    city.blocks[static_cast<std::size_t>(i)].kind = CityBlockKind::Park;
    placed.push_back(centres[static_cast<std::size_t>(i)]);
  }
  for (int i : CityGeometry::PickSpread(centres, config.plazas, random, taken, placed)) {
    city.blocks[static_cast<std::size_t>(i)].kind = CityBlockKind::Plaza;
  }

  for (std::size_t i = 0; i < city.blocks.size(); ++i) {
    const CityBlock block = city.blocks[i];
    const int index = static_cast<int>(i);
    switch (block.kind) {
      case CityBlockKind::Buildings:
        AddRaisedGround(ctx, block, nullptr);
        AddBuildings(ctx, {block.inner}, index);
        AddSidewalkProps(ctx, block, nullptr);
        break;
      case CityBlockKind::Park:
        AddRaisedGround(ctx, block, nullptr);
        AddPark(ctx, block);
        AddSidewalkProps(ctx, block, nullptr);
        break;
      case CityBlockKind::Plaza:
        AddRaisedGround(ctx, block, nullptr);
        AddPlaza(ctx, block);
        AddSidewalkProps(ctx, block, nullptr);
        break;
      case CityBlockKind::Workshop: {
        const int side = random.Int(0, 3);
        // Uses the shorter side so that the width suits whichever side was drawn, leaving at least
        // 5 m of block on each end. A 30 m block gets a 20 m forecourt, a 60 m one the full 26 m.
        const float width = std::min(kForecourtWidth, std::min(block.rect.Size().x, block.rect.Size().y) - 10.0f);
        const CityRect forecourt = SideStrip(block.rect, side, width, kForecourtDepth);
        AddRaisedGround(ctx, block, &forecourt);
        std::vector<CityRect> areas;
        // Must run before AddBuildings, because it fills the areas that call splits into lots.
        AddWorkshop(ctx, index, forecourt, side, areas);
        AddBuildings(ctx, areas, index);
        AddSidewalkProps(ctx, block, &forecourt);
        break;
      }
    }
  }
  AddOuterRing(ctx);
  // The drivable surface is part of the ground too.
  const auto base = static_cast<std::uint32_t>(city.groundSurface.vertices.size());
  // The drivable indices count from that mesh's own first vertex, so they are shifted by the
  // ground's vertex count from before this insertion: with 1000 ground vertices, index 5 becomes
  // 1005.
  city.groundSurface.vertices.insert(city.groundSurface.vertices.end(), city.drivableSurface.vertices.begin(),
                                     city.drivableSurface.vertices.end());
  for (std::uint32_t index : city.drivableSurface.indices) city.groundSurface.indices.push_back(base + index);
}
