#include "messaging/json_tag.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace qrv {
namespace {

using json = nlohmann::json;

// Nesting beyond this is no reply of a gateway; refusing it keeps a hostile reply from costing
// memory or stack.
constexpr size_t kMaxDepth = 256;

// Walks the parse events once. Top-level member names are compared as they arrive; the value that
// follows the first match is written out as text, nested values as compact JSON.
class TagReader : public nlohmann::json_sax<json> {
 public:
  explicit TagReader(const std::string& tag) : tag_(tag) {}

  bool found() const { return found_; }
  const std::string& value() const { return value_; }

  bool null() override { return scalar("null", ""); }
  bool boolean(bool v) override { return scalar(v ? "true" : "false", v ? "True" : "False"); }
  bool number_integer(number_integer_t v) override { return number(std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override { return number(std::to_string(v)); }
  bool number_float(number_float_t, const string_t& written) override { return number(written); }
  bool string(string_t& v) override { return scalar(json(v).dump(), v); }
  bool binary(binary_t&) override { return false; }

  bool start_object(std::size_t) override { return open('{'); }
  bool end_object() override { return close('}'); }
  bool start_array(std::size_t) override { return open('['); }
  bool end_array() override { return close(']'); }

  bool key(string_t& k) override {
    if (depth_ == 1) {
      capturing_ = !found_ && k == tag_;
      return true;
    }
    if (inCapture()) {
      separate();
      value_ += json(k).dump() + ":";
      afterKey_ = true;
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // Inside the value of the matched member, below its own level.
  bool inCapture() const { return capturing_ && depth_ > 1; }

  // A comma before every element of a container except the first, none right after a key.
  void separate() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (!first_.empty() && !first_.back()) value_ += ',';
    if (!first_.empty()) first_.back() = false;
  }

  bool number(const std::string& written) { return scalar(written, written); }

  // `asJson` is the value inside a nested container, `asText` the value of the member itself.
  bool scalar(const std::string& asJson, const std::string& asText) {
    if (depth_ == 0) return false;  // the reply is no object
    if (depth_ == 1) {
      if (capturing_) take(asText);
      return true;
    }
    if (inCapture()) {
      separate();
      value_ += asJson;
    }
    return true;
  }

  bool open(char bracket) {
    if (depth_ == 0 && bracket != '{') return false;
    if (++depth_ > kMaxDepth) return false;
    if (inCapture()) {
      if (depth_ > 2) separate();
      value_ += bracket;
      first_.push_back(true);
    }
    return true;
  }

  bool close(char bracket) {
    if (inCapture()) {
      value_ += bracket;
      first_.pop_back();
      if (depth_ == 2) take(value_);
    }
    --depth_;
    return true;
  }

  void take(const std::string& text) {
    value_ = text;
    found_ = true;
    capturing_ = false;
  }

  const std::string& tag_;
  size_t depth_ = 0;
  bool capturing_ = false;
  bool found_ = false;
  bool afterKey_ = false;
  std::vector<bool> first_;
  std::string value_;
};

}  // namespace

std::string sj_Parse_Tag(const std::string& reply, const std::string& tag) {
  std::string ascii = reply;
  for (char& c : ascii)
    if (static_cast<unsigned char>(c) > 127) c = '?';
  TagReader reader(tag);
  bool ok = false;
  try {
    ok = json::sax_parse(ascii, &reader, json::input_format_t::json, true);
  } catch (const std::exception&) {
    ok = false;
  }
  return ok && reader.found() ? reader.value() : std::string();
}

}  // namespace qrv
