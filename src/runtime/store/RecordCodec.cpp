/*
 * Turns a record's entries into save-file bytes and back, keeping no state between calls. Writing
 * takes two steps: encodeBody builds the JSON text, then encodeHeader measures and checksums that
 * finished text, so a body changed afterwards no longer matches its header. Reading goes the other
 * way: decode lets checkHeader verify the version, length and checksum, and only then feeds the
 * body to a BodyReader through nlohmann's SAX parser.
 */
#include "runtime/store/RecordCodec.hpp"

#include <zlib.h>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "runtime/RealText.hpp"
#include "runtime/store/BodyReader.hpp"

namespace rt {

namespace {

// The trailing space is part of the match, so the version digits start right after it.
constexpr std::string_view MAGIC = "RTSTORE ";

// CRC-32 of the body; bodies are far below zlib's 4 GB length limit.
uint32_t checksum(std::string_view body) {
    const auto* bytes = reinterpret_cast<const Bytef*>(body.data());
    // The inner call with Z_NULL yields zlib's starting value for the checksum.
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(body.size())));
}

// Length of the UTF-8 sequence starting at s[i], 0 when it is not a valid one (overlong forms
// and surrogates included, as JSON readers refuse them).
size_t utf8SequenceLength(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t lead = byte(i);
    if (lead < 0x80) return 1;
    // Stray continuation bytes (0x80 to 0xBF) and the leads 0xC0 and 0xC1, which could only start
    // overlong forms, give 0 here.
    size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (n == 0 || lead > 0xF4 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    }
    // At this point n is at least 2 and the sequence fits, so this read stays in bounds. The
    // second byte settles what the lead cannot: E0 80 80 is overlong, ED A0 80 is the surrogate
    // U+D800, and F4 90 80 80 would be U+110000, past the last code point.
    uint8_t second = byte(i + 1);
    if (lead == 0xE0 && second < 0xA0) return 0;
    if (lead == 0xED && second >= 0xA0) return 0;
    if (lead == 0xF0 && second < 0x90) return 0;
    if (lead == 0xF4 && second >= 0x90) return 0;
    return n;
}

bool validUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t n = utf8SequenceLength(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Expects valid UTF-8, since bytes from 0x80 up are copied unchanged; encodeBody checks each key
// first.
void appendString(std::string& out, std::string_view s) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        // Where char is signed, a byte such as 0xE3 is negative and would pass the
        // control-character test below without this cast.
        auto byte = static_cast<uint8_t>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += HEX[byte >> 4];
            out += HEX[byte & 0xF];
        } else {
            out += ch;
        }
    }
    out += '"';
}

void appendReal(std::string& out, double value) {
    // JSON has no spelling for NaN or infinity.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    auto [end, ec] = RealText::shortest(buffer, buffer + sizeof buffer, value);
    std::string_view text(buffer, static_cast<size_t>(end - buffer));
    out += text;
    // "1" would read back as an integer.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void appendInt(std::string& out, int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room.
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<size_t>(end - buffer));
}

// A record's own value has depth 1, so arrays nested exactly MAX_ARRAY_DEPTH deep are still
// written and the next level becomes null. An array that is too long is replaced whole, not
// shortened.
void appendValue(std::string& out, const Value& value, int depth) {
    switch (value.type()) {
        case Value::Type::None:
            out += "null";
            return;
        case Value::Type::Real:
            appendReal(out, value.rawReal());
            return;
        case Value::Type::Int:
            appendInt(out, value.rawInt());
            return;
        case Value::Type::Array:
            break;
    }
    const Array& array = *value.array();
    // The depth limit also ends an array that holds its own handle.
    if (depth > MAX_ARRAY_DEPTH || array.size() > MAX_ARRAY_LENGTH) {
        out += "null";
        return;
    }
    out += '[';
    for (size_t i = 0; i < array.size(); ++i) {
        if (i > 0) out += ',';
        appendValue(out, array[i], depth + 1);
    }
    out += ']';
}

// Parses the whole of `text` as a number in `base`; false on anything else.
template <class T>
bool parseWhole(std::string_view text, T& value, int base = 10) {
    if (text.empty()) return false;
    // from_chars takes no leading space or plus sign and reports overflow through ec; comparing
    // end with the end of the text rejects trailing characters, as in "27x".
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

size_t RecordCodec::encodeBody(const Record::Entries& entries, std::string& out) {
    out.clear();
    out += '{';
    size_t dropped = 0;
    bool first = true;
    for (const auto& [key, value] : entries) {
        if (!validUtf8(key)) {
            ++dropped;
            continue;
        }
        // One key a line, so a person can read the file.
        out += first ? "\n" : ",\n";
        // Cleared only once a key is really written, so a dropped first key leaves no stray comma.
        first = false;
        appendString(out, key);
        out += ':';
        appendValue(out, value, 1);
    }
    out += "\n}\n";
    return dropped;
}

void RecordCodec::encodeHeader(std::string_view body, std::string& out) {
    char crc[9];
    auto [crcEnd, crcError] = std::to_chars(crc, crc + 8, checksum(body), 16);
    std::string_view crcText(crc, static_cast<size_t>(crcEnd - crc));
    out.assign(MAGIC);
    out += std::to_string(VERSION);
    out += ' ';
    out += std::to_string(body.size());
    out += ' ';
    // to_chars does not pad: a checksum of 0xabc gives "abc", and five zeros go before it to make
    // the eight digits checkHeader insists on.
    out.append(8 - crcText.size(), '0');
    out += crcText;
    out += '\n';
}

std::string RecordCodec::checkHeader(std::string_view file, std::string_view& body) {
    if (file.empty()) return "the file is empty";
    if (file.size() > MAX_FILE_BYTES) return "the file is too large";
    if (!file.starts_with(MAGIC)) return "it is not a save file (no RTSTORE header)";
    // The search covers only the longest allowed header, so a missing newline is not hunted for
    // through the whole body. MAGIC holds no newline, so lineEnd cannot fall inside it and the
    // subtraction below cannot wrap.
    size_t lineEnd = file.substr(0, MAX_HEADER_BYTES).find('\n');
    if (lineEnd == std::string_view::npos) return "the header line is cut short or too long";
    std::string_view fields = file.substr(MAGIC.size(), lineEnd - MAGIC.size());
    size_t space1 = fields.find(' ');
    // A missing first space carries over as npos, so one test covers both separators.
    size_t space2 = space1 == std::string_view::npos ? space1 : fields.find(' ', space1 + 1);
    if (space2 == std::string_view::npos) return "the header line is malformed";
    int version = 0;
    size_t length = 0;
    uint32_t crc = 0;
    std::string_view crcText = fields.substr(space2 + 1);
    if (!parseWhole(fields.substr(0, space1), version) ||
        !parseWhole(fields.substr(space1 + 1, space2 - space1 - 1), length) ||
        crcText.size() != 8 || !parseWhole(crcText, crc, 16))
        return "the header line is malformed";
    // Tested before length and checksum, so a file of another version is reported as that rather
    // than as damaged.
    if (version != VERSION) return "format version " + std::to_string(version) + " is unknown";
    body = file.substr(lineEnd + 1);
    if (body.size() < length)
        return "it is cut short (" + std::to_string(body.size()) + " of " + std::to_string(length) +
               " body bytes)";
    if (body.size() > length) return "it has bytes past the body's length";
    if (checksum(body) != crc) return "the checksum does not match";
    return "";
}

RecordCodec::Decoded RecordCodec::decode(std::string_view file) {
    Decoded result;
    std::string_view body;
    result.error = checkHeader(file, body);
    if (!result.ok()) return result;
    BodyReader reader;
    // The parse result is not needed here: the reader records whether it saw a complete object,
    // and its error() decides. Entries are taken only on success, so a failed decode returns none.
    nlohmann::json::sax_parse(body.begin(), body.end(), &reader);
    result.error = reader.error();
    if (result.ok()) result.entries = reader.takeEntries();
    return result;
}

}  // namespace rt
