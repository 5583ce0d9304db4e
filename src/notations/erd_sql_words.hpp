#pragma once
// The word lists behind the SQL text of an ERD: the words that cannot stand as a bare table
// or column name, and the words that cannot stand inside a column type.
#include <string_view>

namespace korvane {

// The word (ASCII letters, digits and "_", any letter case) is a reserved word of standard
// SQL (2016), a reserved word of PostgreSQL (also those that may name a function or type)
// or a keyword of SQLite. Such a name is written quoted.
bool is_sql_reserved_word(std::string_view word);

// The word (any letter case) cannot be part of a column type: SQLite refuses it there, or
// SQLite or PostgreSQL would read it as the start of a column constraint (NULL, UNIQUE,
// DEFAULT, REFERENCES, ...). A type holding such a word is written quoted.
bool is_sql_type_breaking_word(std::string_view word);

}  // namespace korvane
