#pragma once
// Line and word handling shared by the patch reader and the header probe. Everything
// works on views into the file's bytes; nothing here allocates per line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace patchlines {

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Removes spaces and tabs at both ends. Tabs count as blanks so that hand-indented
// lines read like the writer's own.
inline std::string_view StripBlanks(std::string_view text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

inline std::string_view StripLeadingBlanks(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    return text.substr(first);
}

// Walks the lines of a file held in memory. A line ends at a line feed; a carriage
// return right before it (or at the very end of the file) belongs to the line end, so
// CR LF and LF-only files read alike.
class LineCursor {
public:
    explicit LineCursor(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return pos_ >= bytes_.size(); }
    size_t position() const { return pos_; }
    // 1-based number of the line that the next call to next() returns.
    int lineNumber() const { return line_; }

    // The next line without its line end; empty at the end of the file.
    std::string_view next() {
        const size_t start = pos_;
        const size_t lf = bytes_.find('\n', start);
        size_t end;
        if (lf == std::string_view::npos) {
            end = bytes_.size();
            pos_ = bytes_.size();
            if (end > start && bytes_[end - 1] == '\r') --end;
        } else {
            end = lf;
            pos_ = lf + 1;
            if (end > start && bytes_[end - 1] == '\r') --end;
        }
        ++line_;
        return bytes_.substr(start, end - start);
    }

    // Moves to a position inside the file (after raw reading), keeping the line count.
    void skipTo(size_t position, int linesPassed) {
        pos_ = position < bytes_.size() ? position : bytes_.size();
        line_ += linesPassed;
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
    int line_ = 1;
};

// The words of a line without "=": a run of blanks outside parentheses separates two
// words, "(" and ")" group blanks into a word and are dropped, "#" ends the line.
// Storage is reused from line to line.
class WordList {
public:
    void split(std::string_view line);
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The i-th word, or "" past the last one.
    std::string_view operator[](size_t i) const {
        return i < count_ ? std::string_view(words_[i]) : std::string_view();
    }

private:
    std::string& startWord();
    std::vector<std::string> words_;
    size_t count_ = 0;
};

inline std::string& WordList::startWord() {
    if (count_ == words_.size()) words_.emplace_back();
    std::string& w = words_[count_++];
    w.clear();
    return w;
}

inline void WordList::split(std::string_view line) {
    count_ = 0;
    bool inParens = false;
    bool started = false; // a word is in progress (characters or parentheses seen)
    std::string* word = nullptr;
    auto finish = [&]() {
        if (!started) return;
        const std::string_view stripped = StripBlanks(*word);
        if (stripped.size() != word->size()) *word = std::string(stripped);
        started = false;
    };
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '#') break;
        if (IsBlank(c) && !inParens) {
            finish();
            ++i;
            continue;
        }
        if (!started) {
            word = &startWord();
            started = true;
        }
        if (c == '(' || c == ')') {
            inParens = c == '(';
            ++i;
            continue;
        }
        // The run of characters up to the next one that means something.
        size_t end = i + 1;
        while (end < line.size() && line[end] != '#' && line[end] != '(' && line[end] != ')' &&
               (inParens || !IsBlank(line[end])))
            ++end;
        word->append(line.substr(i, end - i));
        i = end;
    }
    // At the end of the line an empty word is not kept.
    if (started) {
        finish();
        if (words_[count_ - 1].empty()) --count_;
    }
}

} // namespace patchlines
