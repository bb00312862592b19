#include <gtest/gtest.h>

#include "content/GameContent.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // As the program does at start: the game's layers, default car sounds and template paths.
  RegisterGameContent();
  return RUN_ALL_TESTS();
}
