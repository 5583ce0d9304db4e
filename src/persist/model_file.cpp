#include "persist/model_file.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "persist/atomic_file.hpp"
#include "persist/file_lines.hpp"
#include "persist/line_records.hpp"
#include "persist/parallel_tasks.hpp"
#include "persist/utf8_check.hpp"
#include "persist/whole_document.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// Some editors begin a UTF-8 text file with a byte-order mark; the reader reads past it (and the
// writer never writes one).
std::string_view without_byte_order_mark(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

// ---- Reading ------------------------------------------------------------------------------------

// The line without white space at its ends; most lines start and end with a brace, which needs
// no look at the Unicode tables.
std::string_view trim_line(std::string_view line) {
  if (line.empty()) return line;
  const auto first = static_cast<unsigned char>(line.front());
  const auto last = static_cast<unsigned char>(line.back());
  if (first > 0x20 && first < 0x7F && last > 0x20 && last < 0x7F) return line;
  return trim(line);
}

std::string_view without_cr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

Status check_format_and_version(const std::string& format, std::uint32_t version) {
  if (format != kModelFileFormat) return Error{"onbekend formaat \"" + format + "\""};
  if (version > kModelFileVersion) {
    return Error{"dit bestand is gemaakt met een nieuwere versie (formaatversie " + std::to_string(version) + ")"};
  }
  return {};
}

// A run's buffer for reading a file's lines: one per thread, kept.
std::string& run_buffer() {
  thread_local std::string buffer;
  return buffer;
}

bool valid_utf8(std::string_view text) { return invalid_utf8_offset(text) == std::string_view::npos; }

// The records of a line file: the first pass collects them, the second puts the contents of the
// views into their views. A large file's lines are read in runs side by side, each run into a
// reader of its own; the readers are then joined in the order of their runs, which gives the
// lists (and the line number of the first refused line) that reading line by line gives.
class LineFileReader {
 public:
  // What the reader tells the owner of the text: `read` runs once the lines are read, before
  // the runs' records are joined; `done_with` (from the runs' threads) names parts of the text
  // that the reader has read and will not look at again.
  struct TextUse {
    std::function<void()> read;
    std::function<void(std::size_t from, std::size_t to)> done_with;
  };

  Status read_lines(std::string_view text, std::size_t first_line_start, TextCheck check, const TextUse& use) {
    const std::function<void()>& read = use.read;
    const std::vector<std::size_t> starts = run_starts(text, first_line_start);
    const std::size_t runs = starts.size() - 1;
    if (runs == 1) {
      JsonDocument json;
      read_run(text, starts[0], starts[1], json, check);
      if (!refused_ && read) read();
      return refusal(1);
    }
    std::vector<LineFileReader> parts(runs);
    place_large_lists(text, starts, parts);
    run_tasks(runs, [&](std::size_t i) {
      JsonDocument json;
      parts[i].read_run(text, starts[i], starts[i + 1], json, check, use.done_with);
    });
    std::size_t lines_before = 1;  // the header line
    for (LineFileReader& part : parts) {
      if (part.refused_) return part.refusal(lines_before);
      lines_before += part.lines_;
    }
    if (read) read();
    join(parts);
    return {};
  }

  // The lines of an open file after its header line (which ends before `first_line_start`),
  // as read_lines reads them, but from the file in runs side by side, each through a buffer of
  // its own, each line checked as UTF-8 before it is read. False when the file cannot be read
  // so, a line is no valid UTF-8 or a line is refused: reading the text as a whole then says
  // what is wrong where. `size` is about the file's size (a file that grew is read to its end).
  bool read_file_lines(int fd, std::size_t first_line_start, std::size_t size) {
    const unsigned threads = task_threads();
    const std::size_t length = size > first_line_start ? size - first_line_start : 0;
    const std::size_t runs = std::max<std::size_t>(1, std::min<std::size_t>(length >> 20, std::size_t{threads} * 4));
    // Runs begin at these positions; each reads the lines that start in its range.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < runs; ++i) starts.push_back(first_line_start + length / runs * i);
    starts.push_back(static_cast<std::size_t>(-1));
    std::vector<LineFileReader> parts(runs);
    std::vector<TagCounts> counts(runs);
    std::vector<char> failed(runs, 0);
    run_tasks(runs, [&](std::size_t i) {
      std::string& buffer = run_buffer();
      TagCounts& c = counts[i];
      const bool read = for_each_file_line(fd, starts[i], starts[i + 1], buffer, [&](std::string_view line, std::size_t) {
        count_tag(line, c);
        return true;
      });
      if (!read) failed[i] = 1;
    });
    if (std::find(failed.begin(), failed.end(), 1) != failed.end()) return false;
    make_room(elements_, parts, counts, &TagCounts::elements, &LineFileReader::element_place_);
    make_room(relationships_, parts, counts, &TagCounts::relationships, &LineFileReader::relationship_place_);
    make_room(nodes_, parts, counts, &TagCounts::nodes, &LineFileReader::node_place_);
    make_room(connections_, parts, counts, &TagCounts::connections, &LineFileReader::connection_place_);
    run_tasks(runs, [&](std::size_t i) {
      std::string& buffer = run_buffer();
      JsonDocument json;
      Line record;
      LineFileReader& part = parts[i];
      const bool read = for_each_file_line(fd, starts[i], starts[i + 1], buffer, [&](std::string_view line, std::size_t) {
        return valid_utf8(line) && part.read_one_line(line, json, TextCheck::KnownUtf8, record);
      });
      if (!read) failed[i] = 1;
      if (buffer.capacity() > (4u << 20)) std::string().swap(buffer);  // after a line of many megabytes
    });
    if (std::find(failed.begin(), failed.end(), 1) != failed.end()) return false;
    join(parts);
    return true;
  }

  // Puts the contents of the views read into `views` (those of document_without_contents).
  void attach_contents_to(RecordList<Diagram>& views) { attach_contents(views); }

  // The document read, with views that have none of their contents yet: attach_contents_to
  // puts them in.
  Document document_without_contents() {
    Document document;
    document.model = Model::from_parts(std::move(model_name_), std::move(elements_), std::move(relationships_));
    document.diagrams = std::move(views_);
    document.folders = std::move(folders_);
    return document;
  }

 private:
  // Where the runs of lines start: after a LF, about equally far apart; the last entry is one
  // past the end of the text (where the line after the last LF ends).
  static std::vector<std::size_t> run_starts(std::string_view text, std::size_t first) {
    constexpr std::size_t kRunBytes = 1 << 20;  // smaller files are read on one thread
    std::vector<std::size_t> starts{first};
    const std::size_t length = text.size() >= first ? text.size() - first : 0;
    const unsigned threads = task_threads();
    if (threads > 1 && length >= 2 * kRunBytes) {
      const std::size_t runs = std::min<std::size_t>(length / kRunBytes, std::size_t{threads} * 4);
      for (std::size_t i = 1; i < runs; ++i) {
        const std::size_t lf = text.find('\n', first + length / runs * i);
        if (lf == std::string_view::npos) break;
        if (lf + 1 > starts.back()) starts.push_back(lf + 1);
      }
    }
    starts.push_back(text.size() + 1);
    return starts;
  }

  // Where a run puts the records of a large list: straight into the joined list, at the places
  // its records take there, as many as the run has lines that start with the list's tag; any
  // more go to the run's own list, and then the lists are joined record by record. So a large
  // file's records are not moved again, nor kept twice while the lists grow.
  template <class T>
  struct Placement {
    T* at = nullptr;
    std::size_t room = 0;
    std::size_t placed = 0;
  };

  // Lines of a run that start as the program writes the large lists' records.
  struct TagCounts {
    std::size_t elements = 0;
    std::size_t relationships = 0;
    std::size_t nodes = 0;
    std::size_t connections = 0;
  };

  static void count_tag(std::string_view line, TagCounts& counts) {
    static constexpr std::string_view kElement = R"({"type":"element")";
    static constexpr std::string_view kRelationship = R"({"type":"relationship")";
    static constexpr std::string_view kNode = R"({"type":"node")";
    static constexpr std::string_view kConnection = R"({"type":"connection")";
    if (line.starts_with(kElement)) ++counts.elements;
    else if (line.starts_with(kRelationship)) ++counts.relationships;
    else if (line.starts_with(kNode)) ++counts.nodes;
    else if (line.starts_with(kConnection)) ++counts.connections;
  }

  static TagCounts count_tags(std::string_view text, std::size_t start, std::size_t stop) {
    TagCounts counts;
    stop = std::min(stop, text.size());
    while (start < stop) {
      count_tag(text.substr(start, 24), counts);
      const std::size_t lf = text.find('\n', start);
      if (lf == std::string_view::npos) break;
      start = lf + 1;
    }
    return counts;
  }

  template <class T>
  static void make_room(std::vector<T>& joined, std::vector<LineFileReader>& parts,
                        const std::vector<TagCounts>& counts, std::size_t TagCounts::*count,
                        Placement<T> LineFileReader::*place) {
    std::size_t total = 0;
    for (const TagCounts& c : counts) total += c.*count;
    joined.resize(total);
    std::size_t at = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      parts[i].*place = Placement<T>{joined.data() + at, counts[i].*count, 0};
      at += counts[i].*count;
    }
  }

  void place_large_lists(std::string_view text, const std::vector<std::size_t>& starts,
                         std::vector<LineFileReader>& parts) {
    std::vector<TagCounts> counts(parts.size());
    run_tasks(parts.size(), [&](std::size_t i) { counts[i] = count_tags(text, starts[i], starts[i + 1]); });
    make_room(elements_, parts, counts, &TagCounts::elements, &LineFileReader::element_place_);
    make_room(relationships_, parts, counts, &TagCounts::relationships, &LineFileReader::relationship_place_);
    make_room(nodes_, parts, counts, &TagCounts::nodes, &LineFileReader::node_place_);
    make_room(connections_, parts, counts, &TagCounts::connections, &LineFileReader::connection_place_);
  }

  template <class T>
  static void put(std::vector<T>& own, Placement<T>& place, T&& record) {
    if (place.placed < place.room && own.empty()) {
      place.at[place.placed++] = std::move(record);
    } else {
      own.push_back(std::move(record));
    }
  }

  // The joined list holds the runs' records in their order when each run placed as many as
  // it had room for and no more; otherwise it is made anew from what each run placed and kept.
  template <class T>
  static void join_placed(std::vector<T>& joined, std::vector<LineFileReader>& parts, std::vector<T> LineFileReader::*own,
                          Placement<T> LineFileReader::*place) {
    const bool exact = std::all_of(parts.begin(), parts.end(), [&](const LineFileReader& part) {
      return (part.*place).placed == (part.*place).room && (part.*own).empty();
    });
    if (exact) return;
    std::vector<T> records;
    std::size_t total = 0;
    for (const LineFileReader& part : parts) total += (part.*place).placed + (part.*own).size();
    records.reserve(total);
    for (LineFileReader& part : parts) {
      const Placement<T>& p = part.*place;
      records.insert(records.end(), std::make_move_iterator(p.at), std::make_move_iterator(p.at + p.placed));
      std::vector<T>& from = part.*own;
      records.insert(records.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
      std::vector<T>().swap(from);
    }
    joined = std::move(records);
  }

  // Reads the lines that start in [start, stop); stops at the first refused one. The text read
  // is handed to `done_with` every few megabytes, so that a large file's memory goes while its
  // records are made.
  void read_run(std::string_view text, std::size_t start, std::size_t stop, JsonDocument& json, TextCheck check,
                const std::function<void(std::size_t, std::size_t)>& done_with = {}) {
    constexpr std::size_t kDoneStep = 4u << 20;
    std::size_t done = start;
    Line record;
    while (start < stop) {
      if (done_with && start - done >= kDoneStep) {
        done_with(done, start);
        done = start;
      }
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view line = text.substr(start, end - start);
      start = end + 1;
      if (!read_one_line(line, json, check, record)) return;
    }
  }

  // One line of the file (without its LF): false when it is refused.
  bool read_one_line(std::string_view text, JsonDocument& json, TextCheck check, Line& record) {
    ++lines_;
    const std::string_view line = trim_line(without_cr(text));
    if (line.empty()) return true;
    Status status = json.read(line, check);
    if (status) status = read_line(json.root(), record);
    if (!status) {
      refused_ = status.error();
      return false;
    }
    take(record);
    return true;
  }

  // The refusal of the run's refused line, numbered after `lines_before` lines.
  Status refusal(std::size_t lines_before) const {
    if (!refused_) return {};
    return Error{"ongeldige regel " + std::to_string(lines_before + lines_) + ": " + *refused_};
  }

  template <class T>
  static void append_all(std::vector<T>& to, std::vector<LineFileReader>& parts, std::vector<T> LineFileReader::*list) {
    std::size_t total = to.size();
    for (const LineFileReader& part : parts) total += (part.*list).size();
    to.reserve(total);
    for (LineFileReader& part : parts) {
      std::vector<T>& from = part.*list;
      to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
      std::vector<T>().swap(from);  // its memory goes before the next run's is taken over
    }
  }

  void join(std::vector<LineFileReader>& parts) {
    for (LineFileReader& part : parts) {
      if (part.has_model_name_) {
        model_name_ = std::move(part.model_name_);
        has_model_name_ = true;
      }
    }
    append_all(folders_, parts, &LineFileReader::folders_);
    append_all(views_, parts, &LineFileReader::views_);
    join_placed(elements_, parts, &LineFileReader::elements_, &LineFileReader::element_place_);
    join_placed(relationships_, parts, &LineFileReader::relationships_, &LineFileReader::relationship_place_);
    join_placed(nodes_, parts, &LineFileReader::nodes_, &LineFileReader::node_place_);
    join_placed(connections_, parts, &LineFileReader::connections_, &LineFileReader::connection_place_);
    append_all(view_refs_, parts, &LineFileReader::view_refs_);
    append_all(notes_, parts, &LineFileReader::notes_);
  }

  void take(Line& record) {
    switch (record.index()) {
      case 0:
        model_name_ = std::move(std::get<ModelLine>(record).name);
        has_model_name_ = true;
        return;
      case 1: folders_.push_back(std::move(std::get<Folder>(record))); return;
      case 2: {
        ViewLine& line = std::get<ViewLine>(record);
        Diagram& view = views_.emplace_back();
        view.id = line.id;
        view.name = std::move(line.name);
        view.folder = line.folder;
        view.notation = line.notation;
        return;
      }
      case 3: put(elements_, element_place_, std::move(std::get<Element>(record))); return;
      case 4: put(relationships_, relationship_place_, std::move(std::get<Relationship>(record))); return;
      case 5: put(nodes_, node_place_, std::move(std::get<NodeLine>(record))); return;
      case 6: put(connections_, connection_place_, std::move(std::get<ConnectionLine>(record))); return;
      case 7: view_refs_.push_back(std::get<ViewRefLine>(record)); return;
      default: notes_.push_back(std::move(std::get<NoteLine>(record))); return;
    }
  }

  // A content line goes to the last view with its "view"; a line of no view is dropped.
  template <class Views>
  void attach_contents(Views& views) {
    std::unordered_map<RecordId, std::size_t, RecordIdHash> position;
    position.reserve(views.size());
    for (std::size_t i = 0; i < views.size(); ++i) position[views[i].id] = i;
    auto view_of = [&](const RecordId& id) -> Diagram* {
      auto found = position.find(id);
      return found == position.end() ? nullptr : &views[found->second];
    };
    for (NodeLine& line : nodes_) {
      if (Diagram* view = view_of(line.view)) {
        view->nodes.push_back(Node{line.element, line.bounds.to_rect(), line.parent, line.nesting, line.bpmn, line.dmn});
      }
    }
    for (ConnectionLine& line : connections_) {
      if (Diagram* view = view_of(line.view)) {
        // Made, then added: one made in place counts as reached for writing, and the list's
        // log walks all those it keeps so at every addition after it.
        Connection connection{line.relationship, line.routing, {}};
        connection.bendpoints.reserve(line.bendpoints.size());
        for (const LinePoint& point : line.bendpoints) connection.bendpoints.push_back(point_from_line_point(point));
        view->connections.push_back(std::move(connection));
      }
    }
    for (const ViewRefLine& line : view_refs_) {
      if (Diagram* view = view_of(line.view)) view->view_refs.push_back(ViewRef{line.target, line.bounds.to_rect()});
    }
    for (NoteLine& line : notes_) {
      if (Diagram* view = view_of(line.view)) view->notes.push_back(Note{line.bounds.to_rect(), std::move(line.text)});
    }
  }

  std::size_t lines_ = 0;  // lines of the run read, the refused one among them
  std::optional<std::string> refused_;
  std::string model_name_;
  bool has_model_name_ = false;
  std::vector<Folder> folders_;
  std::vector<Diagram> views_;
  std::vector<Element> elements_;
  std::vector<Relationship> relationships_;
  std::vector<NodeLine> nodes_;
  std::vector<ConnectionLine> connections_;
  std::vector<ViewRefLine> view_refs_;
  std::vector<NoteLine> notes_;
  Placement<Element> element_place_;
  Placement<Relationship> relationship_place_;
  Placement<NodeLine> node_place_;
  Placement<ConnectionLine> connection_place_;
};

// The first error that the parts of a check found, in their order.
const RelationshipError* first_error(const std::vector<std::optional<RelationshipError>>& errors) {
  for (const std::optional<RelationshipError>& error : errors) {
    if (error) return &*error;
  }
  return nullptr;
}

// check_relationships (when `check`) and then, when it passes, normalize_document, of the
// document that `complete` (when given) completes first, spread over the threads on a large
// document: the model's id caches of elements and relationships are made while the document
// is completed and its relationships are checked in parts (each task touches its own part of
// it), then the contents of the views are checked side by side, reading those caches, and
// only the views that need mending are repaired, one after the other. So a sound document
// pays for the repair about one walk over each view's nodes and connections, spread over the
// threads. The check's outcome, and the document, as the steps one after the other give them.
Status check_and_repair(Document& document, bool check, const std::function<void(Document&)>& complete = {}) {
  constexpr std::size_t kLargeModel = 50'000;   // elements and relationships
  constexpr std::size_t kManyContents = 4096;   // nodes and connections of the views
  constexpr std::size_t kCheckPart = 1u << 16;  // relationships checked by one task
  const Model& model = document.model;
  const bool threads = task_threads() > 1;
  const bool large_model = model.elements.size() + model.relationships.size() >= kLargeModel;
  const auto make_cache = [&](std::size_t task) {
    if (task == 0 && !model.elements.empty()) (void)model.element(model.elements.back().id);
    if (task == 1 && !model.relationships.empty()) (void)model.relationship(model.relationships.back().id);
  };
  std::optional<ElementTypes> types;  // for the check in parts
  const std::size_t parts = check ? (model.relationships.size() + kCheckPart - 1) / kCheckPart : 0;
  std::vector<std::optional<RelationshipError>> errors(parts);
  const auto check_part = [&](std::size_t part) {
    errors[part] = first_relationship_error(model, *types, part * kCheckPart, (part + 1) * kCheckPart);
  };
  const bool prepared = threads && large_model;
  if (prepared) {
    if (check) types.emplace(model.elements);
    run_tasks(3 + parts, [&](std::size_t task) {
      if (task < 2) {
        make_cache(task);
      } else if (task == 2) {
        if (complete) complete(document);
      } else {
        check_part(task - 3);
      }
    });
    if (const RelationshipError* error = first_error(errors)) return Error{error->text()};
  } else if (complete) {
    complete(document);
  }
  const RecordList<Diagram>& views = std::as_const(document.diagrams);
  std::size_t contents = 0;
  for (const Diagram& view : views) contents += view.nodes.size() + view.connections.size();
  const bool views_side_by_side = threads && views.size() > 1 && contents >= kManyContents;
  if (!views_side_by_side) {
    if (check && !prepared) {
      if (Status checked = check_relationships(model); !checked) return checked;
    }
    normalize_document(document);
    return {};
  }
  const std::size_t parts_left = prepared ? 0 : parts;
  if (!prepared) {
    if (check) types.emplace(model.elements);
    run_tasks(2, make_cache);
  }
  std::vector<char> sound(views.size(), 0);
  run_tasks(parts_left + views.size(), [&](std::size_t task) {
    if (task < parts_left) {
      check_part(task);
    } else {
      sound[task - parts_left] = view_contents_sound(document, task - parts_left) ? 1 : 0;
    }
  });
  if (const RelationshipError* error = first_error(errors)) return Error{error->text()};
  std::vector<std::uint32_t> faulty;
  for (std::size_t v = 0; v < views.size(); ++v) {
    if (sound[v] == 0) faulty.push_back(static_cast<std::uint32_t>(v));
  }
  normalize_document(document, true, faulty);
  return {};
}

// The document that `complete` (when given) completes, checked and repaired.
Result<Document> checked_and_repaired(Document document, ModelTextUse use,
                                      const std::function<void(Document&)>& complete = {}) {
  if (use == ModelTextUse::OpenFile && document.diagrams.empty()) document.diagrams = new_document().diagrams;
  if (Status checked = check_and_repair(document, true, complete); !checked) {
    return Error{"ongeldig model: " + checked.error()};
  }
  return document;
}

// checked_and_repaired of a document that `complete` completes (the views' contents put in),
// with `model_read` given the model meanwhile: the check and the completion and repair
// run on threads of their own (the check only reads the model's lists; the repair writes only
// the views, the folders and the model's id caches), `model_read` on this one.
Result<Document> checked_and_repaired(Document document, ModelTextUse use,
                                      const std::function<void(const Model&)>& model_read,
                                      const std::function<void(Document&)>& complete) {
  if (!model_read) return checked_and_repaired(std::move(document), use, complete);
  // The repair does not need the check's outcome (it is thrown away with the document when the
  // check fails), so the two run side by side as well.
  Status checked;
  std::thread check([&] { checked = check_relationships(document.model); });
  std::thread repair([&] {
    if (use == ModelTextUse::OpenFile && document.diagrams.empty()) document.diagrams = new_document().diagrams;
    (void)check_and_repair(document, false, complete);
  });
  model_read(document.model);
  check.join();
  repair.join();
  if (!checked) return Error{"ongeldig model: " + checked.error()};
  return document;
}

// ---- Writing ------------------------------------------------------------------------------------

std::uint64_t big_endian_word(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  for (int i = 0; i < 8; ++i) word = word << 8 | bytes[i];
  return word;
}

struct SortKey {
  std::uint64_t high;
  std::uint64_t low;
  std::uint32_t index;
};

bool key_before(const SortKey& a, const SortKey& b) {
  if (a.high != b.high) return a.high < b.high;
  if (a.low != b.low) return a.low < b.low;
  return a.index < b.index;
}

// Sorts a long list of keys: stably by the high word in a few passes of 11 bits each (a pass in
// which every key has the same digit is left out), then each run of one high word by the rest.
void sort_long(std::vector<SortKey>& keys) {
  constexpr int kBits = 11;
  constexpr std::size_t kBuckets = std::size_t{1} << kBits;
  std::vector<SortKey> other(keys.size());
  std::vector<std::size_t> counts(kBuckets);
  for (int shift = 0; shift < 64; shift += kBits) {
    std::fill(counts.begin(), counts.end(), 0);
    for (const SortKey& k : keys) ++counts[(k.high >> shift) & (kBuckets - 1)];
    if (counts[(keys.front().high >> shift) & (kBuckets - 1)] == keys.size()) continue;
    std::size_t start = 0;
    for (std::size_t& c : counts) start += std::exchange(c, start);
    for (const SortKey& k : keys) other[counts[(k.high >> shift) & (kBuckets - 1)]++] = k;
    keys.swap(other);
  }
  for (std::size_t run = 0; run < keys.size();) {
    std::size_t end = run + 1;
    while (end < keys.size() && keys[end].high == keys[run].high) ++end;
    const auto first = keys.begin() + static_cast<std::ptrdiff_t>(run);
    if (end - run > 1) std::sort(first, first + static_cast<std::ptrdiff_t>(end - run), key_before);
    run = end;
  }
}

// Positions of the list's records in the order of their keys (the id's bytes, first byte most
// significant); records with equal keys keep their order. A list in that order already (as a
// file gives it back) costs one walk.
template <class List, class Key>
std::vector<std::uint32_t> sorted_positions(const List& list, Key key) {
  constexpr std::size_t kLong = 4096;  // keys from which passes by digit beat comparisons
  std::vector<SortKey> keys(list.size());
  bool in_order = true;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const RecordId& id = key(list[i]);
    keys[i] = SortKey{big_endian_word(id.bytes.data()), big_endian_word(id.bytes.data() + 8),
                      static_cast<std::uint32_t>(i)};
    if (i > 0 && key_before(keys[i], keys[i - 1])) in_order = false;
  }
  if (!in_order && keys.size() >= kLong) {
    sort_long(keys);
  } else if (!in_order) {
    std::sort(keys.begin(), keys.end(), key_before);
  }
  std::vector<std::uint32_t> positions(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) positions[i] = keys[i].index;
  return positions;
}

// About the length of the line file, a little more rather than less, so its text is allocated
// once: the texts are counted an eighth longer for the escapes they may need, since a text that
// outgrows its room is grown to twice its length and copied. Texts that need more escapes than
// that make it longer still, which the writer's own growth then takes care of.
std::size_t estimated_size(const Document& document) {
  std::size_t size = 200;
  std::size_t texts = document.model.name.size();
  for (const Folder& folder : document.folders) {
    size += 130;
    texts += folder.name.size();
  }
  for (const Element& e : document.model.elements) {
    size += 190 + 130 * e.columns.size();
    texts += e.name.size() + e.documentation.size() + e.owner.size();
    if (e.decision_table) size += 400;
  }
  for (const Relationship& r : document.model.relationships) {
    size += 200;
    texts += r.name.size();
  }
  for (const Diagram& view : document.diagrams) {
    size += 160 + 180 * view.nodes.size() + 170 * view.view_refs.size();
    texts += view.name.size();
    for (const Connection& c : view.connections) size += 140 + 20 * c.bendpoints.size();
    for (const Note& note : view.notes) {
      size += 130;
      texts += note.text.size();
    }
  }
  return size + texts + texts / 8;
}

// The start of the record's texts that lie outside it, fetched: an element's documentation.
void fetch_texts(const Element& element) {
  const std::string& text = element.documentation;
  for (std::size_t at = 0; at < text.size() && at < 256; at += 64) __builtin_prefetch(text.data() + at);
}
void fetch_texts(const Relationship&) {}

// Calls `write` for the records in the sorted order, fetching records a few steps ahead (and the
// texts they point to half as far): the order jumps through the list, and waiting for each
// record's memory would cost more than writing it.
template <class T, class Write>
void for_each_sorted(const T& list, const std::vector<std::uint32_t>& positions, Write write) {
  constexpr std::size_t kAhead = 8;
  using Record = std::decay_t<decltype(list[0])>;
  for (std::size_t k = 0; k < positions.size(); ++k) {
    if (k + kAhead < positions.size()) {
      const char* record = reinterpret_cast<const char*>(&list[positions[k + kAhead]]);
      for (std::size_t at = 0; at < sizeof(Record); at += 64) __builtin_prefetch(record + at);
    }
    if (k + kAhead / 2 < positions.size()) fetch_texts(list[positions[k + kAhead / 2]]);
    write(list[positions[k]]);
  }
}

// Both document texts, read as parse_model_file describes; `check` says whether the text was
// already checked as UTF-8 as a whole. `text_use` (when given) hears which parts of a line file
// are read, and when every line is, before the document is put together: the text is not
// looked at any more then.
Result<Document> parse_model_text(std::string_view text, ModelTextUse use, TextCheck check,
                                  const LineFileReader::TextUse& text_use = {}) {
  const std::size_t lf = text.find('\n');
  const std::string_view header_line = lf == std::string_view::npos ? text : without_cr(text.substr(0, lf));
  JsonDocument json;
  Header header;
  const Status parsed = json.read(header_line);
  if (parsed && read_header(json.root(), header)) {
    if (Status status = check_format_and_version(header.format, header.version); !status) return Error{status.error()};
    LineFileReader reader;
    if (lf != std::string_view::npos) {
      if (Status status = reader.read_lines(text, lf + 1, check, text_use); !status) return Error{status.error()};
    }
    return checked_and_repaired(reader.document_without_contents(), use,
                                [&reader](Document& document) { reader.attach_contents_to(document.diagrams); });
  }
  // Not a line file: the whole text is one document. A text without LF was parsed whole already.
  Result<WholeDocument> whole = parsed && lf == std::string_view::npos ? read_whole_document_value(json.root())
                                                                       : read_whole_document(text);
  if (!whole.ok()) return Error{"ongeldig bestand: " + whole.error()};
  if (Status status = check_format_and_version(whole->format, whole->version); !status) return Error{status.error()};
  if (whole->version == 1) number_version1_views(whole->document.diagrams);
  return checked_and_repaired(std::move(whole->document), use);
}

}  // namespace

Result<Document> parse_model_file(std::string_view text, ModelTextUse use) {
  return parse_model_text(without_byte_order_mark(text), use, TextCheck::Full);
}

namespace {

// A large line file read from the file in runs (LineFileReader::read_file_lines), never whole in
// memory; none when the file is small or no line file, or when reading it so fails: the caller
// reads it whole then, which gives the message of what is wrong.
std::optional<Result<Document>> open_large_line_file(const std::filesystem::path& path, std::size_t large,
                                                    const std::function<void(const Model&)>& model_read) {
  if (task_threads() == 1) return std::nullopt;
  Result<ReadableFile> file = open_regular_file(path);
  if (!file) return std::nullopt;
  const int fd = file->fd;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (file->size < large) return std::nullopt;
  std::string head(std::size_t{64} << 10, '\0');
  const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
  if (got <= 0) return std::nullopt;
  head.resize(static_cast<std::size_t>(got));
  const std::size_t lf = head.find('\n');
  if (lf == std::string::npos) return std::nullopt;
  const std::size_t start = head.size() - without_byte_order_mark(head).size();
  const std::string_view header_line = without_cr(std::string_view(head).substr(start, lf - start));
  JsonDocument json;
  Header header;
  if (!valid_utf8(header_line) || !json.read(header_line) || !read_header(json.root(), header)) return std::nullopt;
  if (!check_format_and_version(header.format, header.version)) return std::nullopt;
  LineFileReader reader;
  if (!reader.read_file_lines(fd, lf + 1, file->size)) return std::nullopt;
  return checked_and_repaired(reader.document_without_contents(), ModelTextUse::OpenFile, model_read,
                              [&reader](Document& document) { reader.attach_contents_to(document.diagrams); });
}

}  // namespace

Result<Document> open_model_file(const std::filesystem::path& path, std::size_t read_in_runs_from,
                                 const std::function<void(const Model&)>& model_read) {
  if (std::optional<Result<Document>> opened = open_large_line_file(path, read_in_runs_from, model_read)) {
    return std::move(*opened);
  }
  auto file = read_file_bytes(path);
  if (!file.ok()) return Error{"openen mislukt: " + file.error()};
  std::optional<FileBytes> held(std::move(*file));
  const std::string_view bytes = held->view();
  const std::size_t bad = invalid_utf8_offset(bytes);
  if (bad != std::string_view::npos) {
    return Error{"openen mislukt: het bestand is geen geldige UTF-8-tekst (ongeldige byte op positie " +
                 std::to_string(bad + 1) + ")"};
  }
  // The file's memory goes while its records are made and before the document is put together,
  // which needs memory of its own. The text is read past a byte-order mark, the parts it is done
  // with counted in the file's bytes.
  const std::string_view text = without_byte_order_mark(bytes);
  const std::size_t skipped = bytes.size() - text.size();
  LineFileReader::TextUse text_use;
  text_use.read = [&] { held.reset(); };
  text_use.done_with = [&](std::size_t from, std::size_t to) { held->release(from + skipped, to + skipped); };
  return parse_model_text(text, ModelTextUse::OpenFile, TextCheck::KnownUtf8, text_use);
}

Result<Document> open_model_file(const std::filesystem::path& path) {
  return open_model_file(path, kModelFileReadInRuns, {});
}

Result<Document> open_model_file(const std::filesystem::path& path, const std::function<void(const Model&)>& model_read) {
  return open_model_file(path, kModelFileReadInRuns, model_read);
}

std::string model_file_text(const Document& document) {
  std::string out;
  {
    JsonWriter sizing(out);
    sizing.reserve(estimated_size(document));
  }
  serialize_header(out);
  serialize_line(out, ModelLineRef{document.model.name});
  for (std::uint32_t i : sorted_positions(document.folders, [](const Folder& f) -> const RecordId& { return f.id; })) {
    serialize_line(out, document.folders[i]);
  }
  // The views keep the document's order: it is the order in which a file opens its first view
  // and in which views are searched and exported, so a reopened file must not change it.
  for (const Diagram& view : document.diagrams) serialize_line(out, ViewLineRef{view});
  const Model& model = document.model;
  for_each_sorted(model.elements, sorted_positions(model.elements, [](const Element& e) -> const RecordId& { return e.id; }),
                  [&](const Element& e) { serialize_line(out, e); });
  for_each_sorted(model.relationships,
                  sorted_positions(model.relationships, [](const Relationship& r) -> const RecordId& { return r.id; }),
                  [&](const Relationship& r) { serialize_line(out, r); });
  for (const Diagram& view : document.diagrams) {
    // A view's node order is its drawing order (a later node lies above an earlier one and wins
    // a click), so its node lines keep that order rather than being sorted.
    for (const Node& node : view.nodes) serialize_line(out, NodeLineRef{view.id, node});
  }
  for (const Diagram& view : document.diagrams) {
    for (std::uint32_t i :
         sorted_positions(view.connections, [](const Connection& c) -> const RecordId& { return c.relationship; })) {
      serialize_line(out, ConnectionLineRef{view.id, view.connections[i]});
    }
  }
  for (const Diagram& view : document.diagrams) {
    // Like the nodes, the view references are drawn in list order: their lines keep it.
    for (const ViewRef& ref : view.view_refs) serialize_line(out, ViewRefLineRef{view.id, ref});
  }
  for (const Diagram& view : document.diagrams) {
    for (const Note& note : view.notes) serialize_line(out, NoteLineRef{view.id, note});
  }
  return out;
}

Status save_model_file(const std::filesystem::path& path, const Document& document) {
  return save_model_file(path, document, WriteTarget{});
}

Status save_model_file(const std::filesystem::path& path, const Document& document, WriteTarget target) {
  const std::string text = model_file_text(document);
  at_replace_moment(ReplaceMoment::TextMade);
  if (Status status = write_file_atomically(path, text, target); !status) {
    return Error{"opslaan mislukt: " + status.error()};
  }
  return {};
}

}  // namespace korvane
