// The console's tokenizer against splitting the same line at blanks into string views, and tab
// completion over a thousand commands and variables (time only).

#include "BenchRatio.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/ConfigVar.h"
#include "core/console/Console.h"

using zirvel::ConfigVar;
using zirvel::Console;

namespace {

// 10,000 tokens as typed: mostly words, every tenth a quoted phrase.
const std::string& Line() {
    static const std::string line = [] {
        std::string s;
        for (int i = 0; i < 10000; ++i) {
            if (i % 10 == 9) s += "\"two w" + std::to_string(i) + "\" ";
            else s += "word" + std::to_string(i) + " ";
        }
        return s;
    }();
    return line;
}

void BM_Tokenize(benchmark::State& state) {
    const std::string& line = Line();
    for (auto _ : state) {
        std::vector<std::string> tokens = Console::Tokenize(line);
        benchmark::DoNotOptimize(tokens.data());
    }
}
BENCHMARK(BM_Tokenize);

// The plain split: views between blanks, no copies.
void BM_SplitViews(benchmark::State& state) {
    const std::string& line = Line();
    for (auto _ : state) {
        std::vector<std::string_view> parts;
        std::string_view rest = line;
        while (!rest.empty()) {
            size_t blank = rest.find(' ');
            if (blank != 0) parts.push_back(rest.substr(0, blank));
            if (blank == std::string_view::npos) break;
            rest.remove_prefix(blank + 1);
        }
        benchmark::DoNotOptimize(parts.data());
    }
}
BENCHMARK(BM_SplitViews);

// 500 commands and 500 variables (besides the console's own), named in groups of ten.
void SetUpNames() {
    static bool done = false;
    if (done) return;
    done = true;
    ConfigVar::Init();
    static std::vector<std::unique_ptr<ConfigVar>> vars;
    for (int i = 0; i < 500; ++i) {
        Console::AddCommand("cmd_group" + std::to_string(i / 10) + "_item" + std::to_string(i), [](const std::vector<std::string>&) {}, "");
        vars.push_back(std::make_unique<ConfigVar>("var.group" + std::to_string(i / 10) + ".item" + std::to_string(i), ""));
        ConfigVar::RegisterConfigVar(vars.back().get());
    }
}

void BM_TabCompleteTenMatches(benchmark::State& state) {
    SetUpNames();
    for (auto _ : state) benchmark::DoNotOptimize(Console::TabComplete("cmd_group4"));
}
BENCHMARK(BM_TabCompleteTenMatches);

void BM_TabCompleteOneMatch(benchmark::State& state) {
    SetUpNames();
    for (auto _ : state) benchmark::DoNotOptimize(Console::TabComplete("var.group49.item49"));
}
BENCHMARK(BM_TabCompleteOneMatch);

void BM_TabCompleteAllVariables(benchmark::State& state) {
    SetUpNames();
    for (auto _ : state) benchmark::DoNotOptimize(Console::TabComplete("var."));
}
BENCHMARK(BM_TabCompleteAllVariables);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, {{"console tokenize", "BM_Tokenize", "BM_SplitViews", 3.0}});
}
