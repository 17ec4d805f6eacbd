// Each probe of windows/probes/ runs on our layer, headless, and must print
// every fact that the same probe printed under Wine (its ".wine" file),
// except the deliberate differences of its ".differences" file, where it
// must print the value that file gives ours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.h"

namespace {

// "name: value" lines, in order.
using Facts = std::vector<std::pair<std::string, std::string>>;

bool SplitFact(const std::string &line, std::string *name, std::string *value) {
    // The value follows the last ": " (names hold colons of their own).
    size_t at = line.rfind(": ");
    if (at == std::string::npos) {
        if (line.empty() || line.back() != ':') return false;
        *name = line.substr(0, line.size() - 1);
        value->clear();
        return true;
    }
    *name = line.substr(0, at);
    *value = line.substr(at + 2);
    return true;
}

Facts ReadFacts(std::istream &in) {
    Facts facts;
    std::string line, name, value;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // Wine's console writes CRLF
        if (SplitFact(line, &name, &value)) facts.emplace_back(name, value);
    }
    return facts;
}

// "name: our value | why" lines; '#' starts a comment line.
std::map<std::string, std::string> ReadDifferences(const std::string &path) {
    std::map<std::string, std::string> ours;
    std::ifstream in(path);
    std::string line, name, value;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t bar = line.find(" | ");
        std::string fact = line.substr(0, bar);
        if (SplitFact(fact, &name, &value)) ours[name] = value;
    }
    return ours;
}

Facts RunProbe(const std::string &probe, int *status) {
    std::string command = std::string(PROBE_DIR) + "/" + probe + "_probe 2>/dev/null";
    FILE *out = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    size_t n;
    while (out != nullptr && (n = fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
    *status = out ? pclose(out) : -1;
    std::istringstream in(text);
    return ReadFacts(in);
}

class ProbeFacts : public ::testing::TestWithParam<const char *> {};

}  // namespace

TEST_P(ProbeFacts, our_layer_prints_what_wine_printed_but_the_listed_differences) {
    const std::string probe = GetParam();
    std::ifstream wineFile(std::string(FACTS_DIR) + "/" + probe + ".wine");
    ASSERT_TRUE(wineFile) << "no facts recorded for " << probe;
    const Facts wine = ReadFacts(wineFile);
    const std::map<std::string, std::string> differences =
        ReadDifferences(std::string(FACTS_DIR) + "/" + probe + ".differences");
    ASSERT_FALSE(wine.empty());
    int status = 0;
    const Facts ours = RunProbe(probe, &status);
    EXPECT_EQ(status, 0);
    // Fact by fact in order: a probe may print a name more than once.
    ASSERT_EQ(ours.size(), wine.size()) << "our layer printed another number of facts";
    for (size_t i = 0; i < wine.size(); ++i) {
        const auto &[name, value] = wine[i];
        ASSERT_EQ(ours[i].first, name) << "fact " << i + 1;
        auto differs = differences.find(name);
        const std::string &expected = differs == differences.end() ? value : differs->second;
        EXPECT_EQ(ours[i].second, expected) << name << (differs == differences.end() ? " (as on Wine)" : " (listed difference)");
    }
    for (const auto &[name, value] : differences)
        EXPECT_TRUE(std::any_of(wine.begin(), wine.end(), [&](const auto &f) { return f.first == name; }))
            << "a listed difference Wine never printed: " << name;
}

INSTANTIATE_TEST_SUITE_P(Probes, ProbeFacts, ::testing::Values("lists", "edit", "menus", "dialog", "shortcut"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
