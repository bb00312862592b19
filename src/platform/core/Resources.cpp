/*
 * Maps normalised paths to templates through three maps: exact recipes, folder resolvers and a
 * cache of built templates. Load looks in the cache first, then resolves a recipe and stores the
 * new template under its key. Changing a registration evicts the cached entries it may affect, so
 * the next Load sees the change.
 */
#include "platform/core/Resources.h"

#include <algorithm>
#include <map>

#include "platform/core/Log.h"

namespace {

struct Registry {
  std::map<std::string, Template::Recipe, std::less<>> recipes;
  std::map<std::string, Resources::FolderResolver, std::less<>> folders;
  std::map<std::string, std::shared_ptr<const Template>, std::less<>> cache;
};

// Created on first use, so registrations made during static initialisation find it ready.
Registry& registry() {
  static Registry r;
  return r;
}

// "a//b/" and "/a/b" name the same thing as "a/b"; a backslash is a separator too.
std::string Normalise(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\\') c = '/';
    // Skips leading and repeated separators in the same pass; at most one trailing separator is
    // left for the loop below.
    if (c == '/' && (out.empty() || out.back() == '/')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

std::string NamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

Template::Recipe Resolve(const std::string& path) {
  Registry& r = registry();
  if (auto it = r.recipes.find(path); it != r.recipes.end()) return it->second;
  // Only the immediate folder is consulted: "A/B/C" asks the resolver of "A/B" for "C", never that
  // of "A". A path without a slash belongs to the folder with the empty name.
  if (auto it = r.folders.find(FolderPart(path)); it != r.folders.end() && it->second) return it->second(NamePart(path));
  return nullptr;
}

}  // namespace

void Resources::Register(std::string_view path, Template::Recipe recipe) {
  const std::string key = Normalise(path);
  if (key.empty() || !recipe) {
    Log::Error("Resources: refused to register an empty path or recipe (\"" + std::string(path) + "\")");
    return;
  }
  registry().recipes[key] = std::move(recipe);
  // Holders of the old template keep it alive through their shared pointer; only later loads get
  // the new one.
  registry().cache.erase(key);
}

void Resources::RegisterFolder(std::string_view folder, FolderResolver resolver) {
  const std::string key = Normalise(folder);
  registry().folders[key] = std::move(resolver);
  // Cached templates of that folder may now resolve differently.
  for (auto it = registry().cache.begin(); it != registry().cache.end();) {
    // Templates built from exact recipes in this folder are dropped too; their recipes stay, so
    // the next Load builds them again.
    it = FolderPart(it->first) == key ? registry().cache.erase(it) : std::next(it);
  }
}

void Resources::Unregister(std::string_view path) {
  const std::string key = Normalise(path);
  registry().recipes.erase(key);
  registry().cache.erase(key);
}

void Resources::Clear() {
  registry().recipes.clear();
  registry().folders.clear();
  registry().cache.clear();
}

std::shared_ptr<const Template> Resources::Load(std::string_view path) {
  const std::string key = Normalise(path);
  Registry& r = registry();
  if (auto it = r.cache.find(key); it != r.cache.end()) return it->second;
  Template::Recipe recipe = key.empty() ? nullptr : Resolve(key);
  if (!recipe) {
    Log::Error("Resources.Load: no template at path \"" + std::string(path) + "\"");
    return nullptr;
  }
  // Only successes reach the cache. A failed path is resolved afresh each time, so it can load
  // once something is registered for it.
  auto made = std::make_shared<const Template>(NamePart(key), std::move(recipe));
  r.cache[key] = made;
  return made;
}

bool Resources::Exists(std::string_view path) {
  const std::string key = Normalise(path);
  return !key.empty() && (registry().cache.count(key) > 0 || Resolve(key) != nullptr);
}

std::vector<std::string> Resources::List(std::string_view folder) {
  const std::string key = Normalise(folder);
  std::vector<std::string> out;
  for (const auto& [path, recipe] : registry().recipes) {
    // Names that only a folder resolver can supply do not appear here, even after they have been
    // loaded.
    if (FolderPart(path) == key) out.push_back(path);
  }
  return out;  // the map keeps them sorted
}
