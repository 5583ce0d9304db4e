/*
 * Maps the keys from A through F12 to GLFW codes and back.
 */
#include <gtest/gtest.h>

#include "platform/glfw_keys.hpp"

namespace korvane {
namespace {

TEST(GlfwKeys, EveryKeyHasAPositionThatMapsBack) {
  for (int k = static_cast<int>(Key::A); k <= static_cast<int>(Key::F12); ++k) {
    Key key = static_cast<Key>(k);
    int code = glfw_key_of(key);
    ASSERT_GE(code, 0) << key_name(key);
    ASSERT_LT(code, 512) << key_name(key);
    // Plus and Equals share one physical key, so the way back gives Equals.
    EXPECT_EQ(key_from_glfw(code), key == Key::Plus ? Key::Equals : key) << key_name(key);
  }
  EXPECT_EQ(glfw_key_of(Key::Unknown), -1);
  EXPECT_EQ(key_from_glfw(-1), Key::Unknown);
}

}  // namespace
}  // namespace korvane
