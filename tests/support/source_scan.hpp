/*
 * Reads C++ source as plain text and yields its string literals, each with the place where it
 * opens. sourceLiterals walks a folder, hands the whole text of each file to stringLiterals and
 * passes what comes back through unescape, so that callers compare characters and not their
 * spelling. The scanner makes one pass with no preprocessor: a literal inside a disabled #if block
 * is found too, and adjacent literals stay separate entries. No state is kept between calls.
 */
#pragma once
// String literals of the game's C++ sources, read as text: the asset test looks
// for the files the code names, the glyph test for the characters it shows.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

struct Literal {
    // As spelled between the quotes, backslashes included, until unescape is applied.
    std::string text;
    // Counted from 1: the line the literal opens on, also when a raw literal runs over several.
    int line = 0;
};

// The string literals of a C++ file. Comments and character literals are skipped, so a
// name in a comment or a '"' does not count.
inline std::vector<Literal> stringLiterals(const std::string& code) {
    std::vector<Literal> out;
    int line = 1;
    const std::size_t n = code.size();
    // Tells an R that opens a raw literal from one that ends a longer name. The cast is needed
    // because isalnum is undefined for negative values, which bytes of UTF-8 text can be.
    auto isIdent = [&](std::size_t i) {
        return std::isalnum(static_cast<unsigned char>(code[i])) || code[i] == '_';
    };
    for (std::size_t i = 0; i < n; ++i) {
        char c = code[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < n && code[i + 1] == '/') {
            while (i < n && code[i] != '\n') ++i;
            // Back onto the character before the newline, so that the loop's own ++i lands on the
            // newline and the line is counted.
            --i;
        } else if (c == '/' && i + 1 < n && code[i + 1] == '*') {
            std::size_t end = code.find("*/", i + 2);
            if (end == std::string::npos) end = n;
            line += static_cast<int>(std::count(code.begin() + i, code.begin() + end, '\n'));
            // `end` is at the star, so this is the closing slash, and the loop steps past it.
            i = end + 1;
        } else if (c == 'R' && i + 1 < n && code[i + 1] == '"' && (i == 0 || !isIdent(i - 1))) {
            std::size_t open = code.find('(', i + 2);
            if (open == std::string::npos) break;
            // The delimiter is part of the closing mark: a literal opened with R"re( ends only at
            // )re", so a plain )" inside it is text.
            std::string close = ")" + code.substr(i + 2, open - i - 2) + "\"";
            std::size_t end = code.find(close, open);
            if (end == std::string::npos) end = n;
            out.push_back({code.substr(open + 1, end - open - 1), line});
            line += static_cast<int>(std::count(code.begin() + i, code.begin() + end, '\n'));
            // On the closing quote; left before it, the loop would take that quote for the start
            // of a new literal.
            i = end + close.size() - 1;
        } else if (c == '"') {
            std::string text;
            std::size_t j = i + 1;
            for (; j < n && code[j] != '"' && code[j] != '\n'; ++j) {
                // Takes the backslash and the character after it as a pair, so an escaped quote
                // does not end the literal.
                if (code[j] == '\\' && j + 1 < n) text += code[j++];
                text += code[j];
            }
            out.push_back({text, line});
            i = j;
        } else if (c == '\'') {
            if (i > 0 && std::isxdigit(static_cast<unsigned char>(code[i - 1]))) continue;  // 1'000
            std::size_t j = i + 1;
            for (; j < n && code[j] != '\'' && code[j] != '\n'; ++j)
                if (code[j] == '\\') ++j;
            i = j;
        }
    }
    return out;
}

// A literal's text as the program holds it: escapes resolved, \u and \U
// written out as UTF-8. The scanner keeps raw literals as they are.
inline std::string unescape(const std::string& s) {
    std::string out;
    // Appends one code point as one to four bytes: the first byte tells the length, each later one
    // carries six bits. 0x2605 becomes e2 98 85.
    auto utf8 = [&](char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    };
    // Reads up to `most` digits and leaves `i` on the first character it did not use. A character
    // that is no digit counts as 99, above both bases used here, and so ends the number; no digits
    // at all give 0.
    auto digits = [&](std::size_t& i, std::size_t most, int base) {
        char32_t v = 0;
        std::size_t k = 0;
        for (; k < most && i < s.size(); ++k, ++i) {
            char c = s[i];
            int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : std::isxdigit(static_cast<unsigned char>(c))
                        ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                        : 99;
            if (d >= base) break;
            v = v * base + static_cast<char32_t>(d);
        }
        return v;
    };
    for (std::size_t i = 0; i < s.size();) {
        // A lone backslash at the very end has nothing to escape and is copied as it is.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i++];
            continue;
        }
        char e = s[i + 1];
        i += 2;
        switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case 'x':
                out += static_cast<char>(digits(i, 2, 16));
                break;
            case 'u':
                utf8(digits(i, 4, 16));
                break;
            case 'U':
                utf8(digits(i, 8, 16));
                break;
            default:
                if (e >= '0' && e <= '7') {
                    // `i` is already past the first digit; one step back lets it be read with the
                    // others, so \101 gives 'A' (65).
                    --i;
                    out += static_cast<char>(digits(i, 3, 8));
                } else {
                    out += e;  // \\ \" \' \?
                }
        }
    }
    return out;
}

struct SourceLiteral {
    std::string text;   // unescaped
    std::string where;  // "src/x.cpp:12"
};

// Every string literal of the .cpp and .hpp files under `root`/`dir`, in file order.
inline std::vector<SourceLiteral> sourceLiterals(const std::filesystem::path& root,
                                                 const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
        auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".hpp" || ext == ".h"))
            files.push_back(entry.path());
    }
    // A directory iterator promises no order; sorting gives the same list on every run.
    std::sort(files.begin(), files.end());
    std::vector<SourceLiteral> out;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream code;
        code << in.rdbuf();
        // Relative to `root`, not to `root`/`dir`, so the place can be followed from the root.
        std::string where = fs::relative(file, root).string() + ":";
        for (const Literal& lit : stringLiterals(code.str()))
            out.push_back({unescape(lit.text), where + std::to_string(lit.line)});
    }
    return out;
}

}  // namespace testsupport
