#include "notations/erd_sql.hpp"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include "model/queries.hpp"
#include "notations/erd_sql_words.hpp"
#include "text/unicode.hpp"

namespace korvane {
namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word_char(char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_'; }

bool is_plain_identifier(std::string_view name) {
  if (name.empty() || is_ascii_digit(name.front())) return false;
  if (!std::all_of(name.begin(), name.end(), is_word_char)) return false;
  return !is_sql_reserved_word(name);
}

void append_quoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    if (c == '\0') continue;
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

// Words of letters, digits and "_" (each beginning with a letter or "_") separated by blanks,
// then optionally "(n)" or "(n,m)" with blanks allowed around the numbers and a minus sign
// before the scale m, or else array bounds "[]" or "[n]", as many as wanted; no word may end
// the type. The bounds follow the words only: SQLite takes no "[" after a ")", and an
// unclosed "[" would begin a bracketed name there.
bool is_plain_type(std::string_view type) {
  std::size_t i = 0;
  const std::size_t n = type.size();
  const auto skip_blanks = [&] {
    while (i < n && type[i] == ' ') ++i;
  };
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < n && is_ascii_digit(type[i])) ++i;
    return i > start;
  };
  bool any_word = false;
  while (i < n && (is_ascii_letter(type[i]) || type[i] == '_')) {
    const std::size_t start = i;
    while (i < n && is_word_char(type[i])) ++i;
    if (is_sql_type_breaking_word(type.substr(start, i - start))) return false;
    any_word = true;
    skip_blanks();
  }
  if (!any_word) return false;
  if (i == n) return true;
  if (type[i] == '[') {
    while (i < n && type[i] == '[') {
      ++i;
      skip_blanks();
      digits();
      skip_blanks();
      if (i == n || type[i] != ']') return false;
      ++i;
      skip_blanks();
    }
    return i == n;
  }
  if (type[i] != '(') return false;
  ++i;
  const auto number = [&](bool signed_number) {
    skip_blanks();
    if (signed_number && i < n && type[i] == '-') {
      ++i;
      skip_blanks();
    }
    const bool found = digits();
    skip_blanks();
    return found;
  };
  if (!number(false)) return false;
  if (i < n && type[i] == ',') {
    ++i;
    if (!number(true)) return false;
  }
  return i + 1 == n && type[i] == ')';
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.append(separator);
    out.append(parts[i]);
  }
  return out;
}

std::vector<std::string> key_names(std::span<const Column> columns) {
  std::vector<std::string> names;
  for (const Column& c : columns) {
    if (c.primary_key) names.push_back(quote_sql_identifier(c.name));
  }
  return names;
}

// The tables of a text of several tables while it is being written.
struct TextTables {
  IdSet in_text;  // every table the text writes
  IdSet waiting;  // the tables whose statement waits for the one being written: a cycle
  // The tables written so far, each with the name of the database it was written under (tables
  // of two databases are written once, under the first; a table without columns as its comment
  // line).
  std::unordered_map<RecordId, std::string, RecordIdHash> created_under;
};

// "-- Kolom {}: geen FOREIGN KEY..." with the reason why the column's foreign key is left out
// of the statement, or nothing when it can be written. With `text`, a text of several tables
// is being written: a foreign key then names only the table itself or a table created before.
std::optional<std::string> foreign_key_left_out(const Model& model, const Element& table, const Column& column,
                                                const TextTables* text) {
  const std::string head = "    -- Kolom " + sql_comment_text(quote_sql_identifier(column.name)) + ": geen FOREIGN KEY";
  const Element* target = model.element(*column.references);
  if (target == nullptr) return head + ", de tabel waarnaar zij verwijst bestaat niet";
  const std::string to = head + " naar " + sql_comment_text(quote_sql_identifier(target->name)) + ", ";
  const std::size_t keys = std::count_if(target->columns.begin(), target->columns.end(),
                                         [](const Column& c) { return c.primary_key; });
  if (keys == 0) return to + "die heeft geen primaire sleutel";
  if (keys > 1) return to + "die heeft een samengestelde primaire sleutel";
  if (text == nullptr || target->id == table.id || text->created_under.contains(target->id)) return std::nullopt;
  if (text->waiting.contains(target->id)) return to + "die verwijst in een kring terug naar deze tabel";
  if (text->in_text.contains(target->id)) return to + "die wordt pas later in deze tekst aangemaakt";
  return to + "die staat niet in deze tekst";
}

// The statement of one table: its column lines, key lines and, after them, one comment line
// per foreign key that is left out.
std::string table_statement(const Model& model, const Element& table, const TextTables* text) {
  const std::string table_name = quote_sql_identifier(table.name);
  if (table.columns.empty()) return "-- Tabel " + sql_comment_text(table.name) + ": geen kolommen\n";
  std::vector<std::string> lines = column_definitions(table.columns);
  const std::vector<std::string> keys = key_names(table.columns);
  if (!keys.empty()) lines.push_back("    PRIMARY KEY (" + join(keys, ", ") + ")");
  std::string left_out;
  for (const Column& column : table.columns) {
    if (!column.references) continue;
    if (std::optional<std::string> reason = foreign_key_left_out(model, table, column, text)) {
      left_out += "\n" + *reason;
      continue;
    }
    const Element& target = *model.element(*column.references);
    lines.push_back("    FOREIGN KEY (" + quote_sql_identifier(column.name) + ") REFERENCES " +
                    quote_sql_identifier(target.name) + " (" + key_names(target.columns).front() + ")");
  }
  return "CREATE TABLE " + table_name + " (\n" + join(lines, ",\n") + left_out + "\n);\n";
}

// Writes the statements of `tables` (in that order, except that a table the others reference
// comes first), each after a line feed, and adds them to `text.created_under`. A table that an
// earlier section of the text created gets, in its place, the line "-- Tabel {}: al aangemaakt
// bij database {}". The walk keeps a stack of its own, so a long chain of references does not
// go deep; a table already being written further up (a cycle) is not waited for. `database`
// names the section's database (empty for the tables without one).
void append_tables(std::string& out, const Model& model, const std::vector<RecordId>& tables, TextTables& text,
                   std::string_view database = {}) {
  const IdSet in_section(tables.begin(), tables.end());
  IdSet started;
  struct Open {
    const Element* table;
    std::size_t next_column = 0;
  };
  std::vector<Open> stack;
  const auto push = [&](const Element* table) {
    stack.push_back(Open{table});
    text.waiting.insert(table->id);
  };
  for (const RecordId& id : tables) {
    const Element* first = model.element(id);
    if (first == nullptr || started.contains(id)) continue;
    if (const auto earlier = text.created_under.find(id); earlier != text.created_under.end()) {
      out.append("\n-- Tabel ").append(sql_comment_text(first->name)).append(": al aangemaakt bij database ");
      out.append(sql_comment_text(earlier->second)).push_back('\n');
      continue;
    }
    started.insert(id);
    push(first);
    while (!stack.empty()) {
      Open& top = stack.back();
      if (top.next_column < top.table->columns.size()) {
        const Column& column = top.table->columns[top.next_column++];
        if (!column.references || !in_section.contains(*column.references)) continue;
        if (text.created_under.contains(*column.references)) continue;
        if (!started.insert(*column.references).second) continue;
        if (const Element* referenced = model.element(*column.references)) push(referenced);
        continue;
      }
      const Element& table = *top.table;
      stack.pop_back();
      text.waiting.erase(table.id);
      out.push_back('\n');
      out.append(table_statement(model, table, &text));
      text.created_under.emplace(table.id, std::string(database));
    }
  }
}

std::vector<RecordId> tables_of_database(const Model& model, const RecordId& database) {
  std::vector<std::pair<std::string, RecordId>> found;
  IdSet seen;
  for (const Relationship& r : model.relationships) {
    if (!(r.kind == RelationshipType::Realization) || r.target != database) continue;
    const Element* table = model.element(r.source);
    if (table == nullptr || !is_table(*table) || !seen.insert(r.source).second) continue;
    found.emplace_back(to_lower(table->name), r.source);
  }
  std::sort(found.begin(), found.end());
  std::vector<RecordId> ids;
  ids.reserve(found.size());
  for (auto& entry : found) ids.push_back(entry.second);
  return ids;
}

void append_database(std::string& out, const Model& model, const RecordId& database,
                     const std::vector<RecordId>& tables, TextTables& text) {
  const Element* element = model.element(database);
  if (element != nullptr) out.append("-- Database: ").append(sql_comment_text(element->name)).push_back('\n');
  append_tables(out, model, tables, text, element != nullptr ? std::string_view(element->name) : std::string_view{});
}

}  // namespace

std::string quote_sql_identifier(std::string_view name) {
  const std::string_view trimmed = trim(name);
  if (is_plain_identifier(trimmed)) return std::string(trimmed);
  std::string out;
  out.reserve(trimmed.size() + 2);
  append_quoted(out, trimmed);
  return out;
}

std::string sql_comment_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    const char32_t c = next_code_point(text, i);
    if (c == U'\r') {
      if (i < text.size() && text[i] == '\n') ++i;
      out.push_back(' ');
    } else if (c == U'\n' || c == U'\v' || c == U'\f' || c == U'\u0085' || c == U'\u2028' || c == U'\u2029') {
      out.push_back(' ');
    } else if (c != U'\0') {
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

std::string column_sql_type(const Column& column) {
  const std::string_view type = trim(column.data_type);
  if (type.empty()) return "TEXT";
  if (is_plain_type(type)) return std::string(type);
  std::string out;
  append_quoted(out, type);
  return out;
}

std::vector<std::string> column_definitions(std::span<const Column> columns) {
  std::vector<std::string> lines;
  lines.reserve(columns.size());
  for (const Column& c : columns) {
    std::string line = "    " + quote_sql_identifier(c.name) + " " + column_sql_type(c);
    if (c.primary_key || c.not_null) line += " NOT NULL";
    if (c.unique && !c.primary_key) line += " UNIQUE";
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> primary_key_names(std::span<const Column> columns) { return key_names(columns); }

std::vector<std::string> referenced_primary_keys(const Model& model, const RecordId& table) {
  const Element* element = model.element(table);
  if (element == nullptr) return {};
  return key_names(element->columns);
}

std::optional<RecordId> table_database(const Model& model, const RecordId& table) {
  for (const Relationship& r : model.relationships) {
    if (r.source == table && r.kind == RelationshipType::Realization && is_database(model, r.target)) return r.target;
  }
  return std::nullopt;
}

std::vector<RecordId> database_tables(const Model& model, const RecordId& database) {
  return tables_of_database(model, database);
}

std::vector<RecordId> view_databases(const Model& model, const Diagram& view) {
  std::vector<RecordId> ids;
  IdSet seen;
  for (const Node& n : view.nodes) {
    if (is_database(model, n.element) && seen.insert(n.element).second) ids.push_back(n.element);
  }
  return ids;
}

std::vector<RecordId> tables_without_database(const Model& model, const Diagram& view) {
  const std::vector<RecordId> databases = view_databases(model, view);
  const IdSet shown(databases.begin(), databases.end());
  // The tables that a section of the view's databases writes.
  IdSet in_section;
  for (const Relationship& r : model.relationships) {
    if (r.kind == RelationshipType::Realization && shown.contains(r.target)) in_section.insert(r.source);
  }
  std::vector<RecordId> ids;
  IdSet seen;
  for (const Node& n : view.nodes) {
    const Element* element = model.element(n.element);
    if (element == nullptr || !is_table(*element) || !seen.insert(n.element).second) continue;
    if (!in_section.contains(n.element)) ids.push_back(n.element);
  }
  return ids;
}

std::string create_table_sql(const Document& document, const RecordId& table) {
  const Element* element = document.model.element(table);
  if (element == nullptr) return {};
  return table_statement(document.model, *element, nullptr);
}

std::string database_sql(const Document& document, const RecordId& database) {
  const Model& model = document.model;
  const std::vector<RecordId> tables = tables_of_database(model, database);
  TextTables text;
  text.in_text.insert(tables.begin(), tables.end());
  std::string out;
  append_database(out, model, database, tables, text);
  return out;
}

std::string view_sql(const Document& document, const Diagram& view) {
  const Model& model = document.model;
  const std::vector<RecordId> shown = view_databases(model, view);
  std::vector<std::vector<RecordId>> section_lists;
  TextTables text;
  for (const RecordId& database : shown) {
    section_lists.push_back(tables_of_database(model, database));
    text.in_text.insert(section_lists.back().begin(), section_lists.back().end());
  }
  const std::vector<RecordId> loose = tables_without_database(model, view);
  text.in_text.insert(loose.begin(), loose.end());
  std::vector<std::string> sections;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    std::string section;
    append_database(section, model, shown[k], section_lists[k], text);
    sections.push_back(std::move(section));
  }
  if (!loose.empty()) {
    std::string section = "-- Tabellen zonder database in deze view\n";
    append_tables(section, model, loose, text);
    sections.push_back(std::move(section));
  }
  return join(sections, "\n");
}

bool view_sql_has_tables(const Model& model, const Diagram& view) {
  if (!tables_without_database(model, view).empty()) return true;
  for (const RecordId& database : view_databases(model, view)) {
    if (!tables_of_database(model, database).empty()) return true;
  }
  return false;
}

}  // namespace korvane
