// An engine that records its progress texts and reports, for tests that check what the engine
// said.
#ifndef VOSTA_TESTS_RECORDING_ENGINE_H
#define VOSTA_TESTS_RECORDING_ENGINE_H

#include <ostream>
#include <string>
#include <vector>

#include "engine.h"

/// One error or fatal report.
struct Report
{
    bool fatal = false;
    std::string text;
    std::string caption;

    /// "caption: text".
    std::string Line() const { return caption + ": " + text; }
    bool operator==(const Report& other) const
    {
        return fatal == other.fatal && text == other.text && caption == other.caption;
    }
};

void PrintTo(const Report& report, std::ostream* os);

/// Records every progress text in infos and every report in reports, in order, and by default
/// hands nothing on to Bool_Engine (no console output, no log lines) except fatal reports, which
/// go on to Bool_Engine::ReportFatal (console, log, throw) unless fatalReturns is set.
class RecordingEngine : public Bool_Engine
{
public:
    RecordingEngine() = default;
    explicit RecordingEngine(bool openLog) : Bool_Engine(openLog) {}

    void ReportInfo(const char* text) override;
    void ReportError(const char* text, const char* caption) override;
    void ReportFatal(const char* text, const char* caption) override;

    /// The error reports (not the fatal ones), in order.
    std::vector<Report> Errors() const;
    /// The fatal reports, in order.
    std::vector<Report> Fatals() const;
    /// Report::Line of every error report, in order.
    std::vector<std::string> ErrorLines() const;
    /// How often text arrived as a progress text.
    int InfoCount(const std::string& text) const;

    std::vector<std::string> infos;
    std::vector<Report> reports;
    /// Also hand progress texts and error reports on to Bool_Engine (console and log).
    bool forward = false;
    /// ReportFatal returns after recording instead of going on to Bool_Engine::ReportFatal.
    bool fatalReturns = false;
};

/// A RecordingEngine that hands everything on to Bool_Engine as well.
class ForwardingEngine : public RecordingEngine
{
public:
    ForwardingEngine() { forward = true; }
};

#endif  // VOSTA_TESTS_RECORDING_ENGINE_H
