/*
 * Screens JSON text with one flat scan and then parses it, so the parser, whose work recurses with
 * nesting, never meets a text past the limits. read_json_text calls json_limit_problem first and
 * hands an accepted text to QuietTreeBuilder, which fills the result, tracks depth and keeps the
 * parser's message. Failures leave as text in the returned value.
 */
#include "core/json_limits.hpp"

#include <fmt/format.h>

namespace torvel {

namespace {

// The parser's own tree builder, told of errors instead of throwing them and
// reporting the outermost object's keys. The parser calls its handler through
// the handler's own type, so these members take the builder's place.
class QuietTreeBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    // The false turns off the base builder's own throwing. The result and the listener are both
    // held by reference and must outlive the builder.
    QuietTreeBuilder(Json& result, const TopLevelKeyListener& on_top_level_key)
        : json_sax_dom_parser(result, false), m_on_top_level_key(on_top_level_key) {}

    // Depth rises before the members stream in, so in {"a":{"inner":1}} the key "a" arrives at
    // depth 1 and "inner" at depth 2.
    bool start_object(std::size_t elements) {
        ++m_depth;
        return json_sax_dom_parser::start_object(elements);
    }
    bool end_object() {
        --m_depth;
        return json_sax_dom_parser::end_object();
    }
    // Arrays count as well, otherwise the keys in [{"a":1}] would pass for keys of an outermost
    // object.
    bool start_array(std::size_t elements) {
        ++m_depth;
        return json_sax_dom_parser::start_array(elements);
    }
    bool end_array() {
        --m_depth;
        return json_sax_dom_parser::end_array();
    }
    bool key(std::string& name) {
        // Calling an empty std::function throws, so the default listener is tested for first.
        if (m_depth == 1 && m_on_top_level_key) m_on_top_level_key(name);
        return json_sax_dom_parser::key(name);
    }

    // A template because the parser passes different exception types, such as one for syntax and
    // one for number overflow. Returning false ends the parse.
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        // Messages start with an internal id ("[json.exception.parse_error.101] ").
        std::string_view text = error.what();
        // "[json.exception.parse_error.101] parse error at..." becomes "parse error at..."; a
        // message that does not open with a bracket is kept whole.
        if (auto close = text.find("] "); !text.empty() && text.front() == '[' && close != std::string_view::npos) {
            text.remove_prefix(close + 2);
        }
        m_problem = std::string(text);
        return false;
    }

    [[nodiscard]] const std::optional<std::string>& problem() const { return m_problem; }

private:
    const TopLevelKeyListener& m_on_top_level_key;
    std::size_t m_depth = 0;
    std::optional<std::string> m_problem;
};

}  // namespace

std::expected<Json, std::string> read_json_text(std::string_view text, JsonLimits limits,
                                                const TopLevelKeyListener& on_top_level_key) {
    if (auto problem = json_limit_problem(text, limits)) return std::unexpected(*problem);
    Json result;
    QuietTreeBuilder builder(result, on_top_level_key);
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    if (!parsed || builder.problem()) {
        return std::unexpected(builder.problem().value_or("the JSON text could not be read"));
    }
    return result;
}

std::optional<std::string> json_limit_problem(std::string_view text, JsonLimits limits) {
    if (text.size() > limits.max_bytes) {
        return fmt::format("the JSON text is {} bytes long, more than the {} bytes allowed", text.size(),
                           limits.max_bytes);
    }
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                in_string = true;
                break;
            case '[':
            case '{':
                // Counting before comparing lets depth 4 pass a limit of 4 and ends the scan at
                // the fifth opener.
                if (++depth > limits.max_depth) {
                    return fmt::format("the JSON text nests deeper than {} levels", limits.max_depth);
                }
                break;
            // The depth is unsigned: without the zero test, two stray closers would wrap it and
            // make the next opener look far too deep.
            case ']':
            case '}':
                // Unbalanced closers are the parser's to report.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

}  // namespace torvel
