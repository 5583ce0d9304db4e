/*
 * Fills a temporary folder with readable and damaged files when a session's files are constructed,
 * and removes it on destruction. In between, dialog answers, dropped files and changes on disk are
 * drawn from what the folder holds at that moment, so files the program saves there become
 * candidates too. The draws come from the caller's generator, so adding, removing or reordering
 * one changes what a given seed replays to.
 */
#include "monkey/monkey_files.hpp"

#include <algorithm>
#include <fstream>
#include <string>

#include "exchange/ameff_writer.hpp"
#include "persist/model_file.hpp"
#include "persist/whole_document.hpp"

namespace korvane::testing {

namespace {

// Both ends are inclusive, so an index into a list needs size - 1 as its upper end.
int pick(std::mt19937_64& random, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

// Creates the parent folders first and replaces what the file held.
void write_file(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Ten digits: every digit of the interface's font has the same width.
std::string digits(std::uint64_t n, int width) {
  // Pads on the left with zeros and keeps the last digits: at width 10, 7 becomes 0000000007 and
  // 12345678901 becomes 2345678901.
  std::string text = std::to_string(n);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text.substr(text.size() - static_cast<std::size_t>(width));
}

// Drops the leading dot, since the filters hold bare extensions: start.plessdoc gives plessdoc.
std::string extension_of(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  return ext.empty() ? ext : ext.substr(1);
}

constexpr const char* kExportFolders[] = {"export-a", "export-b"};

}  // namespace

MonkeyFiles::MonkeyFiles(std::uint64_t seed, const std::filesystem::path& samples, const Document& start) {
  std::random_device device;
  // The random second number keeps two runs of the same seed out of each other's folder.
  folder_ = std::filesystem::temp_directory_path() /
            ("korvane-monkey-" + digits(seed, 10) + "-" + digits((std::uint64_t{device()} << 32) | device(), 10));
  std::filesystem::create_directories(folder_);
  std::error_code ignored;
  // Copied flat, without their subfolder. The error code is ignored, so a sample that cannot be
  // copied is left out and the session goes on.
  for (const char* sample : {"exchange/archimetal.xml", "exchange-tools/archisurance.xml",
                             "exchange-tools/junction.xml", "exchange-tools/projection.xml"}) {
    std::filesystem::copy_file(samples / sample, folder_ / std::filesystem::path(sample).filename(),
                               std::filesystem::copy_options::overwrite_existing, ignored);
  }
  (void)save_model_file(folder_ / "start.plessdoc", start);
  write_file(folder_ / "start-uitwisseling.xml", write_ameff_model(start));
  const std::string text = document_to_json(start);
  // Half of a valid model's text, so its JSON breaks off midway.
  write_file(folder_ / "afgebroken.plessdoc", std::string_view(text).substr(0, text.size() / 2));
  write_file(folder_ / "leeg.plessdoc", "");
  // The length is given because the text holds a NUL, at which a plain C string would end after
  // five bytes.
  write_file(folder_ / "rommel.xml", std::string("\xFF\xFE<x>\0\x01</", 9));
  write_file(folder_ / "gewoon.txt", "geen model");
  // Only the first export folder is made here, so an answer naming the second can point at a
  // folder that does not exist yet.
  std::filesystem::create_directories(folder_ / kExportFolders[0]);
}

MonkeyFiles::~MonkeyFiles() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::filesystem::path> MonkeyFiles::all_files() const {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // The error code overloads end the walk on a failure instead of throwing.
  for (auto it = std::filesystem::recursive_directory_iterator(folder_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes a drawn index mean the same file in each run
  // with the same files.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::filesystem::path> MonkeyFiles::files_with(const std::vector<FileFilter>& filters) const {
  std::vector<std::filesystem::path> files;
  for (const std::filesystem::path& file : all_files()) {
    const std::string ext = extension_of(file);
    const bool fits = std::any_of(filters.begin(), filters.end(), [&](const FileFilter& f) {
      return std::find(f.extensions.begin(), f.extensions.end(), ext) != f.extensions.end();
    });
    if (fits) files.push_back(file);
  }
  return files;
}

// Counts the entries of both export folders, subfolders included, and empties both once there are
// 400 or more. A folder that does not exist yet counts as zero.
void MonkeyFiles::prune_exports() const {
  std::size_t count = 0;
  std::error_code ec;
  for (const char* sub : kExportFolders) {
    for (auto it = std::filesystem::recursive_directory_iterator(folder_ / sub, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      ++count;
    }
  }
  if (count < 400) return;
  for (const char* sub : kExportFolders) {
    std::filesystem::remove_all(folder_ / sub, ec);
    std::filesystem::create_directories(folder_ / sub, ec);
  }
}

// Of a hundred rolls, 12 cancel, 3 report a failure and 85 go on to an answer that fits the kind
// of dialog.
void MonkeyFiles::answer(const DialogRequest& request, FakeFileDialogs& dialogs, std::mt19937_64& random) {
  const int roll = pick(random, 0, 99);
  if (roll < 12) return dialogs.cancel();
  if (roll < 15) return dialogs.fail("het dialoogvenster kan niet worden getoond");
  switch (request.kind) {
    case DialogRequest::Kind::Open: {
      std::vector<std::filesystem::path> files = files_with(request.filters);
      const int kind = pick(random, 0, 19);
      if (kind == 0) return dialogs.answer(folder_ / "bestaat-niet.plessdoc");
      if (kind == 1) return dialogs.answer(folder_);
      // One roll in twenty ignores the filters, as does a filter that no file fits, so files of
      // the wrong type get opened too.
      if (kind == 2 || files.empty()) files = all_files();
      if (files.empty()) return dialogs.cancel();
      return dialogs.answer(files[static_cast<std::size_t>(pick(random, 0, static_cast<int>(files.size()) - 1))]);
    }
    case DialogRequest::Kind::Save: {
      std::string ext = "plessdoc";
      if (!request.filters.empty() && !request.filters.front().extensions.empty()) {
        ext = request.filters.front().extensions.front();
      }
      const int kind = pick(random, 0, 19);
      // The parent here is a regular file, so nothing can be created under it.
      if (kind == 0) return dialogs.answer(folder_ / "gewoon.txt" / ("onder-een-bestand." + ext));
      if (kind == 1) return dialogs.answer(folder_ / ("nieuwe map/kopie." + ext));
      // Rolls 2 to 9 take the proposed name; the rest, or an empty proposal, use a fixed name.
      // Among those, start.plessdoc exists from the beginning, which leads to replacing a file.
      if (kind < 10 && !request.proposed_name.empty()) return dialogs.answer(folder_ / request.proposed_name);
      static const char* const kNames[] = {"model", "kopie", "start"};
      return dialogs.answer(folder_ / (std::string(kNames[pick(random, 0, 2)]) + "." + ext));
    }
    case DialogRequest::Kind::Folder: {
      // Pruned before the answer, so no export into the chosen folder has begun through this
      // dialog.
      prune_exports();
      const int kind = pick(random, 0, 9);
      if (kind == 0) return dialogs.answer(folder_ / "gewoon.txt");
      // Of the rolls 1 to 9, the odd ones give export-b and the even ones export-a.
      return dialogs.answer(folder_ / kExportFolders[kind % 2]);
    }
  }
}

bool MonkeyFiles::answer_replace(std::mt19937_64& random) { return pick(random, 0, 2) != 0; }

std::filesystem::path MonkeyFiles::any_file(std::mt19937_64& random) const {
  const std::vector<std::filesystem::path> files = all_files();
  // The upper end is one past the last index on purpose: with three files, 3 stands for the
  // missing file, and an empty folder gives 0, which does too.
  const int at = pick(random, 0, static_cast<int>(files.size()));
  return at < static_cast<int>(files.size()) ? files[static_cast<std::size_t>(at)] : folder_ / "weg.plessdoc";
}

void MonkeyFiles::change_on_disk(const std::filesystem::path& path, std::mt19937_64& random) const {
  const std::vector<std::filesystem::path> models = files_with({FileFilter{"", {"plessdoc"}}});
  // Stays as the written text when there is no model file, or in one draw out of four: JSON whose
  // object is never closed.
  std::string bytes = "{\"format\":\"plessary\"";
  if (!models.empty() && pick(random, 0, 3) != 0) {
    // The bytes are read in full before the write truncates, so drawing the file at path itself is
    // harmless. The cut and empty model files can be drawn as well.
    bytes = read_file(models[static_cast<std::size_t>(pick(random, 0, static_cast<int>(models.size()) - 1))]);
  }
  write_file(path, bytes);
}

}  // namespace korvane::testing
