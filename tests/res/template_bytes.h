// Builds template and .res bytes by hand for the damaged-input cases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TemplateBytes {
public:
    TemplateBytes &Word(uint16_t w) {
        bytes_.push_back(uint8_t(w));
        bytes_.push_back(uint8_t(w >> 8));
        return *this;
    }
    TemplateBytes &Dword(uint32_t d) { return Word(uint16_t(d)).Word(uint16_t(d >> 16)); }
    // NUL-terminated UTF-16; ASCII is enough for these cases.
    TemplateBytes &String(const std::string &s) {
        for (char c : s) Word(uint8_t(c));
        return Word(0);
    }
    TemplateBytes &Align4() {
        while (bytes_.size() % 4) bytes_.push_back(0);
        return *this;
    }
    TemplateBytes &Bytes(const std::vector<uint8_t> &more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    std::vector<uint8_t> Take() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
};
