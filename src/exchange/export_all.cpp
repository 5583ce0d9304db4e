#include "exchange/export_all.hpp"

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include "exchange/view_export.hpp"
#include "model/folders.hpp"
#include "persist/atomic_file.hpp"
#include "text/file_stem.hpp"
#include "text/unicode.hpp"

namespace korvane {

std::filesystem::path view_export_folder(const Document& document, const Diagram& view) {
  std::vector<std::string> names;
  if (view.folder) {
    const FolderLookup lookup(document.folders);
    std::optional<RecordId> at = view.folder;
    while (at && names.size() < lookup.size()) {
      const Folder* folder = lookup.find(*at);
      if (folder == nullptr) break;
      names.push_back(safe_file_stem(folder->name));
      at = folder->parent;
    }
  }
  std::filesystem::path path;
  for (auto name = names.rbegin(); name != names.rend(); ++name) path /= *name;
  return path;
}

ExportAllRun::ExportAllRun(Document document, std::filesystem::path folder, ExportFormat format)
    : document_(std::move(document)), folder_(std::move(folder)), format_(format) {
  const std::string extension(export_format_info(format).extension);
  std::unordered_set<std::string> used;  // lower-cased paths below the chosen folder
  targets_.reserve(document_.diagrams.size());
  for (const Diagram& view : document_.diagrams) {
    if (check_export_format(format, view)) {
      targets_.emplace_back();
      continue;
    }
    const std::filesystem::path sub = view_export_folder(document_, view);
    const std::string stem = safe_file_stem(view.name);
    std::filesystem::path target = sub / (stem + "." + extension);
    for (int n = 2; !used.insert(to_lower(target.generic_string())).second; ++n) {
      target = sub / (stem + " (" + std::to_string(n) + ")." + extension);
    }
    targets_.push_back(std::move(target));
  }
}

void ExportAllRun::step() {
  if (done()) return;
  const std::size_t index = next_++;
  const std::optional<std::filesystem::path>& target = targets_[index];
  if (!target) {
    ++skipped_;
    return;
  }
  const std::string& name = document_.diagrams[index].name;
  Result<std::string> bytes = render_view_export(document_, index, format_);
  if (!bytes) {
    if (bytes.error() == kEmptyView) ++skipped_;
    else failures_.push_back(name + ": " + bytes.error());
    return;
  }
  const std::filesystem::path path = folder_ / *target;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) {
    failures_.push_back(name + ": " + describe_file_error(error.value()));
    return;
  }
  if (Status written = write_export_file(path, *bytes); !written) {
    failures_.push_back(name + ": " + written.error());
    return;
  }
  ++exported_;
}

void ExportAllRun::run() {
  while (!done()) step();
}

std::string ExportAllRun::progress_text() const {
  return "Views exporteren als " + std::string(export_format_info(format_).name) + ": " + std::to_string(next_) +
         " van " + std::to_string(targets_.size()) + "…";
}

std::string ExportAllRun::summary_text() const {
  std::string text = exported_ == 1 ? std::string("1 view geëxporteerd naar ")
                                    : std::to_string(exported_) + " views geëxporteerd naar ";
  text += folder_.string();
  if (skipped_ > 0) {
    text += "; " + std::to_string(skipped_) + " overgeslagen (leeg of niet als " +
            std::string(export_format_info(format_).name) + ")";
  }
  if (!failures_.empty()) text += "; " + std::to_string(failures_.size()) + " mislukt, o.a. " + failures_.front();
  return text;
}

}  // namespace korvane
