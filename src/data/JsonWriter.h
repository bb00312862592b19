// Writes the save files' text form: two-space indentation, one member per line, "\n" line breaks,
// floats with 7 significant digits when that reads back exactly, else 9 ("-1.0", "0.5", "1E-07"),
// empty lists as [], empty objects as {}.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  /// Names the next value; only inside an object.
  void Key(std::string_view name);
  void Int(long long value);
  void Float(float value);
  void Bool(bool value);
  void String(std::string_view value);
  void Null();

  /// The text written so far (complete once every container is closed).
  const std::string& text() const { return out_; }

  /// The float form of the save files. Non-finite values have no JSON form: they are written as 0.0.
  static std::string FormatFloat(float value);
  /// A JSON string literal; invalid UTF-8 becomes U+FFFD so the file always reads back.
  static std::string Quote(std::string_view value);

 private:
  struct Level {
    bool isArray;
    int count;
  };
  void BeforeValue();
  void Indent(std::size_t depth);
  void Close(char bracket);

  std::string out_;
  std::vector<Level> stack_;
  bool pendingKey_ = false;
};
