// The user's templates merged with those another running program stored meanwhile.
#include <map>
#include <string>
#include <vector>

#include "persist/settings.hpp"

namespace korvane {

namespace {

// Every template of a list under its name, those of one name in their order.
using ByName = std::map<std::string, std::vector<const Template*>, std::less<>>;

// The map points into `templates`, so that list must stay alive and unchanged while the map is
// used.
ByName by_name(const std::vector<Template>& templates) {
  ByName names;
  for (const Template& entry : templates) names[entry.name].push_back(&entry);
  return names;
}

const std::vector<const Template*>& entries_of(const ByName& names, const std::string& name) {
  // One shared empty list lets a name that is absent be returned by reference and compared like
  // any other.
  static const std::vector<const Template*> none;
  const auto found = names.find(name);
  return found == names.end() ? none : found->second;
}

// Order counts: two entries of one name that changed places are a difference.
bool same_entries(const std::vector<const Template*>& a, const std::vector<const Template*>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(*a[i] == *b[i])) return false;
  }
  return true;
}

}  // namespace

std::vector<Template> merge_user_templates(const std::vector<Template>& synced, const std::vector<Template>& current,
                                           const std::vector<Template>& stored) {
  const ByName before = by_name(synced);
  const ByName now = by_name(current);
  const ByName there = by_name(stored);
  const auto changed_here = [&](const std::string& name) {
    // Absent names count as zero entries, so this one comparison covers adding, replacing and
    // deleting. A name with one entry in `synced` and none in `current` is changed.
    return !same_entries(entries_of(before, name), entries_of(now, name));
  };
  std::vector<Template> merged;
  merged.reserve(current.size() + stored.size());
  std::map<std::string, bool, std::less<>> done;
  const auto take = [&](const std::vector<const Template*>& entries) {
    for (const Template* entry : entries) merged.push_back(*entry);
  };
  for (const Template& entry : current) {
    // The first occurrence takes all entries of its name, so later ones are skipped.
    if (!done.emplace(entry.name, true).second) continue;
    // An unchanged name that the store has dropped yields the empty list here, and so disappears.
    take(changed_here(entry.name) ? entries_of(now, entry.name) : entries_of(there, entry.name));
  }
  for (const Template& entry : stored) {
    if (!done.emplace(entry.name, true).second) continue;
    // Names reaching this point are not in `current`. One that `synced` had was deleted here; one
    // it lacked is new in the store and is taken.
    if (!changed_here(entry.name)) take(entries_of(there, entry.name));  // else deleted here
  }
  return merged;
}

}  // namespace korvane
