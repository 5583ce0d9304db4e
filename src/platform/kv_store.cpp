#include "platform/kv_store.hpp"

#include <system_error>

#include "persist/atomic_file.hpp"

namespace korvane {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "korvane-opslag 1";

void append_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

std::optional<std::string> unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

// The next line of `text` from `pos` without its line end (LF or CRLF); advances `pos`.
std::string_view next_line(std::string_view text, std::size_t& pos) {
  std::size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(pos, end - pos);
  pos = end < text.size() ? end + 1 : text.size();
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::string KvStore::encode(const std::map<std::string, std::string, std::less<>>& values) {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [key, value] : values) {
    append_escaped(out, key);
    out += '\t';
    append_escaped(out, value);
    out += '\n';
  }
  return out;
}

std::optional<std::map<std::string, std::string, std::less<>>> KvStore::decode(std::string_view text) {
  return decode(text, nullptr);
}

std::optional<KvStore::Values> KvStore::decode(std::string_view text, Values* unreadable) {
  std::size_t pos = 0;
  if (next_line(text, pos) != kHeader) return std::nullopt;
  std::map<std::string, std::string, std::less<>> values;
  while (pos < text.size()) {
    std::string_view line = next_line(text, pos);
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    auto key = unescape(line.substr(0, tab));
    auto value = unescape(line.substr(tab + 1));
    if (!key || !value) {
      if (unreadable != nullptr) {
        const std::string_view raw_key = line.substr(0, tab);
        unreadable->insert_or_assign(key ? std::move(*key) : std::string(raw_key), std::string(line.substr(tab + 1)));
      }
      continue;
    }
    values.insert_or_assign(std::move(*key), std::move(*value));
  }
  return values;
}

KvStore KvStore::open(fs::path file) {
  KvStore store;
  std::error_code ec;
  const auto status = fs::symlink_status(file, ec);
  store.file_ = std::move(file);
  if (status.type() == fs::file_type::not_found) return store;
  auto text = read_whole_file(*store.file_);
  std::optional<std::map<std::string, std::string, std::less<>>> values;
  if (text.ok()) values = decode(*text, &store.unreadable_);
  if (values) {
    store.values_ = std::move(*values);
    store.synced_ = store.values_;
  } else {
    store.keep_unreadable_file_ = true;
  }
  return store;
}

std::optional<std::string> KvStore::unreadable(std::string_view key) const {
  auto it = unreadable_.find(key);
  if (it == unreadable_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> KvStore::stored(std::string_view key) const {
  if (!file_) return std::nullopt;
  Result<std::string> text = read_whole_file(*file_);
  if (!text) return std::nullopt;
  std::optional<Values> values = decode(*text);
  if (!values) return std::nullopt;
  auto it = values->find(key);
  if (it == values->end()) return std::nullopt;
  return std::move(it->second);
}

std::optional<std::string> KvStore::synced(std::string_view key) const {
  auto it = synced_.find(key);
  if (it == synced_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> KvStore::get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void KvStore::set(std::string_view key, std::string value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (it->second == value) return;
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  dirty_ = true;
}

void KvStore::erase(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

Status KvStore::flush() {
  if (!dirty_) return {};
  if (!file_) {
    dirty_ = false;
    return {};
  }
  std::error_code ec;
  if (file_->has_parent_path()) fs::create_directories(file_->parent_path(), ec);
  if (keep_unreadable_file_) {
    fs::path aside = *file_;
    aside += ".onleesbaar";
    fs::rename(*file_, aside, ec);
    if (ec && fs::symlink_status(*file_, ec).type() != fs::file_type::not_found)
      return Error{"het onleesbare opslagbestand kan niet opzij worden gezet"};
    keep_unreadable_file_ = false;
  }
  Status written = write_file_atomically(*file_, encode(values_));
  if (!written.ok()) return written;
  synced_ = values_;
  dirty_ = false;
  return {};
}

}  // namespace korvane
