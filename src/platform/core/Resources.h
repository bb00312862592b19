#pragma once
// The resource registry: template paths to templates. Builders register a recipe per path (or a resolver
// for a whole folder); Load builds the template once and hands out the cached one afterwards. Paths are
// folders and a name ("Folder/Sub/Name"); the registry knows nothing of what they hold.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Template.h"

class Resources {
 public:
  /// Gives the name part of a path ("Box" for "Props/Box") a recipe, or null when the
  /// folder has nothing by that name.
  using FolderResolver = std::function<Template::Recipe(std::string_view name)>;

  /// Registers the recipe for `path`, replacing an earlier one (and its cached template).
  static void Register(std::string_view path, Template::Recipe recipe);
  /// Registers a resolver for every path directly inside `folder` ("Props"). Recipes registered
  /// for an exact path win over a folder's resolver.
  static void RegisterFolder(std::string_view folder, FolderResolver resolver);
  static void Unregister(std::string_view path);
  /// Forgets every registration and cached template.
  static void Clear();

  /// The template at `path`, built on the first load and cached. An unknown path logs one line naming it
  /// and gives null.
  static std::shared_ptr<const Template> Load(std::string_view path);
  /// Whether `path` resolves, without logging.
  static bool Exists(std::string_view path);
  /// Every exact path registered under `folder` (one level, sorted), for listings and counts.
  static std::vector<std::string> List(std::string_view folder);
};
