#pragma once
// Appending pieces of generated JavaScript to one growing text, without the
// temporaries that `a + b + c` would build for every record.
#include <charconv>
#include <string>
#include <string_view>

namespace js {

inline constexpr std::string_view kNewLine = "\r\n";

inline void put_one(std::string& out, std::string_view text) { out.append(text); }

// A text that goes between the quotes of a JavaScript string literal.
struct Quoted {
  std::string_view text;
};

// The literal then holds exactly the text: quotes, backslashes and line
// ends (CR, LF, U+2028, U+2029) are escaped, and nothing else changes.
inline void put_one(std::string& out, Quoted quoted) {
  const std::string_view text = quoted.text;
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\'' && c != '\\' && c != '\r' && c != '\n' && c != '\xE2') continue;
    std::string_view escape;
    size_t length = 1;
    if (c == '\'') escape = "\\'";
    else if (c == '\\') escape = "\\\\";
    else if (c == '\r') escape = "\\r";
    else if (c == '\n') escape = "\\n";
    else if (text.substr(i, 3) == "\xE2\x80\xA8") escape = "\\u2028", length = 3;
    else if (text.substr(i, 3) == "\xE2\x80\xA9") escape = "\\u2029", length = 3;
    else continue;
    out.append(text.substr(from, i - from)).append(escape);
    from = i + length;
    i += length - 1;
  }
  out.append(text.substr(from));
}

inline void put_one(std::string& out, int number) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, size_t(end - digits));
}

// put(out, a, b, c) appends a, then b, then c; numbers in decimal.
template <class... Parts>
void put(std::string& out, const Parts&... parts) {
  (put_one(out, parts), ...);
}

// A name written as a bare identifier, or null when it is empty.
inline std::string_view name_or_null(const std::string& name) {
  return name.empty() ? std::string_view("null") : std::string_view(name);
}

}  // namespace js
