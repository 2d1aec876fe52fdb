/*
 * Runs text commands. Lines arrive through the Enqueue methods, the program's arguments or an
 * executed file and wait in a queue; ConsoleUpdate takes them from its front each frame, splits
 * them into tokens and calls the command, or shows or sets the config variable, of that name. The
 * queue is two deques, text and origin file, which must change in step. CmdWait and CmdWaitLoad
 * only leave shared marks that ConsoleUpdate obeys before the next line. Output goes to the front
 * end given to Init and is dropped when there is none; Reset empties this state for a new run.
 */
#include "core/console/Console.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/base/GameClock.h"
#include "core/base/GameDebug.h"
#include "core/console/ConfigVar.h"
#include "core/root/GameZirvel.h"
#include "engine/base/Files.h"
#include "engine/base/Format.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "scene/LevelManager.h"

namespace zirvel {

// Null until ConfigVar::Init fills it and again after ConfigVar::Reset, so Write tests the pointer
// before using it.
ConfigVar* Console::consoleShowLastLine = nullptr;
ZIRVEL_CONFIGVAR(Console, consoleShowLastLine, .Name = "config.showlastline", .DefaultValue = "0",
                 .Description = "Show last logged line briefly at top of screen");
ConfigVar* Console::consoleAlpha = nullptr;
ZIRVEL_CONFIGVAR(Console, consoleAlpha, .Name = "console.alpha", .DefaultValue = "0.8", .Description = "Alpha of console");

std::string Console::lastMsg;
double Console::timeLastMsg = 0.0;

IConsoleUI* Console::s_ConsoleUI = nullptr;
engine::OrderedMap<std::string, ConsoleCommand> Console::s_Commands;
std::deque<std::string> Console::s_PendingCommands;
// Entry i belongs to entry i of s_PendingCommands: the file that line came from, or null for a
// line that came from no file.
std::deque<std::shared_ptr<const Console::ExecFile>> Console::s_PendingOrigins;
std::shared_ptr<const Console::ExecFile> Console::s_RunningOrigin;
int Console::s_PendingCommandsWaitForFrames = 0;
bool Console::s_PendingCommandsWaitForLoad = false;
// Used as a ring. s_HistoryNextIndex counts the lines entered and s_HistoryIndex marks the one
// being shown; both are reduced modulo k_HistoryCount only when a slot is addressed.
std::array<std::string, Console::k_HistoryCount> Console::s_History;
int Console::s_HistoryNextIndex = 0;
int Console::s_HistoryIndex = 0;

namespace {

namespace fs = std::filesystem;

// The root's level manager, when there is one.
LevelManager* Levels() {
    GameZirvel* root = GameZirvel::existing();
    return root ? root->levelManager.get() : nullptr;
}

// A fresh engine run starts with a fresh console (the front end died with its objects).
void EnsureResetHandler() {
    static const bool registered = (engine::Engine::AddResetHandler([] { Console::Reset(); }), true);
    (void)registered;
}

// ASCII only, one byte for one byte, so lower-casing never changes a length and offsets into the
// original text still hold.
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = LowerChar(c);
    return out;
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    if (prefix.size() > s.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (LowerChar(s[i]) != LowerChar(prefix[i])) return false;
    }
    return true;
}

size_t CommonPrefixLengthIgnoreCase(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && LowerChar(a[i]) == LowerChar(b[i])) ++i;
    return i;
}

// Lines as a text file's reader splits them: at "\r\n", "\n" or "\r"; a final line break
// ends the last line rather than starting an empty one.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\n' && c != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        // Takes "\r\n" as one break; otherwise "a\r\nb" would give an empty line between a and b.
        // Empty lines that stand in the text are kept, and ExecuteCommand passes over them.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

// Whether `path` (canonical) lies inside the folder `root`.
bool IsInside(const fs::path& path, const std::string& root) {
    if (root.empty()) return false;
    std::error_code ec;
    fs::path base = fs::weakly_canonical(fs::path(root), ec);
    if (ec) return false;
    // Compares whole path components, not characters: with base /data/app, /data/app/cfg/a.cfg
    // gives cfg/a.cfg and is inside, while /data/app2/x gives ../app2/x and is not. The folder
    // itself gives "." and does not count.
    fs::path rel = path.lexically_relative(base);
    if (rel.empty() || rel == ".") return false;
    return *rel.begin() != "..";
}

// The file an exec may read: inside the persistent folder or the packaged folder, after
// following links and "..". A relative name is looked for in the persistent folder, then in the
// packaged one. Empty, with the reason, when the file is elsewhere.
std::optional<std::string> ResolveExecPath(const std::string& filename, std::string& reason) {
    const std::string& persistent = engine::Application::persistentDataPath();
    const std::string& packaged = engine::Application::streamingAssetsPath();
    fs::path candidate(filename);
    if (candidate.is_relative()) {
        fs::path inPersistent = fs::path(persistent) / candidate;
        fs::path inPackaged = fs::path(packaged) / candidate;
        std::error_code ec;
        // The persistent copy wins when both exist. When neither does, the persistent path is
        // kept, so the later read failure speaks of that one.
        candidate = (!fs::exists(inPersistent, ec) && !packaged.empty() && fs::exists(inPackaged, ec)) ? inPackaged
                                                                                                        : inPersistent;
    }
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist, so a missing file gets past this
    // step and fails in ReadText, where exec's -s can silence it.
    fs::path resolved = fs::weakly_canonical(candidate, ec);
    if (ec) {
        reason = "cannot resolve '" + filename + "': " + ec.message();
        return std::nullopt;
    }
    if (!IsInside(resolved, persistent) && !IsInside(resolved, packaged)) {
        reason = "'" + filename + "' is outside the persistent and packaged folders";
        return std::nullopt;
    }
    // The resolved form is returned so that the path read is the path checked, and so that CmdExec
    // can recognise a running file by comparing strings.
    return resolved.string();
}

}  // namespace

void Console::Init(IConsoleUI* ui) {
    EnsureResetHandler();
    // The game log's console lines come here from now on.
    GameDebug::SetConsoleSink(&Console::Write);
    // One front end per run: Reset sets the pointer back to null before the next Init. The object
    // is only borrowed and is not deleted here.
    GameDebug::Assert(s_ConsoleUI == nullptr);
    s_ConsoleUI = ui;
    // Comes before the steps below because they may already print through the front end.
    if (s_ConsoleUI) s_ConsoleUI->Init();
    AddBuiltInCommands();
    Write("Console ready");
    SetOpen(false);
}

void Console::Shutdown() {
    // Only the front end is told; its pointer, the commands and the queue stay until Reset.
    if (s_ConsoleUI) s_ConsoleUI->Shutdown();
}

void Console::AddBuiltInCommands() {
    AddCommand("help", &Console::CmdHelp, "Show available commands");
    AddCommand("vars", &Console::CmdVars, "Show available variables");
    AddCommand("wait", &Console::CmdWait, "Wait for next frame or level");
    AddCommand("waitload", &Console::CmdWaitLoad, "Wait for level load");
    AddCommand("exec", &Console::CmdExec, "Executes commands from file");
}

void Console::AddCommand(std::string_view name, ConsoleCommand::Method method, std::string_view description, int tag) {
    EnsureResetHandler();
    // Names are stored in lower case because ExecuteCommand looks them up that way. On a clash the
    // first command stays.
    std::string lowered = Lower(name);
    if (s_Commands.contains(lowered)) {
        OutputString("Cannot add command " + lowered + " twice");
        return;
    }
    s_Commands.insert(lowered, ConsoleCommand{lowered, std::move(method), std::string(description), tag});
}

bool Console::RemoveCommand(std::string_view name) { return s_Commands.erase(Lower(name)) > 0; }

void Console::RemoveCommandsWithTag(int tag) {
    for (auto it = s_Commands.begin(); it != s_Commands.end();) {
        // erase returns the next element; stepping on from the erased one would use an invalid
        // iterator.
        if (it->second.tag == tag) it = s_Commands.erase(it);
        else ++it;
    }
}

void Console::Write(std::string_view message) {
    EnsureResetHandler();
    // Only messages through Write are remembered with their time; replies that commands send
    // straight to OutputString leave lastMsg alone.
    if (consoleShowLastLine && consoleShowLastLine->IntValue() > 0) {
        lastMsg.assign(message);
        timeLastMsg = GameClock::frameTime;
    }
    OutputString(message);
}

void Console::OutputString(std::string_view message) {
    if (s_ConsoleUI) s_ConsoleUI->OutputString(std::string(message));
}

bool Console::IsOpen() { return s_ConsoleUI ? s_ConsoleUI->IsOpen() : false; }

void Console::SetOpen(bool open) {
    if (s_ConsoleUI) s_ConsoleUI->SetOpen(open);
}

void Console::EnqueueCommand(std::string_view line) {
    // Once the ring is full this overwrites the oldest line. Browsing then starts again from the
    // newest end.
    s_History[static_cast<size_t>(s_HistoryNextIndex % k_HistoryCount)] = std::string(line);
    ++s_HistoryNextIndex;
    s_HistoryIndex = s_HistoryNextIndex;
    EnqueueCommandNoHistory(line);
}

void Console::EnqueueCommandNoHistory(std::string_view line) {
    EnsureResetHandler();
    GameDebug::Log("cmd: " + std::string(line));
    s_PendingCommands.emplace_back(line);
    // A null origin keeps the two deques the same length.
    s_PendingOrigins.emplace_back();
}

void Console::ProcessCommandLineArguments(const std::vector<std::string>& args) {
    std::string joined;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += args[i];
    }
    OutputString("ProcessCommandLineArguments: " + joined);

    std::vector<std::string> groups;
    // Example: game +map one -x 5 +exec a.cfg makes the groups "+map one", "-x 5" and "+exec
    // a.cfg"; words before the first sign are dropped. The minus groups are not run, but
    // collecting them keeps their values from being added to the plus command before them.
    for (const std::string& arg : args) {
        if (!arg.empty() && (arg[0] == '+' || arg[0] == '-')) {
            groups.push_back(arg);
        } else if (!groups.empty()) {
            groups.back() += ' ';
            groups.back() += arg;
        }
    }
    for (const std::string& group : groups) {
        if (group[0] == '+') EnqueueCommandNoHistory(std::string_view(group).substr(1));
    }
}

void Console::ConsoleUpdate() {
    // Runs before the queue is drained, so a line the front end enqueues in this call can run in
    // the same frame.
    if (s_ConsoleUI) s_ConsoleUI->ConsoleUpdate();
    for (size_t ran = 0; !s_PendingCommands.empty() && ran < k_MaxCommandsPerFrame; ++ran) {
        // With "wait 1" the next pass of this loop lowers the count to 0 and stops, and the
        // following line runs one frame later. The count goes down only while a line is pending,
        // at most once per frame.
        if (s_PendingCommandsWaitForFrames > 0) {
            --s_PendingCommandsWaitForFrames;
            break;
        }
        if (s_PendingCommandsWaitForLoad) {
            // Without a level manager, or once the load failed, there is no level to wait for.
            LevelManager* levels = Levels();
            if (levels && levels->IsLoadingLevel()) break;
            s_PendingCommandsWaitForLoad = false;
        }
        // The line and its origin leave the queue before the command runs, because exec inserts at
        // the front and may also flush both deques.
        std::string line = std::move(s_PendingCommands.front());
        s_PendingCommands.pop_front();
        // CmdExec reads this to learn which file, if any, asked for another one.
        s_RunningOrigin = std::move(s_PendingOrigins.front());
        s_PendingOrigins.pop_front();
        ExecuteCommand(line);
        s_RunningOrigin.reset();
    }
}

void Console::ConsoleLateUpdate() {
    if (s_ConsoleUI) s_ConsoleUI->ConsoleLateUpdate();
}

void Console::ExecuteCommand(std::string_view line) {
    std::vector<std::string> tokens = Tokenize(line);
    if (tokens.empty()) return;
    OutputString(">" + std::string(line));

    std::string name = Lower(tokens[0]);
    // Commands are tried first, so one hides a variable of the same name.
    if (const ConsoleCommand* command = s_Commands.get(name)) {
        // A copy: the command may remove itself while it runs.
        ConsoleCommand::Method method = command->method;
        std::vector<std::string> args(std::make_move_iterator(tokens.begin() + 1), std::make_move_iterator(tokens.end()));
        if (method) method(args);
        return;
    }
    if (ConfigVar::s_Initialized) {
        if (ConfigVar* cvar = ConfigVar::Find(name)) {
            // "console.alpha 0.5" sets the text and "console.alpha" alone prints it. A value with
            // blanks must be quoted, or it makes three or more tokens and is refused.
            if (tokens.size() == 2) cvar->set_Value(std::move(tokens[1]));
            else if (tokens.size() == 1) OutputString(engine::Format("{0} = {1}", cvar->name, cvar->Value()));
            else OutputString("Too many arguments");
            return;
        }
    }
    OutputString("Unknown command: " + tokens[0]);
}

namespace {

// Blanks and tabs in a text, eight bytes at a time: after the XOR a matching byte is zero,
// and the exact zero-byte test sets the high bit of just those bytes (summed by a multiply:
// no population-count instruction is assumed).
size_t CountSeparators(std::string_view s) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    // Per byte, 0x00 + 0x7F stays 0x7F and inverts to 0x80, while 0x01 + 0x7F sets the high bit
    // and inverts to 0. OR-ing x covers bytes whose own high bit is set. The largest sum, 0xFE,
    // cannot carry into the next byte.
    auto zeroBytes = [](uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
    size_t count = 0;
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t v;
        std::memcpy(&v, s.data() + i, 8);
        uint64_t flags = (zeroBytes(v ^ (kOnes * ' ')) | zeroBytes(v ^ (kOnes * '\t'))) >> 7;
        // The multiply adds all eight flags into the top byte. Their sum is at most 8, as a byte
        // cannot be both blank and tab, so it fits.
        count += static_cast<size_t>((flags * kOnes) >> 56);  // the sum of the byte flags
    }
    for (; i < s.size(); ++i) count += static_cast<size_t>((s[i] == ' ') | (s[i] == '\t'));
    return count;
}

// Position of the first blank or tab at or after `i`, the size when none: eight bytes at a time
// as above.
size_t FindSeparator(std::string_view s, size_t i) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0101010101010101ULL;
        constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
        auto zeroBytes = [](uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
        for (; i + 8 <= s.size(); i += 8) {
            uint64_t v;
            std::memcpy(&v, s.data() + i, 8);
            uint64_t flags = zeroBytes(v ^ (kOnes * ' ')) | zeroBytes(v ^ (kOnes * '\t'));
            // In little-endian order the lowest set bit belongs to the earliest byte: a match at
            // byte 3 sets bit 31, and 31 / 8 = 3. Other byte orders use the plain loop below.
            if (flags != 0) return i + static_cast<size_t>(std::countr_zero(flags)) / 8;
        }
    }
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    return i;
}

// Walks the tokens of a line (at most Console::k_MaxTokens): `emit(raw, escaped)` gets each
// token's text as it stands in the line (a phrase without its quotes) and whether that text
// holds escape pairs still to be resolved.
template <class Emit>
void ScanTokens(std::string_view input, Emit&& emit) {
    const size_t n = input.size();
    size_t i = 0;
    // Text after the last permitted token is ignored.
    for (size_t count = 0; count < Console::k_MaxTokens; ++count) {
        while (i < n && (input[i] == ' ' || input[i] == '\t')) ++i;
        if (i >= n) break;
        if (input[i] == '"') {
            size_t start = ++i;
            bool escaped = false;
            while (i < n && input[i] != '"') {
                // Steps over the pair so that an escaped quote does not end the phrase: "a\"b" c
                // gives the raw text a\"b with escaped set, then c.
                if (input[i] == '\\' && i + 1 < n && (input[i + 1] == '"' || input[i + 1] == '\\')) {
                    escaped = true;
                    ++i;
                }
                ++i;
            }
            // A phrase with nothing between its quotes still gives an empty token, which is how a
            // variable can be set to empty text. With no closing quote the phrase runs to the end
            // of the line.
            emit(input.substr(start, i - start), escaped);
            if (i < n) ++i;  // past the closing quote
        } else {
            size_t start = i;
            // Only a blank or tab ends a plain token, so a quote inside a word is an ordinary
            // character: a"b is one token, whereas "a"b is two.
            i = FindSeparator(input, i);
            emit(input.substr(start, i - start), false);
        }
    }
}

// A phrase's text with \" and \\ resolved.
std::string Unescape(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // Undoes ConfigVar::Escape. A backslash before any other character is kept, so C:\dir
        // stays as it is.
        if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\')) ++i;
        out += raw[i];
    }
    return out;
}

}  // namespace

std::vector<std::string> Console::Tokenize(std::string_view input) {
    // Reserved for as many tokens as blanks and tabs allow (a token that follows a closing quote
    // directly may exceed it): a long line would otherwise move its tokens at every growth.
    std::vector<std::string> tokens;
    // "a b c" has two separators, so room for three tokens is made; the cap keeps a line of mere
    // blanks from reserving more than can be used.
    tokens.reserve(std::min(CountSeparators(input) + 1, k_MaxTokens));
    ScanTokens(input, [&tokens](std::string_view raw, bool escaped) {
        if (escaped) tokens.push_back(Unescape(raw));
        else tokens.emplace_back(raw);
    });
    return tokens;
}

std::string Console::TabComplete(std::string_view prefix) {
    // These are views of keys in the two registries, so neither may change before this method
    // returns.
    std::vector<std::string_view> matches;
    for (const auto& [name, command] : s_Commands) {
        if (StartsWithIgnoreCase(name, prefix)) matches.push_back(name);
    }
    if (ConfigVar::s_Initialized) {
        for (const auto& [name, cvar] : ConfigVar::ConfigVars) {
            if (StartsWithIgnoreCase(name, prefix)) matches.push_back(name);
        }
    }
    if (matches.empty()) return std::string(prefix);

    size_t common = matches[0].size();
    // Comparing neighbours is enough: the smallest shared length along the chain is shared by all.
    // For "wa" with the matches wait and waitload, common is 4 and the result is "wait", with both
    // names listed.
    for (size_t i = 0; i + 1 < matches.size(); ++i) {
        common = std::min(common, CommonPrefixLengthIgnoreCase(matches[i], matches[i + 1]));
    }
    std::string result(prefix);
    // What was typed keeps its case and only the rest is added. Since each match starts with the
    // prefix, common is never shorter than it and the subtraction cannot wrap.
    result.append(matches[0].substr(prefix.size(), common - prefix.size()));
    if (matches.size() == 1) {
        result += ' ';
    } else {
        for (std::string_view match : matches) Write(" " + std::string(match));
    }
    return result;
}

std::string Console::HistoryUp(std::string_view current) {
    // One slot is kept for the unfinished line. With a ring of 4 and 6 lines entered, three steps
    // up show entries 5, 4 and 3; the next finds 6 - 3 >= 3 and returns empty text.
    if (s_HistoryIndex == 0 || s_HistoryNextIndex - s_HistoryIndex >= k_HistoryCount - 1) return {};
    if (s_HistoryIndex == s_HistoryNextIndex) {
        // Stores the unfinished line in the slot after the newest entry, where HistoryDown finds
        // it on coming back. The next EnqueueCommand overwrites it.
        s_History[static_cast<size_t>(s_HistoryIndex % k_HistoryCount)] = std::string(current);
    }
    --s_HistoryIndex;
    return s_History[static_cast<size_t>(s_HistoryIndex % k_HistoryCount)];
}

std::string Console::HistoryDown() {
    if (s_HistoryIndex == s_HistoryNextIndex) return {};
    ++s_HistoryIndex;
    return s_History[static_cast<size_t>(s_HistoryIndex % k_HistoryCount)];
}

void Console::CmdHelp(const std::vector<std::string>&) {
    OutputString("Available commands:");
    for (const auto& [name, command] : s_Commands) OutputString(name + ": " + command.description);
}

void Console::CmdVars(const std::vector<std::string>&) {
    if (!ConfigVar::s_Initialized) return;
    std::vector<std::string> names;
    for (const auto& [name, cvar] : ConfigVar::ConfigVars) names.push_back(name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // Find cannot return null here, as the names were just taken from the registry. Sorting
        // works on copies, so registration order is kept for Save.
        OutputString(engine::Format("{0} = {1}", name, ConfigVar::Find(name)->Value()));
    }
}

void Console::CmdWait(const std::vector<std::string>& args) {
    if (args.empty()) {
        s_PendingCommandsWaitForFrames = 1;
    } else if (args.size() == 1) {
        // Text that is not an integer leaves the count as it was. Zero or a negative number holds
        // nothing back, since ConsoleUpdate tests for more than 0.
        if (std::optional<int32_t> frames = ConfigVar::ParseInt(args[0])) s_PendingCommandsWaitForFrames = *frames;
    } else {
        OutputString("Usage: wait [n] \nWait for next n frames. Default is 1\n");
    }
}

void Console::CmdWaitLoad(const std::vector<std::string>& args) {
    if (!args.empty()) {
        OutputString("Usage: waitload\nWait for level load\n");
        return;
    }
    LevelManager* levels = Levels();
    // The mark is set only during a load; ConsoleUpdate clears it once loading is over.
    if (!levels || !levels->IsLoadingLevel()) {
        OutputString("waitload: not loading level; ignoring\n");
        return;
    }
    s_PendingCommandsWaitForLoad = true;
}

void Console::CmdExec(const std::vector<std::string>& args) {
    bool silent = false;
    std::string filename;
    if (args.size() == 1) {
        filename = args[0];
    } else if (args.size() == 2 && args[0] == "-s") {
        silent = true;
        filename = args[1];
    } else {
        OutputString("Usage: exec [-s] <filename>");
        return;
    }

    // Refused whatever -s says: silence is for a missing optional file, not for a path the
    // console will not read.
    std::string reason;
    std::optional<std::string> path = ResolveExecPath(filename, reason);
    if (!path) {
        OutputString("Exec failed: " + reason);
        return;
    }
    // A file that runs itself, directly or through others, would never end.
    for (const ExecFile* f = s_RunningOrigin.get(); f; f = f->parent.get()) {
        // Follows the chain of parents only: if a runs b and b runs a, the second a is found and
        // refused, but a may run b twice, one after the other.
        if (f->path == *path) {
            OutputString("Exec failed: '" + filename + "' is already running");
            return;
        }
    }
    std::optional<std::string> text = engine::FileUtil::ReadText(*path);
    if (!text) {
        if (!silent) OutputString("Exec failed: " + engine::FileUtil::LastError());
        return;
    }
    std::vector<std::string> lines = SplitLines(*text);
    // The queued lines share this record, and it keeps its parent alive, so the chain lasts until
    // the last line of the file has run.
    auto origin = std::make_shared<const ExecFile>(ExecFile{*path, s_RunningOrigin});
    // Goes to the front so that the file runs before whatever followed the exec: with x, y pending
    // and a file of a, b, the queue becomes a, b, x, y.
    s_PendingCommands.insert(s_PendingCommands.begin(), std::make_move_iterator(lines.begin()),
                             std::make_move_iterator(lines.end()));
    s_PendingOrigins.insert(s_PendingOrigins.begin(), lines.size(), origin);
    // Checked after the insert, so an overflow throws away the lines that were already waiting as
    // well as the file's own.
    if (s_PendingCommands.size() > k_MaxPendingCommands) {
        s_PendingCommands.clear();
        s_PendingOrigins.clear();
        OutputString("Command overflow. Flushing pending commands!!!");
    }
}

void Console::Reset() {
    // The front end is let go without a call. Commands added elsewhere are dropped too, and Init
    // can add the built-in ones again without a clash.
    s_ConsoleUI = nullptr;
    s_Commands.clear();
    s_PendingCommands.clear();
    s_PendingOrigins.clear();
    s_RunningOrigin.reset();
    s_PendingCommandsWaitForFrames = 0;
    s_PendingCommandsWaitForLoad = false;
    s_History.fill({});
    s_HistoryNextIndex = 0;
    s_HistoryIndex = 0;
    lastMsg.clear();
    timeLastMsg = 0.0;
}

}  // namespace zirvel
