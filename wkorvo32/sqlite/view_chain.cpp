// SQLite works out a view's columns by expanding the views it selects
// from, and theirs, in time that grows with the square of the chain's
// length (3,000 chained views take 2.5 s, 15,000 take 116 s), at prepare
// time, where neither sqlite3_interrupt nor a progress handler reaches it
// (3.40).  The chain is measured first, from the views' texts: every name
// in a view's text that names a view counts as a view it selects from, so
// that a chain is never found shorter than SQLite follows it.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sqlite/engine.h"

namespace korvo::sqlite {

namespace {

std::string Folded(std::string name) {
    for (char &c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

bool StartsName(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }
bool InName(unsigned char c) { return StartsName(c) || (c >= '0' && c <= '9') || c == '$'; }

// The names in an SQL text, as SQLite's tokenizer reads them: bare or
// quoted with "", `` or []; literals and comments are skipped.
template <typename Found>
void ForEachName(const std::string &sql, Found found) {
    size_t i = 0;
    const size_t n = sql.size();
    while (i < n) {
        const char c = sql[i];
        if (c == '\'') {
            for (++i; i < n; ++i) {
                if (sql[i] != '\'') continue;
                if (i + 1 < n && sql[i + 1] == '\'') ++i;
                else break;
            }
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t end = sql.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else if (c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            std::string name;
            for (++i; i < n; ++i) {
                if (sql[i] != close) {
                    name += sql[i];
                } else if (close != ']' && i + 1 < n && sql[i + 1] == close) {
                    name += close;
                    ++i;
                } else {
                    break;
                }
            }
            ++i;
            found(std::move(name));
        } else if (StartsName(static_cast<unsigned char>(c))) {
            size_t start = i;
            while (i < n && InName(static_cast<unsigned char>(sql[i]))) ++i;
            found(sql.substr(start, i - start));
        } else {
            ++i;
        }
    }
}

}  // namespace

size_t ViewChainLength(sqlite3 *db, const std::string &table) {
    Statement listed = Prepare(db, "SELECT name, sql FROM main.sqlite_schema WHERE type = 'view'");
    std::unordered_map<std::string, size_t> views;
    std::vector<std::string> texts;
    int status;
    while ((status = sqlite3_step(listed.get())) == SQLITE_ROW) {
        const unsigned char *name = sqlite3_column_text(listed.get(), 0);
        const unsigned char *sql = sqlite3_column_text(listed.get(), 1);
        if (name == nullptr) continue;
        if (views.emplace(Folded(reinterpret_cast<const char *>(name)), texts.size()).second)
            texts.emplace_back(sql == nullptr ? "" : reinterpret_cast<const char *>(sql));
    }
    if (status != SQLITE_DONE) FailWith(db);
    auto asked = views.find(Folded(table));
    if (asked == views.end()) return 0;

    // The longest chain from each view, by a walk that keeps its own
    // stack: a chain may be as long as the file has views.
    std::vector<std::vector<size_t>> selects(texts.size());
    std::vector<bool> read(texts.size(), false);
    std::vector<size_t> length(texts.size(), 0);
    enum : char { kNew, kOpen, kDone };
    std::vector<char> state(texts.size(), kNew);
    std::vector<std::pair<size_t, size_t>> walk{{asked->second, 0}};
    while (!walk.empty()) {
        const size_t view = walk.back().first;
        size_t &next = walk.back().second;  // until the walk grows
        if (!read[view]) {
            read[view] = true;
            state[view] = kOpen;
            ForEachName(texts[view], [&](std::string name) {
                auto found = views.find(Folded(std::move(name)));
                if (found != views.end() && found->second != view) selects[view].push_back(found->second);
            });
        }
        if (next < selects[view].size()) {
            size_t other = selects[view][next++];
            // A view that selects from itself through others is refused by
            // SQLite; it adds nothing here.
            if (state[other] == kNew) walk.emplace_back(other, 0);
            continue;
        }
        size_t longest = 0;
        for (size_t other : selects[view])
            if (state[other] == kDone && length[other] > longest) longest = length[other];
        length[view] = longest + 1;
        state[view] = kDone;
        walk.pop_back();
    }
    return length[asked->second];
}

}  // namespace korvo::sqlite
