/*
 * Runs the pack tool's command line: the first argument picks build, diff or list, and the rest is
 * sorted into options and positional arguments for BuildContent, DiffBuilds or ListBuild. Each
 * command parses with its own list of allowed options, then checks the positional count, then
 * calls its worker, so a bad command line is refused before the worker starts. The workers report
 * through one shared error string, which becomes a prefixed line on `err` and exit code 1.
 */
#include "pack/PackCommand.h"

#include "pack/PackBuilder.h"
#include "pack/PackDiff.h"
#include "pack/PackList.h"

#include <algorithm>
#include <optional>
#include <ostream>

namespace zirvel::pack {

namespace {

constexpr const char* kUsage =
    "usage: zirvel-pack build <tree> <out> [--binary-index] [--key K] [--runtime DIR]\n"
    "       zirvel-pack diff <old-out> <new-out> <package.zip>\n"
    "       zirvel-pack list <out> [--key K]\n";

// An unset optional means the option was not given. RunPackCommand hands an unset runtime on as it
// is, but turns an unset key into the empty string.
struct Parsed {
    std::vector<std::string> positional;
    bool binaryIndex = false;
    std::optional<std::string> key;
    std::optional<std::string> runtime;
};

// Options may stand anywhere after the command; `allowed` lists those the command takes.
bool Parse(const std::vector<std::string>& args, const std::vector<std::string>& allowed, Parsed& p,
           std::string& error) {
    // Starts at 1 because args[0] is the command itself, which the error for an unknown option
    // names.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Two leading dashes make an option, so "-" and "-x" count as positional, while a bare
        // "--" goes on and is refused as unknown.
        if (a.size() < 2 || a.compare(0, 2, "--") != 0) {
            p.positional.push_back(a);
            continue;
        }
        if (std::find(allowed.begin(), allowed.end(), a) == allowed.end()) {
            error = "unknown option " + a + " for " + args[0];
            return false;
        }
        if (a == "--binary-index") {
            p.binaryIndex = true;
            continue;
        }
        // An empty value is refused too, so a key or runtime that is set holds at least one
        // character. The next argument is taken as it stands: "--key --runtime" makes "--runtime"
        // the key.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = a + " needs a value";
            return false;
        }
        (a == "--key" ? p.key : p.runtime) = args[++i];
    }
    return true;
}

}  // namespace

int RunPackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto fail = [&](const std::string& message) {
        err << "zirvel-pack: " << message << "\n";
        return 1;
    };
    if (args.empty()) {
        err << kUsage;
        return 1;
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return 0;
    }
    Parsed p;
    std::string error;
    if (command == "build") {
        if (!Parse(args, {"--binary-index", "--key", "--runtime"}, p, error)) return fail(error);
        if (p.positional.size() != 2) return fail("build takes <tree> <out>");
        BuildOptions options;
        options.binaryIndex = p.binaryIndex;
        options.key = p.key.value_or("");
        options.runtimeDir = p.runtime;
        BuildSummary summary;
        if (!BuildContent(p.positional[0], p.positional[1], options, error, &summary)) return fail(error);
        out << "packed " << summary.bundles << " bundles (" << summary.assets << " assets) and "
            << summary.builtins << " built-in resources into " << p.positional[1] << "\n";
        return 0;
    }
    if (command == "diff") {
        // With an empty list of allowed options, any argument starting with "--" is an error for
        // diff.
        if (!Parse(args, {}, p, error)) return fail(error);
        if (p.positional.size() != 3) return fail("diff takes <old-out> <new-out> <package.zip>");
        DiffResult result;
        if (!DiffBuilds(p.positional[0], p.positional[1], p.positional[2], result, error)) return fail(error);
        out << "package: " << p.positional[2] << "\n"
            << "bundles: " << result.changed.size() << " new or changed\n"
            << "md5: " << result.md5 << "\n"
            << "size: " << result.size << "\n";
        return 0;
    }
    if (command == "list") {
        if (!Parse(args, {"--key"}, p, error)) return fail(error);
        if (p.positional.size() != 1) return fail("list takes <out>");
        // ListBuild reads the empty string as "no key".
        if (!ListBuild(p.positional[0], p.key.value_or(""), out, error)) return fail(error);
        return 0;
    }
    return fail("unknown command " + command + " (build, diff or list; --help shows how)");
}

}  // namespace zirvel::pack
