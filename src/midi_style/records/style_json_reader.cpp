#include "midi_style/records/style_json_reader.hpp"

#include <nlohmann/json.hpp>

namespace tv::midi_style {

namespace {

using Json = nlohmann::json;
using Kind = JsonNode::Kind;

// Builds the tree from the parser's events; refuses nesting beyond the limit as soon as it is reached.
class TreeBuilder {
 public:
  bool null() { return set(Kind::Null); }
  bool boolean(bool value) {
    slot().kind = Kind::Bool;
    last_->boolean = value;
    return true;
  }
  bool number_integer(Json::number_integer_t value) {
    slot().kind = Kind::Negative;  // the parser gives signed values only to numbers written with a minus sign
    last_->negative_value = value;
    return true;
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    slot().kind = Kind::Unsigned;
    last_->unsigned_value = value;
    return true;
  }
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    slot().kind = Kind::Float;
    last_->float_value = value;
    return true;
  }
  bool string(Json::string_t& value) {
    slot().kind = Kind::String;
    last_->text = std::move(value);
    return true;
  }
  bool binary(Json::binary_t&) { return false; }
  bool start_object(std::size_t) { return open(Kind::Object); }
  bool key(Json::string_t& key) {
    open_.back()->members.push_back(JsonMember{std::move(key), {}});
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Kind::Array); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    if (error_.empty()) error_ = e.what();
    return false;
  }

  JsonNode take_root() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  // The node that the next value fills: the root, a new array element, or the value of the latest key.
  JsonNode& slot() {
    if (open_.empty()) {
      last_ = &root_;
    } else if (open_.back()->kind == Kind::Array) {
      last_ = &open_.back()->items.emplace_back();
    } else {
      last_ = &open_.back()->members.back().value;
    }
    return *last_;
  }
  bool set(Kind kind) {
    slot().kind = kind;
    return true;
  }
  bool open(Kind kind) {
    if (open_.size() >= kMaxJsonDepth) {
      error_ = "nesting deeper than 128 levels";
      return false;
    }
    slot().kind = kind;
    open_.push_back(last_);
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  JsonNode root_;
  JsonNode* last_ = nullptr;
  std::vector<JsonNode*> open_;  // each pointer stays valid: its parent only grows after it is closed
  std::string error_;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

Result<JsonNode> parse_json_document(std::string_view bytes) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) return fail("byte-order mark before the document");
  TreeBuilder builder;
  bool ok = Json::sax_parse(bytes.begin(), bytes.end(), &builder, Json::input_format_t::json, true, false);
  if (!ok) return fail(builder.error().empty() ? std::string("malformed JSON") : builder.error());
  return builder.take_root();
}

namespace detail {

bool RecordReader::read_double(const JsonNode& node, double& out) {
  switch (node.kind) {
    case JsonNode::Kind::Unsigned: out = static_cast<double>(node.unsigned_value); return true;
    case JsonNode::Kind::Negative:
      out = node.negative_value == 0 ? -0.0 : static_cast<double>(node.negative_value);
      return true;
    case JsonNode::Kind::Float: out = node.float_value; return true;
    default: return fail("expected a number");
  }
}

}  // namespace detail

}  // namespace tv::midi_style
