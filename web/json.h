// The JSON texts that the page's calls into the calculator return.
#ifndef WEB_JSON_H
#define WEB_JSON_H

#include <cmath>
#include <cstdio>
#include <string>

namespace web {

// A JSON text built piece by piece; strings are escaped, numbers that JSON
// cannot hold (infinities, NaN) are written as null.
class Json {
 public:
  Json &key(const char *name) {
    comma();
    quote(name);
    out_ += ':';
    fresh_ = true;
    return *this;
  }
  Json &str(const std::string &text) {
    comma();
    quote(text);
    return *this;
  }
  Json &num(double v) {
    comma();
    if (std::isfinite(v)) {
      char text[32];
      (void)std::snprintf(text, sizeof text, "%.17g", v);
      out_ += text;
    } else {
      out_ += "null";
    }
    return *this;
  }
  Json &boolean(bool v) {
    comma();
    out_ += v ? "true" : "false";
    return *this;
  }
  Json &null() {
    comma();
    out_ += "null";
    return *this;
  }
  Json &open(char bracket) {
    comma();
    out_ += bracket;
    fresh_ = true;
    return *this;
  }
  Json &close(char bracket) {
    out_ += bracket;
    fresh_ = false;
    return *this;
  }
  const std::string &text() const { return out_; }

 private:
  // Separates a value from the one before it in the same object or array.
  void comma() {
    if (!fresh_) out_ += ',';
    fresh_ = false;
  }
  void quote(const std::string &text) {
    out_ += '"';
    for (const char c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += c;
      } else if (u < 0x20) {
        char esc[8];
        (void)std::snprintf(esc, sizeof esc, "\\u%04x", u);
        out_ += esc;
      } else {
        out_ += c;
      }
    }
    out_ += '"';
  }

  std::string out_;
  bool fresh_ = true;
};

}  // namespace web

#endif  // WEB_JSON_H
