// Reads the items of one row of a control-file section as whole words and
// reports the first bad one with the file, section, row and line. Used by the
// control-file section readers.
#pragma once

#include <cstddef>
#include <string>

#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/text_cursor.h"

namespace toolbox {

class ItemReader {
public:
    ItemReader(TextCursor& text, std::string file_name) : text_(text), file_(std::move(file_name)) {}

    // Names the section and row (0: the section has no rows) of later items.
    void at(const char* section, int row) {
        section_ = section;
        row_ = row;
    }
    // Each read returns false, after printing one message, when the item is
    // missing, longer than `limit` characters or not a number; once a read has
    // failed every later read fails silently.
    bool text(std::string& out, const char* item, std::size_t limit = word_limit);
    bool integer(int& out, const char* item);
    bool real(double& out, const char* item);
    // Prints a message about the current section and row and marks failure.
    void fail(const std::string& message);
    bool ok() const { return ok_; }
    TextCursor& cursor() { return text_; }
    const std::string& file() const { return file_; }

private:
    bool word(std::string& out, const char* item, std::size_t limit);

    TextCursor& text_;
    std::string file_;
    const char* section_ = "";
    int row_ = 0;
    bool ok_ = true;
    std::string scratch_;
};

}  // namespace toolbox
