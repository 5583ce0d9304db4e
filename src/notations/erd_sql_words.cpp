/*
 * Answers, without regard to ASCII letter case, whether a word is in one of two fixed word lists.
 * Both public functions go through contains_word, which upper-cases a copy of the word and runs a
 * binary search, so the tables must stay in upper case and in byte order. In that order "_" comes
 * after the capital letters, which is why CHARACTER_LENGTH stands before CHAR_LENGTH. The tables
 * are constants and nothing is kept between calls, so the calls need no order.
 */
#include "notations/erd_sql_words.hpp"

#include <algorithm>
#include <iterator>
#include <cstddef>
#include <string>

namespace korvane {
namespace {

// Upper case, sorted by bytes: standard SQL's reserved words, PostgreSQL's reserved words
// (both kinds) and SQLite's keywords, each once. Plain arrays: clang cannot deduce a
// std::array of this many elements (its fold-expression limit is 256).
constexpr const char* kReservedWords[] = {
    "ABORT", "ABS", "ACOS", "ACTION", "ADD", "AFTER", "ALL", "ALLOCATE", "ALTER", "ALWAYS", "ANALYSE",
    "ANALYZE", "AND", "ANY", "ARE", "ARRAY", "ARRAY_AGG", "ARRAY_MAX_CARDINALITY", "AS", "ASC",
    "ASENSITIVE", "ASIN", "ASYMMETRIC", "AT", "ATAN", "ATOMIC", "ATTACH", "AUTHORIZATION",
    "AUTOINCREMENT", "AVG", "BEFORE", "BEGIN", "BEGIN_FRAME", "BEGIN_PARTITION", "BETWEEN", "BIGINT",
    "BINARY", "BLOB", "BOOLEAN", "BOTH", "BY", "CALL", "CALLED", "CARDINALITY", "CASCADE", "CASCADED",
    "CASE", "CAST", "CEIL", "CEILING", "CHAR", "CHARACTER", "CHARACTER_LENGTH", "CHAR_LENGTH", "CHECK",
    "CLASSIFIER", "CLOB", "CLOSE", "COALESCE", "COLLATE", "COLLATION", "COLLECT", "COLUMN", "COMMIT",
    "CONCURRENTLY", "CONDITION", "CONFLICT", "CONNECT", "CONSTRAINT", "CONTAINS", "CONVERT", "COPY",
    "CORR", "CORRESPONDING", "COS", "COSH", "COUNT", "COVAR_POP", "COVAR_SAMP", "CREATE", "CROSS",
    "CUBE", "CUME_DIST", "CURRENT", "CURRENT_CATALOG", "CURRENT_DATE",
    "CURRENT_DEFAULT_TRANSFORM_GROUP", "CURRENT_PATH", "CURRENT_ROLE", "CURRENT_ROW", "CURRENT_SCHEMA",
    "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_TRANSFORM_GROUP_FOR_TYPE", "CURRENT_USER", "CURSOR",
    "CYCLE", "DATABASE", "DATE", "DAY", "DEALLOCATE", "DEC", "DECFLOAT", "DECIMAL", "DECLARE",
    "DEFAULT", "DEFERRABLE", "DEFERRED", "DEFINE", "DELETE", "DENSE_RANK", "DEREF", "DESC", "DESCRIBE",
    "DETACH", "DETERMINISTIC", "DISCONNECT", "DISTINCT", "DO", "DOUBLE", "DROP", "DYNAMIC", "EACH",
    "ELEMENT", "ELSE", "EMPTY", "END", "END_FRAME", "END_PARTITION", "EQUALS", "ESCAPE", "EVERY",
    "EXCEPT", "EXCLUDE", "EXCLUSIVE", "EXEC", "EXECUTE", "EXISTS", "EXP", "EXPLAIN", "EXTERNAL",
    "EXTRACT", "FAIL", "FALSE", "FETCH", "FILTER", "FIRST", "FIRST_VALUE", "FLOAT", "FLOOR",
    "FOLLOWING", "FOR", "FOREIGN", "FRAME_ROW", "FREE", "FREEZE", "FROM", "FULL", "FUNCTION", "FUSION",
    "GENERATED", "GET", "GLOB", "GLOBAL", "GRANT", "GROUP", "GROUPING", "GROUPS", "HAVING", "HOLD",
    "HOUR", "IDENTITY", "IF", "IGNORE", "ILIKE", "IMMEDIATE", "IN", "INDEX", "INDEXED", "INDICATOR",
    "INITIAL", "INITIALLY", "INNER", "INOUT", "INSENSITIVE", "INSERT", "INSTEAD", "INT", "INTEGER",
    "INTERSECT", "INTERSECTION", "INTERVAL", "INTO", "IS", "ISNULL", "JOIN", "JSON_ARRAY",
    "JSON_ARRAYAGG", "JSON_EXISTS", "JSON_OBJECT", "JSON_OBJECTAGG", "JSON_QUERY", "JSON_TABLE",
    "JSON_TABLE_PRIMITIVE", "JSON_VALUE", "KEY", "LAG", "LANGUAGE", "LARGE", "LAST", "LAST_VALUE",
    "LATERAL", "LEAD", "LEADING", "LEFT", "LIKE", "LIKE_REGEX", "LIMIT", "LISTAGG", "LN", "LOCAL",
    "LOCALTIME", "LOCALTIMESTAMP", "LOG", "LOG10", "LOWER", "MATCH", "MATCHES", "MATCH_NUMBER",
    "MATCH_RECOGNIZE", "MATERIALIZED", "MAX", "MEASURES", "MEMBER", "MERGE", "METHOD", "MIN", "MINUTE",
    "MOD", "MODIFIES", "MODULE", "MONTH", "MULTISET", "NATIONAL", "NATURAL", "NCHAR", "NCLOB", "NEW",
    "NO", "NONE", "NORMALIZE", "NOT", "NOTHING", "NOTNULL", "NTH_VALUE", "NTILE", "NULL", "NULLIF",
    "NULLS", "NUMERIC", "OCCURRENCES_REGEX", "OCTET_LENGTH", "OF", "OFFSET", "OLD", "OMIT", "ON",
    "ONE", "ONLY", "OPEN", "OR", "ORDER", "OTHERS", "OUT", "OUTER", "OVER", "OVERLAPS", "OVERLAY",
    "PARAMETER", "PARTITION", "PATTERN", "PER", "PERCENT", "PERCENTILE_CONT", "PERCENTILE_DISC",
    "PERCENT_RANK", "PERIOD", "PERMUTE", "PLACING", "PLAN", "PORTION", "POSITION", "POSITION_REGEX",
    "POWER", "PRAGMA", "PRECEDES", "PRECEDING", "PRECISION", "PREPARE", "PRIMARY", "PROCEDURE", "PTF",
    "QUERY", "RAISE", "RANGE", "RANK", "READS", "REAL", "RECURSIVE", "REF", "REFERENCES",
    "REFERENCING", "REGEXP", "REGR_AVGX", "REGR_AVGY", "REGR_COUNT", "REGR_INTERCEPT", "REGR_R2",
    "REGR_SLOPE", "REGR_SXX", "REGR_SXY", "REGR_SYY", "REINDEX", "RELEASE", "RENAME", "REPLACE",
    "RESTRICT", "RESULT", "RETURN", "RETURNING", "RETURNS", "REVOKE", "RIGHT", "ROLLBACK", "ROLLUP",
    "ROW", "ROWS", "ROW_NUMBER", "RUNNING", "SAVEPOINT", "SCOPE", "SCROLL", "SEARCH", "SECOND", "SEEK",
    "SELECT", "SENSITIVE", "SESSION_USER", "SET", "SHOW", "SIMILAR", "SIN", "SINH", "SKIP", "SMALLINT",
    "SOME", "SPECIFIC", "SPECIFICTYPE", "SQL", "SQLEXCEPTION", "SQLSTATE", "SQLWARNING", "SQRT",
    "START", "STATIC", "STDDEV_POP", "STDDEV_SAMP", "SUBMULTISET", "SUBSET", "SUBSTRING",
    "SUBSTRING_REGEX", "SUCCEEDS", "SUM", "SYMMETRIC", "SYSTEM", "SYSTEM_TIME", "SYSTEM_USER", "TABLE",
    "TABLESAMPLE", "TAN", "TANH", "TEMP", "TEMPORARY", "THEN", "TIES", "TIME", "TIMESTAMP",
    "TIMEZONE_HOUR", "TIMEZONE_MINUTE", "TO", "TRAILING", "TRANSACTION", "TRANSLATE",
    "TRANSLATE_REGEX", "TRANSLATION", "TREAT", "TRIGGER", "TRIM", "TRIM_ARRAY", "TRUE", "TRUNCATE",
    "UESCAPE", "UNBOUNDED", "UNION", "UNIQUE", "UNKNOWN", "UNNEST", "UPDATE", "UPPER", "USER", "USING",
    "VACUUM", "VALUE", "VALUES", "VALUE_OF", "VARBINARY", "VARCHAR", "VARIADIC", "VARYING", "VAR_POP",
    "VAR_SAMP", "VERBOSE", "VERSIONING", "VIEW", "VIRTUAL", "WHEN", "WHENEVER", "WHERE",
    "WIDTH_BUCKET", "WINDOW", "WITH", "WITHIN", "WITHOUT", "YEAR",
};

// Upper case, sorted: the words SQLite does not take inside a type name, and the words that
// start a column constraint in SQLite or PostgreSQL.
constexpr const char* kTypeBreakingWords[] = {
    "ADD", "ALL", "ALTER", "AND", "AS", "AUTOINCREMENT", "BETWEEN", "CASE", "CHECK", "COLLATE", "COMMIT",
    "CONSTRAINT", "CREATE", "CROSS", "DEFAULT", "DEFERRABLE", "DELETE", "DISTINCT", "DROP", "ELSE", "ESCAPE",
    "EXCEPT", "EXISTS", "FOREIGN", "FROM", "FULL", "GENERATED", "GROUP", "HAVING", "IN", "INDEX", "INDEXED",
    "INITIALLY", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "LEFT", "LIMIT", "NATURAL",
    "NOT", "NOTHING", "NOTNULL", "NULL", "ON", "OR", "ORDER", "OUTER", "PRIMARY", "REFERENCES", "RETURNING",
    "RIGHT", "SELECT", "SET", "TABLE", "THEN", "TO", "TRANSACTION", "UNION", "UNIQUE", "UPDATE", "USING",
    "VALUES", "WHEN", "WHERE",
};

// The whole word has to match: SELECTED is not found through SELECT, and a text such as NOT NULL
// has to be passed one word at a time. Taking the array by reference lets the compiler deduce N,
// so adding a word needs no separate count. A word put in the wrong place can make the search miss
// it or others, with no error at build or run time.
template <std::size_t N>
bool contains_word(const char* const (&words)[N], std::string_view word) {
  // Must stay at least as long as the longest listed word, now CURRENT_TRANSFORM_GROUP_FOR_TYPE
  // with 32 characters; a listed word of more than 40 would never be found.
  constexpr std::size_t kLongest = 40;
  // An empty or overlong word cannot equal an entry, so it is turned away before the copy is made,
  // which bounds the work for a very long name.
  if (word.empty() || word.size() > kLongest) return false;
  std::string upper(word);
  for (char& c : upper) {
    // Independent of the locale: 's' is 115, and 115 - 97 + 65 gives 83, 'S'. Digits, "_" and the
    // bytes of non-ASCII UTF-8 characters stay as they are, and a word with such a character
    // matches no entry.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // The search compares entry with word and word with entry, and the two have different types
  // (const char* and std::string), hence the generic parameters. The string_view conversion
  // compares characters as bytes, the order the tables are sorted in.
  return std::binary_search(std::begin(words), std::end(words), upper,
                            [](const auto& a, const auto& b) { return std::string_view(a) < std::string_view(b); });
}

}  // namespace

// Also finds common type names, since INTEGER and VARCHAR are in this list, so column types are
// checked with the other function.
bool is_sql_reserved_word(std::string_view word) { return contains_word(kReservedWords, word); }

// INTEGER and TIMESTAMP are not in this list and may stand in a type, while "integer default" is
// caught by its second word.
bool is_sql_type_breaking_word(std::string_view word) { return contains_word(kTypeBreakingWords, word); }

}  // namespace korvane
