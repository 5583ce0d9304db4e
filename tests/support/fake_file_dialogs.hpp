#pragma once
// A scripted stand-in for the native file dialogs: every dialog takes the next queued
// answer (a path, a cancel, or a dialog that cannot be shown) and records what was asked.
// A dialog with no answer queued is cancelled and counted as unexpected; so is a replace
// question, whose answers have a queue of their own.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/file_dialogs.hpp"

namespace korvane::testing {

// One dialog the UI code asked for, with everything it passed.
struct DialogRequest {
  enum class Kind { Open, Save, Folder };
  Kind kind = Kind::Open;
  std::vector<FileFilter> filters;
  std::string proposed_name;  // Save only
  std::optional<std::filesystem::path> start_folder;
  std::string title;
  bool confirm_overwrite = false;  // Save only
};

class FakeFileDialogs final : public FileDialogs {
 public:
  // The next dialog returns `path`.
  void answer(std::filesystem::path path) { answers_.emplace_back(std::move(path)); }
  // The next dialog is cancelled.
  void cancel() { answers_.emplace_back(Cancelled{}); }
  // The next dialog cannot be shown and reports `reason` as its failure.
  void fail(std::string reason) { answers_.emplace_back(Unavailable{std::move(reason)}); }
  // The next question whether a file may be replaced is answered "Vervangen" (true) or
  // "Annuleren" (false). A question with no answer queued is answered "Annuleren" and counted
  // as unexpected.
  void answer_replace(bool replace) { replace_answers_.push_back(replace); }

  // Answers every dialog for which no answer is queued, instead of cancelling it as unexpected:
  // `answering` is given the request and queues the answer (answer, cancel or fail).
  void set_answering(std::function<void(const DialogRequest&, FakeFileDialogs&)> answering) {
    answering_ = std::move(answering);
  }
  // The same for the questions whether a file may be replaced: `answering` gives the answer.
  void set_replace_answering(std::function<bool(const std::filesystem::path&)> answering) {
    replace_answering_ = std::move(answering);
  }

  // Called after every dialog, as the program's host re-reads the held keys afterwards
  // (the harness uses it to let go of modifiers and buttons).
  void set_after_dialog(std::function<void()> after) { after_dialog_ = std::move(after); }

  std::optional<std::filesystem::path> open_file(const OpenFileRequest& request) override {
    return take({DialogRequest::Kind::Open, request.filters, {}, request.start_folder, request.title, false});
  }

  std::optional<std::filesystem::path> save_file(const SaveFileRequest& request) override {
    return take({DialogRequest::Kind::Save, request.filters, request.proposed_name, request.start_folder,
                 request.title, request.confirm_overwrite});
  }

  std::optional<std::filesystem::path> choose_folder(const ChooseFolderRequest& request) override {
    return take({DialogRequest::Kind::Folder, {}, {}, request.start_folder, request.title, false});
  }

  bool confirm_replace(const std::filesystem::path& path) override {
    replace_questions_.push_back(path);
    failure_.reset();
    if (replace_answers_.empty() && replace_answering_) replace_answers_.push_back(replace_answering_(path));
    if (replace_answers_.empty()) {
      ++unexpected_;
      return false;
    }
    const bool replace = replace_answers_.front();
    replace_answers_.pop_front();
    if (after_dialog_) after_dialog_();
    return replace;
  }

  std::optional<std::string> failure() const override { return failure_; }

  const std::vector<DialogRequest>& requests() const { return requests_; }
  // The paths of the replace questions asked, in order.
  const std::vector<std::filesystem::path>& replace_questions() const { return replace_questions_; }
  const DialogRequest& last_request() const { return requests_.back(); }
  // Answers queued and not yet taken.
  std::size_t pending_answers() const { return answers_.size(); }
  // Dialogs shown with no answer queued.
  int unexpected() const { return unexpected_; }

 private:
  struct Cancelled {};
  struct Unavailable {
    std::string reason;
  };
  using Answer = std::variant<std::filesystem::path, Cancelled, Unavailable>;

  std::optional<std::filesystem::path> take(DialogRequest request) {
    requests_.push_back(std::move(request));
    failure_.reset();
    if (answers_.empty() && answering_) answering_(requests_.back(), *this);
    Answer next = Cancelled{};
    if (answers_.empty()) {
      ++unexpected_;
    } else {
      next = std::move(answers_.front());
      answers_.pop_front();
    }
    if (auto* unavailable = std::get_if<Unavailable>(&next)) {
      failure_ = unavailable->reason;
      return std::nullopt;  // no dialog shown: nothing to re-read
    }
    if (after_dialog_) after_dialog_();
    if (auto* path = std::get_if<std::filesystem::path>(&next)) return *path;
    return std::nullopt;
  }

  std::deque<Answer> answers_;
  std::vector<DialogRequest> requests_;
  std::deque<bool> replace_answers_;
  std::vector<std::filesystem::path> replace_questions_;
  std::optional<std::string> failure_;
  std::function<void()> after_dialog_;
  std::function<void(const DialogRequest&, FakeFileDialogs&)> answering_;
  std::function<bool(const std::filesystem::path&)> replace_answering_;
  int unexpected_ = 0;
};

}  // namespace korvane::testing
