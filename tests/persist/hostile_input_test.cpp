// Texts made to hurt the reader: each is refused with a message or read, never crashes and
// never hangs. How long each takes is measured in bench/hostile_input_bench.cpp.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "persist/hostile_inputs.hpp"
#include "persist/id_text.hpp"
#include "persist/model_file.hpp"
#include "persist/whole_document.hpp"

namespace korvane {
namespace {

using hostile::kHeader;

// Runs the step and fails only when it takes so long that it must have hung or gone quadratic
// (each takes a small fraction of this on a loaded machine).
template <class Step>
auto unhung(Step step) {
  // A steady clock can't jump when the system time is adjusted, which would spoil the measurement.
  const auto start = std::chrono::steady_clock::now();
  auto result = step();
  // A slow step is recorded as a failure, but its result is still returned so that the caller can
  // check it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  return result;
}

TEST(HostileInput, MillionDeepNesting) {
  auto whole = unhung([] { return parse_model_file(hostile::deep_arrays()); });
  ASSERT_FALSE(whole.ok());
  EXPECT_EQ(whole.error().rfind("ongeldig bestand: ", 0), 0u);
  EXPECT_NE(whole.error().find("te diep genest"), std::string::npos) << whole.error();

  auto line = unhung([] { return parse_model_file(hostile::deep_model_line()); });
  ASSERT_FALSE(line.ok());
  // Prints only the start of the message, in case it quotes the text.
  EXPECT_EQ(line.error().rfind("ongeldige regel 2: ", 0), 0u) << line.error().substr(0, 100);

  // No message is pinned here: this text is too deep and also ends with its objects still open.
  auto inside = unhung([] { return parse_model_file(hostile::deep_open_objects()); });
  EXPECT_FALSE(inside.ok());
}

// Folder 0 lies in folder 99999 and each other folder in the one before it, so following parents
// never ends unless the reader cuts the cycle. It must do so by clearing one parent and keeping
// all folders.
TEST(HostileInput, HundredThousandChainedFolders) {
  constexpr int kFolders = hostile::kLongChain;
  const hostile::BothForms texts = hostile::chained_folders(kFolders);
  auto from_lines = unhung([&] { return parse_model_file(texts.lines); });
  ASSERT_TRUE(from_lines.ok()) << from_lines.error();
  ASSERT_EQ(from_lines->folders.size(), static_cast<std::size_t>(kFolders));
  EXPECT_FALSE(from_lines->folders[0].parent);  // the cycle is broken at its first member
  EXPECT_TRUE(from_lines->folders[1].parent);

  // The whole-document text is read here for restoring a snapshot; only the number of folders is
  // checked.
  auto from_whole = unhung([&] { return parse_model_file(texts.whole, ModelTextUse::RestoreSnapshot); });
  ASSERT_TRUE(from_whole.ok()) << from_whole.error();
  EXPECT_EQ(from_whole->folders.size(), static_cast<std::size_t>(kFolders));
}

// The nodes form the same kind of cycle as the folders above, 100,000 long, and none may be
// dropped.
TEST(HostileInput, HundredThousandNodesInOneView) {
  constexpr int kNodes = hostile::kLongChain;
  const hostile::BothForms texts = hostile::nested_nodes(kNodes);
  auto from_lines = unhung([&] { return parse_model_file(texts.lines); });
  ASSERT_TRUE(from_lines.ok()) << from_lines.error();
  ASSERT_EQ(from_lines->diagrams.size(), 1u);
  EXPECT_EQ(from_lines->diagrams[0].nodes.size(), static_cast<std::size_t>(kNodes));

  auto from_whole = unhung([&] { return parse_model_file(texts.whole); });
  ASSERT_TRUE(from_whole.ok()) << from_whole.error();
  EXPECT_EQ(from_whole->diagrams[0].nodes.size(), static_cast<std::size_t>(kNodes));
  // Writing is timed as well, in both text forms, because the writers get the same long chain of
  // nodes.
  const std::string text = unhung([&] { return document_to_json(*from_whole); });
  const std::string file = unhung([&] { return model_file_text(*from_whole); });
  EXPECT_FALSE(text.empty() || file.empty());
}

// Tries a high half alone, a low half alone, a high half followed by an ordinary letter, and a low
// half between letters, each in the line file and in the whole document.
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
  // The two halves together are valid: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is F0 9F 98
  // 80 in UTF-8.
  auto pair = parse_model_file(std::string(kHeader) + "{\"type\":\"model\",\"name\":\"\\ud83d\\ude00\"}\n");
  ASSERT_TRUE(pair.ok()) << pair.error();
  EXPECT_EQ(pair->model.name, "\xF0\x9F\x98\x80");
}

// A float reaches to about 3.4e38, so 3.5e38 falls just outside. 1e308 still fits a double, which
// catches a reader that would parse it as one and narrow it to infinity.
TEST(HostileInput, CoordinatesBeyondTheFloatRangeAreRefused) {
  const std::string element = R"({"id":1,"kind":"Goal","name":"","documentation":""})";
  for (const char* number : {"1e39", "-1e39", "3.5e38", "1e308"}) {
    const std::string rect = std::string(R"({"min":{"x":0,"y":)") + number + R"(},"max":{"x":0,"y":0}})";
    // Puts the same rectangle in a node, a note and a view reference, as each has its own place in
    // the document.
    for (const std::string& view :
         {R"({"nodes":[{"element":1,"rect":)" + rect + R"(}],"connections":[]})",
          R"({"nodes":[],"connections":[],"notes":[{"rect":)" + rect + R"(,"text":""}]})",
          R"({"nodes":[],"connections":[],"view_refs":[{"view":1,"rect":)" + rect + R"(}]})"}) {
      // Element 1 is defined in the model, so the node doesn't refer to something unknown and the
      // coordinate is what gets refused.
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
  // Each value is well-formed JSON, but none is a 64-bit whole number or a UUID: 5,000 nines, a
  // 401-digit number with a fraction, and 100,000 letters.
  for (const std::string& value : {std::string(5000, '9'), "1" + std::string(400, '0') + ".5", "\"" + std::string(100000, 'a') + "\""}) {
    auto doc = parse_model_file(std::string(kHeader) + "{\"type\":\"folder\",\"id\":" + value + ",\"name\":\"\"}\n");
    EXPECT_FALSE(doc.ok());
    EXPECT_LT(doc.error().size(), 1000u);  // messages quote a long text cut short
  }
}

}  // namespace
}  // namespace korvane
