/*
 * Turns JSON text into a JsonDocument or an error with a position, and later finds lines again in
 * the kept text. Json::Parse first counts brackets, then runs nlohmann's SAX parser into
 * ErrorRecordingBuilder, and fills the result's document only when nothing failed. The parsed
 * value holds no line numbers, so LineOf and DuplicateKeys each walk the text afresh with their
 * own Scanner, and Where goes through LineOf. Each such call costs time in proportion to the text,
 * which suits messages better than tight loops.
 */
#include "engine/core/Json.h"

#include <set>
#include <vector>

#include <fmt/format.h>

namespace Engine {
namespace {

// Walks the text as JSON tokens, tracking the path of the value being read, its line and the
// nesting depth. Tolerant: on malformed text it simply stops (the parser reports the error).
class Scanner {
public:
    // Keeps only a view, so the text must outlive the scanner; the callers below pass the
    // document's own text.
    explicit Scanner(std::string_view text) : text(text) {}

    // Calls onValue(pointer, line) at the start of every value; stops when it returns true.
    // Keys met a second time in one object: their pointer and line.
    std::vector<std::pair<std::string, int>> duplicates;

    template <class OnValue>
    void Run(OnValue&& onValue) {
        // Only stop is cleared: pos, line and duplicates would carry on from an earlier walk, so
        // use one Scanner per walk.
        stop = false;
        SkipSpace();
        Value("", onValue);
    }

private:
    // Reads one value recursively, starting with pos on its first character. Callers skip space
    // first; otherwise the line given to onValue could be that of the colon or comma before the
    // value. Recursion goes as deep as the text nests, which Json::Parse caps at MaxDepth for the
    // documents it makes.
    template <class OnValue>
    void Value(const std::string& pointer, OnValue& onValue) {
        if (stop || pos >= text.size()) return;
        // Reported before any content is read, so a container comes before its members and a match
        // saves walking the rest.
        if (onValue(pointer, line)) {
            stop = true;
            return;
        }
        const char c = text[pos];
        if (c == '{') {
            ++pos;
            SkipSpace();
            if (Peek('}')) return void(++pos);
            // One set per object, so {"a":{"a":1}} has no duplicate, while {"a":1,"a":2,"a":3}
            // gives two entries for /a.
            std::set<std::string> keys;
            while (!stop && pos < text.size()) {
                SkipSpace();
                if (!Peek('"')) return Fail();
                // Taken before String and the value move line on, so a duplicate is reported where
                // its key stands, even if its value starts further down.
                const int keyLine = line;
                const std::string key = String();
                if (!keys.insert(key).second) duplicates.push_back({pointer + "/" + Escape(key), keyLine});
                SkipSpace();
                if (!Peek(':')) return Fail();
                ++pos;
                SkipSpace();
                Value(pointer + "/" + Escape(key), onValue);
                SkipSpace();
                if (Peek(',')) {
                    ++pos;
                    continue;
                }
                if (Peek('}')) return void(++pos);
                return Fail();
            }
        } else if (c == '[') {
            ++pos;
            SkipSpace();
            if (Peek(']')) return void(++pos);
            for (int index = 0; !stop && pos < text.size(); ++index) {
                SkipSpace();
                Value(pointer + "/" + std::to_string(index), onValue);
                SkipSpace();
                if (Peek(',')) {
                    ++pos;
                    continue;
                }
                if (Peek(']')) return void(++pos);
                return Fail();
            }
        } else if (c == '"') {
            String();
        } else {
            // Numbers, true, false and null run to the next delimiter, unchecked. If nothing is
            // consumed, the enclosing container must still find a comma or its closing bracket or
            // it fails, so the walk cannot spin in place.
            while (pos < text.size() && text[pos] != ',' && text[pos] != '}' && text[pos] != ']' &&
                   !IsSpace(text[pos]))
                ++pos;
        }
    }

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool Peek(char c) const { return pos < text.size() && text[pos] == c; }
    void Fail() { stop = true; }

    void SkipSpace() {
        while (pos < text.size() && IsSpace(text[pos])) {
            if (text[pos] == '\n') ++line;
            ++pos;
        }
    }

    // Entered with pos on the opening quote, for keys and for string values, whose result is
    // dropped. An unterminated string leaves pos one past the end, so code that reads text must
    // test pos < text.size() and not mere inequality.
    std::string String() {
        std::string out;
        ++pos;  // opening quote
        while (pos < text.size() && text[pos] != '"') {
            if (text[pos] == '\\' && pos + 1 < text.size()) {
                out += text[pos + 1];  // enough to match keys; escapes in keys are rare
                pos += 2;
                continue;
            }
            if (text[pos] == '\n') ++line;
            out += text[pos++];
        }
        ++pos;  // closing quote
        return out;
    }

    // Makes a key usable as one step of a JSON pointer, where / separates steps and ~ starts an
    // escape: a/b becomes a~1b. Unescaped, it would look like member b inside a.
    static std::string Escape(const std::string& key) {
        std::string out;
        for (const char c : key) {
            if (c == '~') out += "~0";
            else if (c == '/') out += "~1";
            else out += c;
        }
        return out;
    }

    std::string_view text;
    std::size_t pos = 0;
    int line = 1;
    bool stop = false;
};

std::pair<int, int> LineAndColumn(std::string_view text, std::size_t byte) {
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// Builds the value as nlohmann's own parser does, but keeps every failure as a position and a
// message instead of an exception: besides syntax errors the parser also fails on numbers that
// do not fit a double (1e400), and those come without a position of their own.
class ErrorRecordingBuilder {
public:
    // The builder writes straight into root, which must outlive it. After a failure root may be
    // half built, so Parse uses it only when failed is false.
    explicit ErrorRecordingBuilder(nlohmann::json& root) : builder(root, false) {}

    bool null() { return builder.null(); }
    bool boolean(bool value) { return builder.boolean(value); }
    bool number_integer(nlohmann::json::number_integer_t value) { return builder.number_integer(value); }
    bool number_unsigned(nlohmann::json::number_unsigned_t value) { return builder.number_unsigned(value); }
    bool number_float(nlohmann::json::number_float_t value, const std::string& text) {
        return builder.number_float(value, text);
    }
    bool string(std::string& value) { return builder.string(value); }
    bool binary(nlohmann::json::binary_t& value) { return builder.binary(value); }
    bool start_object(std::size_t size) { return Guard([&] { return builder.start_object(size); }); }
    bool key(std::string& value) { return builder.key(value); }
    bool end_object() { return builder.end_object(); }
    bool start_array(std::size_t size) { return Guard([&] { return builder.start_array(size); }); }
    bool end_array() { return builder.end_array(); }
    // Returning false makes sax_parse stop, so the first error is the one kept.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& error) {
        failed = true;
        byte = position;
        message = error.what();
        return false;
    }

    bool failed = false;
    std::size_t byte = 0;
    std::string message;

private:
    // The builder throws when a container is too large to reserve; that too is a failure.
    template <class Step>
    bool Guard(Step step) {
        try {
            return step();
        } catch (const nlohmann::json::exception& error) {
            failed = true;
            message = error.what();
            return false;
        }
    }

    nlohmann::detail::json_sax_dom_parser<nlohmann::json> builder;
};

// nlohmann's message without its "[json.exception…] " tag and "parse error at line …: " prefix.
std::string PlainMessage(std::string what) {
    if (what.starts_with("[json.exception."))
        if (const auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
    if (what.starts_with("parse error"))
        if (const auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    return what;
}

}  // namespace

int JsonDocument::LineOf(std::string_view pointer) const {
    // Real lines start at 1, which leaves 0 free for "not found". An empty pointer matches the
    // root, the first value reported.
    int found = 0;
    Scanner scanner(text);
    scanner.Run([&](const std::string& p, int line) {
        if (p != pointer) return false;
        found = line;
        return true;
    });
    return found;
}

std::vector<std::string> JsonDocument::DuplicateKeys() const {
    Scanner scanner(text);
    // The callback never asks to stop, so the walk goes on to the end or to the first malformed
    // spot.
    scanner.Run([](const std::string&, int) { return false; });
    std::vector<std::string> messages;
    for (const auto& [pointer, line] : scanner.duplicates)
        messages.push_back(fmt::format("{}:{}: {}: duplicated key; only the last one counts", source, line, pointer));
    return messages;
}

std::string JsonDocument::Where(std::string_view pointer) const {
    const int line = LineOf(pointer);
    const std::string shown = pointer.empty() ? std::string("(root)") : std::string(pointer);
    return line > 0 ? fmt::format("{}:{}: {}", source, line, shown) : fmt::format("{}: {}", source, shown);
}

JsonParseResult Json::Parse(std::string text, std::string source) {
    JsonParseResult result;
    // Depth first: a bracket count outside strings, exact and cheap.
    int depth = 0;
    int line = 1;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            // With MaxDepth at 32, the 33rd bracket open at once is refused, before the parser
            // builds anything.
            if (++depth > MaxDepth) {
                result.error = fmt::format("{}:{}: nesting deeper than {} levels", source, line, MaxDepth);
                return result;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    nlohmann::json root;
    ErrorRecordingBuilder builder(root);
    // The returned flag is not needed: the builder records each failure itself.
    nlohmann::json::sax_parse(text, &builder);
    if (builder.failed) {
        // The parser counts the bytes it has read, so the offending byte lies one before that
        // count. For "[1,]" it reports 4, offset 3, hence column 4.
        const auto [l, column] = LineAndColumn(text, builder.byte > 0 ? builder.byte - 1 : 0);
        result.error = fmt::format("{}:{}:{}: {}", source, l, column, PlainMessage(builder.message));
    } else {
        // Text is moved only now, since the error branch still needs it to work out the position.
        result.document = JsonDocument{std::move(source), std::move(text), std::move(root)};
    }
    return result;
}

// Names carry their article so that they fit into a sentence. Signed and unsigned integers read
// alike, whereas 1.0 is stored as a float and gives "a number".
const char* Json::TypeName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a number";
        default: return "something else";
    }
}

}  // namespace Engine
