/*
 * Holds one process-wide reporter state and turns an exception that reaches std::terminate into a
 * text file. Start must succeed before EnableExceptionHandler installs OnTerminate, which writes
 * the report through HandleUncaught and then runs the handler it replaced. Reset puts that handler
 * back and clears the state; the first successful Start registers it as an engine reset handler.
 */
#include "engine/platform/CrashReporter.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>

#include "engine/base/DateTime.h"
#include "engine/base/Debug.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {

struct ReporterState {
    bool debug = false;
    bool started = false;
    std::string appId;
    bool handlerEnabled = false;
    std::terminate_handler previous = nullptr;
};
ReporterState g_reporter;
// Kept outside ReporterState so that Reset does not restart the numbering.
std::atomic<int> g_reportCount{0};

void EnsureResetHandler() {
    // The comma expression registers the handler and yields true, so the one-time initialisation
    // of the static makes it run once per process.
    static const bool registered = (Engine::AddResetHandler([] { CrashReporter::Reset(); }), true);
    (void)registered;
}

// The report is written first, since a terminate handler is not expected to return. The abort
// covers a null previous handler and one that returns after all.
void OnTerminate() {
    CrashReporter::HandleUncaught();
    std::terminate_handler previous = g_reporter.previous;
    if (previous) previous();
    std::abort();
}

// Rethrowing the current exception is the way to learn its type. With none in flight,
// std::rethrow_exception must not be called, hence the early return.
std::string CurrentExceptionDescription() {
    std::exception_ptr current = std::current_exception();
    if (!current) return "no exception is being handled";
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        std::string text = e.what();
        if (const auto* withStack = dynamic_cast<const ExceptionWithStack*>(&e)) text += "\n" + withStack->stackTrace();
        return text;
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

}  // namespace

void CrashReporter::SetDebugMode(bool debug) { g_reporter.debug = debug; }
bool CrashReporter::debugMode() { return g_reporter.debug; }

bool CrashReporter::IsValidAppId(std::string_view appId) {
    // "0123456789a" has 11 characters and fails here; "ABCDEF0123" has 10 and fails in the loop
    // below.
    if (appId.size() != 10) return false;
    for (char c : appId)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool CrashReporter::Start(std::string_view appId) {
    if (!IsValidAppId(appId)) {
        Debug::LogError("CrashReporter: the application id must be 10 lower-case hexadecimal characters.");
        return false;
    }
    EnsureResetHandler();
    g_reporter.appId = std::string(appId);
    g_reporter.started = true;
    return true;
}

bool CrashReporter::isStarted() { return g_reporter.started; }
const std::string& CrashReporter::appId() { return g_reporter.appId; }

bool CrashReporter::EnableExceptionHandler() {
    if (!g_reporter.started) {
        Debug::LogError("CrashReporter: start the service before enabling its exception handler.");
        return false;
    }
    // Installed once, so the handler never chains to itself.
    if (!g_reporter.handlerEnabled) {
        // std::set_terminate returns the handler it replaces, which OnTerminate calls later and
        // Reset restores.
        g_reporter.previous = std::set_terminate(&OnTerminate);
        g_reporter.handlerEnabled = true;
    }
    return true;
}

bool CrashReporter::exceptionHandlerEnabled() { return g_reporter.handlerEnabled; }

std::string CrashReporter::ReportFolder() { return Application::persistentDataPath() + "/CrashReports"; }

std::string CrashReporter::HandleUncaught(std::string_view reason) {
    if (!g_reporter.started) return {};
    try {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path folder = ReportFolder();
        // With an error code the call reports failure through ec instead of throwing, and a folder
        // that already exists is no error.
        fs::create_directories(folder, ec);
        if (ec) return {};
        DateTime now = DateTime::UtcNow();
        // The counter keeps two reports of the same tick apart.
        fs::path file = folder / ("crash-" + std::to_string(now.ticks()) + "-" +
                                  std::to_string(g_reportCount.fetch_add(1)) + ".txt");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!out) return {};
        out << "appId: " << g_reporter.appId << "\n"
            << "debug: " << (g_reporter.debug ? "true" : "false") << "\n"
            << "time (UTC): " << now.ToString() << "\n"
            << "reason: " << reason << "\n"
            << "exception: " << CurrentExceptionDescription() << "\n"
            << "stack:\n"
            << Debug::StackText() << "\n";
        // Closing flushes the buffered text, so a write that fails only now is seen by the check
        // below, before the path is returned.
        out.close();
        if (!out) return {};
        return file.string();
    } catch (...) {
        return {};
    }
}

void CrashReporter::Reset() {
    // Must run before the state is cleared, which would lose the saved handler. Without the check,
    // a Reset with no handler enabled would replace the program's own handler with null.
    if (g_reporter.handlerEnabled) std::set_terminate(g_reporter.previous);
    g_reporter = ReporterState{};
}

}  // namespace engine
