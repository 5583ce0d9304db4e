#pragma once
// Texts made to hurt the readers, shared by the hostile-input tests (what each gives) and the
// benchmarks (how long each takes).
#include <string>
#include <string_view>

namespace korvane::hostile {

inline constexpr std::string_view kHeader = "{\"format\":\"plessary\",\"version\":2}\n";
inline constexpr int kDeepNesting = 1'000'000;
inline constexpr int kLongChain = 100'000;

// `depth` times `open`, and `close` as often when it is given.
inline std::string repeated(std::string_view open, int depth, std::string_view close = {}) {
  std::string text;
  text.reserve((open.size() + close.size()) * static_cast<std::size_t>(depth));
  for (int i = 0; i < depth; ++i) text += open;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// `open` `depth` times, a zero, then `close` as often: the zero nested `depth` levels deep.
inline std::string nested(int depth, std::string_view open, std::string_view close) {
  return repeated(open, depth) + "0" + repeated(close, depth);
}

// A whole text of nested arrays, [[[...]]].
inline std::string deep_arrays() { return repeated("[", kDeepNesting, "]"); }

// A line file whose model line has nested arrays as its name.
inline std::string deep_model_line() {
  return std::string(kHeader) + "{\"type\":\"model\",\"name\":" + deep_arrays() + "}\n";
}

// A header object whose extra member opens objects without end.
inline std::string deep_open_objects() {
  return R"({"format":"plessary","version":2,"x":)" + repeated("{\"a\":", kDeepNesting);
}

// The same document in both texts.
struct BothForms {
  std::string lines;  // the line file
  std::string whole;  // the whole-document text
};

// `count` folders, each inside the one before it and the first inside the last: one long cycle.
// The line file also has a view in the last folder.
inline BothForms chained_folders(int count = kLongChain) {
  BothForms texts{std::string(kHeader), {}};
  std::string folders;
  for (int i = 0; i < count; ++i) {
    const int parent = i == 0 ? count - 1 : i - 1;
    const std::string fields = "\"id\":" + std::to_string(i) + ",\"name\":\"f\",\"parent\":" + std::to_string(parent);
    texts.lines += "{\"type\":\"folder\"," + fields + "}\n";
    if (i) folders += ',';
    folders += "{" + fields + "}";
  }
  texts.lines += "{\"type\":\"view\",\"id\":1,\"name\":\"V\",\"folder\":" + std::to_string(count - 1) +
                 ",\"notation\":\"ArchiMate\"}\n";
  texts.whole = R"({"format":"plessary","version":2,"model":{"name":"","elements":[],"relationships":[]},)"
                R"("diagrams":[],"folders":[)" + folders + "]}";
  return texts;
}

// One view of `count` nodes (elements 1 to count), every node nested in the one before it and the
// first in the last.
inline BothForms nested_nodes(int count = kLongChain) {
  BothForms texts{std::string(kHeader), {}};
  texts.lines += "{\"type\":\"view\",\"id\":0,\"name\":\"V\",\"notation\":\"ArchiMate\"}\n";
  std::string elements, nodes;
  for (int i = 1; i <= count; ++i) {
    const int parent = i == 1 ? count : i - 1;
    const std::string element = "\"id\":" + std::to_string(i) + ",\"kind\":\"Node\",\"name\":\"n\",\"documentation\":\"\"";
    texts.lines += "{\"type\":\"element\"," + element + "}\n";
    texts.lines += "{\"type\":\"node\",\"view\":0,\"element\":" + std::to_string(i) + ",\"x\":" +
                   std::to_string(i * 20) + ",\"y\":0,\"width\":140,\"height\":60,\"parent\":" +
                   std::to_string(parent) + "}\n";
    if (i > 1) {
      elements += ',';
      nodes += ',';
    }
    elements += "{" + element + "}";
    nodes += "{\"element\":" + std::to_string(i) + ",\"rect\":[[0,0],[140,60]],\"parent\":" + std::to_string(parent) + "}";
  }
  texts.whole = R"({"format":"plessary","version":2,"model":{"name":"","elements":[)" + elements +
                R"(],"relationships":[]},"diagrams":[{"nodes":[)" + nodes + R"(],"connections":[]}]})";
  return texts;
}

}  // namespace korvane::hostile
