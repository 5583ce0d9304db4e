#pragma once
// An SQLite database in memory with foreign keys enforced, for running the SQL of ERD tests.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace korvane::testing {

class Sqlite {
 public:
  Sqlite() {
    sqlite3_open(":memory:", &db_);
    EXPECT_EQ(run("PRAGMA foreign_keys=ON;"), "");
  }
  ~Sqlite() { sqlite3_close(db_); }
  Sqlite(const Sqlite&) = delete;
  Sqlite& operator=(const Sqlite&) = delete;

  // Empty on success, else SQLite's message.
  std::string run(const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    std::string text = rc == SQLITE_OK ? "" : (message != nullptr ? message : "fout");
    sqlite3_free(message);
    return text;
  }
  // The rows of a query, each row's columns joined by "|".
  std::vector<std::string> rows(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return {"fout"};
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        if (i > 0) row += "|";
        const unsigned char* text = sqlite3_column_text(stmt, i);
        row += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
      }
      out.push_back(row);
    }
    sqlite3_finalize(stmt);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace korvane::testing
