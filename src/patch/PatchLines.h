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

inline std::string_view StripTrailingBlanks(std::string_view text) {
    size_t last = text.size();
    while (last > 0 && IsBlank(text[last - 1])) --last;
    return text.substr(0, last);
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
// A word that is one run of the line is a view into it; only a word pieced together
// from several runs ("ab(cd)") is copied, into storage reused from line to line.
class WordList {
public:
    void split(std::string_view line);
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The i-th word, or "" past the last one.
    std::string_view operator[](size_t i) const {
        if (i >= count_) return {};
        const Word& w = words_[i];
        return w.owned < 0 ? w.view : std::string_view(owned_[static_cast<size_t>(w.owned)]);
    }

private:
    struct Word {
        std::string_view view;
        int owned = -1; // index into owned_ once the word is pieced together
    };
    Word& startWord();
    int newOwned();
    std::vector<Word> words_;
    std::vector<std::string> owned_;
    size_t count_ = 0, ownedCount_ = 0;
};

inline WordList::Word& WordList::startWord() {
    if (count_ == words_.size()) words_.emplace_back();
    Word& w = words_[count_++];
    w = Word{};
    return w;
}

inline int WordList::newOwned() {
    if (ownedCount_ == owned_.size()) owned_.emplace_back();
    owned_[ownedCount_].clear();
    return static_cast<int>(ownedCount_++);
}

inline void WordList::split(std::string_view line) {
    count_ = 0;
    ownedCount_ = 0;
    const char* p = line.data();
    const char* const end = p + line.size();
    // Characters that do not end a run: not blank, "#", "(" or ")".
    const auto plain = [](char c) { return !IsBlank(c) && c != '#' && c != '(' && c != ')'; };
    bool inParens = false;
    for (;;) {
        // Between words the parentheses are always closed.
        while (p < end && IsBlank(*p)) ++p;
        if (p == end || *p == '#') return;
        Word& word = startWord();
        bool pieced = false, endedByBlank = false;
        for (;;) {
            if (p == end || *p == '#') break;
            const char c = *p;
            if (c == '(' || c == ')') {
                inParens = c == '(';
                ++p;
                continue;
            }
            if (!inParens && IsBlank(c)) {
                endedByBlank = true;
                break;
            }
            // The run of characters up to the next one that means something.
            const char* q = p + 1;
            if (inParens)
                while (q < end && (plain(*q) || IsBlank(*q))) ++q;
            else
                while (q < end && plain(*q)) ++q;
            const std::string_view run(p, static_cast<size_t>(q - p));
            if (!pieced) {
                word.view = run;
            } else {
                if (word.owned < 0) {
                    word.owned = newOwned();
                    owned_[static_cast<size_t>(word.owned)].assign(word.view);
                }
                owned_[static_cast<size_t>(word.owned)].append(run);
            }
            pieced = true;
            p = q;
        }
        if (word.owned < 0) {
            word.view = StripBlanks(word.view);
        } else {
            std::string& text = owned_[static_cast<size_t>(word.owned)];
            const std::string_view stripped = StripBlanks(text);
            if (stripped.size() != text.size()) text = std::string(stripped);
        }
        // At the end of the line an empty word is not kept.
        if (!endedByBlank) {
            if ((*this)[count_ - 1].empty()) --count_;
            return;
        }
    }
}

} // namespace patchlines
