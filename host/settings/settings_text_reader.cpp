#include "settings/settings_text_reader.hpp"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/json_limits.hpp"
#include "settings/settings_schema.hpp"

namespace torvel {

namespace {

// Walks the text one byte at a time for the JSON parser and keeps count of
// how far it has read, so every fault can be placed at a line and column.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* begin, const char* at, std::size_t* consumed)
        : m_begin(begin), m_at(at), m_consumed(consumed) {}

    reference operator*() const {
        *m_consumed = static_cast<std::size_t>(m_at - m_begin) + 1;
        return *m_at;
    }
    CountingIterator& operator++() {
        ++m_at;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++m_at;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return m_at == other.m_at; }

private:
    const char* m_begin = nullptr;
    const char* m_at = nullptr;
    std::size_t* m_consumed = nullptr;
};

bool is_number_byte(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// Checks the record while the parser streams it: it stops at the first
// fault, in text order, and remembers where that fault ended.
class StreamingChecker : public nlohmann::json_sax<Json> {
public:
    StreamingChecker(std::string_view text, const std::size_t& consumed) : m_text(text), m_consumed(consumed) {}

    [[nodiscard]] const std::optional<std::string>& failure() const { return m_failure; }

    bool null() override { return scalar(Json(nullptr), end_of_word()); }
    bool boolean(bool value) override { return scalar(Json(value), end_of_word()); }
    bool number_integer(number_integer_t value) override { return scalar(Json(value), end_of_number()); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(Json(value), end_of_number()); }
    bool number_float(number_float_t value, const string_t&) override { return scalar(Json(value), end_of_number()); }
    bool string(string_t& value) override { return scalar(Json(value), end_of_word()); }
    bool binary(binary_t&) override { return scalar(Json(nullptr), end_of_word()); }

    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        Frame& frame = m_frames.back();
        if (!frame.seen.insert(name).second) return fail("duplicate field `" + name + "`", end_of_word());
        frame.next = frame.node ? frame.node->child(name) : nullptr;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override {
        if (!m_failure) fail(parser_text(error.what()), position);
        return false;
    }

private:
    struct Frame {
        const SchemaNode* node = nullptr;  // nullptr inside values the record does not know
        bool is_array = false;
        std::set<std::string> seen;
        const SchemaNode* next = nullptr;  // the node of the value after the last key
    };

    // The node the next value must fit: the root for the first value, the
    // field after a key, nothing inside arrays and unknown values.
    [[nodiscard]] const SchemaNode* expected_node() const {
        if (m_frames.empty()) return m_root_seen ? nullptr : &settings_schema();
        const Frame& frame = m_frames.back();
        return frame.is_array ? nullptr : frame.next;
    }

    bool scalar(const Json& value, std::size_t end) {
        const SchemaNode* node = expected_node();
        m_root_seen = true;
        if (node) {
            if (auto problem = describe_mismatch(node->kind, value)) return fail(*problem, end);
        }
        return true;
    }

    bool open(const Json& empty) {
        const SchemaNode* node = expected_node();
        m_root_seen = true;
        if (node) {
            if (auto problem = describe_mismatch(node->kind, empty)) return fail(*problem, m_consumed);
        }
        Frame frame;
        frame.node = node;
        frame.is_array = empty.is_array();
        m_frames.push_back(std::move(frame));
        return true;
    }

    bool close() {
        m_frames.pop_back();
        return true;
    }

    bool fail(std::string description, std::size_t end) {
        const TextPosition at = position_after(m_text, end);
        m_failure = std::move(description) + " at line " + std::to_string(at.line) + " column " +
                    std::to_string(at.column);
        return false;
    }

    // Strings and literals end at the last byte read.
    [[nodiscard]] std::size_t end_of_word() const { return m_consumed; }

    // A number is only known to end once the byte after it was read; that
    // byte belongs to the next token unless the text ended with the number.
    [[nodiscard]] std::size_t end_of_number() const {
        if (m_consumed > 0 && m_consumed <= m_text.size() && !is_number_byte(m_text[m_consumed - 1])) {
            return m_consumed - 1;
        }
        return m_consumed;
    }

    // The parser's own message without its library prefix and its own place,
    // which this reader states in its usual form.
    static std::string parser_text(std::string_view what) {
        if (auto colon = what.find(": "); colon != std::string_view::npos && what.starts_with("[json.exception.")) {
            what.remove_prefix(colon + 2);
        }
        return std::string(what);
    }

    std::string_view m_text;
    const std::size_t& m_consumed;
    std::vector<Frame> m_frames;
    bool m_root_seen = false;
    std::optional<std::string> m_failure;
};

}  // namespace

TextPosition position_after(std::string_view text, std::size_t consumed) {
    consumed = std::min(consumed, text.size());
    const std::string_view read = text.substr(0, consumed);
    TextPosition at;
    at.line = 1 + static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
    const auto last_break = read.rfind('\n');
    at.column = last_break == std::string_view::npos ? consumed : consumed - last_break - 1;
    return at;
}

std::expected<AppSettings, std::string> read_settings_text(std::string_view text) {
    if (auto problem = json_limit_problem(text, JsonLimits{.max_bytes = kSettingsTextSizeLimit})) {
        return std::unexpected(*problem);
    }
    std::size_t consumed = 0;
    StreamingChecker checker(text, consumed);
    const CountingIterator first(text.data(), text.data(), &consumed);
    const CountingIterator last(text.data(), text.data() + text.size(), &consumed);
    const bool parsed = Json::sax_parse(first, last, &checker, nlohmann::detail::input_format_t::json, true, false);
    if (!parsed || checker.failure()) {
        return std::unexpected(checker.failure().value_or("unreadable settings text"));
    }
    // The text is now known to be one object of the right shape with no
    // repeated key, so the ordinary parse cannot fail or lose a value.
    return decode_settings(Json::parse(text));
}

}  // namespace torvel
