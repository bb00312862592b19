/*
 * Builds indented JSON text by appending to one string, while a stack holds each open container's
 * kind and element count. That count decides between a comma and a plain line break, and the
 * stack's depth sets the indentation. Scalars and opening brackets go through BeforeValue first;
 * inside an object, Key must come before each value.
 */
#include "data/JsonWriter.h"

#include "data/Utf8.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>

void JsonWriter::Indent(std::size_t depth) { out_.append(depth * 2, ' '); }

// Separates and counts array elements. In an object Key has already done both, so only the pending
// key is used up; a top-level value needs neither.
void JsonWriter::BeforeValue() {
  if (stack_.empty()) return;
  Level& level = stack_.back();
  if (level.isArray) {
    out_ += level.count > 0 ? ",\n" : "\n";
    Indent(stack_.size());
    ++level.count;
  } else {
    assert(pendingKey_ && "a value inside an object needs a key");
    pendingKey_ = false;
  }
}

void JsonWriter::Key(std::string_view name) {
  assert(!stack_.empty() && !stack_.back().isArray);
  Level& level = stack_.back();
  out_ += level.count > 0 ? ",\n" : "\n";
  Indent(stack_.size());
  out_ += Quote(name);
  out_ += ": ";
  ++level.count;
  pendingKey_ = true;
}

void JsonWriter::BeginObject() {
  BeforeValue();
  out_ += '{';
  // Pushed only after BeforeValue, which must count this object in its parent's level, not in its
  // own.
  stack_.push_back({false, 0});
}

void JsonWriter::BeginArray() {
  BeforeValue();
  out_ += '[';
  stack_.push_back({true, 0});
}

void JsonWriter::Close(char bracket) {
  assert(!stack_.empty());
  const bool any = stack_.back().count > 0;
  // Popped before indenting, so the bracket lines up with the line that opened the container. With
  // no elements the bracket follows directly, giving {} or [].
  stack_.pop_back();
  if (any) {
    out_ += '\n';
    Indent(stack_.size());
  }
  out_ += bracket;
}

void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Int(long long value) {
  BeforeValue();
  out_ += std::to_string(value);
}

void JsonWriter::Float(float value) {
  BeforeValue();
  out_ += FormatFloat(value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::String(std::string_view value) {
  BeforeValue();
  out_ += Quote(value);
}

void JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
}

std::string JsonWriter::FormatFloat(float value) {
  // Negative zero is written as 0.0: no record gives it a meaning, and the text stays stable.
  if (!std::isfinite(value) || value == 0.0f) return "0.0";
  char buffer[32];
  auto format = [&](int precision) {
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    return std::string(buffer, end);
  };
  std::string text = format(7);
  float back = 0;
  std::from_chars(text.data(), text.data() + text.size(), back);
  // Nine significant digits are enough for any float to read back exactly. 16777216 at seven
  // digits gives 1.677722e+07, which reads back as 16777220, so it is formatted again and ends as
  // "16777216.0".
  if (back != value) text = format(9);

  // "1e-07" -> "1E-07"; an exponent keeps at least two digits.
  if (auto e = text.find('e'); e != std::string::npos) {
    text[e] = 'E';
    std::size_t digits = e + 2;  // after the sign
    if (text.size() - digits < 2) text = text.substr(0, digits) + "0" + text.substr(digits);
    return text;
  }
  // A whole number such as "5" becomes "5.0", so it still looks like a float.
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}


std::string JsonWriter::Quote(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < value.size();) {
    const char c = value[i];
    switch (c) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      case '\b': out += "\\b"; ++i; continue;
      case '\f': out += "\\f"; ++i; continue;
      default: break;
    }
    if (static_cast<unsigned char>(c) < 0x20) {
      static const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[(c >> 4) & 0xF];
      out += hex[c & 0xF];
      ++i;
      continue;
    }
    const std::size_t n = Utf8::Decode(value, i).length;
    // Length 0 marks a byte that starts no valid sequence. It alone is replaced and skipped, so
    // decoding resumes at the next byte and the loop always advances.
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(value.substr(i, n));
      i += n;
    }
  }
  out += '"';
  return out;
}
