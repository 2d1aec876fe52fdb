#pragma once

#include <string>
#include <string_view>

namespace engine {

// The crash-report service: once started with the application's id and with its exception
// handler enabled, an uncaught exception writes a report file into
// <persistentDataPath>/CrashReports before the program ends.
class CrashReporter {
public:
    // Debug-build flag written into every report.
    static void SetDebugMode(bool debug);
    static bool debugMode();

    // The id is 10 lower-case hexadecimal characters; anything else is refused with an error
    // and leaves the service as it was. Starting again replaces the id.
    static bool Start(std::string_view appId);
    static bool isStarted();
    static const std::string& appId();
    static bool IsValidAppId(std::string_view appId);

    // Makes uncaught exceptions end in a report (std::set_terminate). Refused before Start.
    static bool EnableExceptionHandler();
    static bool exceptionHandlerEnabled();

    // What the terminate handler does before ending the program: a report about the exception
    // being handled (or a note that there is none). Returns the report's path, "" when the
    // service is not started or the file could not be written. Never throws.
    static std::string HandleUncaught(std::string_view reason = "uncaught exception");
    // The folder the reports go to.
    static std::string ReportFolder();

    // Stops the service and puts the previous terminate handler back.
    static void Reset();
};

}  // namespace engine
