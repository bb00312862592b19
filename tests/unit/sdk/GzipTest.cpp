// Gzip packing for compressed save strings: the gzip format itself (other tools unpack it), a size
// limit that holds against a small stream that unpacks to a lot, and refusal of anything incomplete.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/sdk/Gzip.h"

namespace {

TEST(Gzip, PacksInGzipFormatAndUnpacksToTheSameBytes) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "{\"cash\": " + std::to_string(i) + "}\n";
  text += std::string("\0\xFF", 2);
  const std::optional<std::string> packed = Gzip::Compress(text);
  ASSERT_TRUE(packed);
  ASSERT_GE(packed->size(), 18u);
  EXPECT_EQ(packed->substr(0, 2), "\x1F\x8B");  // the gzip magic
  EXPECT_LT(packed->size(), text.size() / 4);
  EXPECT_EQ(Gzip::Decompress(*packed, text.size()), text);
  EXPECT_EQ(Gzip::Decompress(*Gzip::Compress(""), 0), "");
}

TEST(Gzip, RefusesWhatIsIncompleteNotGzipOrTooLarge) {
  const std::string text(100000, 'a');  // packs to a few hundred bytes
  const std::string packed = *Gzip::Compress(text);
  struct Case {
    const char* what;
    std::string data;
    std::size_t maxBytes;
    bool ok;
  };
  const Case cases[] = {
      {"exactly at the limit", packed, text.size(), true},
      {"one byte over the limit", packed, text.size() - 1, false},
      {"cut short", packed.substr(0, packed.size() / 2), text.size(), false},
      {"without its trailer", packed.substr(0, packed.size() - 4), text.size(), false},
      {"not gzip", "hello", 100, false},
      {"nothing", "", 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> out = Gzip::Decompress(c.data, c.maxBytes);
    EXPECT_EQ(out.has_value(), c.ok);
    if (out) {
      EXPECT_EQ(*out, text);
    }
  }
}

}  // namespace
