// Writing the line file: it lists a model's records in the order of their ids, however long the
// list and whatever order it is in (records of one id keep their order), and its text is made in
// room taken once, also when its texts need escapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/document.hpp"
#include "persist/model_file.hpp"

namespace korvane {
namespace {

// The names of the element lines, in the order the text lists them.
std::vector<std::string> element_names(const std::string& text) {
  std::vector<std::string> names;
  const std::string tag = "{\"type\":\"element\"";
  const std::string name = "\"name\":\"";
  for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
    const std::size_t from = text.find(name, at) + name.size();
    names.push_back(text.substr(from, text.find('"', from) - from));
  }
  return names;
}

TEST(ModelFileWriting, ListsLongAndShortAreWrittenInTheOrderOfTheirIds) {
  std::mt19937_64 random(29);
  for (const std::size_t count : {std::size_t{300}, std::size_t{9000}}) {
    SCOPED_TRACE(count);
    // Random ids, ids that share their first eight bytes, ids that differ in one byte only, and
    // ids given twice.
    std::vector<RecordId> ids;
    for (std::size_t k = 0; ids.size() < count; ++k) {
      switch (k % 4) {
        case 0: ids.push_back(RecordId::from_words(random(), random())); break;
        case 1: ids.push_back(RecordId::from_words(0x7777'0000'0000'0000ull, random())); break;
        case 2: ids.push_back(RecordId::from_words(0x1234'5678'9abc'de00ull + k % 256, 5)); break;
        default: ids.push_back(ids[random() % ids.size()]); break;
      }
    }
    Document doc;
    for (std::size_t k = 0; k < ids.size(); ++k) {
      Element e;
      e.id = ids[k];
      e.name = "e" + std::to_string(k);
      doc.model.elements.push_back(e);
    }
    std::vector<std::size_t> order(ids.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
    std::vector<std::string> expected;
    for (const std::size_t k : order) expected.push_back("e" + std::to_string(k));

    const std::string text = model_file_text(doc);
    EXPECT_EQ(element_names(text), expected);
    // The list in that order already, as a file gives it back, is the same file.
    Document in_order;
    for (const std::size_t k : order) in_order.model.elements.push_back(std::as_const(doc.model.elements)[k]);
    EXPECT_EQ(model_file_text(in_order), text);
  }
}

// Documentation with a line break every 16 characters, each written as two: the room taken at
// first holds the text, rather than being outgrown and doubled.
TEST(ModelFileWriting, TextsThatNeedEscapesFitTheRoomTakenAtFirst) {
  Document doc;
  std::string documentation;
  while (documentation.size() < 1000) documentation += std::string(15, 'x') + "\n";
  for (std::uint64_t k = 0; k < 2000; ++k) {
    Element e;
    e.id = RecordId::from_words(1, k + 1);
    e.name = "e";
    e.documentation = documentation;
    doc.model.elements.push_back(e);
  }
  const std::string text = model_file_text(doc);
  EXPECT_GT(text.size(), 2000u * documentation.size());
  EXPECT_LT(text.capacity(), text.size() + text.size() / 4) << text.size();
}

}  // namespace
}  // namespace korvane
