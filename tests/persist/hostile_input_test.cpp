// Texts made to hurt the reader: each is refused with a message or read, never crashes, and
// takes well under a second in both forms.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "persist/id_text.hpp"
#include "persist/model_file.hpp"
#include "persist/whole_document.hpp"

namespace korvane {
namespace {

constexpr std::string_view kHeader = "{\"format\":\"plessary\",\"version\":2}\n";

// Runs the parse and checks that it took less than a second.
template <class Parse>
auto timed(Parse parse) {
  const auto start = std::chrono::steady_clock::now();
  auto result = parse();
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  EXPECT_LT(seconds.count(), 1.0);
  return result;
}


TEST(HostileInput, MillionDeepNesting) {
  const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
  auto whole = timed([&] { return parse_model_file(deep); });
  ASSERT_FALSE(whole.ok());
  EXPECT_EQ(whole.error().rfind("ongeldig bestand: ", 0), 0u);
  EXPECT_NE(whole.error().find("te diep genest"), std::string::npos) << whole.error();

  auto line = timed([&] { return parse_model_file(std::string(kHeader) + "{\"type\":\"model\",\"name\":" + deep + "}\n"); });
  ASSERT_FALSE(line.ok());
  EXPECT_EQ(line.error().rfind("ongeldige regel 2: ", 0), 0u) << line.error().substr(0, 100);

  std::string objects;
  for (int i = 0; i < 1'000'000; ++i) objects += "{\"a\":";
  auto inside = timed([&] { return parse_model_file(R"({"format":"plessary","version":2,"x":)" + objects); });
  EXPECT_FALSE(inside.ok());
}

TEST(HostileInput, HundredThousandChainedFolders) {
  constexpr int kFolders = 100'000;
  // Each folder inside the one before it, and the first inside the last: one long cycle.
  std::string lines(kHeader);
  std::string folders;
  for (int i = 0; i < kFolders; ++i) {
    const int parent = i == 0 ? kFolders - 1 : i - 1;
    lines += "{\"type\":\"folder\",\"id\":" + std::to_string(i) + ",\"name\":\"f\",\"parent\":" + std::to_string(parent) + "}\n";
    if (i) folders += ',';
    folders += "{\"id\":" + std::to_string(i) + ",\"name\":\"f\",\"parent\":" + std::to_string(parent) + "}";
  }
  lines += "{\"type\":\"view\",\"id\":1,\"name\":\"V\",\"folder\":" + std::to_string(kFolders - 1) + ",\"notation\":\"ArchiMate\"}\n";
  auto from_lines = timed([&] { return parse_model_file(lines); });
  ASSERT_TRUE(from_lines.ok()) << from_lines.error();
  ASSERT_EQ(from_lines->folders.size(), static_cast<std::size_t>(kFolders));
  EXPECT_FALSE(from_lines->folders[0].parent);  // the cycle is broken at its first member
  EXPECT_TRUE(from_lines->folders[1].parent);

  const std::string whole = R"({"format":"plessary","version":2,"model":{"name":"","elements":[],"relationships":[]},)"
                            R"("diagrams":[],"folders":[)" + folders + "]}";
  auto from_whole = timed([&] { return parse_model_file(whole, ModelTextUse::RestoreSnapshot); });
  ASSERT_TRUE(from_whole.ok()) << from_whole.error();
  EXPECT_EQ(from_whole->folders.size(), static_cast<std::size_t>(kFolders));
}

TEST(HostileInput, HundredThousandNodesInOneView) {
  constexpr int kNodes = 100'000;
  // Every node nested in the one before it, the first in the last.
  std::string lines(kHeader);
  lines += "{\"type\":\"view\",\"id\":0,\"name\":\"V\",\"notation\":\"ArchiMate\"}\n";
  std::string elements, nodes;
  for (int i = 1; i <= kNodes; ++i) {
    const int parent = i == 1 ? kNodes : i - 1;
    lines += "{\"type\":\"element\",\"id\":" + std::to_string(i) + ",\"kind\":\"Node\",\"name\":\"n\",\"documentation\":\"\"}\n";
    lines += "{\"type\":\"node\",\"view\":0,\"element\":" + std::to_string(i) + ",\"x\":" + std::to_string(i * 20) +
             ",\"y\":0,\"width\":140,\"height\":60,\"parent\":" + std::to_string(parent) + "}\n";
    if (i > 1) {
      elements += ',';
      nodes += ',';
    }
    elements += "{\"id\":" + std::to_string(i) + ",\"kind\":\"Node\",\"name\":\"n\",\"documentation\":\"\"}";
    nodes += "{\"element\":" + std::to_string(i) + ",\"rect\":[[0,0],[140,60]],\"parent\":" + std::to_string(parent) + "}";
  }
  auto from_lines = timed([&] { return parse_model_file(lines); });
  ASSERT_TRUE(from_lines.ok()) << from_lines.error();
  ASSERT_EQ(from_lines->diagrams.size(), 1u);
  EXPECT_EQ(from_lines->diagrams[0].nodes.size(), static_cast<std::size_t>(kNodes));

  const std::string whole = R"({"format":"plessary","version":2,"model":{"name":"","elements":[)" + elements +
                            R"(],"relationships":[]},"diagrams":[{"nodes":[)" + nodes + R"(],"connections":[]}]})";
  auto from_whole = timed([&] { return parse_model_file(whole); });
  ASSERT_TRUE(from_whole.ok()) << from_whole.error();
  EXPECT_EQ(from_whole->diagrams[0].nodes.size(), static_cast<std::size_t>(kNodes));
  const std::string text = timed([&] { return document_to_json(*from_whole); });
  const std::string file = timed([&] { return model_file_text(*from_whole); });
  EXPECT_FALSE(text.empty() || file.empty());
}

TEST(HostileInput, LoneSurrogatesAreRefused) {
  for (const char* escape : {"\\ud800", "\\udfff", "\\ud800\\u0041", "a\\udc00b", "\\ud83d"}) {
    const std::string name = std::string("\"") + escape + "\"";
    auto line = parse_model_file(std::string(kHeader) + "{\"type\":\"model\",\"name\":" + name + "}\n");
    ASSERT_FALSE(line.ok()) << escape;
    EXPECT_NE(line.error().find("surrogaat"), std::string::npos) << line.error();
    auto whole = parse_model_file(R"({"format":"plessary","version":2,"model":{"name":)" + name +
                                  R"(,"elements":[],"relationships":[]},"diagrams":[]})");
    ASSERT_FALSE(whole.ok()) << escape;
    EXPECT_NE(whole.error().find("surrogaat"), std::string::npos) << whole.error();
  }
  auto pair = parse_model_file(std::string(kHeader) + "{\"type\":\"model\",\"name\":\"\\ud83d\\ude00\"}\n");
  ASSERT_TRUE(pair.ok()) << pair.error();
  EXPECT_EQ(pair->model.name, "\xF0\x9F\x98\x80");
}

TEST(HostileInput, CoordinatesBeyondTheFloatRangeAreRefused) {
  const std::string element = R"({"id":1,"kind":"Goal","name":"","documentation":""})";
  for (const char* number : {"1e39", "-1e39", "3.5e38", "1e308"}) {
    const std::string rect = std::string(R"({"min":{"x":0,"y":)") + number + R"(},"max":{"x":0,"y":0}})";
    for (const std::string& view :
         {R"({"nodes":[{"element":1,"rect":)" + rect + R"(}],"connections":[]})",
          R"({"nodes":[],"connections":[],"notes":[{"rect":)" + rect + R"(,"text":""}]})",
          R"({"nodes":[],"connections":[],"view_refs":[{"view":1,"rect":)" + rect + R"(}]})"}) {
      auto doc = parse_model_file(R"({"format":"plessary","version":2,"model":{"name":"","elements":[)" + element +
                                  R"(],"relationships":[]},"diagrams":[)" + view + "]}");
      ASSERT_FALSE(doc.ok()) << view;
      EXPECT_EQ(doc.error().rfind("ongeldig bestand: ", 0), 0u) << doc.error();
      EXPECT_NE(doc.error().find("32-bit"), std::string::npos) << doc.error();
    }
  }
  // In the line file a coordinate is an integer of 32 bits.
  auto line = parse_model_file(std::string(kHeader) + R"({"type":"note","view":1,"x":1e39,"y":0,"width":1,"height":1,"text":""})" "\n");
  ASSERT_FALSE(line.ok());
  EXPECT_EQ(line.error().rfind("ongeldige regel 2: ", 0), 0u);
}

TEST(HostileInput, HugeNumbersAndLongTextsInIdFields) {
  for (const std::string& value : {std::string(5000, '9'), "1" + std::string(400, '0') + ".5", "\"" + std::string(100000, 'a') + "\""}) {
    auto doc = parse_model_file(std::string(kHeader) + "{\"type\":\"folder\",\"id\":" + value + ",\"name\":\"\"}\n");
    EXPECT_FALSE(doc.ok());
    EXPECT_LT(doc.error().size(), 1000u);  // messages quote a long text cut short
  }
}

}  // namespace
}  // namespace korvane
